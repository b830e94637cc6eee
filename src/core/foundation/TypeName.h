#pragma once
// The simple name of a type, as the engine shows it: no namespace, no template arguments.

#include <string>
#include <string_view>
#include <typeinfo>

namespace DV::Foundation {

// "DV::ServerMediation::ConfigMediationService" -> "ConfigMediationService".
std::string SimpleTypeName(const std::type_info& type);

template <class T>
const std::string& SimpleTypeName() {
    static const std::string name = SimpleTypeName(typeid(T));
    return name;
}

}  // namespace DV::Foundation
