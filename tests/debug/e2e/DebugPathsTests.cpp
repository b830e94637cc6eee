// The debug overlay through the client's own set-up in a development run, headless on the recording
// drawing layer (what was drawn is read back and controls are pressed by caption), against the
// stand-in server's admin routes on loopback.

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/prefs/Settings.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITest.h"
#include "src/board/reset/BoardReset.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateContainer.h"
#include "src/debug/admin/ServiceKeyContainer.h"
#include "src/core/rules/FormulaService.h"
#include "src/debug/cheats/CheatsMediationService.h"
#include "src/debug/cheats/DeveloperCommands.h"
#include "src/debug/tabs/DebugView_CheatsGS1.h"
#include "src/debug/tabs/ParticlesTool.h"
#include "platform/camera/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "src/debug/wiring/DebugWiring.h"
#include "src/events/service/EventService.h"
#include "src/store/bundles/BundleService.h"
#include "src/ui/dialogs/CustomMessageService.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/hud/CurrencyUI.h"
#include "tests/e2e/ClientSetupFixture.h"

namespace {

using ClientSetupTesting::ClientSetupTest;
using ClientSetupTesting::kFrame;
using DV::DevDebug::DebugView_Cheats;
using DV::DevDebug::RecordingDebugGui;
using DV::ServerMediation::GameStateService;

// Start writes this key to a file and installs it from there. The wallet test then expects it in
// the header of the admin PUT and in no log entry.
constexpr const char* kKey = "Zr8mQ2wLx5Vb9Tn3Kc7Hd1Fg4Js6Pa";  // a made-up key for this test

// Each test calls Start, then works through the recording gui: a press is armed, frames run, and
// the drawn elements, the tab's copy or the live state are read back. Edits stay in the copy that
// Tab(name)->Copy() shows, and State() follows only after a write has gone to the server and been
// loaded again.
class DebugPaths : public ClientSetupTest {
protected:
    // The edit callback changes the served game state before the client loads it. A failed ASSERT
    // leaves only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the
    // test as well.
    void Start(const char* env = "dev", const std::function<void(boost::json::object&)>& edit = {}) {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/dv-debugkey-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        keyDir = pattern;
        adminKeyFile = keyDir + "/admin.key";
        // The unnamed stream closes at the end of this statement, so the key is on disk before the
        // mode is narrowed to the owner and before InstallDeveloperKeys gets the file.
        std::ofstream(adminKeyFile) << "serviceKey=" << kKey << "\n";
        ::chmod(adminKeyFile.c_str(), 0600);
        environment = env;
        ASSERT_NO_FATAL_FAILURE(StartServer("gamestate.json", edit));
        // This is the one point where the server can be prepared and the client has not yet asked
        // it for anything; a test that needs a running event sets the hook before calling Start.
        if (beforeGame) {
            ASSERT_NO_FATAL_FAILURE(beforeGame());
        }
        ClientOptions options;
        options.adminKeyFile = adminKeyFile;
        std::string error;
        ASSERT_TRUE(ClientSetup::InstallDeveloperKeys(options, &error)) << error;
        StartGame({.moves = 1, .movePause = 1e6});
        // Waits for a loaded board, a ready game state and a current event system. IsAlive is
        // checked before Instance() is used, and the wallet test relies on the event system being
        // there before the row opens.
        ASSERT_TRUE(Run([] { return DV::Pipeline::BoardReset::IsAlive() && !DV::Pipeline::BoardReset::Instance()->busyLoading &&
                                    GameStateService::Instance()->IsReady() && Engine::EventSystem::current() != nullptr; },
                        "the board"));
        gui = DV::DebugWiring::HeadlessGui();
        ASSERT_NE(nullptr, gui);
        // These frames let the overlay draw, so a test can look for controls as soon as Start
        // returns.
        player->RunFor(2 * kFrame, kFrame);
    }

    // The base class shuts down first, and only then is the key directory removed. The empty check
    // covers a Start that failed before making it, and the error_code overload keeps a failed
    // removal from throwing.
    void TearDown() override {
        ClientSetupTest::TearDown();
        std::error_code ignored;
        if (!keyDir.empty()) std::filesystem::remove_all(keyDir, ignored);
    }

    // Presses a control by caption: armed for the next pass, read back one pass later.
    void Press(const std::string& caption, int occurrence = 0) {
        gui->Press(caption, occurrence);
        player->RunFor(2 * kFrame, kFrame);
        // PressMissed is compared with this caption, so a control that was not drawn fails here
        // instead of passing for a press without effect.
        ASSERT_NE(std::optional<std::string>(caption), gui->PressMissed()) << "no control \"" << caption << "\" was drawn";
    }

