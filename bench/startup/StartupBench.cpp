// Start-up to the first move, on the shipped binary: the client is started (headless, and windowed on
// the display) against the stand-in server on loopback with one move and no pause before it, and
// timed from its start to the lines it prints: configuration loaded, game state loaded, the gameplay
// scene started, the first interactive frame (the dice button takes the automatic player's press) and
// the first move done (presented). Medians of the runs, in milliseconds. Beside it, the gameplay
// scene's idle CPU per second, headless and windowed, and the draw counts of a windowed board frame.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/devserver/Server.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Milestone {
    const char* name;
    const char* line;  // the start of the client's line that marks it
};
constexpr Milestone kMilestones[] = {
    {"configuration_ms", "Start-up: configuration loaded"},
    {"game_state_ms", "Start-up: game state"},
    {"gameplay_start_ms", "GameplayCoodinator: OnGameplayStart"},
    {"first_interactive_ms", "Automatic player: the dice button took the press"},
    {"first_move_done_ms", "Move 1/1: dice "},
};

// Runs the client once; the time from its start to each milestone line (absent when not seen). The
// first line starting with `capture` (when given) is kept in `captured`.
std::map<std::string, double> RunClient(const std::vector<std::string>& arguments, const std::vector<std::string>& env,
                                        const char* capture = nullptr, std::string* captured = nullptr) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment(env);
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    const auto started = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        throw std::runtime_error("the client could not be started");
    }
    std::map<std::string, double> seen;
    std::string pending;
    char buffer[4096];
    const auto deadline = started + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        pollfd fd{pipeFds[0], POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0) continue;
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        const double at = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        pending.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            for (const Milestone& m : kMilestones) {
                if (line.find(m.line) != std::string::npos && !seen.count(m.name)) seen[m.name] = at;
            }
            if (capture && captured && captured->empty() && line.find(capture) != std::string::npos) *captured = line;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return seen;
}

// A stand-in server on loopback and a private folder (its certificate, the token, the client's
// settings) for one benchmark's client runs; the folder goes with it.
struct ClientBench {
    std::filesystem::path dir;
    std::unique_ptr<DevServer::Server> server;
    ~ClientBench() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // The client's command line: the server, its certificate and the token, then `extra`.
    std::vector<std::string> Arguments(std::initializer_list<std::string> extra) const {
        std::vector<std::string> arguments = {DVCLIENT_PATH, "--server-host", server->HostSetting(), "--ca-file",
                                              server->CaFile(), "--token-file", (dir / "token").string()};
        arguments.insert(arguments.end(), extra);
        return arguments;
    }
    std::vector<std::string> Environment() const {
        return {"DV_CONTENT_DIR=" + std::string(DV_SOURCE_DIR) + "/content", "XDG_CONFIG_HOME=" + (dir / "config").string()};
    }
};

// Null, with the benchmark skipped and why, when the server does not start.
std::unique_ptr<ClientBench> StartClientBench(benchmark::State& state, const std::string& name) {
    auto bench = std::make_unique<ClientBench>();
    bench->dir = std::filesystem::temp_directory_path() / ("dv-" + name + "-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(bench->dir);
    bench->server = std::make_unique<DevServer::Server>(
        DevServer::ServerOptions{.contentRoot = DV_SOURCE_DIR, .caFile = (bench->dir / "ca.pem").string()});
    std::string error;
    if (!bench->server->Start(&error)) {
        state.SkipWithError(("the stand-in server did not start: " + error).c_str());
        return nullptr;
    }
    std::ofstream(bench->dir / "token") << bench->server->MintToken();
    return bench;
}

void BM_StartUpToFirstMove(benchmark::State& state) {
    const bool windowed = state.range(0) != 0;
    const char* display = std::getenv("DISPLAY");
    if (windowed && (!display || !*display)) {
        state.SkipWithError("no display for the windowed run");
        return;
    }
    const auto bench = StartClientBench(state, "startup");
    if (!bench) return;
    std::vector<std::string> arguments = bench->Arguments({"--moves", "1", "--move-pause", "0", "--log-level", "info"});
    if (!windowed) arguments.insert(arguments.begin() + 1, "--headless");
    const std::vector<std::string> env = bench->Environment();
    std::map<std::string, std::vector<double>> figures;
    for (auto _ : state) {
        const auto seen = RunClient(arguments, env);
        for (const Milestone& m : kMilestones) {
            const auto it = seen.find(m.name);
            if (it == seen.end()) {
                state.SkipWithError((std::string("the client never printed \"") + m.line + "\"").c_str());
                break;
            }
            figures[m.name].push_back(it->second);
        }
    }
    for (auto& [name, values] : figures) {
        std::sort(values.begin(), values.end());
        if (!values.empty()) state.counters[name] = values[values.size() / 2];
    }
}
BENCHMARK(BM_StartUpToFirstMove)->Arg(0)->Arg(1)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

// The real client's board frame in a window on the display (software GL under Xvfb): the counts of
// frame 600, during the automatic player's moves, from the client's screenshot line (the frames under
// the loading curtain run at the lifted frame rate, so the board shows from a few hundred frames on).
void BM_ClientBoardFrameCounts(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display for the windowed run");
        return;
    }
    const auto bench = StartClientBench(state, "frame");
    if (!bench) return;
    const std::vector<std::string> arguments = bench->Arguments(
        {"--moves", "20", "--move-pause", "0", "--frames", "600", "--screenshot", (bench->dir / "frame.png").string(),
         "--log-level", "info"});
    const std::vector<std::string> env = bench->Environment();
    std::string line;
    for (auto _ : state) {
        line.clear();
        RunClient(arguments, env, "screenshot of frame", &line);
    }
    // "... (N draw calls, S state changes, U uniform calls, T triangles)"
    const size_t open = line.rfind('(');
    int draws = 0, changes = 0, uniforms = 0, triangles = 0;
    if (open == std::string::npos ||
        std::sscanf(line.c_str() + open, "(%d draw calls, %d state changes, %d uniform calls, %d triangles)", &draws,
                    &changes, &uniforms, &triangles) != 4) {
        state.SkipWithError(("the client's screenshot line was not seen: " + line).c_str());
    } else {
        state.counters["draw_calls"] = draws;
        state.counters["state_changes"] = changes;
        state.counters["uniform_calls"] = uniforms;
        state.counters["triangles"] = triangles;
    }
}
BENCHMARK(BM_ClientBoardFrameCounts)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The process's CPU time in milliseconds: the run time of all its threads, in nanoseconds, from /proc.
double ProcessCpuMs(pid_t pid) {
    double ns = 0.0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        double running = 0.0;
        if (stat >> running) ns += running;
    }
    return ns / 1e6;
}

