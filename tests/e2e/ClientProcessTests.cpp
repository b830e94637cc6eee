// The client program and the stand-in server program as child processes, the way scripts/run starts
// them: the server in play mode on a free loopback port, sharing the identity key file with the client,
// the client headless with a frame limit and its own device folder, starting through its intro scene.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <boost/json.hpp>
#include <gtest/gtest.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A child process whose standard output and error come through one pipe.
class Child {
public:
    Child(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment) {
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);

        std::vector<char*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> environment = extraEnvironment;
        for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
        std::vector<char*> envp;
        for (auto& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);

        if (posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        m_Output = pipeEnds[0];
    }
    ~Child() {
        if (m_Pid > 0) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Output >= 0) close(m_Output);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return m_Pid > 0 && m_Output >= 0; }

    // Reads until the output holds `marker` (empty: until the end of the output) or the deadline passes.
    bool ReadUntil(const std::string& marker, Clock::time_point deadline) {
        while (marker.empty() || m_Text.find(marker) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            pollfd ready{m_Output, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
            char buffer[4096];
            const ssize_t got = read(m_Output, buffer, sizeof buffer);
            if (got <= 0) return marker.empty();
            m_Text.append(buffer, static_cast<size_t>(got));
        }
        return true;
    }
    // The exit status once the process has ended; -1 when it did not end normally.
    int Wait() {
        int status = 0;
        if (waitpid(m_Pid, &status, 0) != m_Pid) return -1;
        m_Pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Signal(int signal) const { kill(m_Pid, signal); }
    const std::string& Output() const { return m_Text; }

private:
    pid_t m_Pid = -1;
    int m_Output = -1;
    std::string m_Text;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string value = text.str();
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    return value;
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

class ClientProcess : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/dv-e2e-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        std::vector<std::string> serverArguments{DEVSERVER_PATH, "--root", DV_SOURCE_DIR, "--state-file", (dir / "player.json").string(),
                                                 "--ca-file", (dir / "ca.pem").string(), "--token-file", (dir / "token").string(),
                                                 "--identity-key-file", (dir / "identity.key").string(), "--port-file", (dir / "port").string(),
                                                 // the fixed dice, so that the moves can be told
                                                 "--dice-seed", "1"};
        for (const std::string& argument : ExtraServerArguments()) serverArguments.push_back(argument);
        server = std::make_unique<Child>(serverArguments, std::vector<std::string>{});
        ASSERT_TRUE(server->Started());
        // The server reports its authority file after the token and port files are written.
        ASSERT_TRUE(server->ReadUntil("authority certificate", Clock::now() + std::chrono::seconds(10))) << server->Output();
        port = ReadFile(dir / "port");
        token = ReadFile(dir / "token");
        key = ReadFile(dir / "identity.key");
        ASSERT_FALSE(port.empty());
        ASSERT_FALSE(token.empty());
        ASSERT_FALSE(key.empty());
    }
    // More arguments for the stand-in server (a starting game state).
    virtual std::vector<std::string> ExtraServerArguments() const { return {}; }

    void TearDown() override {
        if (server && server->Started()) {
            server->Signal(SIGTERM);
            server->ReadUntil("", Clock::now() + std::chrono::seconds(5));
            EXPECT_EQ(0, server->Wait()) << server->Output();
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Runs the client to its end; its exit status, with its output in `output`.
    int RunClient(std::vector<std::string> extra, std::string& output) {
        std::vector<std::string> arguments{DVCLIENT_PATH, "--headless", "--server-host", "localhost:" + port,
                                           "--ca-file", (dir / "ca.pem").string(), "--identity-key-file",
                                           (dir / "identity.key").string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        Child client(arguments, Environment());
        EXPECT_TRUE(client.Started());
        // Generous: the sanitizer builds run the same presentation several times slower.
        const bool ended = client.ReadUntil("", Clock::now() + std::chrono::seconds(150));
        EXPECT_TRUE(ended) << "the client did not end by itself:\n" << client.Output();
        if (!ended) client.Signal(SIGKILL);
        output = client.Output();
        return client.Wait();
    }

    // The client's content, settings and device folders (the device keeps the sign-in and the terms).
    std::vector<std::string> Environment() const {
        return {"DV_CONTENT_DIR=" + std::string(DV_SOURCE_DIR) + "/content", "XDG_CONFIG_HOME=" + (dir / "config").string(),
                "XDG_DATA_HOME=" + (dir / "data").string()};
    }
    // No identity token or key reached the output.
    void ExpectNoSecrets(const std::string& output) const {
        EXPECT_EQ(std::string::npos, output.find(token)) << "the identity token reached the output";
        EXPECT_EQ(std::string::npos, output.find(key)) << "the identity key reached the output";
        EXPECT_EQ(std::string::npos, output.find("dvs.")) << "a signed identity token reached the output";
    }

    std::filesystem::path dir;
    std::unique_ptr<Child> server;
    std::string port, token, key;
};

// A first start goes through the sign-in screen (guest) and the terms pop-up; the client loads, makes
// its three moves and ends with 0 well before its frame limit. A second start on the same device signs
// in again as the same guest without the screen or the pop-up and finds the state the first one left.
// The server saw every request; no token or key reached the client's output.
TEST_F(ClientProcess, HeadlessRunMakesItsMovesAndExitsZero) {
    std::string output;
    const auto started = Clock::now();
    EXPECT_EQ(0, RunClient({"--frames", "20000"}, output)) << output;
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(120)) << "ended after its moves, before the frame limit";
    EXPECT_NE(std::string::npos, output.find("Sign-in screen: the automatic player plays as a guest")) << output;
    EXPECT_NE(std::string::npos, output.find("Terms: the automatic player accepts them")) << output;
    EXPECT_NE(std::string::npos, output.find("GameplayCoodinator: OnGameplayStart")) << output;
    EXPECT_NE(std::string::npos, output.find("Start-up: configuration loaded")) << output;
    EXPECT_NE(std::string::npos, output.find("Start-up: game state loaded: board ")) << output;
    for (const char* move : {"Move 1/3: dice ", "Move 2/3: dice ", "Move 3/3: dice "})
        EXPECT_NE(std::string::npos, output.find(move)) << move << "\n" << output;
    EXPECT_NE(std::string::npos, output.find("Session finished: 3 of 3 moves applied")) << output;
    ExpectNoSecrets(output);

    std::string again;
    EXPECT_EQ(0, RunClient({"--moves", "1", "--move-pause", "0"}, again)) << again;
    EXPECT_EQ(std::string::npos, again.find("Sign-in screen:")) << again;
    EXPECT_EQ(std::string::npos, again.find("Terms:")) << again;
    EXPECT_NE(std::string::npos, again.find("Session finished: 1 of 1 moves applied")) << again;
    ExpectNoSecrets(again);

    server->Signal(SIGTERM);
    server->ReadUntil("", Clock::now() + std::chrono::seconds(5));
    const std::string served = server->Output();
    EXPECT_EQ(0, server->Wait()) << served;
    EXPECT_EQ(1u, Occurrences(served, "the kept player is now the signed-in user ")) << served;
    EXPECT_EQ(2u, Occurrences(served, "GET /tq-auth/v1/users/id -> 200")) << served;
    EXPECT_EQ(2u, Occurrences(served, "GET /dunvarro/v1/configs -> 200")) << served;
    EXPECT_EQ(2u, Occurrences(served, "GET /dunvarro/v1/player/game-state -> 200")) << served;
    EXPECT_EQ(4u, Occurrences(served, "GET /dunvarro/v1/player/next-move -> 200")) << served;
    EXPECT_EQ(0u, Occurrences(served, "-> 403")) << served;
}

// A frame limit reached before the moves are made ends the run with 0 as well; a bad argument is
// refused with 2 before anything starts.
TEST_F(ClientProcess, FrameLimitAndBadArguments) {
    std::string output;
    EXPECT_EQ(0, RunClient({"--frames", "60", "--moves", "50"}, output)) << output;
    EXPECT_EQ(std::string::npos, output.find("Session finished")) << output;
    EXPECT_NE(std::string::npos, output.find("Session stopped by the frame limit (60 frames) (exit code 0)")) << output;
    EXPECT_EQ(2, RunClient({"--moves", "-1"}, output)) << output;
    EXPECT_NE(std::string::npos, output.find("--moves needs a whole number")) << output;
    EXPECT_EQ(2, RunClient({"--move-pause", "-0.5"}, output)) << output;
    EXPECT_NE(std::string::npos, output.find("--move-pause needs seconds")) << output;
    // An IP address cannot take the environment tag: refused with the reason, before the run.
    for (const char* host : {"127.0.0.1:" , "::1"}) {
        EXPECT_EQ(2, RunClient({"--server-host", std::string(host) + (std::string(host).back() == ':' ? port : "")}, output))
            << output;
        EXPECT_NE(std::string::npos, output.find("needs a host name, not an IP address")) << output;
        EXPECT_EQ(std::string::npos, output.find("IntroCoodinator")) << "nothing started";
    }
    EXPECT_EQ(2, RunClient({"--play"}, output)) << "headless: " << output;
    // Every flag has its help line.
    EXPECT_EQ(0, RunClient({"--help"}, output)) << output;
    for (const char* flag : {"--headless", "--frames N", "--seconds S", "--server-host HOST", "--ca-file PATH",
                             "--identity-key-file PATH", "--token-file PATH", "--env TAG", "--moves N", "--play",
                             "--move-pause S", "--log-level LEVEL", "--screenshot PATH", "--set NAME=VALUE", "--help"})
        EXPECT_NE(std::string::npos, output.find("\n  " + std::string(flag))) << flag << "\n" << output;
}

// While a client runs on a data folder, a second one on the same folder refuses to start with 2 and
// says why; once the first has ended, the folder is free again.
TEST_F(ClientProcess, ASecondClientOnTheSameDataFolderRefusesToStart) {
    std::vector<std::string> arguments{DVCLIENT_PATH, "--headless", "--server-host", "localhost:" + port, "--ca-file",
                                       (dir / "ca.pem").string(), "--identity-key-file", (dir / "identity.key").string(),
                                       "--moves", "1000", "--move-pause", "5"};
    Child first(arguments, Environment());
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(first.ReadUntil("IntroCoodinator", Clock::now() + std::chrono::seconds(60))) << first.Output();
    std::string output;
    EXPECT_EQ(2, RunClient({"--moves", "1"}, output)) << output;
    EXPECT_NE(std::string::npos, output.find("another client is running on the data folder")) << output;
    EXPECT_EQ(std::string::npos, output.find("IntroCoodinator")) << "the second one started nothing";
    first.Signal(SIGTERM);
    first.ReadUntil("", Clock::now() + std::chrono::seconds(30));
    EXPECT_EQ(0, first.Wait()) << first.Output();
    EXPECT_NE(std::string::npos, first.Output().find("Session stopped by a stop signal (exit code 0)")) << first.Output();
    EXPECT_EQ(0, RunClient({"--moves", "1", "--move-pause", "0"}, output)) << output;
}

// The identity stand-in can hand out one token the server minted (--token-file) instead of signing its
// own; a key file that others can read is refused with 2 before anything starts.
TEST_F(ClientProcess, TokenFileOrARefusedKeyFile) {
    std::string output;
    std::vector<std::string> arguments{DVCLIENT_PATH, "--headless", "--server-host", "localhost:" + port, "--ca-file",
                                       (dir / "ca.pem").string(), "--token-file", (dir / "token").string(),
                                       "--moves", "1", "--move-pause", "0"};
    {
        Child client(arguments, Environment());
        ASSERT_TRUE(client.Started());
        ASSERT_TRUE(client.ReadUntil("", Clock::now() + std::chrono::seconds(120))) << client.Output();
        EXPECT_EQ(0, client.Wait()) << client.Output();
        EXPECT_NE(std::string::npos, client.Output().find("Session finished: 1 of 1 moves applied")) << client.Output();
        ExpectNoSecrets(client.Output());
    }
    const auto open = dir / "open.key";
    std::filesystem::copy_file(dir / "identity.key", open);
    std::filesystem::permissions(open, std::filesystem::perms::others_read, std::filesystem::perm_options::add);
    EXPECT_EQ(2, RunClient({"--identity-key-file", open.string()}, output)) << output;
    EXPECT_NE(std::string::npos, output.find("must be a regular file of this user that others cannot read")) << output;
    EXPECT_EQ(2, RunClient({"--identity-key-file", (dir / "missing.key").string()}, output)) << output;
    EXPECT_NE(std::string::npos, output.find("cannot read the key file")) << output;
}

// Without pauses the automatic player's moves follow each other as soon as each presentation (the
// dice throw and the token's hops) ends.
TEST_F(ClientProcess, MovesWithoutPausesFollowEachOther) {
    std::string output;
    EXPECT_EQ(0, RunClient({"--seconds", "90", "--moves", "5", "--move-pause", "0"}, output)) << output;
    EXPECT_NE(std::string::npos, output.find("Session finished: 5 of 5 moves applied")) << output;
}

// A server that cannot be reached: the automatic player presses Retry its bounded number of times, then
// the run ends with 3 and a last line that says what failed, where and why; --help lists the exit codes.
TEST_F(ClientProcess, UnreachableServerEndsWithItsOwnExitCodeAndReason) {
    std::string output;
    std::vector<std::string> arguments{DVCLIENT_PATH, "--headless", "--server-host", "localhost:1", "--ca-file",
                                       (dir / "ca.pem").string(), "--identity-key-file", (dir / "identity.key").string(),
                                       "--set", "autoplayer.retries=1", "--frames", "100000"};
    Child client(arguments, Environment());
    ASSERT_TRUE(client.Started());
    ASSERT_TRUE(client.ReadUntil("", Clock::now() + std::chrono::seconds(120))) << client.Output();
    output = client.Output();
    EXPECT_EQ(3, client.Wait()) << output;
    EXPECT_NE(std::string::npos, output.find("HttpClient: no answer from prod.localhost:1: ")) << output;
    EXPECT_EQ(1u, Occurrences(output, "the automatic player presses its button (1 of 1)")) << output;
    // The sign-in's platform-id request is the first to need the server.
    EXPECT_NE(std::string::npos, output.find("Session stopped (exit code 3): gave up after 1 retries while signing in: ")) << output;
    EXPECT_NE(std::string::npos, output.find("; last request without an answer: prod.localhost:1: ")) << output;
    ExpectNoSecrets(output);

    EXPECT_EQ(0, RunClient({"--help"}, output)) << output;
    EXPECT_NE(std::string::npos, output.find("exit codes:")) << output;
    EXPECT_NE(std::string::npos, output.find("  3  the game server could not be reached")) << output;
    EXPECT_NE(std::string::npos, output.find("--log-level LEVEL")) << output;
}

// A client whose identity key is not the server's: every token it signs is refused, the renewed one
// too. The start-up does not hang on its curtain: each refused renewal shows the communication dialog,
// the automatic player presses Retry its bounded number of times, and the run ends with 3.
TEST_F(ClientProcess, RefusedRenewedTokensEndWithExitCodeThree) {
    const auto foreign = dir / "foreign.key";
    std::ofstream(foreign) << std::string(64, 'a') << "\n";
    std::filesystem::permissions(foreign, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace);
    std::vector<std::string> arguments{DVCLIENT_PATH, "--headless", "--server-host", "localhost:" + port, "--ca-file",
                                       (dir / "ca.pem").string(), "--identity-key-file", foreign.string(),
                                       "--set", "autoplayer.retries=2", "--frames", "100000"};
    Child client(arguments, Environment());
    ASSERT_TRUE(client.Started());
    ASSERT_TRUE(client.ReadUntil("", Clock::now() + std::chrono::seconds(120))) << client.Output();
    const std::string output = client.Output();
    EXPECT_EQ(3, client.Wait()) << output;
    EXPECT_EQ(3u, Occurrences(output, "the server refused the renewed identity token too")) << output;
    EXPECT_EQ(1u, Occurrences(output, "the automatic player presses its button (2 of 2)")) << output;
    EXPECT_NE(std::string::npos, output.find("Session stopped (exit code 3): gave up after 2 retries while signing in: ")) << output;
    ExpectNoSecrets(output);

    server->Signal(SIGTERM);
    server->ReadUntil("", Clock::now() + std::chrono::seconds(5));
    const std::string served = server->Output();
    EXPECT_EQ(0, server->Wait()) << served;
    EXPECT_EQ(6u, Occurrences(served, "GET /tq-auth/v1/users/id -> 403")) << served;
    EXPECT_EQ(0u, Occurrences(served, "/dunvarro/v1/")) << served;
}

// --log-level quiets the log without changing its lines: warning drops the informational lines, verbose
// adds the bodies.
TEST_F(ClientProcess, LogLevelQuietsOrWidensTheLog) {
    std::string quiet, loud;
    EXPECT_EQ(0, RunClient({"--moves", "1", "--log-level", "warning"}, quiet)) << quiet;
    EXPECT_EQ(std::string::npos, quiet.find("Start-up: configuration loaded")) << quiet;
    EXPECT_EQ(0, RunClient({"--moves", "1", "--log-level", "verbose"}, loud)) << loud;
    EXPECT_NE(std::string::npos, loud.find("Start-up: configuration loaded")) << loud;
    EXPECT_NE(std::string::npos, loud.find("Success: {")) << loud;
    ExpectNoSecrets(loud);
    // The default level: what a person needs (sign-in, the state, each move); the system's debug lines
    // only in the verbose log, in the same words.
    std::string normal;
    EXPECT_EQ(0, RunClient({"--moves", "1"}, normal)) << normal;
    for (const char* needed : {"Start-up: configuration loaded", "Start-up: game state loaded", "Move 1/1: dice "})
        EXPECT_NE(std::string::npos, normal.find(needed)) << needed << "\n" << normal;
    for (const char* debug : {"### CODE: -1 STATUS: 200", "CAM: ", "Set Mesh Level", "#####"}) {
        EXPECT_EQ(std::string::npos, normal.find(debug)) << debug << "\n" << normal;
        EXPECT_NE(std::string::npos, loud.find(debug)) << debug << "\n" << loud;
    }
    EXPECT_EQ(2, RunClient({"--log-level", "loud"}, quiet)) << quiet;
    EXPECT_NE(std::string::npos, quiet.find("--log-level needs verbose, info, warning or error")) << quiet;
}

// --screenshot draws the window (off screen when there is no display), writes the frame as a PNG of
// the window's size and ends with 0; it is refused together with --headless.
TEST_F(ClientProcess, ScreenshotWritesTheFrameAsPng) {
    std::string output;
    const auto png = dir / "shot.png";
    EXPECT_EQ(2, RunClient({"--screenshot", png.string()}, output)) << output;
    EXPECT_NE(std::string::npos, output.find("--screenshot needs the window")) << output;

    std::vector<std::string> environment = Environment();
    environment.insert(environment.end(), {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy"});
    Child client({DVCLIENT_PATH, "--server-host", "localhost:" + port, "--ca-file", (dir / "ca.pem").string(),
                  "--identity-key-file", (dir / "identity.key").string(), "--screenshot", png.string(), "--frames", "20"},
                 environment);
    ASSERT_TRUE(client.Started());
    const bool ended = client.ReadUntil("", Clock::now() + std::chrono::seconds(60));
    if (!ended) client.Signal(SIGKILL);
    ASSERT_TRUE(ended) << client.Output();
    EXPECT_EQ(0, client.Wait()) << client.Output();
    EXPECT_NE(std::string::npos, client.Output().find("screenshot of frame 20 written")) << client.Output();
    // The PNG signature, then the header's width and height (big-endian) at bytes 16 and 20.
    const std::string bytes = ReadFile(png);
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), bytes.substr(0, 8));
    const auto be32 = [&](size_t at) {
        return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
               (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) | static_cast<uint8_t>(bytes[at + 3]);
    };
    EXPECT_EQ(540u, be32(16));
    EXPECT_EQ(960u, be32(20));
}

// --- Damaged content and device files ---

enum class Damage { Truncated, BadUtf8, WrongTypes, HugeNumbers, MissingMembers, Oversized, UnknownComponent, NoHeader };

const char* DamageName(Damage damage) {
    switch (damage) {
        case Damage::Truncated: return "truncated";
        case Damage::BadUtf8: return "bad UTF-8";
        case Damage::WrongTypes: return "wrong types";
        case Damage::HugeNumbers: return "huge numbers";
        case Damage::MissingMembers: return "missing members";
        case Damage::Oversized: return "100 MB";
        case Damage::UnknownComponent: return "unknown component";
        case Damage::NoHeader: return "no header row";
    }
    return "?";
}

boost::json::value EveryNumberHuge(const boost::json::value& value) {
    if (value.is_object()) {
        boost::json::object out;
        for (const auto& [key, item] : value.get_object()) out[key] = EveryNumberHuge(item);
        return out;
    }
    if (value.is_array()) {
        boost::json::array out;
        for (const auto& item : value.get_array()) out.push_back(EveryNumberHuge(item));
        return out;
    }
    return value.is_number() ? boost::json::value(1e300) : value;
}

// Damages a copy of an authored file in place.
void DamageFile(const std::filesystem::path& file, Damage damage) {
    std::string text = ReadFile(file);
    switch (damage) {
        case Damage::Truncated: text.resize(text.size() / 2); break;
        case Damage::BadUtf8: {
            // Inside the first text (JSON) or the first translated text (the table's second line).
            const size_t at = file.extension() == ".tsv" ? text.find('\t', text.find('\n')) : text.find('"');
            text.insert(at + 1, "\xC3\x28\xFF");
            break;
        }
        case Damage::WrongTypes: {
            boost::json::object document = boost::json::parse(text).as_object();
            auto& first = document.begin()->value();
            first = first.is_number() ? boost::json::value("wrong") : boost::json::value(12345);
            text = boost::json::serialize(document);
            break;
        }
        case Damage::HugeNumbers: text = boost::json::serialize(EveryNumberHuge(boost::json::parse(text))); break;
        case Damage::MissingMembers: text = "{}"; break;
        case Damage::Oversized: text.append(100u << 20, ' '); break;
        case Damage::UnknownComponent: {
            const std::string type = "\"type\": \"";
            const size_t at = text.find(type);
            text.replace(at + type.size(), text.find('"', at + type.size()) - at - type.size(), "NoSuchComponent");
            break;
        }
        case Damage::NoHeader: text.erase(0, text.find('\n') + 1); break;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// The last line of the output that is not empty.
std::string LastLine(const std::string& output) {
    std::string text = output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text.substr(text.find_last_of('\n') + 1);
}

// The client on a damaged copy of its content: data it cannot play without ends the run within seconds
// with exit code 1 and a last line that names the file (or, for what the damage left out, the asset it
// missed); data it can play without is named in one log line and the moves are made.
class ClientOnDamagedContent : public ClientProcess {
protected:
    struct Case {
        const char* file;  // under content/
        Damage damage;
        bool fatal;
        const char* named;  // the text the last line (fatal) or a log line names
    };

    void Check(const Case& c) {
        const std::filesystem::path content = dir / "content";
        std::filesystem::remove_all(content);
        std::filesystem::copy(std::string(DV_SOURCE_DIR) + "/content", content, std::filesystem::copy_options::recursive);
        DamageFile(content / c.file, c.damage);
        std::vector<std::string> environment = Environment();
        environment.front() = "DV_CONTENT_DIR=" + content.string();
        std::vector<std::string> arguments{DVCLIENT_PATH, "--headless", "--server-host", "localhost:" + port, "--ca-file",
                                           (dir / "ca.pem").string(), "--identity-key-file", (dir / "identity.key").string(),
                                           "--moves", "1", "--move-pause", "0", "--seconds", "60"};
        const std::string what = std::string(c.file) + " " + DamageName(c.damage);
        const auto started = Clock::now();
        Child client(arguments, environment);
        ASSERT_TRUE(client.Started()) << what;
        const bool ended = client.ReadUntil("", Clock::now() + std::chrono::seconds(90));
        if (!ended) client.Signal(SIGKILL);
        ASSERT_TRUE(ended) << what << "\n" << client.Output();
        const int status = client.Wait();
        const std::string& output = client.Output();
        if (c.fatal) {
            EXPECT_EQ(1, status) << what << "\n" << output;
            EXPECT_LT(Clock::now() - started, std::chrono::seconds(30)) << what;
            EXPECT_NE(std::string::npos, LastLine(output).find(c.named)) << what << ": " << LastLine(output);
            EXPECT_EQ(std::string::npos, output.find("Session finished")) << what;
        } else {
            EXPECT_EQ(0, status) << what << "\n" << output;
            EXPECT_NE(std::string::npos, output.find("Session finished: 1 of 1 moves applied")) << what << "\n" << output;
            bool logged = false;
            for (size_t at = 0, end; at < output.size(); at = end + 1) {
                end = output.find('\n', at);
                if (end == std::string::npos) end = output.size();
                const std::string line = output.substr(at, end - at);
                if (line.find("[error]") != std::string::npos && line.find(c.named) != std::string::npos) logged = true;
            }
            EXPECT_TRUE(logged) << what << ": no error line names " << c.named << "\n" << output;
        }
        std::filesystem::remove_all(content);
    }
};

TEST_F(ClientOnDamagedContent, DataTheGameCannotPlayWithoutEndsTheRunNamingTheFile) {
    const char* intro = "startup/intro.scene.json";
    const char* gameplay = "startup/gameplay.scene.json";
    const char* layout = "boards/layouts/board_04.json";
    const char* art = "art/catalogue.json";
    const Case cases[] = {
        {intro, Damage::Truncated, true, intro},
        {intro, Damage::BadUtf8, true, intro},
        {intro, Damage::WrongTypes, true, intro},
        {intro, Damage::HugeNumbers, true, intro},
        {intro, Damage::MissingMembers, true, intro},
        {intro, Damage::Oversized, true, intro},
        {intro, Damage::UnknownComponent, true, intro},
        {gameplay, Damage::Truncated, true, gameplay},
        {gameplay, Damage::BadUtf8, true, gameplay},
        {gameplay, Damage::WrongTypes, true, gameplay},
        {gameplay, Damage::MissingMembers, true, gameplay},
        {gameplay, Damage::Oversized, true, gameplay},
        {gameplay, Damage::UnknownComponent, true, gameplay},
        {layout, Damage::Truncated, true, layout},
        {layout, Damage::BadUtf8, true, layout},
        {layout, Damage::WrongTypes, true, layout},
        {layout, Damage::HugeNumbers, true, layout},
        {layout, Damage::MissingMembers, true, "board_04"},
        {layout, Damage::Oversized, true, layout},
        {art, Damage::Truncated, true, art},
        {art, Damage::BadUtf8, true, art},
        {art, Damage::WrongTypes, true, art},
        {art, Damage::HugeNumbers, true, "board_04"},
        {art, Damage::MissingMembers, true, "board_04"},
        {art, Damage::Oversized, true, art},
        // The catalogue that names the start-up scenes and the start-up art.
        {"startup/catalogue.json", Damage::HugeNumbers, true, "startup/intro.scene.json"},
        {"startup/catalogue.json", Damage::MissingMembers, true, "\"Intro\""},
    };
    for (const Case& c : cases) Check(c);
}

TEST_F(ClientOnDamagedContent, DataTheGameCanPlayWithoutIsNamedAndTheGamePlaysOn) {
    const char* table = "ui/localization/Translations.tsv";
    const char* sounds = "ui/audio/sounds.json";
    const char* profile = "startup/profile/profile.template.json";
    const Case cases[] = {
        {table, Damage::BadUtf8, false, table},
        {table, Damage::NoHeader, false, table},
        {table, Damage::Oversized, false, table},
        {sounds, Damage::Truncated, false, sounds},
        {sounds, Damage::BadUtf8, false, sounds},
        {sounds, Damage::WrongTypes, false, sounds},
        {sounds, Damage::Oversized, false, sounds},
        {profile, Damage::Truncated, false, profile},
        {profile, Damage::WrongTypes, false, profile},
        {profile, Damage::HugeNumbers, false, profile},
    };
    for (const Case& c : cases) Check(c);
}

// A damaged identity store (the identity stand-in's accounts) never signs a new player in unseen: the
// file is kept aside, a line names it and says the guest account is lost, and the sign-in screen shows.
TEST_F(ClientProcess, DamagedIdentityStoreShowsTheSignInScreen) {
    std::string output;
    ASSERT_EQ(0, RunClient({"--moves", "1", "--move-pause", "0"}, output)) << output;
    std::filesystem::path store;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "data"))
        if (entry.path().filename() == "identity.json") store = entry.path();
    ASSERT_FALSE(store.empty()) << "the first run kept its accounts";
    struct Case { const char* what; std::function<void()> damage; const char* named; };
    const Case cases[] = {
        {"a cut-off file", [&] { std::filesystem::resize_file(store, std::filesystem::file_size(store) / 2); }, ".corrupt"},
        {"unreadable accounts", [&] {
             std::ofstream(store, std::ios::trunc) << R"({"identity.standin.state": {"s": "{\"accounts\": 7"}})";
         }, "identity.standin.state.unreadable"},
    };
    for (const Case& c : cases) {
        // The run before made a sound store again.
        std::string again;
        c.damage();
        ASSERT_EQ(0, RunClient({"--moves", "1", "--move-pause", "0"}, again)) << c.what << "\n" << again;
        EXPECT_NE(std::string::npos, again.find("this device's guest account is lost (" )) << c.what << "\n" << again;
        EXPECT_NE(std::string::npos, again.find(store.string())) << c.what << "\n" << again;
        EXPECT_NE(std::string::npos, again.find(c.named)) << c.what << "\n" << again;
        EXPECT_NE(std::string::npos, again.find("Sign-in screen: the automatic player plays as a guest")) << c.what << "\n" << again;
        EXPECT_NE(std::string::npos, again.find("Session finished: 1 of 1 moves applied")) << c.what << "\n" << again;
    }
    EXPECT_TRUE(std::filesystem::exists(store.string() + ".corrupt")) << "the cut-off file is kept aside";
}

}  // namespace

