// The whole tutorial of a new player in the running client (its own set-up, headless, on the manual
// clock) against the stand-in server: while the server does not know the player, only the start-up's
// requests reach it (sign-in, configuration, the state load it answers with "no state", the ad
// placements and extra features); every tutorial action is answered from the script. At the end the
// state is created once, even when the creation fails: refused (the fatal dialog resets the game and
// the tutorial resumes from its last snapshot), unreachable (the dialog's Retry sends it again), or
// created with its answer lost (the repeated creation is refused as existing and the state is loaded).

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "src/cards/hand/CardsHandController.h"
#include "src/core/model/Answers.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/tutorial/FTUEMediationService.h"
#include "src/raid/suffered/RaidedNotifications.h"
#include "src/tutorial/steps/StepFile.h"
#include "src/tutorial/steps/StepRecords.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "tests/e2e/ClientSetupFixture.h"
#include "tools/devserver/Faults.h"

namespace {

using ClientSetupTesting::ClientSetupTest;

constexpr const char* kBase = "/dunvarro/v1/";

std::string Line(const DevServer::RecordedRequest& request) {
    std::string path = request.path.rfind(kBase, 0) == 0 ? request.path.substr(std::string(kBase).size()) : request.path;
    return request.method + " " + path;
}

int64_t Int(const boost::json::object& object, const char* key) { return object.at(key).to_number<int64_t>(); }

class TutorialRun : public ClientSetupTest {
protected:
    // A new player; `fault`: one planned fault of the stand-in in its command-line form.
    void StartNewPlayer(const std::string& fault = {}) {
        ASSERT_NO_FATAL_FAILURE(StartServer("gamestate.json", {}, /*newPlayer=*/true));
        if (!fault.empty()) {
            std::string error;
            const auto rule = DevServer::FaultRule::Parse(fault, &error);
            ASSERT_TRUE(rule) << error;
            server->Faults().Add(*rule);
        }
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& request : server->Requests()) lines.push_back(Line(request));
        return lines;
    }
    size_t Count(const std::string& line) const {
        const auto lines = Lines();
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
    // Until the tutorial has handed over and the first move went to the server.
    void PlayTheTutorialAndOneServerMove(double limit = 600.0) {
        ASSERT_TRUE(Run([&] { return Count("GET player/next-move") > 0 || automatic->IsFinished(); }, "the tutorial and its hand-over",
                        limit));
        ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the moves", 120.0));
        EXPECT_EQ(0, automatic->ExitCode());
    }
    void ExpectTheServersStateCreatedOnce() {
        EXPECT_FALSE(State().InFTUE);
        ASSERT_TRUE(server->Player().Get().gameState) << "created on the server";
        const boost::json::object held = *server->Player().Get().gameState;
        EXPECT_EQ(State().UserID.value_or(""), held.at("id").as_string().c_str());
        EXPECT_EQ(Int(held, "turn"), State().CurrentTurn);
        EXPECT_EQ(Int(held, "playerAtTile"), State().PlayerAtTile);
        EXPECT_EQ(Int(held.at("currencies").as_object(), "sc"), State().CurrencyState->SoftCurrency);
        const auto requests = server->Requests();
        const auto move = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.path.ends_with("next-move"); });
        ASSERT_NE(requests.end(), move);
        EXPECT_EQ("currentTurn=0", move->query) << "the first server move plays the created state, at its first turn";
    }
    std::string SnapshotKey() const {
        const auto config = DV::ServerMediation::ConfigMediationService::Instance()->FTUEConfig();
        return "ftue_v" + std::to_string(config ? config->internalVersion : 0);
    }
};