    // The cast gives null for a view that is not a DebugView_Cheats. Callers use the result
    // without a check, so the name must be that of an editing tab; the particles test casts P SYS
    // to its own type.
    DebugView_Cheats* Tab(const char* name) const {
        return dynamic_cast<DebugView_Cheats*>(DV::DebugWiring::Controller()->FindView(name));
    }
    // Reads whichever of the two text components is present and gives an empty string when there
    // is none, so callers can compare results without checking for null.
    static std::string HudSoftCurrency() {
        auto* ui = DV::ViewController::CurrencyController::Instance()->currencyUI.Get();
        if (!ui || !ui->pregressSc) return {};
        if (ui->pregressSc->txt_progressValue) return ui->pregressSc->txt_progressValue->GetText();
        return ui->pregressSc->txtTMP_progressValue ? ui->pregressSc->txtTMP_progressValue->GetText() : std::string();
    }

    // Buttons and labels with this text (the statistics panel's toggles are not the tabs').
    int Count(std::string_view text) const {
        // The whole text has to match, so counting "X" does not pick up "MAX".
        int n = 0;
        for (const auto& e : gui->Drawn()) n += e.text == text && e.kind != RecordingDebugGui::Kind::Toggle;
        return n;
    }
    // Expects the row to be closed, because ">>>" is a toggle and would close an open one. If the
    // first press fails, the second is not tried.
    void Open(const char* tab) {
        ASSERT_NO_FATAL_FAILURE(Press(">>>"));
        ASSERT_NO_FATAL_FAILURE(Press(tab));
    }
    // Presses and runs until the tab's write and what follows it are over.
    void PressAndSettle(const std::string& caption, const char* tab, const std::function<bool()>& done) {
        // A write takes an unknown number of frames, so this arms the press directly and polls
        // instead of using Press. The caption is not checked here: a missing control shows up as a
        // wait that runs out.
        gui->Press(caption);
        ASSERT_TRUE(Run([&] { return done() && !Tab(tab)->IsUpdatingServer(); }, caption.c_str()));
        // Half a second more lets the work that follows the write finish before the test reads
        // anything or presses again.
        player->RunFor(0.5, kFrame);
    }

    std::string keyDir;
    // Borrowed from DebugWiring in Start and not deleted here; null until the board is up.
    RecordingDebugGui* gui = nullptr;
    std::function<void()> beforeGame;  // runs once the server is up, before the client starts
};

// Eight tabs: the toggle and MAIN to HOUSE on the first row, BANK and P SYS on the second, indented by
// one button.
TEST_F(DebugPaths, TheTabRowsHoldSixButtonsAndTheSecondIsIndented) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Press(">>>"));
    // The exact list also shows that the open row brings no button besides the tabs; the ">>>"
    // control is not among them.
    EXPECT_EQ((std::vector<std::string>{"MAIN", "CARD", "BSNS", "CAPO", "PROG", "HOUSE", "BANK", "P SYS"}), gui->Buttons());
    const auto& layout = DV::DebugWiring::Controller()->viewData;
    const auto* toggle = gui->Find(">>>");
    ASSERT_NE(nullptr, toggle);
    // One step is a button and its gap. MAIN stands one step right of the pivot and HOUSE six;
    // BANK, first on the second row, is again one step in, right below MAIN.
    const float step = toggle->rect.width + layout.LineSeparation;
    EXPECT_FLOAT_EQ(layout.PivotLeft, toggle->rect.x);
    const char* first[] = {"MAIN", "CARD", "BSNS", "CAPO", "PROG", "HOUSE"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(toggle->rect.y, gui->Find(first[i])->rect.y) << first[i];
        EXPECT_NEAR(layout.PivotLeft + step * (i + 1), gui->Find(first[i])->rect.x, 1e-3) << first[i];
    }
    const float secondY = toggle->rect.y + toggle->rect.height + layout.LineSeparation;
    EXPECT_FLOAT_EQ(secondY, gui->Find("BANK")->rect.y);
    EXPECT_NEAR(layout.PivotLeft + step, gui->Find("BANK")->rect.x, 1e-3);
    EXPECT_NEAR(layout.PivotLeft + 2 * step, gui->Find("P SYS")->rect.x, 1e-3);
    EXPECT_EQ(layout.BtnFontSize, toggle->style.fontSize);
    // The font is 1.2 percent of the screen height, rounded down: a height of 1080 gives 12.96 and
    // so 12.
    EXPECT_EQ(static_cast<int>(std::floor(gui->ScreenHeight() * 0.012f)), layout.BtnFontSize);

    // Another tab hides the open one (its edits are lost) and shows with a fresh copy.
    ASSERT_NO_FATAL_FAILURE(Press("MAIN"));
    ASSERT_NO_FATAL_FAILURE(Press("PUT"));
    ASSERT_NO_FATAL_FAILURE(Press("ZERO"));
    EXPECT_EQ(0, Tab("MAIN")->Copy().currencies->SoftCurrency);
    ASSERT_NO_FATAL_FAILURE(Press("CARD"));
    EXPECT_FALSE(Tab("MAIN")->IsVisible());
    EXPECT_TRUE(gui->Shows("CARDS EDITOR"));
    ASSERT_NO_FATAL_FAILURE(Press("MAIN"));
    // The copy is compared with the live wallet, which ZERO did not touch. This tells a fresh copy
    // from the old edit only while gamestate.json holds a soft currency other than 0.
    EXPECT_EQ(State().CurrencyState->SoftCurrency, Tab("MAIN")->Copy().currencies->SoftCurrency);
}

