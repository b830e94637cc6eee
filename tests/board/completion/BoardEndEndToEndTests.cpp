// The end of a board over the whole client stack (core API, facade, real HTTPS on loopback) against
// the stand-in server's play mode, on the manual clock, with the board scene wired as the client wires
// it: the boss figure comes out after the curtain and 1 second; a move's boss attack waits for the
// landing, plays the figure's attack, breaks the buildings and lets the queue go on 0.5 s later; the
// repair-all price hides the fight button until everything is repaired; the fight (the stand-in boss
// battle) kills the boss, the board-completed pop-up and its button lead to the next board, built anew
// behind the curtain; on the last board the no-more-content pop-up opens once.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITest.h"
#include "src/board/boss/BoardBossController.h"
#include "src/board/boss/BossSeams.h"
#include "src/board/completion/BoardCompletedController.h"
#include "src/board/completion/CompletionSeams.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/token/TokenController.h"
#include "src/board/wiring/BoardScene.h"
#include "src/core/server/CommandEnvironment.h"
#include "src/core/server/ServerComConstants.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ClientAPIService.h"
#include "src/ui/blocker/BlockerContent.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/particles/ParticlesContent.h"
#include "src/ui/queue/ContextQueueService.h"
#include "tests/board/support/BoardLoopback.h"
#include "tests/board/support/BoardTestSupport.h"
#include "tests/core/facade/CoreAPITestSupport.h"
#include "tests/core/facade/FacadeFakes.h"
#include "tests/core/support/LoopbackSupport.h"
#include "tools/devserver/Server.h"

using namespace DV::ServerCom;
using namespace DV::ViewController;
using DV::Model::OperationalStatus;
using DV::ServerMediation::ClientAPIService;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateService;

namespace {

constexpr double kFrame = 1.0 / 64.0;
constexpr const char* kBase = "/dunvarro/v1/";

struct QuietScreens : DV::Construction::IBoardBuildScreens {
    void CompleteActivity(std::string_view) override {}
    void RefreshCurrencies() override {}
    void PlayBoardMusic(bool) override {}
};

// The boss battle without the battle subsystem: the boss-fight request with the player's capos on the
// attack slots, its answer applied; then the board end hears the return to the board.
class DirectBossBattle final : public IBossBattles {
public:
    bool InCombat() const override { return m_InCombat; }
    void ShowCombatView_BossBattle(const DV::Model::CombatTileConfig& config, int32_t) override {
        const DV::Model::GameState* state = GameStateService::Instance()->GameState();
        DV::Model::RefList<DV::Model::CombatantData> combatants(std::in_place);
        const size_t slots = config.AttackTemplate ? config.AttackTemplate->size() : 0;
        for (const auto& capo : *state->CapoStates) {
            if (combatants->size() >= slots) break;
            auto entry = std::make_shared<DV::Model::CombatantData>();
            entry->capoId = capo->CapoID;
            entry->position = std::make_shared<DV::Model::CombatPosition>();
            entry->position->x = (*config.AttackTemplate)[combatants->size()]->position.x;
            entry->position->y = (*config.AttackTemplate)[combatants->size()]->position.y;
            combatants->push_back(std::move(entry));
        }
        m_InCombat = true;
        ClientAPIService::Instance()->Combat().StartBossCombat(std::move(combatants), config.NpcTemplates, [this](auto) {
            m_InCombat = false;
            if (BoardCompletedController::IsAlive())
                BoardCompletedController::Instance()->Handle_OnChangeGameContext(TransitionController::Instance()->CurrentGameContext());
        });
    }

private:
    bool m_InCombat = false;
};

struct CountingListener : INextBoardListener {
    int calls = 0;
    void OnNextBoardLoaded() override { ++calls; }
};

class BoardEndEndToEnd : public BoardTestSupport::BoardLoopbackTest {
protected:
    // The server's player from a fixture state; `lastBoard` serves a configuration in which the
    // player's board is the last one.
    void Start(const char* fixture, bool lastBoard = false) {
        const std::string tag = std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        stateFile = std::filesystem::temp_directory_path() / ("board_end_" + tag + ".json");
        std::ofstream(stateFile) << CoreTestSupport::ReadFixture(fixture);
        DevServer::ServerOptions options{.contentRoot = DV_SOURCE_DIR, .gameStateFile = stateFile.string()};
        if (lastBoard) {
            boost::json::value configs;
            ASSERT_TRUE(Engine::Json::ParseText(CoreTestSupport::ReadFixture("configs.json"), configs));
            // the boards up to the player's: the player's is the highest stage
            auto& boards = configs.as_object()["board"].as_array();
            auto mine = std::find_if(boards.begin(), boards.end(), [](const boost::json::value& board) {
                return board.as_object().at("id").as_string() == "board_04";
            });
            ASSERT_NE(boards.end(), mine);
            boards.erase(mine + 1, boards.end());
            configsFile = std::filesystem::temp_directory_path() / ("board_end_configs_" + tag + ".json");
            std::ofstream(configsFile) << boost::json::serialize(configs);
            options.configsFile = configsFile.string();
        }
        ASSERT_NO_FATAL_FAILURE(Connect(options));
        auto* facade = ServerComService::Instance();
        auto* configs = ConfigMediationService::Instance();
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();

        DV::UI::RegisterParticlesContent();
        RegisterBlockerComponents();
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
        std::string error;
        for (const char* catalogue : {"boardscene/catalogue.json", "engine/catalogue.json", "ui/contexts/catalogue.json",
                                      "ui/localization/catalogue.json", "ui/blocker/catalogue.json", "ui/popups/catalogue.json",
                                      "ui/completion/catalogue.json"})
            ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + "/content/" + catalogue, &error)) << error;
        bool ready = false;
        configs->LoadConfigs([&] { ready = true; });
        ASSERT_TRUE(Run([&] { return ready; }, "configs"));
        facade->InitializeService(nullptr);
        ready = false;
        ClientAPIService::Instance()->LoadGameState([&] { ready = true; }, [] { ADD_FAILURE() << "no game state"; });
        ASSERT_TRUE(Run([&] { return ready; }, "game state"));

