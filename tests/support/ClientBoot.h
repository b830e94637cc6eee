#pragma once
// What a test that runs the whole client in-process does first, as the program does it from its
// command line: a fresh device (no secrets; no preferences unless the test keeps its own) in English
// with the build's identity, then the settings (production unless told) for the stand-in server's
// host, the identity key, the display formatters and the root catalogue of content/. Header only;
// reached by its path from the root.

#include <memory>
#include <string>

#include "app/BuildInfo.h"
#include "app/ClientSetup.h"
#include "app/CommandLine.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/prefs/Prefs.h"

namespace ClientBoot {

inline void FreshDevice(bool headless, std::shared_ptr<Engine::KeyValueStore> prefs = nullptr) {
    Engine::Application::ResetState();
    Engine::Application::SetVersion(BuildInfo::Version);
    Engine::Application::SetIdentifier(BuildInfo::Identifier);
    Engine::Application::SetHeadless(headless);
    Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
    Engine::Prefs::Use(std::move(prefs));
    Engine::Secrets::Use(nullptr);
}

inline ClientOptions Options(const std::string& serverHost, const std::string& identityKeyFile,
                             const std::string& environment = "prod") {
    ClientOptions options;
    options.serverHost = serverHost;
    options.environment = environment;
    options.identityKeyFile = identityKeyFile;
    return options;
}

// False with `error` set when the identity or the catalogue cannot be installed. `device`: the
// identity stand-in's accounts (none: kept in memory).
inline bool InstallClient(const ClientOptions& options, std::string* error,
                          std::shared_ptr<Engine::KeyValueStore> device = nullptr) {
    ClientSetup::ApplyServerSettings(options);
    if (!ClientSetup::InstallIdentity(options, std::move(device), error)) return false;
    ClientSetup::InstallDisplayFormatters();
    Engine::ContentLoader::SetContentRoot(std::string(DV_SOURCE_DIR) + "/content");
    return ClientSetup::LoadRootCatalogue(error);
}

inline bool InstallClient(const std::string& serverHost, const std::string& identityKeyFile, std::string* error,
                          const std::string& environment = "prod") {
    return InstallClient(Options(serverHost, identityKeyFile, environment), error);
}

}  // namespace ClientBoot