// MAIN's clamps: soft currency to the board's cap, hard currency to 1000000, dice to 1000.
TEST_F(DebugPaths, MainClampsEachValue) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Open("MAIN"));
    ASSERT_NO_FATAL_FAILURE(Press("PUT"));
    const auto board = DV::ServerMediation::ConfigMediationService::Instance()->GetBoardConfig(*State().CurrentBoardID);
    // Held by reference, so the lambdas below read the value as it is after each press and not as
    // it was when the table was built.
    const auto& copy = Tab("MAIN")->Copy();
    // MAIN repeats its captions for each value, and the occurrence, counted from 0, picks one:
    // "ZERO" is soft currency at 0, hard currency at 1 and dice at 2.
    struct Case { const char* caption; int occurrence; std::function<int()> value; int expected; };
    // The order matters, since each case starts from what the one before it left. Dice go to 1000,
    // stay there on "+100", drop to 0 and then rise to 100, which shows that the button does add
    // when there is room.
    const Case cases[] = {
        {"ZERO", 0, [&] { return copy.currencies->SoftCurrency; }, 0},
        {"+10000", 0, [&] { return copy.currencies->SoftCurrency; }, std::min(10000, board->MaxSC)},
        {"MAX", 0, [&] { return copy.currencies->SoftCurrency; }, board->MaxSC},
        {"+10000", 0, [&] { return copy.currencies->SoftCurrency; }, board->MaxSC},
        {"ZERO", 1, [&] { return copy.currencies->HardCurrency; }, 0},
        {"MAX", 1, [&] { return copy.currencies->HardCurrency; }, 1000000},
        {"+10000", 1, [&] { return copy.currencies->HardCurrency; }, 1000000},
        {"MAX+", 0, [&] { return copy.diceAmount; }, 1000},
        {"+100", 2, [&] { return copy.diceAmount; }, 1000},
        {"ZERO", 2, [&] { return copy.diceAmount; }, 0},
        {"+100", 2, [&] { return copy.diceAmount; }, 100},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Press(c.caption, c.occurrence));
        EXPECT_EQ(c.expected, c.value()) << c.caption << "#" << c.occurrence;
    }
}

// CARD: a full deck shows "MAX CARD CAPACITY REACHED!" instead of the add list; removing a card
// brings the list back.
TEST_F(DebugPaths, CardSwapsTheAddListForTheCapacityMessage) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Open("CARD"));
    // The capacity comes from the live deck, so the test holds for whatever size the served state
    // gives.
    const int capacity = State().DeckState->GetMaxCardsInDeck();
    // Watches the list inside the tab's copy. Each "[card_01]" press has to add an entry, because
    // the loop below ends only when the list has grown to the capacity.
    const auto& cards = *Tab("CARD")->Copy().deck->Cards;
    while (static_cast<int>(cards.size()) < capacity) ASSERT_NO_FATAL_FAILURE(Press("[card_01]"));
    EXPECT_TRUE(gui->Shows("MAX CARD CAPACITY REACHED!"));
    EXPECT_FALSE(gui->Shows("[card_02]"));
    // The caption without brackets is a card held in the deck, and pressing it removes that card;
    // the bracketed one belongs to the add list.
    ASSERT_NO_FATAL_FAILURE(Press("card_01"));
    EXPECT_EQ(capacity - 1, static_cast<int>(cards.size()));
    EXPECT_FALSE(gui->Shows("MAX CARD CAPACITY REACHED!"));
    EXPECT_TRUE(gui->Shows("[card_02]"));
}

