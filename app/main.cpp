// The client program: the frame loop, windowed or headless, running the game from its intro scene
// (sign-in, terms, configuration, player state) to the gameplay scene against the game server, with
// the automatic player making the choices and the dice moves.

#include "app/BuildInfo.h"
#include "app/CommandLine.h"
#include "app/DataFolderLock.h"
#include "app/ExitCodes.h"
#include "app/AutomaticPlayer.h"
#include "app/ClientSetup.h"
#include "src/store/wiring/StoreWiring.h"
#include "src/startup/graphics/GraphicsBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/sdl/SdlAudioOutput.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StopSignals.h"
#include "platform/core/Time.h"
#include "platform/content/Content.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/Font.h"
#include "platform/render/gl/GLRenderer.h"
#include "platform/window/DebugOverlay.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

// Headless, nothing waits on the idle sleep's cap: a stop signal and the time limit wake the loop
// themselves, so the cap only bounds a sleep nothing asked to end.
constexpr double kHeadlessMaxIdleSleep = 5.0;

bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Texts measure with the same font headless and windowed.
void LoadDefaultFont() {
    std::string error;
    auto font = Engine::Font::LoadFile("DejaVu Sans", Engine::Font::DefaultFontPath, &error);
    if (!font) {
        Engine::Debug::LogWarning("No UI font (" + error + "); texts are measured approximately and not drawn");
        return;
    }
    Engine::Font::SetDefault(std::move(font));
}

// A clip's file names a file beside the catalogue that authored it: the content root or one of its
// folders.
std::string FindClipFile(const Engine::AudioClip& clip) {
    namespace fs = std::filesystem;
    const fs::path file = clip.file();
    if (file.empty() || file.is_absolute()) return file.string();
    const fs::path root = Engine::ContentLoader::ContentRoot();
    std::error_code ec;
    if (fs::exists(root / file, ec)) return (root / file).string();
    for (const auto& entry : fs::directory_iterator(root, ec))
        if (entry.is_directory(ec) && fs::exists(entry.path() / file, ec)) return (entry.path() / file).string();
    return (root / file).string();
}

}  // namespace

