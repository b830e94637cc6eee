#pragma once
// What a test that runs the whole client in-process does first, as the program does it from its
// command line: a fresh device (no preferences, no secrets) in English with the build's identity,
// then the settings (production unless told) for the stand-in server's host, the identity key, the display
// formatters and the root catalogue of content/. Header only; reached by its path from the root.

#include <string>

#include "app/BuildInfo.h"
#include "app/ClientSetup.h"
#include "app/CommandLine.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/prefs/Prefs.h"

namespace ClientBoot {

inline void FreshDevice(bool headless) {
    Engine::Application::ResetState();
    Engine::Application::SetVersion(BuildInfo::Version);
    Engine::Application::SetIdentifier(BuildInfo::Identifier);
    Engine::Application::SetHeadless(headless);
    Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
    Engine::Prefs::Use(nullptr);
    Engine::Secrets::Use(nullptr);
}

// False with `error` set when the identity or the catalogue cannot be installed.
inline bool InstallClient(const std::string& serverHost, const std::string& identityKeyFile, std::string* error,
                          const std::string& environment = "prod") {
    ClientOptions options;
    options.serverHost = serverHost;
    options.environment = environment;
    options.identityKeyFile = identityKeyFile;
    ClientSetup::ApplyServerSettings(options);
    if (!ClientSetup::InstallIdentity(options, nullptr, error)) return false;
    ClientSetup::InstallDisplayFormatters();
    Engine::ContentLoader::SetContentRoot(std::string(DV_SOURCE_DIR) + "/content");
    return ClientSetup::LoadRootCatalogue(error);
}

}  // namespace ClientBoot