// BSNS: buildings of locked tiles show "LOCKED" and no buttons; "UNLOCK ALL TILES" writes every tile
// at once and goes once nothing is locked.
TEST_F(DebugPaths, BusinessesOfLockedTilesAndUnlockAll) {
    // Leaves just four tiles unlocked, so some buildings stand on locked ones. The wait below
    // counts on this number when it looks for more than 4 unlocked tiles.
    ASSERT_NO_FATAL_FAILURE(Start("dev", [](boost::json::object& state) { state["unlockedTiles"] = boost::json::array{0, 1, 2, 3}; }));
    ASSERT_NO_FATAL_FAILURE(Open("BSNS"));
    EXPECT_TRUE(gui->Shows("BUSINESS EDITOR"));
    const int businesses = static_cast<int>(State().BusinessesState->size());
    const int locked = Count("LOCKED");
    EXPECT_GT(locked, 0);
    // An unlocked business has one "MIN" button, so ten businesses with four locked must show six
    // of them.
    EXPECT_EQ(businesses - locked, Count("MIN")) << "only unlocked businesses have buttons";
    ASSERT_TRUE(gui->Shows("UNLOCK ALL TILES"));
    // Earlier traffic is dropped so that the first recorded request is the one this press causes.
    server->ClearRequests();
    ASSERT_NO_FATAL_FAILURE(PressAndSettle("UNLOCK ALL TILES", "BSNS", [this] { return State().UnlockedTiles->size() > 4; }));
    const auto board = DV::ServerMediation::ConfigMediationService::Instance()->GetBoardConfig(*State().CurrentBoardID);
    // The size is taken from the live state, so it shows that the unlocked tiles went through the
    // server and came back.
    EXPECT_EQ(board->TileIDs->size(), State().UnlockedTiles->size());
    EXPECT_EQ("PUT", server->Requests().at(0).method);
    ASSERT_NO_FATAL_FAILURE(Press("BSNS"));
    EXPECT_EQ(0, Count("LOCKED"));
    EXPECT_FALSE(gui->Shows("UNLOCK ALL TILES"));
}

// BSNS and BANK levels clamp to the configuration's maximum; the status buttons follow the status.
TEST_F(DebugPaths, BuildingLevelsAndStatuses) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Open("BSNS"));
    const auto& businesses = *Tab("BSNS")->Copy().businesses;
    // The expected counts come from the tab's own copy, so the check does not depend on which
    // statuses gamestate.json holds.
    int notOwned = 0, broken = 0, operational = 0;
    for (const auto& b : businesses) {
        notOwned += b->OperationalStatus == DV::Model::OperationalStatus::NotOwned;
        broken += b->OperationalStatus == DV::Model::OperationalStatus::Broken;
        operational += b->OperationalStatus == DV::Model::OperationalStatus::Operational;
    }
    EXPECT_EQ(notOwned, Count("OWN"));
    EXPECT_EQ(broken, Count("REPAIR"));
    EXPECT_EQ(operational, Count("DESTROY"));
    // Without an occurrence the press goes to the first "MAX" drawn, which belongs to
    // businesses[0]. The maximum is learned from its result, and "+1" must then leave it
    // unchanged.
    ASSERT_NO_FATAL_FAILURE(Press("MAX"));
    const int maxLevel = businesses[0]->Level;
    ASSERT_NO_FATAL_FAILURE(Press("+1"));
    EXPECT_EQ(maxLevel, businesses[0]->Level) << "+1 stops at the maximum";
    ASSERT_NO_FATAL_FAILURE(Press("MIN"));
    EXPECT_EQ(1, businesses[0]->Level);

    ASSERT_NO_FATAL_FAILURE(Press("BANK"));
    const auto& bank = Tab("BANK")->Copy().bank;
    ASSERT_TRUE(bank);
    ASSERT_NO_FATAL_FAILURE(Press("MAX"));
    const int bankMax = bank->Level;
    ASSERT_NO_FATAL_FAILURE(Press("+1"));
    EXPECT_EQ(bankMax, bank->Level);
    server->ClearRequests();
    // The wait looks at the live bank, not the copy: the copy has held bankMax since the press,
    // while the live state gets it from the write.
    ASSERT_NO_FATAL_FAILURE(PressAndSettle("OVERWRITE GAME STATE", "BANK", [&] { return State().BankState->Level == bankMax; }));
}

// CAPO: the game's first initial capo has no "X"; the energy value jumps to the level's maximum.
TEST_F(DebugPaths, CapoRemovalAndEnergy) {
    ASSERT_NO_FATAL_FAILURE(Start("dev", [](boost::json::object& state) {
        // The first row must hold capo_01, the capo that cannot be removed, and the second capo
        // gets energy 0 so that a button with the caption "0" is there to press.
        state["capos"].as_array()[0].as_object()["id"] = "capo_01";
        state["capos"].as_array()[1].as_object()["energy"] = 0;
    }));
    ASSERT_NO_FATAL_FAILURE(Open("CAPO"));
    const auto& capos = *Tab("CAPO")->Copy().capos;
    const int count = static_cast<int>(capos.size());
    EXPECT_EQ(count - 1, Count("X")) << "every capo but the first initial one can be removed";
    // Finds the first "X" in drawing order. The pointer leads into the recorded elements, so it is
    // used before another frame is run.
    const auto* firstX = [&]() -> const RecordingDebugGui::Element* {
        for (const auto& e : gui->Drawn())
            if (e.text == "X") return &e;
        return nullptr;
    }();
    ASSERT_NE(nullptr, firstX);
    // In this layout y grows downwards, so an "X" whose top lies below the bottom of capo_01's row
    // belongs to a later row.
    EXPECT_GT(firstX->rect.y, gui->Find("[capo_01]")->rect.y + gui->Find("[capo_01]")->rect.height) << "no X on capo_01's row";
    // The second capo's energy button shows 0: pressing it gives the maximum at its level.
    ASSERT_NO_FATAL_FAILURE(Press("0"));
    EXPECT_EQ(DV::ServerMediation::FormulaService::GetCapoMaxEnergyAtLevel(capos[1]->Level), capos[1]->Energy);
    // Copied before the press, because the entry at index 1 is then another capo: from A, B, C,
    // removing B leaves C there. The served state therefore needs at least three capos.
    const std::string removed = *capos[1]->CapoID;
    ASSERT_NO_FATAL_FAILURE(Press("X"));
    EXPECT_EQ(count - 1, static_cast<int>(capos.size()));
    EXPECT_EQ(*capos[1]->CapoID == removed, false);
}

