#include "app/ClientSetup.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/Settings.h"
#include "platform/sdk/identity/IdentityStandIn.h"
#include "platform/sdk/identity/SignedTokens.h"
#include "src/battle/capos/CaposContent.h"
#include "src/battle/wiring/CaposWiring.h"
#include "src/board/wiring/BoardScene.h"
#include "src/core/foundation/PromiseView.h"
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
#include "src/ui/popups/PopupsContent.h"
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

namespace ClientSetup {

namespace {

using DV::ServerCom::ServerComConstants;

// The catalogues of the game's libraries, relative to the content root.
constexpr const char* kRootCatalogue =
    R"({"include": ["engine/catalogue.json", "rules/catalogue.json", "ui/localization/catalogue.json", "ui/contexts/catalogue.json",
                    "ui/dialogs/catalogue.json", "ui/blocker/catalogue.json", "ui/audio/catalogue.json",
                    "ui/hud/catalogue.json", "ui/menu/catalogue.json", "ui/rewards/catalogue.json",
                    "ui/capounlock/catalogue.json", "ui/dicepanel/catalogue.json", "ui/tasks/catalogue.json", "ui/worldpopups/catalogue.json", "art/catalogue.json", "boardscene/catalogue.json", "startup/catalogue.json", "ui/popups/catalogue.json", "ui/completion/catalogue.json", "ui/tricksters/catalogue.json",
                    "startup/profile/catalogue.json", "startup/settings/catalogue.json", "tutorial/catalogue.json",
                    "ui/capos/catalogue.json"]})";

constexpr const char* kAudioRig = "ui/audio/AudioManager";
constexpr const char* kCurrencyHud = "ui/hud/CurrencyHUD";
constexpr const char* kMenuBar = "ui/menu/MenuBar";
constexpr const char* kRewardReveal = "ui/rewards/RewardReveal";
constexpr const char* kCapoUnlock = "ui/capounlock/CapoUnlock";
constexpr const char* kProfile = "startup/profile/Profile";
constexpr const char* kWorldPopUps = "ui/worldpopups/WorldPopUps";
constexpr const char* kSettings = "startup/settings/Settings";
// How long a signed identity token lasts; the server's refusal of an older one renews it.
constexpr std::chrono::hours kTokenLifetime{1};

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

// Builds an authored template once; false (logged) when the content lacks it or it cannot be built.
bool InstantiateOnce(bool alive, const char* name, const char* what) {
    if (alive) return true;
    if (!Engine::Catalogue::HasTemplate(name)) {
        Engine::Debug::LogWarning(std::string("The content has no ") + what + ": the game goes on without it");
        return false;
    }
    std::string error;
    Engine::GameObject* original = Engine::Catalogue::Template(name, &error);
    if (!original) {
        Engine::Debug::LogError(std::string("The ") + what + " cannot be built: " + error);
        return false;
    }
    Engine::Object::Instantiate(original);
    return true;
}