// The start-up's requests are the only ones the server sees before the state is created; the tutorial's
// steps run one after the other with nothing left blocked at the end (its card played and the club's
// draw taken through the screen), and a guide raised on the tutorial's board is ignored.
TEST_F(TutorialRun, NoRequestForThePlayerTheServerDoesNotKnowYet) {
    ASSERT_NO_FATAL_FAILURE(StartNewPlayer());
    StartGame({.moves = 12, .movePause = 0.5});
    ASSERT_TRUE(Run([&] { return automatic->CurrentPhase() == AutomaticPlayer::Phase::Playing; }, "start-up"));
    ASSERT_TRUE(State().InFTUE);
    const std::string ftueBoard = State().CurrentBoardID.value_or("");
    // The new-board guide of the tutorial's board, raised by the turn loop's start, did not run.
    ASSERT_TRUE(Run([&] {
        return logs.Sink().ContainsSubstring("[GUIDES MANAGER] enter event stepG_CapoIntroduction in FTUE True BoardID: " + ftueBoard);
    }, "the board's start"));
    NotificationCenter::Instance().Notify("OnNewBoard", {std::string("G_CapoIntroduction")});
    auto* tutorial = DV::Tutorial::FTUEMediationService::Instance();
    ASSERT_TRUE(tutorial->m_GuidesManager());
    EXPECT_FALSE(tutorial->m_GuidesManager()->isRunning);

    // Each step the interpreter starts, in order, while the server has not been asked to create the state;
    // the player's token and hand as the card step left them.
    std::vector<std::string> steps;
    DV::Steps::Steps_Interpreter* interpreter = tutorial->m_StepsInterpreter();
    ASSERT_TRUE(interpreter);
    int cardStepTile = -1;
    std::vector<std::string> cardStepHand;
    std::string drawn;
    // The hand row (its button) shown in a step before the card step, once the first step hid the HUD.
    std::string rowShownIn;
    const auto RowShown = [] {
        const DV::Cards::CardsHandUI* row =
            DV::Cards::CardsHandController::IsAlive() ? DV::Cards::CardsHandController::Instance()->cardsHandUI.Get() : nullptr;
        return row && row->btnCards && row->btnCards->GetGameObject()->ActiveInHierarchy();
    };
    ASSERT_TRUE(Run([&] {
        const std::string current = tutorial->CurrentStepID();
        const bool beforeTheCards = std::find(steps.begin(), steps.end(), "ftue_card_use") == steps.end();
        if (beforeTheCards && current != tutorial->InitialStepID() && rowShownIn.empty() && RowShown()) rowShownIn = current;
        if (!current.empty() && (steps.empty() || steps.back() != current)) {
            if (!steps.empty() && steps.back() == "ftue_card_use") {
                cardStepTile = State().PlayerAtTile;
                if (State().DeckState && State().DeckState->Cards) cardStepHand = *State().DeckState->Cards;
                drawn = State().LastDrawnCard.value_or("");
            }
            steps.push_back(current);
        }
        return Count("POST player/game-state") > 0;
    }, "the tutorial's end", 600.0));
    ASSERT_NO_FATAL_FAILURE(PlayTheTutorialAndOneServerMove());

    const std::set<std::string> startUp{"GET /tq-auth/v1/users/id", "GET configs", "GET player/game-state", "GET player/ad-control",
                                        "GET player/extra-feature"};
    const std::vector<std::string> lines = Lines();
    const auto created = std::find(lines.begin(), lines.end(), "POST player/game-state");
    ASSERT_NE(lines.end(), created);
    for (auto line = lines.begin(); line != created; ++line) EXPECT_TRUE(startUp.count(*line)) << "before the state exists: " << *line;
    EXPECT_EQ(1u, Count("GET player/game-state")) << "the only load, answered with no state";
    EXPECT_EQ(1u, Count("POST player/game-state"));
    ASSERT_NE(lines.end(), created + 1);
    EXPECT_EQ("GET player/next-move", *(created + 1));
    ExpectTheServersStateCreatedOnce();

    // The whole authored chain ran, from the initial step to the last.
    const DV::Steps::FTUE_StepContainer& chain = tutorial->StepContainer();
    std::vector<std::string> authored;
    for (const DV::Steps::FTUE_Step* step = chain.GetStep(tutorial->InitialStepID()); step && authored.size() <= chain.steps.size();
         step = step->nextStepId.empty() ? nullptr : chain.GetStep(step->nextStepId))
        authored.push_back(step->stepId);
    EXPECT_EQ(authored, steps);
    // The card step: the hand's button pressed where the pointer showed it, the carousel's card dragged
    // along the pointer's slide and played (the scripted use moved the token onto the club), and the
    // club's draw taken into the hand from the reclaim button the pointer showed.
    EXPECT_TRUE(logs.Sink().Contains("Automatic player: presses Cards, which the tutorial's pointer shows"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Automatic player: drags Card"));
    EXPECT_TRUE(logs.Sink().Contains("Automatic player: presses Reclaim, which the tutorial's pointer shows"));
    EXPECT_TRUE(logs.Sink().Contains("[Cards] Card action: Reclaim"));
    EXPECT_EQ("", rowShownIn) << "the hand row stays hidden until the card step shows it";
    EXPECT_EQ(20, cardStepTile);
    EXPECT_EQ(std::vector<std::string>{"card_16"}, cardStepHand);
    EXPECT_EQ("card_16", drawn);
    EXPECT_EQ(0u, Count("POST player/use-card"));
    EXPECT_TRUE(logs.Sink().Contains("##### FTUE END."));
    EXPECT_FALSE(interpreter->isRunning);
    EXPECT_FALSE(DV::ViewController::ButtonProtectorController::Instance()->isProtecting()) << "input is free after the tutorial";
    EXPECT_FALSE(logs.Sink().ContainsSubstring("Two consecutive protections"));
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
}

// The rolls the shipped tutorial scripts.
int TutorialRolls() {
    std::ifstream in(std::string(DV_SOURCE_DIR) + "/content/tutorial/steps.json");
    std::stringstream text;
    text << in.rdbuf();
    DV::Steps::StepFile file;
    std::string error;
    EXPECT_TRUE(DV::Steps::ReadStepFileText(text.str(), file, &error)) << error;
    int rolls = 0;
    for (const DV::Steps::FTUE_Step* step = file.container.GetStep(file.initialStepId); step;
         step = step->nextStepId.empty() ? nullptr : file.container.GetStep(step->nextStepId))
        rolls += step->responseType == "PlayerNextMoveResponse";
    return rolls;
}

int CapoShards(const std::string& id) {
    const auto& capos = DV::ServerMediation::GameStateService::Instance()->GameState()->CapoStates;
    if (capos)
        for (const auto& capo : *capos)
            if (DV::Model::TextOrEmpty(capo->CapoID) == id) return capo->Shards;
    return -1;
}

template <class R>
R ScriptOf(const std::string& stepId) {
    R answer;
    const DV::Steps::FTUE_Step* step = DV::Tutorial::FTUEMediationService::Instance()->StepContainer().GetStep(stepId);
    EXPECT_TRUE(step && Engine::Json::Read(step->strResponse, answer)) << stepId;
    return answer;
}

// The briefcase and the raid suffered through the screens: the narrator's purchase is answered by the
// chest step's script (no request), the wallet pays the configured cost and the shards, as many as the
// chest holds and of its rarity, reach an owned capo; the reveal's reclaim and the raided pop-up's
// confirm are pressed where the pointer shows them, nowhere else. The raided pop-up takes no press while
// the narrator explains it, counts the broken house, and its results are gone before the step's
// snapshot; the server's state is created once at the end.
TEST_F(TutorialRun, TheBriefcaseAndTheRaidSufferedPlayThroughTheScreens) {
    using DV::ViewController::RaidedNotifications;
    ASSERT_NO_FATAL_FAILURE(StartNewPlayer());
    // Seeking battles, as scripts/run plays: the business the tutorial's battle was fought for offers
    // none while the tutorial goes on.
    StartGame({.moves = TutorialRolls() + 1, .movePause = 0.5, .fightBattles = true});
    auto* tutorial = DV::Tutorial::FTUEMediationService::Instance();
    ASSERT_TRUE(Run([&] { return tutorial->m_StepsInterpreter() && tutorial->CurrentStepID() == "ftue_chest"; }, "the chest step", 600.0));
    const auto chest = ScriptOf<DV::Model::PurchaseChestResponse>("ftue_chest");
    ASSERT_TRUE(chest.shards && !chest.shards->empty() && chest.currencies);
    const auto config = DV::ServerMediation::ConfigMediationService::Instance()->GetChestConfig("ftue_chest");
    ASSERT_TRUE(config);
    const int hc = State().CurrencyState->HardCurrency;
    std::map<std::string, int> shardsBefore;
    int drawn = 0;
    for (const auto& shard : *chest.shards) {
        const std::string id(DV::Model::TextOrEmpty(shard->capoId));
        shardsBefore[id] = CapoShards(id);
        EXPECT_GE(shardsBefore[id], 0) << id << " is the player's";
        const auto capo = DV::ServerMediation::ConfigMediationService::Instance()->GetCapoConfig(id);
        ASSERT_TRUE(capo) << id;
        EXPECT_EQ(config->Rarity, capo->Rarity) << id;
        drawn += shard->amount;
    }
    EXPECT_EQ(config->Shards, drawn);
    const size_t requests = server->Requests().size();
    const auto claims = [&] {
        const auto entries = logs.Sink().Entries();
        return std::count_if(entries.begin(), entries.end(),
                             [](const auto& e) { return e.message == "Reward reveal: the automatic player claims the rewards"; });
    };
    const auto claimsBefore = claims();

    ASSERT_TRUE(Run([&] { return tutorial->CurrentStepID() == "ftue_raided_roll"; }, "the briefcase", 120.0));
    EXPECT_EQ(claimsBefore, claims()) << "the reclaim was the pointer's";
    EXPECT_EQ(requests, server->Requests().size()) << "the purchase reached no server";
    EXPECT_TRUE(logs.Sink().Contains("[Chest] Handle_ResultCommand_PurchaseChest"));
    EXPECT_EQ(hc - config->CostInHC, State().CurrencyState->HardCurrency);
    EXPECT_EQ(chest.currencies->HardCurrency, State().CurrencyState->HardCurrency);
    for (const auto& shard : *chest.shards) {
        const std::string id(DV::Model::TextOrEmpty(shard->capoId));
        EXPECT_EQ(shardsBefore[id] + shard->amount, CapoShards(id)) << id;
    }
    EXPECT_TRUE(logs.Sink().Contains("Automatic player: presses Reclaim, which the tutorial's pointer shows"));

    // The raided roll: the pop-up comes with the answer, before the token moves.
    const auto move = ScriptOf<DV::Model::PlayerNextMoveResponse>("ftue_raided_roll");
    ASSERT_TRUE(move.raidResult && move.raidResult->size() == 1u);
    const DV::Model::RaidResult& raid = *move.raidResult->front();
    ASSERT_TRUE(raid.housesDestroyed && !raid.housesDestroyed->empty());
    const auto landing = DV::ServerMediation::ConfigMediationService::Instance()->GetBoardTileConfig(State().CurrentBoardID, move.playerAtTile);
    ASSERT_TRUE(landing);
    EXPECT_EQ(DV::Model::TileType::Housing, landing->Type);
    ASSERT_TRUE(RaidedNotifications::IsAlive());
    DV::ViewController::PopupHasBeenRaided* popup = RaidedNotifications::Instance()->uiRaided.Get();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(Run([&] { return popup->shown; }, "the raided pop-up", 120.0));
    EXPECT_FALSE(popup->btnConfirm->GetInteractable()) << "no press while the narrator explains";
    EXPECT_EQ(std::to_string(raid.housesDestroyed->size()) + " / " + std::to_string(State().HousingsState->size()),
              popup->txtHousesDestroyed->GetText());
    EXPECT_EQ("0 / 1", popup->txtBankDestroyed->GetText());
    ASSERT_TRUE(Run([&] { return !popup->shown; }, "the raided pop-up's confirm", 120.0));
    EXPECT_TRUE(logs.Sink().Contains("Automatic player: presses Confirm, which the tutorial's pointer shows"));
    for (int32_t index : *raid.housesDestroyed)
        EXPECT_EQ(DV::Model::OperationalStatus::Broken, State().HousingsState->at(static_cast<size_t>(index))->Status) << index;

    ASSERT_TRUE(Run([&] { return tutorial->CurrentStepID() == "ftue_end"; }, "the raided roll", 120.0));
    EXPECT_EQ(move.playerAtTile, State().PlayerAtTile);
    EXPECT_FALSE(State().HasRaidResults()) << "forgotten once the pop-up closed";
    DV::Steps::MockData snapshot;
    ASSERT_TRUE(Engine::Json::Read(Engine::Prefs::GetString(SnapshotKey()), snapshot));
    EXPECT_EQ("ftue_end", snapshot.stepID);
    ASSERT_TRUE(snapshot.gameState);
    EXPECT_TRUE(!snapshot.gameState->raidResult || snapshot.gameState->raidResult->empty()) << "a relaunch shows no raid again";
    EXPECT_EQ(nullptr, snapshot.raidState);
    EXPECT_EQ(requests, server->Requests().size());

    // The server creates its own first state at the end; the tutorial's is left behind.
    ASSERT_NO_FATAL_FAILURE(PlayTheTutorialAndOneServerMove());
    ExpectTheServersStateCreatedOnce();
    EXPECT_FALSE(logs.Sink().ContainsSubstring("Raided: the automatic player reads what the raids took"));
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
}

struct CreationFault {
    const char* name;
    const char* rule;
    std::vector<std::string> fromCreation;  // the requests from the first creation to the first server move
    const char* dialog;                     // the start of the dialog's log line
    bool resumed;                           // the game was reset and the tutorial resumed from its snapshot
};

class TutorialEndFailure : public TutorialRun, public ::testing::WithParamInterface<CreationFault> {};

TEST_P(TutorialEndFailure, TheDialogRetriesAndTheStateIsCreatedOnce) {
    const CreationFault& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartNewPlayer(std::string("POST player/game-state#1=") + c.rule));
    StartGame({.moves = 12, .movePause = 0.5, .dialogPause = 0.5, .choicePause = 0.3});
    ASSERT_NO_FATAL_FAILURE(PlayTheTutorialAndOneServerMove());
    EXPECT_TRUE(logs.Sink().ContainsSubstring(c.dialog));
    EXPECT_EQ(c.resumed, logs.Sink().ContainsSubstring("FTUEMediationService: the tutorial resumes at step"));
    const auto entries = logs.Sink().Entries();
    EXPECT_EQ(c.resumed ? 2 : 1, std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.message == "##### FTUE END."; }));
    const std::vector<std::string> lines = Lines();
    const auto created = std::find(lines.begin(), lines.end(), "POST player/game-state");
    ASSERT_NE(lines.end(), created);
    const auto move = std::find(created, lines.end(), "GET player/next-move");
    EXPECT_EQ(c.fromCreation, std::vector<std::string>(created, move == lines.end() ? move : move + 1));
    ExpectTheServersStateCreatedOnce();
    // The tutorial's last snapshot stays on the device.
    DV::Steps::MockData snapshot;
    ASSERT_TRUE(Engine::Json::Read(Engine::Prefs::GetString(SnapshotKey()), snapshot)) << SnapshotKey();
    EXPECT_FALSE(snapshot.stepID.empty());
    EXPECT_FALSE(DV::ViewController::ButtonProtectorController::Instance()->isProtecting());
    EXPECT_FALSE(logs.Sink().ContainsSubstring("Two consecutive protections"));
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
}

// A refusal is fatal: its button resets the game; the server still knows no state, so the tutorial
// resumes from its snapshot at its last step and creates the state again. A lost connection is retried.
const CreationFault kCreationFaults[] = {
    {"refused", "status:500",
     {"POST player/game-state", "GET /tq-auth/v1/users/id", "GET configs", "GET player/game-state", "POST player/game-state",
      "GET player/next-move"},
     "Message dialog: Unexpected error | ", true},
    {"unreachable", "drop", {"POST player/game-state", "POST player/game-state", "GET player/next-move"}, "Message dialog: Connection problem",
     false},
    {"answerLost", "drop,applied",
     {"POST player/game-state", "POST player/game-state", "GET player/game-state", "GET player/next-move"},
     "Message dialog: Connection problem", false},
};

INSTANTIATE_TEST_SUITE_P(Creation, TutorialEndFailure, ::testing::ValuesIn(kCreationFaults),
                         [](const ::testing::TestParamInfo<CreationFault>& info) { return std::string(info.param.name); });

}  // namespace