// The cheats service's commands: one level more for a capo through the ordinary request, nothing for
// a capo index beyond the held capos, and roster purchases only for a loaded roster's entries.
TEST_F(DebugPaths, CheatsServiceCommands) {
    ASSERT_NO_FATAL_FAILURE(Start("dev", [](boost::json::object& state) {
        auto& capos = state["capos"].as_array();
        // Keeps the capos at indexes 0 and 1, which makes index 2, used below, the first one
        // beyond them. The served state must hold at least two for begin() + 2 to be valid.
        capos.erase(capos.begin() + 2, capos.end());
    }));
    using DV::DevDebug::DeveloperCommands;
    server->ClearRequests();
    // Read before the command runs, since the server's answer may already have raised the live
    // level when the request is examined.
    const int level = (*State().CapoStates)[0]->Level;
    ASSERT_TRUE(DeveloperCommands::Run("SEND -> UPGRADE CAPO - 0"));
    ASSERT_TRUE(Run([&] { return server->RequestCount() > 0; }, "the upgrade request"));
    const auto upgrade = server->Requests().at(0);
    EXPECT_EQ("/dunvarro/v1/player/upgrade-capo", upgrade.path);
    EXPECT_NE(std::string::npos, upgrade.body.find("\"desiredLevel\":" + std::to_string(level + 1))) << upgrade.body;
    // Lets the answer and whatever follows it finish before the list is cleared; a late request
    // would otherwise be counted against the next command.
    player->RunFor(1.0, kFrame);
    server->ClearRequests();
    ASSERT_TRUE(DeveloperCommands::Run("SEND -> UPGRADE CAPO - 2"));
    // An absent request can only be judged after some time, so the game runs for a second before
    // the count is checked.
    player->RunFor(1.0, kFrame);
    EXPECT_EQ(0u, server->RequestCount()) << "two capos: nothing for the third";

    // Records what the service asks of a store. An empty size stands for a roster not yet loaded,
    // and GetShardRoster only counts its calls, so the test sets the size itself.
    struct Store final : DV::ServerMediation::IShardRosterStore {
        std::optional<size_t> size;
        std::vector<size_t> bought;
        int loads = 0;
        void GetShardRoster() override { ++loads; }
        std::optional<size_t> RosterSize() const override { return size; }
        void PurchaseShardFromRoster(size_t index) override { bought.push_back(index); }
    } store;
    DV::ServerMediation::CheatsMediationService::SetStore(&store);
    // Run returns true here although nothing is bought, so its result must not be read as a
    // completed purchase; the recorded indexes show that.
    EXPECT_TRUE(DeveloperCommands::Run("SEND -> PURCHASE SHARD ROSTER [0]"));
    EXPECT_TRUE(store.bought.empty()) << "no roster loaded yet";
    EXPECT_TRUE(DeveloperCommands::Run("SEND -> SHARD ROSTER"));
    EXPECT_EQ(1, store.loads);
    // A roster of 5 has indexes 0 to 4, so [5] is one past its end and is ignored. With 6 entries
    // the same index is the last valid one and is bought.
    store.size = 5;
    DeveloperCommands::Run("SEND -> PURCHASE SHARD ROSTER [5]");
    EXPECT_TRUE(store.bought.empty());
    store.size = 6;
    DeveloperCommands::Run("SEND -> PURCHASE SHARD ROSTER [5]");
    EXPECT_EQ(std::vector<size_t>{5}, store.bought);
    // The store is a local object, so the service must let go of it before the test returns. The
    // checks since SetStore are EXPECT and not ASSERT, so a failure among them still reaches this
    // line.
    DV::ServerMediation::CheatsMediationService::SetStore(nullptr);
}