        SetBundleService(&bundles);
        SetDailyOfferService(&dailyOffers);
        DV::BoardWiring::BoardSceneServices services;
        services.creator.screens = &screens;
        scene = DV::BoardWiring::WireBoardScene(services);
        DV::BoardWiring::StartBoardScene();
        ASSERT_TRUE(Run([this] { return !scene.reset->busyLoading; }, "the board scene", 30.0));
        ASSERT_TRUE(BoardCompletedController::IsAlive());
        end = BoardCompletedController::Instance();
        SetBossBattles(&bossBattle);
        server->ClearRequests();
    }
    void TearDown() override {
        SetBossBattles(nullptr);
        SetBundleService(nullptr);
        SetDailyOfferService(nullptr);
        DV::Construction::CreatorNeighbours() = {};
        Disconnect();
        if (!stateFile.empty()) std::filesystem::remove(stateFile);
        if (!configsFile.empty()) std::filesystem::remove(configsFile);
    }

    bool Run(const std::function<bool()>& condition, const char* what, double limit = 20.0) {
        return player->RunUntil(condition, limit, what, kFrame);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& request : server->Requests()) {
            std::string path = request.path.rfind(kBase, 0) == 0 ? request.path.substr(std::string(kBase).size()) : request.path;
            lines.push_back(request.method + " " + path.substr(0, path.find('?')));
        }
        return lines;
    }
    static DV::Model::GameState& State() { return *BoardStateSource::Game(); }
    static bool Blocked() { return ButtonProtectorController::IsAlive() && ButtonProtectorController::Instance()->isProtecting(); }
    BossFightUIController* Panel() const { return end->m_BossFightUI.Get(); }
    BoardCapo* Figure() const { return end->m_BossController->currentBoardCapo.Get(); }

    std::filesystem::path stateFile, configsFile;
    QuietScreens screens;
    CountingListener bundles, dailyOffers;
    DV::BoardWiring::BoardScene scene;
    BoardCompletedController* end = nullptr;
    DirectBossBattle bossBattle;
};

