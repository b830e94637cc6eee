#pragma once
// The client's command line.
//
//   dvclient [--headless] [--frames N | --seconds S] [--server-host HOST[:PORT]] [--ca-file PATH]
//            [--identity-key-file PATH | --token-file PATH] [--env prod|stag|dev] [--moves N | --play] [--move-pause S]
//            [--upgrade-buildings] [--log-level LEVEL]
//            [--screenshot PATH] [--set NAME=VALUE ...]
//
// --headless     no window (also chosen when no display is available)
// --screenshot   writes frame N (--frames N, default 60) of the window as a PNG and quits; without a
//                display the window is drawn off screen
// --frames N     stop after N frames; --seconds S: after S seconds; either exits with 0
// --server-host  the game-services host setting; requests go to https://ENV.HOST/...
// --ca-file      a certificate authority trusted besides the system's (the stand-in server's)
// --identity-key-file  the key file shared with the stand-in game server: the identity stand-in signs
//                the tokens of its users with it
// --purchase-key-file  the key file shared with the stand-in game server: the in-app purchase
//                stand-in signs its purchase tokens with it
// --store-purchases  the automatic player also buys a diamonds pack and a dice pack in the store
// --buy-bundle   the automatic player buys the first bundle whose pop-up opens on the board
// --fight-battles  the automatic player also fights the battles the board offers (scripts/run passes it)
// --admin-key-file  the developer tools' service-account key file shared with the stand-in server
// --token-file   a file holding one identity token that the identity stand-in hands out for every user
//                (a token the server minted for its kept player)
// --env          the environment tag (default: the "server.environment" setting, prod)
// --moves N      dice moves the automatic player makes once the game state is loaded (default 3)
// --play         play by hand in the window: no automatic player, the run lasts until the window
//                closes (also --moves 0 with a window)
// --move-pause S game seconds the automatic player waits before each move (default 1; 0 measures
//                start-up and moves without pauses)
// --upgrade-buildings  the automatic player also upgrades the housing it lands on (its pop-up's
//                upgrade button) whenever it can pay
// --log-level    verbose, info, warning or error (default: the "log.level" setting)
// --set          any other setting (read before the other arguments; see platform/prefs/Settings.h)
//
// --server-host and --env are written to the settings the server commands read; when absent, the
// settings keep their own sources.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Debug.h"

struct ClientOptions {
    bool headless = false;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    std::string serverHost;
    std::string caFile;
    std::string tokenFile;
    std::string identityKeyFile;
    std::string purchaseKeyFile;
    bool storePurchases = false;
    bool buyDailyOffer = false;
    bool watchAds = false;
    bool buyBundle = false;
    bool fightBattles = false;
    bool setGuardians = false;
    std::string adminKeyFile;
    std::string environment;  // empty: not given
    int moves = 3;
    bool play = false;  // by hand
    std::string screenshot;  // empty: none
    double movePause = 1.0;
    bool upgradeBuildings = false;  // the automatic player upgrades the housings it lands on
    bool claimEvents = false;       // the automatic player claims the live event's reached rewards
    std::string logLevel;  // empty: not given
};

// "verbose", "info", "warning" or "error"; empty for anything else.
std::optional<Engine::LogLevel> ParseLogLevel(std::string_view name);

// False with *error set when the arguments cannot be used; *help is set for --help.
bool ParseCommandLine(int argc, const char* const* argv, ClientOptions& options, std::string* error, bool* help);
const char* CommandLineUsage();