// Fast travel to a later board: the copy is written as the board before it finished, the next board
// asked for, and the game reset onto it.
TEST_F(DebugPaths, FastTravelToALaterBoard) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Open("PROG"));
    EXPECT_TRUE(gui->Shows("BOARD PROGRESSION EDITOR"));
    EXPECT_TRUE(gui->Shows("NO EVENTS ATM")) << "the stand-in runs no event here";
    EXPECT_TRUE(gui->Shows("DELETE BUNDLE PREFS"));
    server->ClearRequests();
    gui->Press("board_02");
    // The board id alone is not enough: the write has to be over and the new board loaded as well.
    // IsAlive comes first because the BoardReset instance may be gone during the reset.
    ASSERT_TRUE(Run([&] { return State().CurrentBoardID == "board_02" && !Tab("PROG")->IsUpdatingServer() &&
                                 DV::Pipeline::BoardReset::IsAlive() && !DV::Pipeline::BoardReset::Instance()->busyLoading; },
                    "board_02", 120.0));
    const auto requests = server->Requests();
    // Guards the two indexed reads below. Their order is the point: the old board is stored as
    // finished, with its boss killed, before the next one is asked for.
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ("PUT", requests[0].method);
    boost::json::value body;
    ASSERT_TRUE(Engine::Json::ParseText(requests[0].body, body));
    EXPECT_EQ("board_01", body.at("boardId").as_string());
    EXPECT_EQ("killed", body.at("bossStatus").as_string());
    EXPECT_EQ("/dunvarro/v1/player/next-board", requests[1].path);
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Leaving Board id:board_01 with BusinessCount: "));
    EXPECT_EQ("board_02", Tab("PROG")->Copy().boardId) << "a fresh copy after the reset";
}

// PROG's event zone buys the running event's premium pass through the store, after which the zone says
// so; its bundle zone clears the active bundles.
TEST_F(DebugPaths, ProgressionBuysTheEventPassAndClearsBundles) {
    // Set before Start, which runs it. The event began 30 minutes ago and lasts 600, so 570
    // minutes remain and it cannot end during the test.
    beforeGame = [this] {
        std::string error;
        ASSERT_TRUE(server->StartEvent({{"id", "ev_debug"}, {"template", "event_noir"}, {"theme", "raid_scoring_1"},
                                        {"startsInMinutes", -30}, {"lastsMinutes", 600}},
                                       &error))
            << error;
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    // The list is absent until the events have loaded and may then be empty, so both are ruled out
    // before the tab opens and front() is used.
    ASSERT_TRUE(Run([] { return DV::ServerMediation::EventService::IsAlive() && DV::ServerMediation::EventService::Instance()->EventStateList &&
                                !DV::ServerMediation::EventService::Instance()->EventStateList->empty(); },
                    "the event's state"));
    ASSERT_NO_FATAL_FAILURE(Open("PROG"));
    ASSERT_NO_FATAL_FAILURE(Press("PURCHASE PREMIUM"));
    // The text stops at the common prefix, so the check does not depend on the rest of the item's
    // name.
    EXPECT_TRUE(logs.Sink().ContainsSubstring("CHEATS: Trying to purchase the item com.dunvarro.store.eventpass_"));
    // The purchase runs over many frames, so its log entry is awaited first, then the redrawn
    // zone, and only then is the event's state read.
    ASSERT_TRUE(Run([&] { return logs.Sink().ContainsSubstring("EVENT: Premium Purchase Complete!"); }, "the pass purchase", 60.0));
    ASSERT_TRUE(Run([&] { return gui->Shows("EVENT IS PREMIUM!"); }, "the zone showing the pass"));
    EXPECT_TRUE(DV::ServerMediation::EventService::Instance()->EventStateList->front()->premium);

    auto* bundles = DV::ServerMediation::BundleService::Instance();
    // Puts in one active bundle so that the button has something to clear.
    bundles->bundleState.activeBundles = std::vector<DV::ServerMediation::BundleData>{DV::ServerMediation::BundleData{}};
    ASSERT_NO_FATAL_FAILURE(Press("DELETE BUNDLE PREFS"));
    // Both an absent list and an empty one count as cleared.
    EXPECT_FALSE(bundles->GetAllActiveBundles().has_value() && !bundles->GetAllActiveBundles()->empty());
}

// Fast travel to the first board: the state is deleted and created afresh through the tutorial's end.
TEST_F(DebugPaths, FastTravelToTheFirstBoard) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Open("PROG"));
    server->ClearRequests();
    gui->Press("board_01");
    ASSERT_TRUE(Run([&] { return State().CurrentBoardID == "board_01" && !Tab("PROG")->IsUpdatingServer(); }, "board_01", 120.0));
    const auto requests = server->Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ("DELETE", requests[0].method);
    EXPECT_EQ("/dunvarro/v1/admin/player/game-state/" + *State().UserID, requests[0].path);
    // Reads the server's own record: after the DELETE alone it would hold no state, so a value
    // here means that one was created again.
    EXPECT_TRUE(server->Player().Get().gameState.has_value()) << "a state is created again";
    EXPECT_EQ("board_01", server->Player().Get().gameState->at("boardId").as_string());
}

