#pragma once
// What the client program puts in place before its frame loop runs, shared by the program and the
// tests that run the client in-process: the server settings from the command line, the identity
// stand-in and the tokens it hands out, the root content catalogue, the display formatters of the
// foundation's views, and the start-up of the game itself (the services plugged into the start-up
// chain, the automatic player, the intro scene).

#include <memory>
#include <string>

#include "app/AutomaticPlayer.h"
#include "app/CommandLine.h"
#include "platform/prefs/Prefs.h"

namespace ClientSetup {

// Writes --server-host and --env onto the settings the server commands read ("server.host",
// "server.environment"), as command-line values; options that were not given leave the settings alone.
void ApplyServerSettings(const ClientOptions& options);

// The identity stand-in every sign-in goes through, keeping its accounts in `device` (null: memory).
// Its tokens: signed with the key of --identity-key-file (the stand-in server accepts them for any
// user), else the one token of --token-file, else tokens no server accepts (warned). False with
// *error set when the key or token file cannot be used. Tokens are never logged.
bool InstallIdentity(const ClientOptions& options, std::shared_ptr<Engine::KeyValueStore> device, std::string* error);

// The developer tools' service-account key from --admin-key-file (a file of this user that others
// cannot read), as the secret setting the tools read; nothing without the flag, and nothing in a build
// without the developer tools (the flag is then refused). False with *error set when the file is refused.
bool InstallDeveloperKeys(const ClientOptions& options, std::string* error);

// The content catalogues: every catalogue found in the folders under the content root
// (Engine::ContentLoader::ContentRoot()), with the game's component types that content may name.
// False with *error set when one cannot be read.
bool LoadRootCatalogue(std::string* error);

// The countdown texts of the promise views come from the rules' formatter.
void InstallDisplayFormatters();

// Brings the game up: the core services and the sign-in service linked, the client's services plugged
// into the start-up chain (the automatic player's dialog seam among them), the audio rig, the
// presentation at each gameplay start (music, HUD, menu bar), the automatic player (kept across scene
// loads), the system browser as the opener of addresses in a windowed run, then the intro scene. Once
// per run (after the three above). Null with *error naming the file when the intro scene cannot be built.
AutomaticPlayer* StartGame(const AutomaticPlayer::Options& options, std::string* error = nullptr);

// Undoes all of the above (tests).
void Clear();

}  // namespace ClientSetup
