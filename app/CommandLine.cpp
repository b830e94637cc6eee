/*
 * Turns the argument vector into a ClientOptions, or refuses it with one message. ParseCommandLine
 * walks the arguments once from left to right, stores values straight into the caller's struct and
 * stops at the first problem; options that exclude each other are compared only after the walk.
 * The host helpers and ParseLogLevel serve it as checks on text values, while numbers are checked
 * in their own branches. No state is kept between calls, and files named by options are not opened
 * here, only their paths are recorded.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// Checks the characters only, not the shape of the name or the range of a port. Brackets, slashes
// and spaces are refused, so neither "[::1]" nor a whole URL gets through. Colons must pass
// because of HOST:PORT, which also lets a bare IPv6 address through to IsIpAddress.
bool ValidHost(const std::string& host) {
    if (host.empty()) return false;
    for (unsigned char c : host) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '-' || c == ':';
        if (!allowed) return false;
    }
    return true;
}

// An IPv6 address (more than one colon), or a dotted IPv4 address before the port: all digits and
// dots, digits first.
bool IsIpAddress(const std::string& hostAndPort) {
    // One colon can only be the port separator here: "localhost:8443" goes on to the IPv4 test,
    // while "::1" has two and is an address already.
    if (std::count(hostAndPort.begin(), hostAndPort.end(), ':') > 1) return true;
    // Without a colon find() gives npos, and substr() then takes the whole text as the host.
    const std::string host = hostAndPort.substr(0, hostAndPort.find(':'));
    // The empty test has to come first, since front() needs at least one character.
    if (host.empty() || host.front() < '0' || host.front() > '9') return false;
    for (unsigned char c : host)
        if (!((c >= '0' && c <= '9') || c == '.')) return false;
    return true;
}

}  // namespace

// Returns a string literal, so the pointer stays valid for the whole run and must not be freed.
// The text is not derived from the parser or from ClientOptions: a new option, or a changed
// default such as 3 moves or a pause of 1 second, has to be edited here by hand too.
const char* CommandLineUsage() {
    return "usage: dvclient [--headless] [--frames N | --seconds S] [--server-host HOST[:PORT]] [--ca-file PATH]\n"
           "                [--identity-key-file PATH | --token-file PATH] [--env prod|stag|dev] [--moves N | --play]\n"
           "                [--purchase-key-file PATH] [--store-purchases] [--buy-daily-offer] [--watch-ads] [--fight-battles] [--set-guardians]\n"
           "                [--move-pause S] [--upgrade-buildings] [--claim-events]"
           " [--log-level LEVEL] [--screenshot PATH] [--set NAME=VALUE ...] [--help]\n"
           "\n"
           "  --headless          no window (also chosen when no display is available)\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds\n"
           "  --server-host HOST  the game server's host name, optionally with :PORT; requests go to\n"
           "                      https://ENV.HOST/..., so HOST must be a name, not an IP address\n"
           "  --ca-file PATH      a certificate authority trusted besides the system's\n"
           "  --identity-key-file PATH  the key the identity stand-in signs its tokens with, shared with the\n"
           "                      stand-in game server (a file of this user, mode 0600)\n"
           "  --purchase-key-file PATH  the key the in-app purchase stand-in signs its purchase tokens with,\n"
           "                      shared with the stand-in game server (a file of this user, mode 0600)\n"
           "  --store-purchases   the automatic player also opens the store, buys a diamonds pack (confirmed\n"
           "                      at the stand-in store) and a dice pack\n"
           "  --buy-daily-offer   the automatic player also opens the store and buys the first daily offer the\n"
           "                      wallet pays, through the capo detail it opens\n"
           "  --watch-ads         the automatic player also watches one rewarded ad per ad button the board offers\n"
           "  --buy-bundle        the automatic player buys the first bundle whose pop-up opens on the board\n"
           "                      (confirmed at the stand-in store); without it the pop-ups are closed\n"
           "  --fight-battles     the automatic player also fights the battles the board offers (a boss it\n"
           "                      fights in any case)\n"
           "  --set-guardians     the automatic player also sets a capo at the gate through the guardians screen\n"
           "  --token-file PATH   one identity token that the identity stand-in hands out for every user\n"
           "  --admin-key-file PATH  the developer tools' service-account key (line \"serviceKey=...\"), shared\n"
           "                      with the stand-in game server (a file of this user, mode 0600)\n"
           "  --env TAG           the environment tag: prod, stag or dev (default: the server.environment setting)\n"
           "  --moves N           dice moves of the automatic player (default 3); 0 with a window: as --play\n"
           "  --play              play by hand in the window: no automatic player; the run lasts until the\n"
           "                      window is closed (or Esc)\n"
           "  --move-pause S      game seconds the automatic player waits before each move (default 1; 0 for\n"
           "                      measurements)\n"
           "  --upgrade-buildings the automatic player also upgrades the housing it lands on when it can pay\n"
           "  --claim-events      after its moves the automatic player opens the events window and claims every\n"
           "                      reward of a milestone reached\n"
           "  --log-level LEVEL   verbose, info, warning or error (default: the log.level setting, info);\n"
           "                      verbose also shows every request and answer body\n"
           "  --screenshot PATH   writes frame N (--frames N, default 60) of the window as a PNG and quits;\n"
           "                      works without a display\n"
           "  --set NAME=VALUE    any setting, e.g. autoplayer.retries=5 (Retry presses before giving up)\n"
           "  --help              these lines\n"
           "\n"
           "exit codes:\n"
           "  0  the moves were made, or a frame or time limit or a stop signal ended the run\n"
           "  1  start-up cannot go on (content, configuration package, game state or board unusable)\n"
           "  2  an argument, the key or token file or the transport setup was refused\n"
           "  3  the game server could not be reached: the automatic player gave up retrying\n"
           "  4  the in-app purchase service could not start (its \"Error: UIAP\" dialog was closed)\n";
}

// The match is exact and case-sensitive, so "Info" gives no level, and neither does an empty
// string.
std::optional<Engine::LogLevel> ParseLogLevel(std::string_view name) {
    if (name == "verbose") return Engine::LogLevel::Verbose;
    if (name == "info") return Engine::LogLevel::Info;
    if (name == "warning") return Engine::LogLevel::Warning;
    if (name == "error") return Engine::LogLevel::Error;
    return std::nullopt;
}

// On false, options may already hold the values read before the failure, the refused one among
// them, so the caller must not go on with it. There is no branch for --set, which means those
// arguments have to be out of argv before this runs.
bool ParseCommandLine(int argc, const char* const* argv, ClientOptions& options, std::string* error, bool* help) {
    // Returns false so that a branch can report and leave in one statement; a caller that passes a
    // null error just gets no text.
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    if (help) *help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like and moves the loop index past it, so it
        // is not read again as an option. That is how "--moves -1" reaches the range check instead
        // of being an unknown argument. At the end of argv it returns false and leaves out
        // untouched.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            if (!value(text)) return fail("--frames needs a number");
            // strtoll reports overflow through errno but never resets it, so an older error would
            // otherwise refuse a good number.
            errno = 0;
            char* end = nullptr;
            const long long frames = std::strtoll(text.c_str(), &end, 10);
            // Four ways to fail: out of range for long long, no digits at all (end never moved),
            // something left over as in "60x", and zero or less.
            if (errno != 0 || end == text.c_str() || *end != '\0' || frames <= 0)
                return fail("--frames needs a positive whole number, not \"" + text + "\"");
            options.frames = frames;
        } else if (arg == "--seconds") {
            if (!value(text)) return fail("--seconds needs a number");
            errno = 0;
            char* end = nullptr;
            const double seconds = std::strtod(text.c_str(), &end);
            // strtod reads "inf" and "nan" as valid numbers without an error, hence the isfinite
            // test.
            if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0)
                return fail("--seconds needs a positive number, not \"" + text + "\"");
            options.seconds = seconds;
        } else if (arg == "--server-host") {
            // value() must run first because it fills the string that ValidHost then looks at; the
            // same order holds in the other branches that read into options directly.
            if (!value(options.serverHost) || !ValidHost(options.serverHost))
                return fail("--server-host needs a host name with an optional port");
            if (IsIpAddress(options.serverHost))
                return fail("--server-host needs a host name, not an IP address (\"" + options.serverHost +
                            "\"): the environment tag is put in front of it (prod.HOST) and the server's certificate must "
                            "name that host; for this machine use localhost");
        } else if (arg == "--ca-file") {
            if (!value(options.caFile) || options.caFile.empty()) return fail("--ca-file needs a path");
        } else if (arg == "--purchase-key-file") {
            if (!value(options.purchaseKeyFile) || options.purchaseKeyFile.empty()) return fail("--purchase-key-file needs a path");
        } else if (arg == "--store-purchases") {
            options.storePurchases = true;
        } else if (arg == "--buy-daily-offer") {
            options.buyDailyOffer = true;
        } else if (arg == "--watch-ads") {
            options.watchAds = true;
        } else if (arg == "--buy-bundle") {
            options.buyBundle = true;
        } else if (arg == "--fight-battles") {
            options.fightBattles = true;
        } else if (arg == "--set-guardians") {
            options.setGuardians = true;
        } else if (arg == "--admin-key-file") {
            if (!value(options.adminKeyFile) || options.adminKeyFile.empty()) return fail("--admin-key-file needs a path");
        } else if (arg == "--identity-key-file") {
            if (!value(options.identityKeyFile) || options.identityKeyFile.empty()) return fail("--identity-key-file needs a path");
        } else if (arg == "--token-file") {
            if (!value(options.tokenFile) || options.tokenFile.empty()) return fail("--token-file needs a path");
        } else if (arg == "--env") {
            if (!value(options.environment) ||
                (options.environment != "prod" && options.environment != "stag" && options.environment != "dev"))
                return fail("--env needs prod, stag or dev");
        } else if (arg == "--moves") {
            if (!value(text)) return fail("--moves needs a number");
            errno = 0;
            char* end = nullptr;
            const long long moves = std::strtoll(text.c_str(), &end, 10);
            // The upper limit also keeps the cast to int below from losing anything.
            if (errno != 0 || end == text.c_str() || *end != '\0' || moves < 0 || moves > 1000000)
                return fail("--moves needs a whole number from 0 to 1000000, not \"" + text + "\"");
            options.moves = static_cast<int>(moves);
        } else if (arg == "--play") {
            options.play = true;
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot) || options.screenshot.empty()) return fail("--screenshot needs a path");
        } else if (arg == "--move-pause") {
            if (!value(text)) return fail("--move-pause needs a number of seconds");
            errno = 0;
            char* end = nullptr;
            const double pause = std::strtod(text.c_str(), &end);
            // Written as a negated range so that NaN is refused too: comparisons with it are
            // false, whereas "pause < 0 || pause > 3600" would let it pass. Zero is allowed here,
            // unlike for --seconds.
            if (errno != 0 || end == text.c_str() || *end != '\0' || !(pause >= 0 && pause <= 3600))
                return fail("--move-pause needs seconds from 0 to 3600, not \"" + text + "\"");
            options.movePause = pause;
        } else if (arg == "--upgrade-buildings") {
            options.upgradeBuildings = true;
        } else if (arg == "--claim-events") {
            options.claimEvents = true;
        } else if (arg == "--log-level") {
            // ParseLogLevel is used only as a test; the text itself is stored, which keeps empty
            // free to mean not given.
            if (!value(options.logLevel) || !ParseLogLevel(options.logLevel))
                return fail("--log-level needs verbose, info, warning or error");
        } else if (arg == "--help" || arg == "-h") {
            // Leaves at once with success, skipping later arguments and the combination checks
            // below. A bad argument before --help still fails first, so the caller should look at
            // *help before acting on the options.
            if (help) *help = true;
            return true;
        } else {
            return fail("unknown argument \"" + arg + "\"");
        }
    }
    // These checks wait until the loop is done so that the order of the options does not matter.
    if (options.frames && options.seconds) return fail("--frames and --seconds cannot be combined");
    if (options.play && options.headless) return fail("--play needs the window, not --headless");
    if (!options.screenshot.empty() && options.headless) return fail("--screenshot needs the window, not --headless");
    // The picture is taken at a frame number, which a limit in seconds does not give.
    if (!options.screenshot.empty() && options.seconds) return fail("--screenshot takes --frames, not --seconds");
    return true;
}
