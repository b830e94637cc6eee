#pragma once
// The serialisation option seam: how request and answer bodies are read, with the option deciding
// what reaches the log.

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/json/Json.h"

namespace DV::Utils {

// Whether a body may appear in the log. Sensitive bodies (admin token call, sign-in provider calls,
// purchase acknowledgements) never do.
enum class Sensitivity { Normal, Sensitive };

class ISerializationOption {
public:
    virtual ~ISerializationOption() = default;

    // Reads the text as T. T is a record held by std::shared_ptr (null when the text is unreadable),
    // or a value (T's default when the text is unreadable), or a list.
    template <class T>
    T INJDeserialize(std::string_view text) const {
        T value{};
        Target<T> target(value);
        if (!ReadInto(text, target)) return T{};
        return value;
    }

protected:
    // One typed destination of a read, so that the option can stay a plain virtual interface.
    class ReadTarget {
    public:
        virtual ~ReadTarget() = default;
        // Reads the whole text; on failure says why and leaves the destination unchanged.
        virtual bool Read(std::string_view text, std::string& error) = 0;
    };

    template <class T>
    class Target final : public ReadTarget {
    public:
        explicit Target(T& out) : m_Out(out) {}
        bool Read(std::string_view text, std::string& error) override {
            try {
                return Engine::Json::Read(text, m_Out, &error);
            } catch (const std::exception& e) {
                error = e.what();
                return false;
            }
        }

    private:
        T& m_Out;
    };

    // Reads the text into the target and logs the outcome as the option's rules say.
    virtual bool ReadInto(std::string_view text, ReadTarget& target) const = 0;
};

}  // namespace DV::Utils