// The real gameplay scene idle: the client reaches the board, its automatic player waits a minute
// before its move (a timer pending), and its CPU time is read over five seconds once it has settled.
// Headless (0) and windowed (1, needs a display: scripts/bench gives it a virtual one). The median of
// three runs, since the machine may be shared.
void BM_GameplaySceneIdle(benchmark::State& state) {
    const bool windowed = state.range(0) != 0;
    const char* display = std::getenv("DISPLAY");
    if (windowed && (!display || !*display)) {
        state.SkipWithError("no display for the windowed run");
        return;
    }
    const auto bench = StartClientBench(state, "idle");
    if (!bench) return;
    std::vector<std::string> arguments =
        bench->Arguments({"--moves", "1", "--move-pause", "60", "--seconds", "30", "--log-level", "info"});
    if (!windowed) arguments.insert(arguments.begin() + 1, "--headless");
    std::vector<std::string> environment = bench->Environment();
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<double> cpuPerSecond;
    for (auto _ : state) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        if (spawned != 0) {
            close(pipeFds[0]);
            state.SkipWithError("the client could not be started");
            break;
        }
        // Reads (and drops) the client's output, noting when the gameplay scene has started.
        std::string pending;
        bool onBoard = false;
        auto drain = [&](Clock::time_point until) {
            char buffer[4096];
            while (Clock::now() < until) {
                pollfd fd{pipeFds[0], POLLIN, 0};
                if (poll(&fd, 1, 50) <= 0) continue;
                const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
                if (got <= 0) return;
                pending.append(buffer, static_cast<size_t>(got));
                if (pending.find("GameplayCoodinator: OnGameplayStart") != std::string::npos) onBoard = true;
                if (pending.size() > 65536) pending.erase(0, pending.size() - 256);
            }
        };
        const auto started = Clock::now();
        while (!onBoard && Clock::now() - started < std::chrono::seconds(20)) drain(Clock::now() + std::chrono::milliseconds(100));
        if (!onBoard) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            close(pipeFds[0]);
            state.SkipWithError("the client never reached the gameplay scene");
            break;
        }
        drain(Clock::now() + std::chrono::seconds(4));  // the board built, the curtain gone
        const double before = ProcessCpuMs(pid);
        const auto from = Clock::now();
        drain(from + std::chrono::seconds(5));
        const double after = ProcessCpuMs(pid);
        cpuPerSecond.push_back((after - before) / std::chrono::duration<double>(Clock::now() - from).count());
        kill(pid, SIGTERM);
        drain(Clock::now() + std::chrono::seconds(2));
        waitpid(pid, nullptr, 0);
        close(pipeFds[0]);
    }
    if (!cpuPerSecond.empty()) {
        std::sort(cpuPerSecond.begin(), cpuPerSecond.end());
        state.counters["cpu_ms_per_s"] = cpuPerSecond[cpuPerSecond.size() / 2];
    }
}
BENCHMARK(BM_GameplaySceneIdle)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
