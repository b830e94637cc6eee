/*
 * Supplies the service key for the running environment from declared settings, and separately
 * reads one from a local key file. The file reader hands its result to the caller and stores
 * nothing in the settings.
 */
#include "src/debug/admin/ServiceKeyContainer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/prefs/Settings.h"
#include "src/core/server/ServerComConstants.h"

namespace DV::DevDebug {

void ServiceKeyContainer::DeclareSettings() {
    // Names already declared are skipped, so this can run ahead of each key lookup.
    for (std::string_view name : {SETTING_ServiceKeyDev, SETTING_ServiceKeyStag})
        if (!Engine::Settings::IsDeclared(name)) Engine::Settings::Declare(std::string(name), Engine::SettingType::String, "", true);
}

std::string ServiceKeyContainer::ServiceKey() {
    DeclareSettings();
    return Engine::Settings::GetString(ServerCom::ServerComConstants::InStagEnv() ? SETTING_ServiceKeyStag : SETTING_ServiceKeyDev);
}

bool ServiceKeyContainer::ReadKeyFile(const std::string& path, std::string& key, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return fail("cannot read the service key file " + path);
    // Any group or other permission bit refuses the file: mode 0600 passes, 0640 does not.
    if (info.st_uid != ::getuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return fail("the service key file " + path + " must belong to this user and be unreadable to others");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot read the service key file " + path);
    std::string line;
    key.clear();
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // The prefix is 11 characters long, so "serviceKey=abc" yields "abc". A later matching
        // line replaces an earlier one, even with an empty value, which then fails below.
        if (line.starts_with("serviceKey=")) key = line.substr(11);
    }
    if (key.empty()) return fail("the service key file " + path + " holds no \"serviceKey=\" line");
    return true;
}

}  // namespace DV::DevDebug