TEST_F(BoardEndEndToEnd, TheBossComesOutAttacksAfterTheLandingAndIsFoughtOnceRepaired) {
    // The figure waits for the curtain, then 1 second hidden: the scene start ran until the curtain lifted.
    ASSERT_NO_FATAL_FAILURE(Start("gamestate_boss_ready.json"));
    EXPECT_EQ("ready", State().BossStatus);
    EXPECT_FALSE(TransitionController::Instance()->CurtainInProgress());
    ASSERT_TRUE(Run([&] { return end->m_BossController->bossInBoard; }, "the boss figure", 3.0));
    BoardCapo* figure = Figure();
    ASSERT_TRUE(figure);
    EXPECT_TRUE(figure->showCapo);
    EXPECT_EQ("capo_01", figure->m_CapoId);  // the boss battle's NPC flagged as boss
    EXPECT_EQ(DV::Construction::BoardCreator::Instance()->boardLayout->GetBossPosition(), figure->GetTransform()->GetPosition());
    EXPECT_TRUE(figure->m_IconBoss && figure->m_IconBoss->ActiveSelf());
    EXPECT_EQ(1u, BoardBossController::Instance()->PoolSize());
    ASSERT_TRUE(Run([&] { return figure->m_VisualReady; }, "the boss capo's view", 3.0));
    ASSERT_TRUE(Panel()->FightShown());
    EXPECT_FALSE(Panel()->RepairShown());

    // The fixture's turn is a boss attack turn of the stand-in: housing 0 and business 0 break.
    bool moved = false;
    int landing = -1;
    ClientAPIService::Instance()->NextMove(State().CurrentTurn, [&](auto answer) {
        moved = answer != nullptr;
        if (answer) landing = State().PlayerAtTile;
    });
    ASSERT_TRUE(Run([&] { return moved; }, "the move"));
    EXPECT_EQ((std::vector<std::string>{"GET player/next-move"}), Lines());
    EXPECT_EQ(OperationalStatus::Broken, (*State().HousingsState)[0]->Status);
    Housing* house = HousingsController::Instance()->housings[0].Get();
    ASSERT_TRUE(house);
    EXPECT_EQ(OperationalStatus::Operational, house->status) << "the views wait for the attack";
    // The attack item waits for the token's landing.
    player->Step(1.0);
    EXPECT_TRUE(end->AttackUnderWay());
    EXPECT_TRUE(ContextQueueService::Instance()->IsBusy(GameContext::board));
    EXPECT_EQ(OperationalStatus::Operational, house->status);
    auto* token = DV::Token::TokenController::Instance();
    token->MovePlayerToken(landing, true, true);
    ASSERT_TRUE(Run([] { return DV::Token::TokenController::animationDone; }, "the landing hop"));
    EXPECT_TRUE(end->endTokenMove);
    // The figure's attack takes 2 seconds (at once without a capo view); then the buildings break;
    // 0.5 s later the queue goes on.
    const double attack = figure->m_View ? 2.0 : 0.0;
    if (attack > 0) {
        player->StepFrames(static_cast<int>((attack - 0.25) / kFrame), kFrame);
        EXPECT_EQ(OperationalStatus::Operational, house->status);
    }
    ASSERT_TRUE(Run([&] { return house->status == OperationalStatus::Broken; }, "the broken buildings", 0.5));
    EXPECT_TRUE(ContextQueueService::Instance()->IsBusy(GameContext::board));
    player->Step(0.25);
    EXPECT_TRUE(ContextQueueService::Instance()->IsBusy(GameContext::board));
    ASSERT_TRUE(Run([] { return !ContextQueueService::Instance()->IsBusy(GameContext::board); }, "the queue", 0.5));

    // Broken buildings: the fight waits for the repair.
    end->Handle_OnGameStateChanged();
    EXPECT_FALSE(Panel()->FightShown());
    ASSERT_TRUE(Panel()->RepairShown());
    EXPECT_GT(Panel()->totalCost, 0);
    const int wallet = State().CurrencyState->SoftCurrency;
    const int price = Panel()->totalCost;
    ASSERT_TRUE(Engine::UITest::Click(Panel()->btnRepairAll->button.Get()).ReachedTarget());
    EXPECT_TRUE(Blocked());
    ASSERT_TRUE(Run([&] { return !Blocked(); }, "the repair of all"));
    EXPECT_EQ("POST player/repair-all", Lines().back());
    EXPECT_EQ(wallet - price, State().CurrencyState->SoftCurrency);
    EXPECT_EQ(OperationalStatus::Operational, house->status);
    EXPECT_TRUE(Panel()->FightShown());
    EXPECT_FALSE(Panel()->RepairShown());

    // The fight through a direct boss battle: the player's capos outlevel the boss's team.
    ASSERT_TRUE(Engine::UITest::Click(Panel()->btnBossFight->button.Get()).ReachedTarget());
    ASSERT_TRUE(Run([&] { return State().BossStatus == std::optional<std::string>("killed"); }, "the boss fight"));
    EXPECT_EQ("POST player/boss-fight", Lines().back());
    ASSERT_TRUE(Run([&] { return end->IsVisibleBtnNextBoard(); }, "the board-completed pop-up", 3.0));
    EXPECT_FALSE(Panel()->FightShown());
}

