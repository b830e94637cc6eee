#include "app/ClientSetup.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/Settings.h"
#include "platform/sdk/identity/IdentityStandIn.h"
#include "platform/sdk/identity/SignedTokens.h"
#include "src/analytics/wiring/AnalyticsWiring.h"
#include "src/battle/capos/CaposContent.h"
#include "src/battle/wiring/CaposWiring.h"
#include "src/battle/wiring/FormationWiring.h"
#include "src/battle/wiring/BattleWiring.h"
#include "src/raid/wiring2/DefenseWiring.h"
#include "src/raid/wiring2/LobbyWiring.h"
#include "src/raid/wiring/RaidWiring.h"
#include "src/battle/arena/ArenaContent.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/board/wiring/BoardScene.h"
#include "src/board/wiring/GameplayViewsHooks.h"
#include "src/board/wiring/TapPlugs.h"
#include "src/core/foundation/PromiseView.h"
#include "src/events/wiring/EventsWiring.h"
#include "src/core/rules/Formulas.h"
#include "src/core/server/CommandEnvironment.h"
#include "src/core/server/ServerComConstants.h"
#include "src/core/server/ServerComService.h"
#include "src/board/dicepanel/DicePanelContent.h"
#include "src/board/dicepanel/TurnLoopDriver.h"
#include "src/board/tasks/TasksContent.h"
#include "src/board/wiring/TurnLoopPlugs.h"
#include "src/board/wiring/BankPopupPlugs.h"
#include "src/board/bankpopup/BankPopupContent.h"
#include "src/board/popups/PopupsContent.h"
#include "src/board/completion/CompletionContent.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/board/turn/ScreensForTurn.h"
#include "src/board/tricksters/TricksterContent.h"
#include "src/cards/wiring/CardsWiring.h"
#include "src/ads/wiring/AdsWiring.h"
#include "src/store/wiring/StoreWiring.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/coordinators/GameplayCoodinator.h"
#include "src/startup/coordinators/StartupSeams.h"
#include "src/startup/reset/ResetManager.h"
#include "src/startup/wiring/ClientServices.h"
#include "src/startup/wiring/StartupContent.h"
#include "src/startup/avatars/ProfileContent.h"
#include "src/startup/profile/ProfileController.h"
#include "src/startup/settings/SettingsContent.h"
#include "src/startup/profile/ProfileUI.h"
#include "src/startup/settings/SettingsUI.h"
#include "src/tutorial/FTUEMediationService.h"
#include "src/tutorial/wiring/TutorialWiring.h"
#include "src/ui/popups/BackgroundCurtain.h"
#include "src/ui/popups/PopupsContent.h"
#include "src/ui/canvas/CanvasContent.h"
#include "src/ui/canvas/CanvasController.h"
#include "src/ui/audio/AudioContent.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/capounlock/CapoUnlockContent.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/rewards/ObtainRewardsController.h"
#include "src/ui/rewards/RewardsContent.h"
#include "src/ui/blocker/BlockerContent.h"
#include "src/ui/contexts/ContextsContent.h"
#include "src/ui/dialogs/DialogsContent.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/hud/HudContent.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/localization/LocalizationComponents.h"
#include "src/ui/menu/MenuContent.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/capounlock/CapoUnlockContent.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/rewards/ObtainRewardsController.h"
#include "src/ui/rewards/RewardsContent.h"
#if DV_DEV_TOOLS
#include "src/debug/admin/ServiceKeyContainer.h"
#include "src/debug/wiring/DebugWiring.h"
#endif