// P SYS counts the scene's particle systems and its camera buttons appear once cameras were fetched.
TEST_F(DebugPaths, ParticlesToolShowsCountsAndCameras) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Open("P SYS"));
    EXPECT_TRUE(gui->Shows("PARTICLES TOOL"));
    const size_t systems = Engine::Object::FindObjectsOfType<Engine::ParticleSystem>(true).size();
    bool counted = false;
    // The " |" after the number is part of the match, since without it a count of 1 would also
    // accept a label showing 12.
    for (const auto& e : gui->Drawn()) counted = counted || e.text.starts_with("PS in Scene: " + std::to_string(systems) + " |");
    EXPECT_TRUE(counted);
    EXPECT_TRUE(gui->Shows("Fetch cameras"));
    EXPECT_FALSE(gui->Shows("Turn off all cameras but main"));
    ASSERT_NO_FATAL_FAILURE(Press("Fetch cameras"));
    ASSERT_TRUE(gui->Shows("Turn off all cameras but main"));
    // Taken before the cameras are turned off, as the number that "Return camera status" has to
    // bring back.
    const auto cameras = Engine::Camera::allCameras();
    ASSERT_NO_FATAL_FAILURE(Press("Turn off all cameras but main"));
    int enabled = 0;
    for (auto* camera : Engine::Object::FindObjectsOfType<Engine::Camera>(true)) enabled += camera->IsEnabled();
    EXPECT_LE(enabled, 1);
    ASSERT_NO_FATAL_FAILURE(Press("Return camera status"));
    EXPECT_EQ(cameras.size(), Engine::Camera::allCameras().size());
    // Pressed twice on purpose: a repeat must still end in the same kind of message.
    ASSERT_NO_FATAL_FAILURE(Press("Desactive running"));
    ASSERT_NO_FATAL_FAILURE(Press("Desactive running"));
    const auto* tool = dynamic_cast<DV::DevDebug::DebugView_ParticlesTool*>(DV::DebugWiring::Controller()->FindView("P SYS"));
    const std::string message = tool->Message();
    EXPECT_TRUE(message.ends_with("systems desactivated")) << message;
    ASSERT_NO_FATAL_FAILURE(Press("Active running"));
    EXPECT_TRUE(tool->Message().ends_with("systems activated"));
}

// MAIN "+1000" soft currency, then "OVERWRITE GAME STATE": the PUT with the copy, "UPDATING SERVER..."
// while it is under way, the reload, the state-changed event and the HUD's new wallet; the game's UI
// is off while the row is open.
TEST_F(DebugPaths, MainEditsTheWalletAndTheGameShowsIt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(gui->Shows(">>>"));
    EXPECT_FALSE(gui->Shows("MAIN")) << "the row opens with the toggle";
    ASSERT_NO_FATAL_FAILURE(Press(">>>"));
    EXPECT_TRUE(gui->Shows("MAIN"));
    EXPECT_EQ(nullptr, Engine::EventSystem::current()) << "the game's UI is off while the row is open";
    ASSERT_NO_FATAL_FAILURE(Press("MAIN"));
    EXPECT_TRUE(gui->Shows("OVERALL EDITOR"));
    ASSERT_NO_FATAL_FAILURE(Press("PUT"));
    const int before = State().CurrencyState->SoftCurrency;
    const std::string hudBefore = HudSoftCurrency();
    ASSERT_TRUE(gui->Shows("[SOFT CURRENCY]: " + std::to_string(before)));
    ASSERT_NO_FATAL_FAILURE(Press("+1000"));
    const int edited = Tab("MAIN")->Copy().currencies->SoftCurrency;
    const auto board = DV::ServerMediation::ConfigMediationService::Instance()->GetBoardConfig(*State().CurrentBoardID);
    ASSERT_NE(nullptr, board);
    // The edit stops at the board's cap: with a cap of 5000, 1000 becomes 2000, while 4500 becomes
    // 5000.
    EXPECT_EQ(std::clamp(before + 1000, 0, board->MaxSC), edited);
    EXPECT_EQ(before, State().CurrencyState->SoftCurrency) << "the live state is untouched until the write";
    EXPECT_TRUE(gui->Shows("[SOFT CURRENCY]: " + std::to_string(edited)));

    int changed = 0;
    GameStateService::Instance()->Container()->OnGameStateChanged.Add([&changed] { ++changed; });
    server->ClearRequests();
    // Armed directly, because Press would run its frames unobserved and the "UPDATING SERVER..."
    // text could come and go in them.
    gui->Press("OVERWRITE GAME STATE");
    // Once set it stays set, since the text is gone again by the time the wait ends.
    bool sawUpdating = false;
    ASSERT_TRUE(Run([&] {
        sawUpdating = sawUpdating || gui->Shows("UPDATING SERVER...");
        return State().CurrencyState->SoftCurrency == edited && changed > 0;
    }, "the reloaded wallet"));
    EXPECT_TRUE(sawUpdating);
    const auto requests = server->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ("PUT", requests[0].method);
    EXPECT_EQ("/dunvarro/v1/admin/player/game-state/" + *State().UserID, requests[0].path);
    EXPECT_EQ(kKey, requests[0].Header("x-tolmarine-service-account-key"));
    EXPECT_NE(std::string::npos, requests[0].body.find(R"("lastCombatResult":)" + std::to_string(static_cast<int>(State().LastCombatResult))));
    // An absent boost has to be left out of the body altogether, unlike other absent parts, which
    // are sent as null.
    EXPECT_EQ(std::string::npos, requests[0].body.find("\"nextCombatBoost\":null"));
    EXPECT_EQ("GET", requests.at(1).method) << "then the state is loaded again";
    EXPECT_EQ(edited, server->Player().Get().gameState->at("currencies").at("sc").as_int64());
    player->RunFor(1.0, kFrame);
    // The two texts can differ only if the wallet started below the board's cap; at the cap
    // "+1000" would change nothing.
    EXPECT_NE(hudBefore, HudSoftCurrency()) << "the HUD shows the new wallet";

    ASSERT_NO_FATAL_FAILURE(Press(">>>"));
    EXPECT_FALSE(gui->Shows("OVERALL EDITOR"));
    EXPECT_NE(nullptr, Engine::EventSystem::current()) << "the game's UI is back once the row is closed";
    // Done last, so that the entries logged during the write are searched for the key too.
    for (const auto& entry : logs.Sink().Entries()) EXPECT_EQ(std::string::npos, entry.message.find(kKey)) << entry.message;
}