TEST_F(BoardEndEndToEnd, AKilledBossLeadsThroughThePopUpAndItsButtonToTheNextBoard) {
    ASSERT_NO_FATAL_FAILURE(Start("gamestate_boss_killed.json"));
    PopUpBoardCompleted* popUp = end->popUp_BoardCompleted.Get();
    ASSERT_TRUE(popUp);
    ASSERT_TRUE(Run([&] { return popUp->IsOpen(); }, "the board-completed pop-up", 3.0));
    ASSERT_TRUE(Run([&] { return end->IsVisibleBtnNextBoard(); }, "the pop-in", 2.0));
    EXPECT_FALSE(end->m_BossController->bossInBoard) << "a killed boss is not on the board";
    // Further state changes do not open it again.
    end->Handle_OnGameStateChanged();
    EXPECT_FALSE(popUp->IsQueued());

    GoToNextBoardUIController* button = end->m_GoToNextBoardUI.Get();
    ASSERT_TRUE(Engine::UITest::Click(button->btnAffordable.Get()).ReachedTarget());
    EXPECT_FALSE(end->IsVisibleBtnNextBoard()) << "hidden at once";
    ASSERT_TRUE(Run([&] { return end->goingToNextBoard; }, "the pop-out"));
    EXPECT_TRUE(Blocked()) << "blocked while the request is out";
    ASSERT_TRUE(Run([&] { return scene.reset->busyLoading; }, "the answer and the reload"));
    // The next board builds behind the loading curtain with its bar and a loading text, as at start-up.
    ActivityProgress* bar = TransitionController::Instance()->LoadingBar();
    ASSERT_TRUE(bar && bar->m_Root && bar->m_ProgressContext);
    EXPECT_TRUE(TransitionController::Instance()->CurtainInProgress());
    EXPECT_TRUE(bar->m_Root->ActiveSelf());
    EXPECT_EQ(9, bar->TotalProgress());
    const std::string loadingText = bar->m_ProgressContext->m_Text;
    EXPECT_FALSE(loadingText.empty());
    EXPECT_EQ(std::string::npos, loadingText.find("E: KNF")) << loadingText;
    EXPECT_EQ((std::vector<std::string>{"GET player/next-board"}), Lines());
    EXPECT_EQ(1, bundles.calls);
    EXPECT_EQ(1, dailyOffers.calls);
    EXPECT_EQ("board_05", State().CurrentBoardID);
    EXPECT_EQ("notready", State().BossStatus);
    ASSERT_TRUE(Run([&] { return !scene.reset->busyLoading; }, "the next board", 30.0));
    EXPECT_FALSE(TransitionController::Instance()->CurtainInProgress());
    EXPECT_FALSE(bar->m_Root->ActiveSelf()) << "the bar goes with the curtain";
    EXPECT_FALSE(Blocked());
    // The reloaded board's start hook decided again: tasks open, nothing shows.
    EXPECT_FALSE(end->goingToNextBoard);
    EXPECT_FALSE(end->doneAnim);
    EXPECT_FALSE(end->IsVisibleBtnNextBoard());
    EXPECT_FALSE(Panel()->FightShown());
    EXPECT_FALSE(popUp->IsOpen());
    EXPECT_EQ(40, TileController::Instance()->boardTilesLenght());
}

TEST_F(BoardEndEndToEnd, OnTheLastBoardTheNoMoreContentPopUpOpensOnce) {
    ASSERT_NO_FATAL_FAILURE(Start("gamestate_boss_killed.json", true));
    PopupNoMoreContent* last = end->popUp_NoMoreContent.Get();
    ASSERT_TRUE(last);
    ASSERT_TRUE(Run([&] { return last->isOpen && last->CanBeClosed(); }, "the no-more-content pop-up", 3.0));
    EXPECT_FALSE(end->popUp_BoardCompleted->IsOpen());
    EXPECT_FALSE(end->popUp_BoardCompleted->IsQueued());
    ASSERT_TRUE(Engine::UITest::Click(last->btnConfirm.Get()).ReachedTarget());
    EXPECT_TRUE(last->Showed);
    ASSERT_TRUE(Run([&] { return last->IsClosed(); }, "the close"));
    end->Handle_OnGameStateChanged();
    player->StepFrames(8, kFrame);
    EXPECT_FALSE(last->isOpen);
    EXPECT_FALSE(last->IsQueued());
    EXPECT_FALSE(end->IsVisibleBtnNextBoard());
    EXPECT_TRUE(Lines().empty());
}

}  // namespace
