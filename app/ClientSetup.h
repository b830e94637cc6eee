#pragma once
// What the client program puts in place before its frame loop runs, shared by the program and the
// tests that run the client in-process: the server settings from the command line, the identity-token
// source, the root content catalogue and the display formatters of the foundation's views.

#include <string>

#include "app/CommandLine.h"

namespace ClientSetup {

// Writes --server-host and --env onto the settings the server commands read ("server.host",
// "server.environment"), as command-line values; options that were not given leave the settings alone.
void ApplyServerSettings(const ClientOptions& options);

// The identity token every command sends, until a sign-in service provides one. Never logged.
void InstallTokenSource(std::string token);

// The root content catalogue: every catalogue the game's libraries author, relative to the content
// root (Engine::ContentLoader::ContentRoot()), with the game's component types that content may name.
// False with *error set when one cannot be read.
bool LoadRootCatalogue(std::string* error);

// The countdown texts of the promise views come from the rules' formatter.
void InstallDisplayFormatters();

// Undoes the four above (tests).
void Clear();

}  // namespace ClientSetup