// At each gameplay start: the board music, the currency HUD following the store, the menu bar with its
// board button chosen, the dice panel with the turn loop, and the curtain lifted when no board
// pipeline does it.
void PresentGameplay() {
    using QRV::Audio::AudioManager;
    if (AudioManager::IsAlive()) AudioManager::Instance()->PlayMusic(QRV::Audio::MusicID::Loop_Board_Gameplay, false, false, false, 0, 1.0f);
    // The trickster charges' row, which the currency HUD sets up when it shows itself.
    DV::ViewController::BringUpTricksterView();
    using DV::ViewController::CurrencyController;
    if (InstantiateOnce(CurrencyController::IsAlive(), kCurrencyHud, "currency HUD")) {
        CurrencyController* hud = CurrencyController::Instance();
        hud->CustomStart();
        hud->ShowUI();
        hud->Refresh();
    }
    using DV::ViewController::MenuController;
    if (InstantiateOnce(MenuController::IsAlive(), kMenuBar, "menu bar")) {
        MenuController::Instance()->Clean();
        MenuController::Instance()->ShowUI();
    }
    // The reward reveal and the new-capo window, ready for whoever opens them.
    using DV::ViewController::CapoUnlockController;
    using DV::ViewController::ObtainRewardsController;
    InstantiateOnce(ObtainRewardsController::IsAlive(), kRewardReveal, "reward reveal");
    if (InstantiateOnce(CapoUnlockController::IsAlive(), kCapoUnlock, "new-capo window")) CapoUnlockController::Instance()->CustomStart();
    // The player's profile (the board avatar opens it) and the settings with their button.
    using Engine::Object;
    if (InstantiateOnce(Object::FindObjectOfType<DV::Startup::ProfileUI>(true), kProfile, "player profile"))
        DV::Startup::ProfileController::Instance()->CustomStart();
    InstantiateOnce(Object::FindObjectOfType<DV::Startup::SettingsUI>(true), kSettings, "settings");
    static DV::ViewController::ScreensForTurn turnScreens;
    DV::BoardWiring::PlugTurnLoopNeighbours();
    DV::ViewController::TurnLoopDriver::BringUp(&turnScreens);
    DV::BoardWiring::PlugDiceThrower();
    // The world pop-ups: on landing and on a tap on a building, its pop-up.
    if (InstantiateOnce(Object::FindObjectOfType<DV::ViewController::BoardPopUpsController>(true), kWorldPopUps, "world pop-ups"))
        DV::BoardWiring::PlugWorldPopUps();
    DV::BoardWiring::PlugBankPopup(DV::Startup::ResetManager::Instance());
    // The capos: their rig, the screens' capo interfaces and the energy timers.
    DV::CaposWiring::StartCapos();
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
    DV::UI::RegisterPopupsContent();
    DV::Startup::RegisterProfileContent();
    DV::Startup::RegisterSettingsContent();
    DV::Startup::RegisterStartupContent();
    DV::Capos::RegisterCaposContent();
    if (!Engine::Catalogue::LoadText(kRootCatalogue, Engine::ContentLoader::ContentRoot(), "the client's root catalogue", error))
        return false;
    Engine::ContentLoader::RegisterCatalogueScenes();
    return true;
}

void InstallDisplayFormatters() {
    PromiseView::SetTimeFormatter([](float timeInSeconds, const std::string& prefix) {
        return DV::Utils::Formulas::ToTimeFormat_HHMMSS(timeInSeconds, prefix);
    });
}

AutomaticPlayer* StartGame(const AutomaticPlayer::Options& options) {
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
    facade->SetTutorialAnswers(tutorial);
    configs->SetFTUEConfigSource(tutorial);
    DV::Startup::PlugClientServices(tutorial, player->Dialogs());
    // The sign-in's platform-id request goes through the facade: it starts before the chain does.
    facade->InitializeService(nullptr);

    InstantiateOnce(QRV::Audio::AudioManager::IsAlive(), kAudioRig, "audio rig");
    DV::BoardWiring::BoardSceneServices boardServices;
    DV::CaposWiring::PlugIntoBoardPipeline(boardServices.pipeline);
    DV::BoardWiring::PlugBoardIntoStartup(boardServices);
    g_GameplayStart = DV::Startup::GameplayCoodinator::OnAnyGameplayStart().Add([] { PresentGameplay(); });
    object->SetActive(true);
    if (!Engine::SceneManager::LoadScene(DV::Startup::IntroSceneName))
        Engine::Debug::LogError("The intro scene \"" + std::string(DV::Startup::IntroSceneName) + "\" is not in the content");
    return player;
}

void Clear() {
    if (DV::ServerCom::ServerComService::IsAlive()) DV::ServerCom::ServerComService::Instance()->SetTutorialAnswers(nullptr);
    if (DV::ServerMediation::ConfigMediationService::IsAlive())
        DV::ServerMediation::ConfigMediationService::Instance()->SetFTUEConfigSource(nullptr);
    DV::Startup::GameplayCoodinator::OnAnyGameplayStart().Remove(g_GameplayStart);
    g_GameplayStart = 0;
    DV::Startup::UnplugClientServices();
    DV::CaposWiring::UnplugCapos();
    DV::Startup::StartupNeighbours() = DV::Startup::Neighbours{};
    Engine::Settings::ClearSources();
    DV::ServerCom::SetTokenIDSource({});
    Engine::Identity::SetDefaultInstance(nullptr);
    g_Identity.reset();
    Engine::Catalogue::Clear();
    PromiseView::SetTimeFormatter({});
}

}  // namespace ClientSetup