// A refused write ends with the error dialog: no screen stuck on "UPDATING SERVER...", the copy kept.
TEST_F(DebugPaths, ARefusedWriteShowsTheErrorAndKeepsTheCopy) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Replaces the key after Start has installed the right one. It has the same 30 characters in
    // length, so only its value is wrong.
    Engine::Settings::Override(std::string(DV::DevDebug::ServiceKeyContainer::SETTING_ServiceKeyDev), "WrongWrongWrongWrongWrongWrong");
    ASSERT_NO_FATAL_FAILURE(Press(">>>"));
    ASSERT_NO_FATAL_FAILURE(Press("MAIN"));
    ASSERT_NO_FATAL_FAILURE(Press("PUT"));
    ASSERT_NO_FATAL_FAILURE(Press("+100", 1));  // hard currency
    const int edited = Tab("MAIN")->Copy().currencies->HardCurrency;
    // Both amounts are noted before the write is refused. Afterwards the copy must still hold the
    // edited one and the live state the old one.
    const int live = State().CurrencyState->HardCurrency;
    gui->Press("OVERWRITE GAME STATE");
    ASSERT_TRUE(Run([] { return CustomMessageService::IsErrorOpen(); }, "the error dialog"));
    EXPECT_FALSE(Tab("MAIN")->IsUpdatingServer());
    // The drawn text is that of the last pass, so the overlay needs new frames before its absence
    // means anything.
    player->RunFor(2 * kFrame, kFrame);
    EXPECT_FALSE(gui->Shows("UPDATING SERVER..."));
    EXPECT_EQ(edited, Tab("MAIN")->Copy().currencies->HardCurrency);
    EXPECT_EQ(live, State().CurrencyState->HardCurrency);
}

// Without a key the tab says so and sends nothing; in production nothing is drawn at all.
TEST_F(DebugPaths, WithoutAKeyOrInProductionNothingIsSent) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Engine::Settings::Override(std::string(DV::DevDebug::ServiceKeyContainer::SETTING_ServiceKeyDev), "");
    ASSERT_NO_FATAL_FAILURE(Press(">>>"));
    ASSERT_NO_FATAL_FAILURE(Press("MAIN"));
    EXPECT_TRUE(gui->Shows("Missing Service Key!"));
    // PUT is what the other tests press in MAIN before they edit, so without it those edits cannot
    // begin.
    EXPECT_FALSE(gui->Shows("PUT"));
}

// Start installs the same key as in the development runs, so the environment is what keeps the
// overlay empty here, not a missing key.
TEST_F(DebugPaths, AProductionRunDrawsAndSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(Start("prod"));
    EXPECT_TRUE(gui->Drawn().empty());
    // Armed directly, because the helper would fail the test for a caption that was not drawn, and
    // that is the expected result here.
    gui->Press(">>>");
    player->RunFor(1.0, kFrame);
    EXPECT_TRUE(gui->Drawn().empty());
    EXPECT_FALSE(DV::DebugWiring::Controller()->GetGameObject()->ActiveSelf());
    // The game still sends its ordinary requests in production, so only paths under the admin
    // prefix are ruled out.
    for (const auto& request : server->Requests()) EXPECT_FALSE(request.path.starts_with("/dunvarro/v1/admin/")) << request.path;
}

}  // namespace