// A player whose board has its boss out: the boss attacks after a landing, the automatic player repairs
// every building from the boss panel (while the attack still plays: the state holds the damage), fights the boss, goes through the board-completed pop-up's button
// to the next board and makes its last moves there, from the new board's first tile.
class ClientProcessAtTheBoss : public ClientProcess {
protected:
    std::vector<std::string> ExtraServerArguments() const override {
        return {"--game-state", std::string(DV_SOURCE_DIR) + "/tests/fixtures/gamestate_boss_ready.json"};
    }
};

TEST_F(ClientProcessAtTheBoss, PlaysTheBoardsEndAndGoesOnToTheNextBoard) {
    std::string output;
    EXPECT_EQ(0, RunClient({"--moves", "5", "--move-pause", "1"}, output)) << output;
    // The boss is ready at the start: the automatic player fights it in its arena through the
    // formation and the results, then goes on to the next board and makes its moves there.
    const std::vector<std::string> inOrder = {"Start-up: game state loaded: board board_04",
                                              "Boss panel: the automatic player fights the boss",
                                              "Battle: the automatic player places 6 capos",
                                              "Battle: the automatic player closes the results",
                                              "Board complete: the automatic player goes to the next board",
                                              "Move 5/5: dice ",
                                              "Session finished: 5 of 5 moves applied"};
    size_t at = 0;
    for (const std::string& line : inOrder) {
        const size_t found = output.find(line, at);
        ASSERT_NE(std::string::npos, found) << "missing, or out of order: " << line << "\n" << output;
        at = found + line.size();
    }
    EXPECT_EQ(std::string::npos, output.find("[error]")) << output;
    ExpectNoSecrets(output);

    server->Signal(SIGTERM);
    server->ReadUntil("", Clock::now() + std::chrono::seconds(5));
    const std::string served = server->Output();
    EXPECT_EQ(0, server->Wait()) << served;
    for (const char* request : {"POST /dunvarro/v1/player/boss-fight -> 200", "GET /dunvarro/v1/player/next-board -> 200"})
        EXPECT_EQ(1u, Occurrences(served, request)) << request << "\n" << served;
    EXPECT_EQ(5u, Occurrences(served, "GET /dunvarro/v1/player/next-move -> 200")) << served;
    // The kept player is on the board that follows, with its boss not out yet.
    const std::string kept = ReadFile(dir / "player.json");
    EXPECT_NE(std::string::npos, kept.find("\"boardId\":\"board_05\"")) << kept.substr(0, 400);
    EXPECT_NE(std::string::npos, kept.find("\"bossStatus\":\"notready\"")) << kept.substr(0, 400);
}