int main(int argc, char** argv) {
    // "--set name=value" pairs go to the settings; the rest are the client's own arguments.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    arguments = Engine::Settings::ApplyCommandLine(arguments);
    std::vector<const char*> rest{argv[0]};
    for (const std::string& argument : arguments) rest.push_back(argument.c_str());

    ClientOptions options;
    std::string error;
    bool help = false;
    if (!ParseCommandLine(static_cast<int>(rest.size()), rest.data(), options, &error, &help)) {
        std::cerr << "dvclient: " << error << "\n" << CommandLineUsage();
        return ExitCodes::BadCommandLine;
    }
    if (help) {
        std::cout << CommandLineUsage();
        return 0;
    }

    // How much the log shows: the flag, else the setting.
    const Engine::Setting<std::string> logLevelSetting("log.level", "info");
    const Engine::Setting<int64_t> retriesSetting("autoplayer.retries", 5);
    // The settings file lives under the program's own identifier.
    Engine::Application::SetVersion(BuildInfo::Version);
    Engine::Application::SetIdentifier(BuildInfo::Identifier);
    Engine::Settings::LoadDefaultConfigFile();
    std::optional<Engine::LogLevel> logLevel = ParseLogLevel(options.logLevel.empty() ? logLevelSetting.Get() : options.logLevel);
    if (!logLevel) {
        Engine::Debug::LogWarning("The log.level setting \"" + logLevelSetting.Get() + "\" is not verbose, info, warning or error; using info");
        logLevel = Engine::LogLevel::Info;
    }
    Engine::Debug::SetMinimumLevel(*logLevel);
    Engine::Debug::SetConsoleMinimumLevel(*logLevel);

    // One client per data folder: a second one would play the same device and player.
    DataFolderLock folderLock;
    if (!folderLock.Acquire(Engine::FileStore::DataPath("client.lock"), &error)) {
        std::cerr << "dvclient: " << error << "\n";
        return ExitCodes::BadCommandLine;
    }
    // The device's files (under the application's data folder): preferences (sign-in mode, terms
    // consent), secrets, and the identity stand-in's accounts (owner-only: they hold tokens).
    Engine::Prefs::UseDefaultFile();
    Engine::Secrets::UseDefaultFile();
    ClientSetup::ApplyServerSettings(options);
    if (!ClientSetup::InstallIdentity(
            options, std::make_shared<Engine::FileStore>(Engine::FileStore::DataPath("identity.json"), true), &error)) {
        std::cerr << "dvclient: " << error << "\n";
        return ExitCodes::BadCommandLine;
    }
    // The stand-in phone store: purchases it still holds unconfirmed are kept in an owner-only file.
    if (!DV::StoreWiring::InstallPurchasing(
            options.purchaseKeyFile, std::make_shared<Engine::FileStore>(Engine::FileStore::DataPath("purchases.json"), true), &error) ||
        !ClientSetup::InstallDeveloperKeys(options, &error)) {
        std::cerr << "dvclient: " << error << "\n";
        return ExitCodes::BadCommandLine;
    }
    ClientSetup::InstallDisplayFormatters();

    const bool screenshot = !options.screenshot.empty();
    // A screenshot needs no display: the window is then drawn off screen.
    if (screenshot && !DisplayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (screenshot && !options.frames) options.frames = 60;
    bool headless = options.headless || (!DisplayAvailable() && !screenshot);
    Engine::Window window;
    if (!headless) {
        Engine::WindowOptions windowOptions;
        windowOptions.hidden = screenshot && !DisplayAvailable();
        if (!window.Open(windowOptions, &error)) {
            if (screenshot) {
                std::cerr << "dvclient: --screenshot: " << error << "\n";
                return 1;
            }
            Engine::Debug::LogWarning("No window (" + error + "); running headless");
            headless = true;
        }
    }
    Engine::Application::SetHeadless(headless);
    LoadDefaultFont();

    const Engine::StopSignalWatch stopSignals;

    // Below the game server's idle time-out, so a request never meets a connection it already closed.
    const Engine::Setting<int> connectionMaxIdle("net.connectionMaxIdleSeconds", 4);
    Engine::Net::CurlTransport transport(
        {.extraCaFile = options.caFile, .maxIdle = std::chrono::seconds(connectionMaxIdle.Get())});
    if (!transport.ConfigurationError().empty()) {
        std::cerr << "dvclient: HTTP transport: " << transport.ConfigurationError() << "\n";
        return ExitCodes::BadCommandLine;
    }
    Engine::Net::ScopedTransport installed(transport);

    int exitCode = 0;
    std::string startError;
    {
        Engine::Player player(Engine::ClockMode::Real);
        player.AddExternalWork(&transport);
        // A limit or a signal ends the run with a closing line saying so (once).
        bool stopping = false;
        player.AddInputHook([&options, &stopping, screenshot] {
            if (stopping) return;
            std::string why;
            if (Engine::StopSignalWatch::Requested()) why = "a stop signal";
            // With a screenshot the frame limit is met once that frame has been shown and written.
            else if (!screenshot && options.frames && Engine::Time::FrameCount() >= *options.frames)
                why = "the frame limit (" + std::to_string(*options.frames) + " frames)";
            else if (options.seconds && Engine::Time::UnscaledTime() >= *options.seconds)
                why = "the time limit (" + std::to_string(*options.seconds) + " s)";
            if (why.empty()) return;
            stopping = true;
            Engine::Debug::Log("Session stopped by " + why + " (exit code 0)");
            Engine::Application::Quit(ExitCodes::Done);
        });
        if (options.seconds) {
            player.AddDueSource([&options]() -> std::optional<double> {
                return std::max(0.0, static_cast<double>(*options.seconds) - Engine::Time::UnscaledTime());
            });
        }
        if (headless) player.SetMaxIdleSleep(kHeadlessMaxIdleSleep);
        int screenshotStatus = 0;
        Engine::SdlAudioOutput sound;
        Engine::DebugOverlay overlay;  // F1
        if (window.IsOpen()) {
            window.Attach();
            DV::Startup::DefaultEngineGraphics().AttachWindow(&window);  // the graphics presets reach the window
#if DV_DEV_TOOLS
            if (!overlay.Initialise(window)) Engine::Debug::LogWarning("The debug overlay cannot start");
#endif
            sound.resolvePath = FindClipFile;
            if (sound.Open()) sound.Attach();
            if (screenshot) {
                window.onFramePresented = [&] {
                    if (Engine::Time::FrameCount() < *options.frames) return;
                    std::string why;
                    if (window.SaveScreenshot(options.screenshot, &why)) {
                        const Engine::GLFrameStats& drawn = window.Renderer().LastStats();
                        Engine::Debug::Log("screenshot of frame " + std::to_string(Engine::Time::FrameCount()) +
                                           " written to " + options.screenshot + " (" + std::to_string(drawn.drawCalls) +
                                           " draw calls, " + std::to_string(drawn.stateChanges) + " state changes, " +
                                           std::to_string(drawn.uniformCalls) + " uniform calls, " +
                                           std::to_string(drawn.triangles) + " triangles)");
                    } else {
                        Engine::Debug::LogError("screenshot failed: " + why);
                        screenshotStatus = 1;
                    }
                    Engine::Application::Quit(screenshotStatus);
                };
            }
        }

        if (!ClientSetup::LoadRootCatalogue(&error)) {
            std::cerr << "dvclient: the content cannot be read: " << error << "\n";
            player.RemoveExternalWork(&transport);
            return ExitCodes::StartUpFailed;
        }

        // By hand: --play, or no moves with a window.
        const bool byHand = options.play || (options.moves == 0 && window.IsOpen() && !screenshot);
        const AutomaticPlayer::Options play{.moves = options.moves,
                                            .movePause = options.movePause,
                                            .retryLimit = static_cast<int>(std::clamp<int64_t>(retriesSetting.Get(), 0, 1000000)),
                                            .byHand = byHand,
                                            .upgradeBuildings = options.upgradeBuildings,
                                            .claimEvents = options.claimEvents,
                                            .storePurchases = options.storePurchases,
                                            .buyDailyOffer = options.buyDailyOffer,
                                            .watchAds = options.watchAds,
                                            .buyBundle = options.buyBundle,
                                            .playCard = true,
                                            .fightBattles = options.fightBattles,
                                            .setGuardians = options.setGuardians};
        if (!ClientSetup::StartGame(play, &startError)) {
            exitCode = ExitCodes::StartUpFailed;
        } else {
            Engine::Debug::Log(std::string("dvclient ") + BuildInfo::Version + (headless ? " (headless)" : ""));
            exitCode = player.Run();
            if (screenshotStatus) exitCode = screenshotStatus;
            // A start-up that could not go on says why once more, as the last line.
            if (exitCode == ExitCodes::StartUpFailed && AutomaticPlayer::LastExitCode() == ExitCodes::StartUpFailed)
                startError = AutomaticPlayer::LastFinishReason();
        }
        overlay.Shutdown();
        DV::Startup::DefaultEngineGraphics().AttachWindow(nullptr);
        window.Detach();
        sound.Close();
        player.Shutdown();
        player.RemoveExternalWork(&transport);
    }
    window.Close();
    // The reason comes last, after the teardown's own lines.
    if (!startError.empty()) std::cerr << "dvclient: start-up cannot go on: " << startError << "\n";
    return exitCode;
}
