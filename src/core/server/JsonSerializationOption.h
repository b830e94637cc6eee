#pragma once
// Turns records into JSON text and back with the platform codec, and logs what it did:
// bodies at the verbose level, failures as errors, and never a sensitive body.

#include <exception>
#include <string>
#include <string_view>

#include "platform/json/Json.h"
#include "src/core/server/SerializationOption.h"

namespace DV::Utils {

class JsonSerializationOption final : public ISerializationOption {
public:
    // The full type name that the interface read's failure log carries.
    static constexpr std::string_view FullTypeName = "DV::Utils::JsonSerializationOption";

    explicit JsonSerializationOption(Sensitivity sensitivity = Sensitivity::Normal) : m_Sensitivity(sensitivity) {}

    Sensitivity GetSensitivity() const { return m_Sensitivity; }

    // The JSON text of the value; logs "Serialization succeed: " + the text. On failure logs
    // "JsonSerializationOption Could not serialize the object. " + the reason and gives an empty text.
    template <class T>
    static std::string Serialize(const T& value, Sensitivity sensitivity = Sensitivity::Normal) {
        std::string text;
        try {
            text = Engine::Json::Write(value);
        } catch (const std::exception& e) {
            LogSerializeFailure(e.what());
            return {};
        }
        LogSerialized(text, sensitivity);
        return text;
    }

    // The value read from the text; logs "Success: " + the text. On failure logs
    // "JsonSerializationOption Could not parse reponse " + text + ". " + the reason and gives T's
    // default (null for records held by std::shared_ptr).
    template <class T>
    static T Deserialize(std::string_view text, Sensitivity sensitivity = Sensitivity::Normal) {
        T value{};
        Target<T> target(value);
        if (!ReadLogged(text, target, "JsonSerializationOption", sensitivity)) return T{};
        return value;
    }

protected:
    // The interface read: as Deserialize, with the failure log "{0} Could not parse reponse {1}. {2}"
    // carrying the option's full type name.
    bool ReadInto(std::string_view text, ReadTarget& target) const override;

private:
    static bool ReadLogged(std::string_view text, ReadTarget& target, std::string_view failurePrefix, Sensitivity sensitivity);
    static void LogSerialized(std::string_view text, Sensitivity sensitivity);
    static void LogSerializeFailure(std::string_view reason);

    Sensitivity m_Sensitivity;
};

}  // namespace DV::Utils
