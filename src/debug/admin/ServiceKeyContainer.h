#pragma once
// The service-account keys of the development and staging servers: secret settings, read from the
// owner-only secrets file or the environment (a local run passes a throw-away key), never from the
// source. Their build defaults are empty.

#include <string>
#include <string_view>

namespace DV::DevDebug {

class ServiceKeyContainer {
public:
    static constexpr std::string_view SETTING_ServiceKeyDev = "debug.serviceKeyDev";
    static constexpr std::string_view SETTING_ServiceKeyStag = "debug.serviceKeyStag";

    // The staging key in a staging build, else the development key.
    static std::string ServiceKey();
    static void DeclareSettings();
    // A key file of a local run (lines "name=value"): its "serviceKey" value, when the file is this
    // user's and no one else can read it. False with *error set otherwise.
    static bool ReadKeyFile(const std::string& path, std::string& key, std::string* error);
};

}  // namespace DV::DevDebug
