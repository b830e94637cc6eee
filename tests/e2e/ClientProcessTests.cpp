// The client program and the stand-in server program as child processes, the way scripts/run starts
// them: the server in play mode on a free loopback port, the client headless with a frame limit.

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
#include <sstream>
#include <string>
#include <vector>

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
        server = std::make_unique<Child>(
            std::vector<std::string>{DEVSERVER_PATH, "--root", DV_SOURCE_DIR, "--state-file", (dir / "player.json").string(),
                                     "--ca-file", (dir / "ca.pem").string(), "--token-file", (dir / "token").string(),
                                     "--port-file", (dir / "port").string()},
            std::vector<std::string>{});
        ASSERT_TRUE(server->Started());
        // The server reports its authority file after the token and port files are written.
        ASSERT_TRUE(server->ReadUntil("authority certificate", Clock::now() + std::chrono::seconds(10))) << server->Output();
        port = ReadFile(dir / "port");
        token = ReadFile(dir / "token");
        ASSERT_FALSE(port.empty());
        ASSERT_FALSE(token.empty());
    }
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
        std::vector<std::string> arguments{DVCLIENT_PATH,     "--headless", "--server-host", "localhost:" + port,
                                           "--ca-file",       (dir / "ca.pem").string(),   "--token-file",
                                           (dir / "token").string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        Child client(arguments, {"DV_CONTENT_DIR=" + std::string(DV_SOURCE_DIR) + "/content",
                                 "XDG_CONFIG_HOME=" + (dir / "config").string()});
        EXPECT_TRUE(client.Started());
        const bool ended = client.ReadUntil("", Clock::now() + std::chrono::seconds(20));
        EXPECT_TRUE(ended) << "the client did not end by itself:\n" << client.Output();
        if (!ended) client.Signal(SIGKILL);
        output = client.Output();
        return client.Wait();
    }

    std::filesystem::path dir;
    std::unique_ptr<Child> server;
    std::string port, token;
};

// The client starts, loads, makes its three moves and ends with 0 well before its frame limit; the
// server saw every request; the token never reached the client's output.
TEST_F(ClientProcess, HeadlessRunMakesItsMovesAndExitsZero) {
    std::string output;
    const auto started = Clock::now();
    EXPECT_EQ(0, RunClient({"--frames", "600"}, output)) << output;
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(10)) << "ended after its moves, before the frame limit";
    EXPECT_NE(std::string::npos, output.find("Start-up: configuration loaded")) << output;
    EXPECT_NE(std::string::npos, output.find("Start-up: game state loaded: board ")) << output;
    for (const char* move : {"Move 1/3: dice ", "Move 2/3: dice ", "Move 3/3: dice "})
        EXPECT_NE(std::string::npos, output.find(move)) << move << "\n" << output;
    EXPECT_NE(std::string::npos, output.find("Session finished: 3 of 3 moves applied")) << output;
    EXPECT_EQ(std::string::npos, output.find(token)) << "the identity token reached the output";

    server->Signal(SIGTERM);
    server->ReadUntil("", Clock::now() + std::chrono::seconds(5));
    const std::string served = server->Output();
    EXPECT_EQ(0, server->Wait()) << served;
    EXPECT_EQ(1u, Occurrences(served, "GET /dunvarro/v1/configs -> 200")) << served;
    EXPECT_EQ(1u, Occurrences(served, "GET /dunvarro/v1/player/game-state -> 200")) << served;
    EXPECT_EQ(3u, Occurrences(served, "GET /dunvarro/v1/player/next-move -> 200")) << served;
}

// A frame limit reached before the moves are made ends the run with 0 as well; a bad argument is
// refused with 2 before anything starts.
TEST_F(ClientProcess, FrameLimitAndBadArguments) {
    std::string output;
    EXPECT_EQ(0, RunClient({"--frames", "60", "--moves", "50"}, output)) << output;
    EXPECT_EQ(std::string::npos, output.find("Session finished")) << output;
    EXPECT_EQ(2, RunClient({"--moves", "-1"}, output)) << output;
    EXPECT_NE(std::string::npos, output.find("--moves needs a whole number")) << output;
    EXPECT_EQ(2, RunClient({"--move-pause", "-0.5"}, output)) << output;
    EXPECT_NE(std::string::npos, output.find("--move-pause needs seconds")) << output;
}

// Without pauses the automatic player's moves follow each other at once: 20 moves well inside a
// frame limit that the default pause of one second per move could not meet.
TEST_F(ClientProcess, MovesWithoutPausesFollowEachOther) {
    std::string output;
    EXPECT_EQ(0, RunClient({"--seconds", "8", "--moves", "20", "--move-pause", "0"}, output)) << output;
    EXPECT_NE(std::string::npos, output.find("Session finished: 20 of 20 moves applied")) << output;
}

}  // namespace