// The boss fight fails on the server (500, the stand-in's planned fault): the automatic player answers
// the fatal dialog instead of pressing the panel's button behind it, the game resets, the fight is won
// on the reloaded board and the run goes on to the next board and ends with 0.
class ClientProcessBossFightFails : public ClientProcessAtTheBoss {
protected:
    std::vector<std::string> ExtraServerArguments() const override {
        auto arguments = ClientProcessAtTheBoss::ExtraServerArguments();
        arguments.insert(arguments.end(), {"--fault", "POST player/boss-fight#1=status:500"});
        return arguments;
    }
};

TEST_F(ClientProcessBossFightFails, TheFatalDialogIsAnsweredAndTheBoardPlaysOn) {
    std::string output;
    EXPECT_EQ(0, RunClient({"--moves", "5", "--move-pause", "1"}, output)) << output;
    const std::vector<std::string> inOrder = {"Boss panel: the automatic player fights the boss",
                                              "Message dialog: Unexpected error",
                                              "ResetGame: soft reset 1",
                                              "Boss panel: the automatic player fights the boss",
                                              "Board complete: the automatic player goes to the next board",
                                              "Session finished: 5 of 5 moves applied"};
    size_t at = 0;
    for (const std::string& line : inOrder) {
        const size_t found = output.find(line, at);
        ASSERT_NE(std::string::npos, found) << "missing, or out of order: " << line << "\n" << output;
        at = found + line.size();
    }
    EXPECT_EQ(std::string::npos, output.find("did not reach the button")) << output;
}
