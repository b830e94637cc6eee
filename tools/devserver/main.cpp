// The stand-in game server as a program, for local runs: play mode, optionally with a script.
//
//   devserver_main [--port N] [--root DIR] [--configs FILE] [--state-file FILE] [--game-state FILE]
//                  [--new-player] [--seed N] [--dice-seed N] [--script FILE] [--bundle-id ID] [--ca-file FILE]
//                  [--token-file FILE] [--identity-key-file FILE] [--purchase-key-file FILE] [--admin-key-file FILE]
//                  [--port-file FILE] [--events FILE] [--raided-every N] [--quiet]
//
// --game-state   the player's initial game state when the state file holds none yet
// --new-player   the player starts without a game state (the tutorial's path)
// --seed         seed of the play-mode dice's random source (default: a fresh seed each run)
// --dice-seed    the fixed dice of tests instead: a function of this seed and the turn (a replayed turn
//                rolls the same)
// --ca-file      where the throw-away authority certificate is written (the client's extra CA file)
// --token-file   an identity token minted for the player is written here (owner-only permissions)
// --identity-key-file  the key shared with the client's identity stand-in (created when missing, 0600):
//                tokens signed with it are accepted; the first signed-in user claims the kept player
// --events       live events to run ({"events": [...]}, e.g. tests/fixtures/events.json; times may be
//                minutes from the server's start)
// --purchase-key-file  the key shared with the client's in-app purchase stand-in (created when missing,
//                0600): phone-store receipts are granted only with its signature
// --admin-key-file  the owner-only keys of the developer tools' admin calls, lines "serviceKey=...",
//                "apiKey=...", "projectId=..."; without it every admin call is refused
// --raided-every N  an authored raid target raids the player every N moves (default: never)
// --port-file    the listening port is written here once the server accepts connections
// --fault "METHOD PATH[#N]=KIND[:ARG][,applied]"  a play-mode fault (repeatable; tools/devserver/Faults.h):
//                status:CODE, problem:CODE:ECODE, drop, cut, slow:MS, empty, unreadable, oversized:MB
// Runs until SIGINT or SIGTERM.

#include "tools/devserver/Server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <random>
#include <vector>

namespace {

void Usage() {
    std::cerr << "usage: devserver_main [--port N] [--root DIR] [--configs FILE] [--state-file FILE] "
                 "[--game-state FILE] [--new-player] [--seed N] [--dice-seed N] [--script FILE] [--bundle-id ID] "
                 "[--ca-file FILE] [--token-file FILE] [--identity-key-file FILE] [--purchase-key-file FILE] [--admin-key-file FILE] "
                 "[--port-file FILE] [--events FILE] [--raided-every N] [--fault RULE]... [--quiet]\n";
}

// Written to a temporary name and renamed, so a reader never sees half a file.
bool WritePrivateFile(const std::string& path, const std::string& text, mode_t mode) {
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    ::fchmod(fd, mode);
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok && std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    DevServer::ServerOptions options;
    std::string scriptFile, tokenFile, portFile;
    std::vector<DevServer::FaultRule> faults;
    bool seeded = false;
    // Without a seed the dice come from a random source seeded afresh.
    options.randomDice = true;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        bool ok = true;
        if (arg == "--port") {
            ok = value(text);
            if (ok) {
                char* end = nullptr;
                const long port = std::strtol(text.c_str(), &end, 10);
                ok = end && *end == '\0' && port >= 0 && port <= 65535;
                options.port = static_cast<uint16_t>(port);
            }
        } else if (arg == "--root") ok = value(options.contentRoot);
        else if (arg == "--configs") ok = value(options.configsFile);
        else if (arg == "--state-file") ok = value(options.stateFile);
        else if (arg == "--game-state") ok = value(options.gameStateFile);
        else if (arg == "--new-player") options.newPlayer = true;
        else if (arg == "--seed") {
            ok = value(text);
            if (ok) {
                char* end = nullptr;
                errno = 0;
                const unsigned long long seed = std::strtoull(text.c_str(), &end, 10);
                ok = !text.empty() && text[0] != '-' && end && *end == '\0' && errno == 0;
                options.diceSeed = seed;
                options.randomDice = true;
                seeded = true;
            }
        }
        else if (arg == "--dice-seed") {
            ok = value(text);
            if (ok) {
                char* end = nullptr;
                errno = 0;
                const unsigned long long seed = std::strtoull(text.c_str(), &end, 10);
                ok = !text.empty() && text[0] != '-' && end && *end == '\0' && errno == 0;
                options.diceSeed = seed;
                options.randomDice = false;
                seeded = true;
            }
        }
        else if (arg == "--raided-every") {
            ok = value(text);
            if (ok) {
                char* end = nullptr;
                errno = 0;
                const long long moves = std::strtoll(text.c_str(), &end, 10);
                ok = !text.empty() && end && *end == '\0' && errno == 0 && moves >= 0;
                options.raidedEveryMoves = moves;
            }
        }
        else if (arg == "--script") ok = value(scriptFile);
        else if (arg == "--bundle-id") ok = value(options.bundleId);
        else if (arg == "--ca-file") ok = value(options.caFile);
        else if (arg == "--token-file") ok = value(tokenFile);
        else if (arg == "--port-file") ok = value(portFile);
        else if (arg == "--identity-key-file") ok = value(options.identityKeyFile);
        else if (arg == "--events") ok = value(options.eventsFile);
        else if (arg == "--purchase-key-file") ok = value(options.purchaseKeyFile);
        else if (arg == "--admin-key-file") ok = value(options.adminKeyFile);
        else if (arg == "--fault") {
            ok = value(text);
            std::string why;
            const auto rule = ok ? DevServer::FaultRule::Parse(text, &why) : std::nullopt;
            if (ok && !rule) {
                std::cerr << "devserver: bad fault \"" << text << "\": " << why << "\n";
                return 2;
            }
            if (rule) faults.push_back(*rule);
        }
        else if (arg == "--quiet") quiet = true;
        else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else ok = false;
        if (!ok) {
            std::cerr << "devserver: bad argument " << arg << "\n";
            Usage();
            return 2;
        }
    }
    if (!seeded) options.diceSeed = (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    if (!quiet) options.log = [](std::string_view line) { std::cerr << "devserver: " << line << std::endl; };

    // The worker threads inherit this mask, so only sigwait below sees the stop signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    DevServer::Server server(options);
    for (const auto& rule : faults) server.Faults().Add(rule);
    std::string error;
    if (!scriptFile.empty() && !server.Scripted().LoadFile(scriptFile, &error)) {
        std::cerr << "devserver: " << error << "\n";
        return 1;
    }
    if (!server.Start(&error)) {
        std::cerr << "devserver: " << error << "\n";
        return 1;
    }
    if (!tokenFile.empty() && !WritePrivateFile(tokenFile, server.MintToken(), 0600)) {
        std::cerr << "devserver: cannot write " << tokenFile << "\n";
        return 1;
    }
    if (!portFile.empty() && !WritePrivateFile(portFile, std::to_string(server.Port()) + "\n", 0644)) {
        std::cerr << "devserver: cannot write " << portFile << "\n";
        return 1;
    }
    if (!quiet) std::cerr << "devserver: authority certificate " << server.CaFile() << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
    if (!quiet) std::cerr << "devserver: stopped" << std::endl;
    return 0;
}
