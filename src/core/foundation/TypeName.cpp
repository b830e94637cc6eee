/*
 * Demangles a type's runtime name and cuts it down to its last unqualified part in a single scan.
 */
#include "src/core/foundation/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace DV::Foundation {

std::string SimpleTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    // When demangling fails, the raw runtime name is scanned instead.
    std::string_view full = status == 0 && demangled ? std::string_view(demangled.get()) : type.name();

    // The last scope at template depth 0 names the type; its own template arguments are dropped.
    size_t begin = 0;
    size_t end = full.size();
    int depth = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == '<') {
            if (depth++ == 0) end = i;
        } else if (c == '>') {
            --depth;
        } else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            begin = i + 2;
            // Undoes the cut made by an earlier scope's arguments: in "A<int>::B" the '<' sets end
            // to 1, then the "::" moves begin to 8 and end to 9, leaving "B".
            end = full.size();
            ++i;
        }
    }
    std::string_view head = full.substr(begin, end - begin);
    return std::string(head);
}

}  // namespace DV::Foundation