namespace ClientSetup {

namespace {

using DV::ServerCom::ServerComConstants;

constexpr const char* kAudioRig = "ui/audio/AudioManager";
constexpr const char* kRewardReveal = "ui/rewards/RewardReveal";
constexpr const char* kSettings = "startup/settings/Settings";
// How long a signed identity token lasts; the server's refusal of an older one renews it.
constexpr std::chrono::hours kTokenLifetime{1};

// The HUD's settings button opens the settings pop-up.
class HudSettingsOpener final : public DV::ViewController::ISettingsOpener {
public:
    void OpenSettings() override {
        if (auto* settings = Engine::Object::FindObjectOfType<DV::Startup::SettingsUI>(true)) settings->OnClickSettings();
    }
};

HudSettingsOpener g_HudSettings;
std::unique_ptr<Engine::Identity::IdentityStandIn> g_Identity;
Engine::EventToken g_GameplayStart = 0;

bool ReadToken(const std::string& path, std::string& token, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the token file " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    token = text.str();
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r' || token.back() == ' ')) token.pop_back();
    return true;
}

// At each gameplay start, once the board's first run has set up its controllers and views: the board
// music, the trickster row, the reward reveal, the settings, the bank pop-up's landings, and the
// curtain lifted when no board pipeline does it.
void PresentGameplay() {
    using QRV::Audio::AudioManager;
    if (AudioManager::IsAlive()) AudioManager::Instance()->PlayMusic(QRV::Audio::MusicID::Loop_Board_Gameplay, false, false, false, 0, 1.0f);
    // The trickster charges' row, which the currency HUD sets up when it shows itself.
    DV::ViewController::BringUpTricksterView();
    // The reward reveal, ready for whoever opens it.
    using DV::ViewController::ObtainRewardsController;
    DV::BoardWiring::BringUpTemplate(ObtainRewardsController::IsAlive(), kRewardReveal, "reward reveal");
    using Engine::Object;
    if (DV::BoardWiring::BringUpTemplate(Object::FindObjectOfType<DV::Startup::SettingsUI>(true), kSettings, "settings"))
        DV::ViewController::Neighbours().settings = &g_HudSettings;
    DV::BoardWiring::PlugBankPopup(DV::Startup::ResetManager::Instance());
    // The capos: their rig, the screens' capo interfaces and the energy timers.
    DV::CaposWiring::StartCapos();
    // The arena, staged over the board when a battle or the guardians screen asks for it.
    DV::BoardWiring::BringUpTemplate(CapoArenaSystem::IsAlive(), kArenaTemplate, "battle arena");
    // The formation screen and the combatant HUD, joined to the arena.
    DV::BattleWiring::BringUpFormation();
    // The battle's entry, director and results, answering the board's battle buttons.
    DV::BattleWiring::BringUpBattle();
    // The guardians screen, opened by the bank and the menu's defense button.
    DV::RaidWiring::BringUpDefense();
    DV::Startup::LiftCurtainWithoutBoard();
}

}  // namespace

void ApplyServerSettings(const ClientOptions& options) {
    ServerComConstants::DeclareSettings();
    std::vector<std::string> pairs;
    if (!options.serverHost.empty()) {
        pairs.push_back("--set");
        pairs.push_back(std::string(ServerComConstants::SETTING_GameServicesHost) + "=" + options.serverHost);
    }
    if (!options.environment.empty()) {
        pairs.push_back("--set");
        pairs.push_back(std::string(ServerComConstants::SETTING_Environment) + "=" + options.environment);
    }
    Engine::Settings::ApplyCommandLine(pairs);
}

bool InstallIdentity(const ClientOptions& options, std::shared_ptr<Engine::KeyValueStore> device, std::string* error) {
    using Engine::Identity::IdentityStandIn;
    auto identity = std::make_unique<IdentityStandIn>(std::move(device));
    if (!options.identityKeyFile.empty()) {
        auto key = Engine::Identity::SigningKey::ReadFile(options.identityKeyFile, error);
        if (!key) return false;
        identity->SetTokenIssuer([key = *key](const std::string& userId) {
            const auto expiry = std::chrono::system_clock::now() + kTokenLifetime;
            return key.Sign(userId, std::chrono::duration_cast<std::chrono::seconds>(expiry.time_since_epoch()).count());
        });
    } else if (!options.tokenFile.empty()) {
        std::string token;
        if (!ReadToken(options.tokenFile, token, error)) return false;
        if (token.empty())
            Engine::Debug::LogWarning("The token file " + options.tokenFile + " is empty: the game server will refuse every request");
        identity->SetTokenIssuer([token](const std::string&) { return token; });
    } else {
        Engine::Debug::LogWarning(
            "No identity key (--identity-key-file) or token (--token-file): the game server will refuse every request");
    }
    Engine::Identity::SetDefaultInstance(identity.get());
    g_Identity = std::move(identity);
    return true;
}

bool InstallDeveloperKeys(const ClientOptions& options, std::string* error) {
    if (options.adminKeyFile.empty()) return true;
#if DV_DEV_TOOLS
    using DV::DevDebug::ServiceKeyContainer;
    std::string key;
    if (!ServiceKeyContainer::ReadKeyFile(options.adminKeyFile, key, error)) return false;
    ServiceKeyContainer::DeclareSettings();
    Engine::Settings::Override(std::string(ServiceKeyContainer::SETTING_ServiceKeyDev), key);
    return true;
#else
    if (error) *error = "--admin-key-file: this build has no developer tools";
    return false;
#endif
}

bool LoadRootCatalogue(std::string* error) {
    // Components of the screens' toolkit and the start-up that authored scenes and templates may name.
    RegisterLocalizationComponents();
    RegisterContextsComponents();
    RegisterDialogsComponents();
    RegisterBlockerComponents();
    QRV::Audio::RegisterAudioContent();
    DV::ViewController::RegisterHudContent();
    DV::ViewController::RegisterMenuContent();
    DV::ViewController::RegisterRewardsContent();
    DV::ViewController::RegisterCapoUnlockContent();
    DV::ViewController::RegisterDicePanelContent();
    DV::ViewController::RegisterTasksContent();
    DV::ViewController::RegisterBoardPopupsContent();
    DV::ViewController::RegisterBoardCompletionContent();
    DV::ViewController::RegisterBankPopupContent();
    DV::ViewController::RegisterTricksterContent();
    DV::CardsWiring::RegisterCardsContent();
    DV::StoreWiring::RegisterStoreContent();
    DV::AdsWiring::RegisterAdsContent();
    DV::UI::RegisterPopupsContent();
    DV::UI::RegisterCanvasContent();
    DV::Startup::RegisterProfileContent();
    DV::Startup::RegisterSettingsContent();
    DV::Startup::RegisterStartupContent();
    DV::Capos::RegisterCaposContent();
    DV::EventsWiring::RegisterEventsContent();
    RegisterArenaContent();
    DV::BattleWiring::RegisterFormationContent();
    DV::BattleWiring::RegisterBattleContent();
    DV::RaidWiring::RegisterDefenseContent();
    DV::RaidWiring::RegisterRaidContent();
    DV::RaidWiring::RegisterLobbyContent();
    // Every content folder's catalogue, found on disk.
    if (!Engine::Catalogue::LoadDiscovered(Engine::ContentLoader::ContentRoot(), error)) return false;
    Engine::ContentLoader::RegisterCatalogueScenes();
    return true;
}

void InstallDisplayFormatters() {
    PromiseView::SetTimeFormatter([](float timeInSeconds, const std::string& prefix) {
        return DV::Utils::Formulas::ToTimeFormat_HHMMSS(timeInSeconds, prefix);
    });
}

AutomaticPlayer* StartGame(const AutomaticPlayer::Options& options, std::string* error) {
    using DV::ServerCom::ServerComService;
    using DV::ServerMediation::ConfigMediationService;
    using DV::ServerMediation::GameStateService;
    ServerComService* facade = ServerComService::Instance();
    ConfigMediationService* configs = ConfigMediationService::Instance();
    configs->SetConfigLoader(facade);
    configs->SetFTUEStateSource(GameStateService::Instance());
    // The core game API links the facade to the player state and the state reload.
    DV::ServerMediation::ClientAPIService::Instance();

    Engine::GameObject* object = Engine::GameObject::Create("AutomaticPlayer", nullptr, false);
    Engine::Object::DontDestroyOnLoad(object);
    AutomaticPlayer* player = object->AddComponent<AutomaticPlayer>();
    player->Configure(options);
    // The tutorial answers a new player's actions and gives its own configuration records.
    DV::Tutorial::FTUEMediationService* tutorial = DV::Tutorial::FTUEMediationService::Instance();
    DV::TutorialWiring::PlugTutorial(tutorial);
    facade->SetTutorialAnswers(tutorial);
    configs->SetFTUEConfigSource(tutorial);
    DV::Startup::PlugClientServices(tutorial, player->Dialogs());
    // The raid service: start-up's raid-state load, the board's and the battles' raid state.
    DV::RaidWiring::PlugRaid();
    DV::RaidWiring::PlugLobby();
    // Analytics: the facade and the push channel in the start-up chain, and every analytics seam.
    DV::AnalyticsWiring::PlugAnalytics();
    DV::EventsWiring::PlugEvents();
    // The phone's store (the stand-in installed by the run, else one of this run) and what buys through it.
    DV::StoreWiring::EnsurePurchasing();
    DV::StoreWiring::PlugStore(player->Dialogs());
    // The ad-mediation stand-in and what shows ads through it.
    DV::AdsWiring::InstallAds();
    DV::AdsWiring::PlugAds();
    // The bank's and the menu bar's openers of the guardians screen.
    DV::RaidWiring::PlugDefense();
    // The sign-in's platform-id request goes through the facade: it starts before the chain does.
    facade->InitializeService(nullptr);

    // The addresses the game opens (terms, privacy, the sign-in page) go to the desktop's browser in a
    // windowed run; a headless run only records them.
    if (!Engine::Application::IsHeadless())
        Engine::Application::SetUrlOpener([](const std::string& url) { return Engine::Application::OpenInSystemBrowser(url); });
    DV::BoardWiring::BringUpTemplate(QRV::Audio::AudioManager::IsAlive(), kAudioRig, "audio rig");
    DV::BoardWiring::BoardSceneServices boardServices;
    boardServices.creator.tapBoxes = DV::BoardWiring::SceneTapBoxes();
    boardServices.moreHooks = [](DV::Pipeline::BoardReset& reset) {
        DV::CardsWiring::RegisterCardsHooks(reset);
        DV::EventsWiring::RegisterBoardHooks(reset);
        DV::StoreWiring::RegisterStoreHooks(reset);
        DV::AdsWiring::RegisterAdsHooks(reset);
        DV::RaidWiring::RegisterRaidHooks(reset);
        DV::RaidWiring::RegisterLobbyHooks(reset);
    };
    DV::CaposWiring::PlugIntoBoardPipeline(boardServices.pipeline);
    DV::TutorialWiring::PlugIntoBoardPipeline(boardServices.pipeline);
    DV::RaidWiring::PlugIntoBoardPipeline(boardServices.pipeline);
    DV::BoardWiring::PlugBoardIntoStartup(boardServices);
    g_GameplayStart = DV::Startup::GameplayCoodinator::OnAnyGameplayStart().Add([] { PresentGameplay(); });
#if DV_DEV_TOOLS
    DV::DebugWiring::StartDebugTools();
#endif
    object->SetActive(true);
    if (!Engine::SceneManager::LoadScene(DV::Startup::IntroSceneName)) {
        const std::string intro(DV::Startup::IntroSceneName);
        const std::string why = Engine::Catalogue::ScenePath(intro).empty()
                                    ? "no catalogue under " + Engine::ContentLoader::ContentRoot().string() +
                                          " names the intro scene \"" + intro + "\""
                                    : "the intro scene \"" + intro + "\" cannot be built: " +
                                          Engine::ContentLoader::SceneLoadError(intro);
        Engine::Debug::LogError("start-up cannot go on: " + why);
        if (error) *error = why;
        return nullptr;
    }
    return player;
}

void Clear() {
#if DV_DEV_TOOLS
    DV::DebugWiring::StopDebugTools();
#endif
    if (DV::ServerCom::ServerComService::IsAlive()) DV::ServerCom::ServerComService::Instance()->SetTutorialAnswers(nullptr);
    if (DV::ServerMediation::ConfigMediationService::IsAlive())
        DV::ServerMediation::ConfigMediationService::Instance()->SetFTUEConfigSource(nullptr);
    DV::Startup::GameplayCoodinator::OnAnyGameplayStart().Remove(g_GameplayStart);
    g_GameplayStart = 0;
    DV::Startup::UnplugClientServices();
    DV::ViewController::Neighbours().settings = nullptr;
    DV::CaposWiring::UnplugCapos();
    DV::BattleWiring::UnplugBattle();
    DV::RaidWiring::UnplugDefense();
    DV::RaidWiring::UnplugLobby();
    DV::RaidWiring::UnplugRaid();
    DV::AnalyticsWiring::UnplugAnalytics();
    DV::EventsWiring::UnplugEvents();
    DV::StoreWiring::Clear();
    DV::AdsWiring::Clear();
    DV::Startup::StartupNeighbours() = DV::Startup::Neighbours{};
    Engine::Settings::ClearSources();
    Engine::Application::SetUrlOpener(nullptr);
    DV::ServerCom::SetTokenIDSource({});
    Engine::Identity::SetDefaultInstance(nullptr);
    g_Identity.reset();
    Engine::Catalogue::Clear();
    PromiseView::SetTimeFormatter({});
}

}  // namespace ClientSetup
