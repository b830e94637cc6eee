// The specific routines: every routine against the owner's operation it calls (recording owners), the
// routines that change nothing, the temporary capos added to and removed from the player's capos, the
// two drag hints through the highlight pointer, the input blocker released after the routine, and the
// routines reaching the running client's owners through the tutorial's wiring.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/json/Json.h"
#include "src/battle/capos/CapoCollection.h"
#include "src/tutorial/interpreter/Step_Executor.h"
#include "src/tutorial/steps/StepFile.h"
#include "src/tutorial/wiring/RoutineOwners.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/popups/PopUpController.h"
#include "src/ui/rewards/ObtainRewardsController.h"

using namespace DV::Steps;

namespace {

// One ordered log that the battle, highlight and shell recorders and the plain hooks all write to,
// so a test sees the order of calls across owners as well as the calls themselves.
struct Calls {
    std::vector<std::string> list;
    void Add(std::string call) { list.push_back(std::move(call)); }
    // Joins the calls into one line, with a comma before each call but the first: two calls give
    // "PresentUI, Unprotect", and an empty log gives an empty text, which is how the table of
    // cases says that a routine called no owner.
    std::string Joined() const {
        std::string text;
        for (const auto& c : list) text += (text.empty() ? "" : ", ") + c;
        return text;
    }
};

// Spells the flag as a word, since std::to_string would turn a bool into 1 or 0 and the expected
// texts read like "RetireEpicHC(true)".
std::string B(bool v) { return v ? "true" : "false"; }

// The operations that change the battle are logged. The three lookups (icon, slot position, icon
// bottom) answer without logging, so the log of a drag hint holds the highlight's calls alone.
struct RecordingBattle : ITutorialBattle {
    Calls& c;
    Engine::Component* icon = nullptr;
    explicit RecordingBattle(Calls& calls) : c(calls) {}
    void HideBtnCloseBattle() override { c.Add("HideBtnCloseBattle"); }
    void SetMinAttackers(int n) override { c.Add("SetMinAttackers(" + std::to_string(n) + ")"); }
    // The flag is folded into the logged name: CapoDragLock(false) appears as "CapoDragUnlock".
    // The replace lock below works the same way.
    void CapoDragLock(bool l) override { c.Add(l ? "CapoDragLock" : "CapoDragUnlock"); }
    void CapoReplaceLock(bool l) override { c.Add(l ? "CapoReplaceLock" : "CapoReplaceUnlock"); }
    // The two vectors run in parallel, with the cell at index i belonging to the id at index i,
    // and the loop is bounded by ids alone, so cells must be at least as long. capo_04 on (1, 1)
    // and capo_07 on (2, 0) give "SpawnInstantCapos(capo_04@1,1 capo_07@2,0)".
    void SpawnInstantCapos(const std::vector<std::string>& ids, const std::vector<Engine::Vector2Int>& cells) override {
        std::string text = "SpawnInstantCapos(";
        for (size_t i = 0; i < ids.size(); ++i)
            text += (i ? " " : "") + ids[i] + "@" + std::to_string(cells[i].x) + "," + std::to_string(cells[i].y);
        c.Add(text + ")");
    }
    void AllowClickCapo2d(bool a) override { c.Add("AllowClickCapo2d(" + B(a) + ")"); }
    // Answers the same icon for whatever id is asked. It is null until a test sets it, and null
    // stands for a capo that has no icon in the strip.
    Engine::Component* GetCapo2d(const std::string&) override { return icon; }
    // Requirement 1 alone has a slot, so a routine asking for another number gets no position. The
    // depth of 9 is there to be seen: the drag hint's end is expected at (300, 400, 0), so a depth
    // passed on unchanged would fail the test.
    std::optional<glm::vec3> GetSlotPosition(int requirement) override {
        return requirement == 1 ? std::optional<glm::vec3>(glm::vec3(300, 400, 9)) : std::nullopt;
    }
    std::optional<glm::vec3> GetBottom(const std::string&) override { return glm::vec3(50, 60, 0); }
};

// Keeps the arguments of the latest SetDestinationData and FocusTarget for the tests to read; a
// second hint overwrites those of the first.
struct RecordingHighlight : ITutorialHighlight {
    Calls& c;
    explicit RecordingHighlight(Calls& calls) : c(calls) {}
    glm::vec3 start{}, end{};
    Engine::Component* target = nullptr;
    IndicatorMode mode = IndicatorMode::hidden;
    // The starting values of timer, dimmer and pingPong all differ from what the drag hints are
    // expected to pass (2.5 or 0 seconds, false, false), so those checks cannot pass unless
    // FocusTarget was really called.
    float timer = -1;
    bool dimmer = true, pingPong = true;
    // Focus and FocusTimed report success but log nothing. A drag hint sent through them instead
    // of FocusTarget would show up as a call missing from the log.
    bool Focus(UIElement, IndicatorMode, bool, bool, bool) override { return true; }
    bool FocusTimed(UIElement, IndicatorMode, float, bool, bool) override { return true; }
    void Defocus() override {}
    // Follows target, which Defocus leaves alone, so once something has been focused this stays
    // true until a test sets target back to null.
    bool InProgress() const override { return target != nullptr; }
    bool elementClicked() const override { return false; }
    void SetDestinationData(glm::vec3 s, glm::vec3 e) override { start = s; end = e; c.Add("SetDestinationData"); }
    bool FocusTarget(Engine::Component* t, IndicatorMode m, float seconds, bool d, bool p) override {
        target = t; mode = m; timer = seconds; dimmer = d; pingPong = p;
        c.Add("FocusTarget");
        return true;
    }
};

// A shell at rest: no curtain, nothing protected and a game time fixed at 0, so a routine that
// waited for time to pass would not finish. Protect and Unprotect are logged because their place
// after the routine's own call is under test.
struct RecordingShell : ITutorialShell {
    Calls& c;
    explicit RecordingShell(Calls& calls) : c(calls) {}
    bool CurtainInProgress() const override { return false; }
    bool CurtainFull() const override { return false; }
    void Protect() override { c.Add("Protect"); }
    void Unprotect() override { c.Add("Unprotect"); }
    bool IsProtecting() const override { return false; }
    void EnableGestures() override {}
    void DisableGestures() override {}
    double GameTime() const override { return 0; }
};

// Builds one entry of the temporary capos' configuration. The level goes on into the player's
// state and the position becomes the cell for SpawnInstantCapos; energy and shards are not given
// here because the routine sets them itself.
DV::Model::Ref<DV::Model::CombatBotInfo> Temporary(const char* id, int level, int x, int y) {
    auto capo = std::make_shared<DV::Model::CombatBotInfo>();
    capo->CapoId = id;
    capo->Level = level;
    capo->Position = std::make_shared<DV::Model::CombatPosition>(x, y);
    return capo;
}

// Fills every neighbour the executor is given with a recorder, so that a test runs a sub-step from
// its JSON and then compares the log. Tests may change the hooks, the card or the lists after
// construction, and the next routine has to see the change.
class SpecificRoutines : public ::testing::Test {
protected:
    SpecificRoutines() {
        // A reference, so the assignments land in the neighbours handed to the executor. The
        // executor member is already built when this body runs, so it has to look the hooks up
        // when a routine executes.
        SpecificRoutineHooks& h = n.routines;
        // The four makers differ in the argument the hook takes. The inner lambda copies name,
        // because the maker's own parameter is gone by the time the hook is called.
        const auto Rec = [this](std::string name) { return [this, name] { calls.Add(name); }; };
        const auto RecBool = [this](std::string name) { return [this, name](bool v) { calls.Add(name + "(" + B(v) + ")"); }; };
        const auto RecInt = [this](std::string name) { return [this, name](int v) { calls.Add(name + "(" + std::to_string(v) + ")"); }; };
        const auto RecText = [this](std::string name) { return [this, name](const std::string& v) { calls.Add(name + "(" + v + ")"); }; };
        h.NextRefreshActivateVFXEpicCoins = Rec("NextRefreshActivateVFXEpicCoins");
        h.NextRefreshActivateVFXEpicDiamonds = Rec("NextRefreshActivateVFXEpicDiamonds");
        h.Refresh = Rec("Refresh");
        h.IgnoreNextRefresh = Rec("IgnoreNextRefresh");
        h.RetireEpicSC = Rec("RetireEpicSC");
        h.RetireEpicHC = RecBool("RetireEpicHC");
        h.PresentUI = Rec("PresentUI");
        h.EndPresentation = Rec("EndPresentation");
        h.HideTimer = Rec("HideTimer");
        h.HideHousing = RecInt("HideHousing");
        h.EpicPresentHousing = RecInt("EpicPresentHousing");
        h.OpenUpgradePanelForHousing = [this](int id, bool close) {
            calls.Add("OpenUpgradePanelForHousing(" + std::to_string(id) + "," + B(close) + ")");
        };
        h.NextOpenPanlesDontShowCloseBtns = Rec("NextOpenPanlesDontShowCloseBtns");
        h.WorldPopupHousingCanBeClosed = RecBool("WorldPopupHousingCanBeClosed");
        // The logged text is not always the hook's name: this one logs "PresentSpecific",
        // CloseAllWorldPopUps logs "CloseAll", SkipDialogQueue logs "SkipQueue" and
        // SetDeckClickable logs "Flag_DeckClickable". Expected texts must use the logged form.
        h.PresentCurrentTile = Rec("PresentSpecific");
        h.CloseAllWorldPopUps = Rec("CloseAll");
        h.SetInteraction_BossFight = RecBool("SetInteraction_BossFight");
        h.ShowSpecificCapoUnlock = RecText("ShowSpecificCapoUnlock");
        h.NextCheckCapoManually = Rec("NextCheckCapoManually");
        h.CapoUnlockNeedPause = RecBool("needPause");
        h.ShowClosePanel = RecBool("ShowClosePanel");
        h.ManualRefresh = Rec("ManualRefresh");
        h.CapoCollectionAllowInteraction = RecBool("AllowInteraction");
        h.CapoCollectionAllowScrolling = RecBool("AllowScrolling");
        h.EnableDisableByPass = Rec("EnableDisableByPass");
        h.SkipGuardiansInNextBattle = Rec("SkipGuardiansInNextBattle");
        h.ShowCombatView_NotValidations = Rec("ShowCombatView_NotValidations");
        h.SetInteractionPopUpDefeat = RecBool("SetInteractionPopUpDefeat");
        h.SetPopUpRaidedInteractions = RecBool("SetPopUpRaidedInteractions");
        h.pauseGoToRaid = RecBool("pauseGoToRaid");
        h.ShowBlackDimmer = RecBool("ShowBlackDimmer");
        h.SkipDialogQueue = Rec("SkipQueue");
        h.LockCloseCardsCarousell = Rec("LockCloseCardsCarousell");
        h.ForceTimeUpdateLayout = Rec("ForceTimeUpdateLayout");
        // Reads the member at call time, so a test can set card after the fixture is built.
        h.GetActionCard = [this] { return card; };
        // Asked for the initial pointer it gives (10, 20), otherwise (10, 220). The two differ in
        // y alone, so a drag with its ends swapped is noticed.
        h.GetCardPointer = [](bool initial) { return std::optional<glm::vec3>(initial ? glm::vec3(10, 20, 0) : glm::vec3(10, 220, 0)); };
        h.SetInteraction_ReclaimCard = RecBool("SetInteraction_ReclaimCard");
        h.CommandBuyBriefcase = RecText("CommandBuyBriefcase");
        h.SkipQueueRewardShard = Rec("SkipQueueRewardShard");
        h.CanOpenSecondPopup = Rec("CanOpenSecondPopup");
        // Hands out a pointer to the optional list itself, since the routines must add to it,
        // remove from it and create it when absent. The temporary capos below are returned by
        // value and are just read.
        h.PlayerCapos = [this] { return &capos; };
        h.TemporaryCapos = [this] { return temporary; };
        h.SetDeckClickable = RecBool("Flag_DeckClickable");
        n.battle = &battle;
        n.highlight = &highlight;
        n.shell = &shell;
        // The list is optional and starts absent; emplace makes it present and empty before the
        // two entries go in.
        temporary.emplace();
        temporary->push_back(Temporary("capo_04", 3, 1, 1));
        temporary->push_back(Temporary("capo_07", 1, 2, 0));
    }

    // Reads a sub-step through the same reader as the step files. A refused sub-step is reported
    // here and comes back null, so the caller has to check before using it; text that is not JSON
    // at all makes the parser throw.
    std::shared_ptr<const SubStep> Read(const std::string& json) {
        std::string error;
        auto step = ReadSubStep(boost::json::parse(json), &error);
        EXPECT_TRUE(step) << error << " in " << json;
        return step;
    }
    // Runs one routine; its executor must be done at once without a fault.
    void Run(const std::string& fields) {
        // The fields are spliced in after a comma, so they must be bare "key": value pairs without
        // braces, and at least one of them.
        auto step = Read(R"({"kind": "SpecificRoutines", "name": "r", )" + fields + "}");
        // A failed ASSERT leaves this helper, not the test that called it, so in a loop over many
        // routines the remaining ones still run.
        ASSERT_TRUE(step);
        executor.Execute(*step);
        EXPECT_TRUE(executor.Fault.empty()) << executor.Fault;
        // Checked without advancing the player in between, so the routine has to do all its work
        // inside Execute.
        EXPECT_TRUE(executor.Done()) << "done at its first check: " << fields;
        // The executor was given the step by reference; holding it here keeps it alive after this
        // function returns, while later routines run on the same executor.
        held.push_back(step);
    }

    // Members are built in this order and destroyed in reverse, so the player exists before the
    // host and the executor and goes after them. The recorders likewise come after the log they
    // refer to, and the executor after n and host.
    Engine::Player player{Engine::ClockMode::Manual};
    Calls calls;
    RecordingBattle battle{calls};
    RecordingHighlight highlight{calls};
    RecordingShell shell{calls};
    InterpreterNeighbours n;
    Engine::RoutineOwner host;
    Executor_SpecificRoutines executor{n, host};
    // Absent at first, unlike the temporary list, which the constructor fills; a test that needs
    // capos of the player's own makes the list itself.
    DV::Model::RefList<DV::Model::CapoState> capos;
    DV::Model::RefList<DV::Model::CombatBotInfo> temporary;
    Engine::Component* card = nullptr;
    std::vector<std::shared_ptr<const SubStep>> held;
};

// Each routine that makes a change calls its owner's operation, with the sub-step's field.
TEST_F(SpecificRoutines, EachRoutineCallsItsOwner) {
    struct Case { const char* fields; const char* expected; };
    // Some rows pin more than a name. The number 1 must act as "RefreshCurrenciesEpic" does, a
    // missing allowInteraction counts as false, PresentAHousing calls two owners in a fixed order,
    // and the last row expects a routine that is accepted but calls nothing.
    const Case cases[] = {
        {R"("routine": "RefreshCurrenciesEpic")", "NextRefreshActivateVFXEpicCoins, Refresh"},
        {R"("routine": 1)", "NextRefreshActivateVFXEpicCoins, Refresh"},
        {R"("routine": "PresentDice")", "PresentUI"},
        {R"("routine": "EndPresentDice")", "EndPresentation"},
        {R"("routine": "HideAHousing", "housingId": 2)", "HideHousing(2)"},
        {R"("routine": "PresentAHousing", "housingId": 3)", "EpicPresentHousing(3), PresentSpecific"},
        {R"("routine": "ShowHousingUpgradePanel", "housingId": 1)", "OpenUpgradePanelForHousing(1,false)"},
        {R"("routine": "RefreshCurrencyHcEpic")", "NextRefreshActivateVFXEpicDiamonds, Refresh"},
        {R"("routine": "IgnoreNextRefresh")", "IgnoreNextRefresh"},
        {R"("routine": "NextOpenHousingPanelAvoidClose")", "NextOpenPanlesDontShowCloseBtns"},
        {R"("routine": "FadeOutEpicSC")", "RetireEpicSC"},
        {R"("routine": "FadeOutEpicHC")", "RetireEpicHC(true)"},
        {R"("routine": "BlockCloseBattle")", "HideBtnCloseBattle"},
        {R"("routine": "HideBtnCloseBattle")", "HideBtnCloseBattle"},
        {R"("routine": "ShowSpecificCapoUnlock", "capoId": "capo_09")", "ShowSpecificCapoUnlock(capo_09)"},
        {R"("routine": "HideCloseCapoManagment")", "ShowClosePanel(false)"},
        {R"("routine": "NextCheckCapoUnlockManually")", "NextCheckCapoManually"},
        {R"("routine": "CapoCollectionInteraction", "allowInteraction": true)", "AllowInteraction(true)"},
        {R"("routine": "CapoCollectionInteraction")", "AllowInteraction(false)"},
        {R"("routine": "BlockScrollRosterCollection")", "AllowScrolling(false)"},
        {R"("routine": "InteractionPopUpDefeatBattle", "allowInteraction": true)", "SetInteractionPopUpDefeat(true)"},
        {R"("routine": "InteractionPopUpRaided", "allowInteraction": false)", "SetPopUpRaidedInteractions(false)"},
        {R"("routine": "PauseBeforeRaid", "needPause": true)", "pauseGoToRaid(true)"},
        {R"("routine": "PauseBeforeUnlockCapo", "needPause": true)", "needPause(true)"},
        {R"("routine": "GoToCombat")", "ShowCombatView_NotValidations"},
        {R"("routine": "ShowDimmerBlack", "display": true)", "ShowBlackDimmer(true)"},
        {R"("routine": "SkipGuardiansNextBattle")", "SkipGuardiansInNextBattle"},
        {R"("routine": "HideDiceTimer")", "HideTimer"},
        {R"("routine": "LockCloseCardCarrousell")", "LockCloseCardsCarousell"},
        {R"("routine": "EnableDisableByPassCapoCollection")", "EnableDisableByPass"},
        {R"("routine": "ShowCloseBtnCapoManagment")", "ShowClosePanel(true)"},
        {R"("routine": "PurchaseChest")", "CommandBuyBriefcase(ftue_chest)"},
        {R"("routine": "SkipQueueForPopupRewardShard")", "SkipQueueRewardShard"},
        {R"("routine": "CanOpenSecondPopup")", "CanOpenSecondPopup"},
        {R"("routine": "RefreshCapoManagment")", "ManualRefresh"},
        {R"("routine": "CloaseAllWorldPopUp")", "CloseAll"},
        {R"("routine": "V2_DeckClickableFALSE")", "Flag_DeckClickable(false)"},
        {R"("routine": "V2_DeckClickableTRUE")", "Flag_DeckClickable(true)"},
        {R"("routine": "WorldPopupHousingCanBeClosedTRUE")", "WorldPopupHousingCanBeClosed(true)"},
        {R"("routine": "WorldPopupHousingCanBeClosedFALSE")", "WorldPopupHousingCanBeClosed(false)"},
        {R"("routine": "CaposToStart", "caposToStartBattle": 2)", "SetMinAttackers(2)"},
        {R"("routine": "BattleFormation_AllowCapo2dClick", "allowClickCapos2d": true)", "AllowClickCapo2d(true)"},
        {R"("routine": "EnableDragDuringFormation")", "CapoDragUnlock"},
        {R"("routine": "DisableDragDuringFormation")", "CapoDragLock"},
        {R"("routine": "SpawnTempCapos")", "SpawnInstantCapos(capo_04@1,1 capo_07@2,0)"},
        {R"("routine": "ForceTimeHorizontalLayoutMiniatures")", "ForceTimeUpdateLayout"},
        {R"("routine": "EnableReplaceCapoFormation")", "CapoReplaceUnlock"},
        {R"("routine": "DisableReplaceCapoFormation")", "CapoReplaceLock"},
        {R"("routine": "SkipDialogQueue")", "SkipQueue"},
        {R"("routine": "InteractionBossUIBtn", "allowInteraction": true)", "SetInteraction_BossFight(true)"},
        {R"("routine": "InteractionReclaimCard", "allowInteraction": false)", "SetInteraction_ReclaimCard(false)"},
        {R"("routine": "HighlightBusinessManagementIcon")", ""},
    };
    for (const Case& c : cases) {
        // All rows share one fixture, so without this each row would be compared with the calls of
        // the rows before it as well.
        calls.list.clear();
        Run(c.fields);
        EXPECT_EQ(c.expected, calls.Joined()) << c.fields;
    }
}

// The vocabulary that changes nothing: accepted, done at once, no owner called.
TEST_F(SpecificRoutines, TheNineteenNoOpsChangeNothing) {
    const char* noOps[] = {"RefreshCurrenciesNormal", "PresentHQParticle", "UpgradeHousingsAsEpic", "HideHousingUpgradeButtons",
                           "EndPresentHQ", "HighlightUpgradeButton", "HideCloseButtonOnNextBoardPanel",
                           "BlockCloseBusinessManagement", "AllowCloseBusinessManagement", "CloseBusinessManagment",
                           "CombatDisplayCloseButton", "BusinessRosterInteraction", "HighlightBusinessManagerElement",
                           "HighlightCollectionElement", "BlockScrollRosterBattle", "BlockScrollRosterBusinessManagment",
                           "HighlightBattleStrategyCapo", "AllowScrollRosterBusinessManagment", "InteractionPopUpObtainShards"};
    // Keeps the list in step with the count in the test's name. Run checks for each entry that it
    // raised no fault and was done at once.
    EXPECT_EQ(19u, std::size(noOps));
    for (const char* name : noOps) Run(std::string(R"("routine": ")") + name + "\"");
    EXPECT_TRUE(calls.list.empty()) << calls.Joined();
    EXPECT_EQ(nullptr, highlight.target);
}

// The numbers run from 1 to 87 with 14 gaps, and 87 - 14 = 73 names.
TEST(SpecificRoutineNames, SeventyThreeNumbersOneToEightySevenAndNothingElseReads) {
    const auto names = SpecificRoutineNames();
    EXPECT_EQ(73u, names.size());
    const int unused[] = {23, 24, 27, 28, 31, 32, 37, 38, 40, 41, 42, 45, 46, 50};
    for (const auto& r : names) {
        // A step file may give the routine by name or by number, and both forms must read back to
        // the same value.
        EXPECT_EQ(r.value, SpecificRoutineFrom(boost::json::value(r.name))) << r.name;
        EXPECT_EQ(r.value, SpecificRoutineFrom(boost::json::value(static_cast<int>(r.value)))) << r.name;
        // std::find returns the end when nothing matches, so equality here means that the
        // routine's number is not one of the gaps.
        EXPECT_EQ(std::end(unused), std::find(std::begin(unused), std::end(unused), static_cast<int>(r.value))) << r.name;
    }
    // Each value fails for its own reason: an unknown name, a number below the range, a gap, a
    // number above the range, the right letters in the wrong case, and a JSON type that is neither
    // text nor number.
    for (const char* json : {R"("AddCapos")", "0", "23", "88", R"("addcapostogs")", "true"})
        EXPECT_FALSE(SpecificRoutineFrom(boost::json::parse(json))) << json;
    std::string error;
    // The gap 50 must be refused by the whole sub-step reader too, with a message that says why.
    // The sub-step below leaves routine out, which shows that the field is required.
    EXPECT_FALSE(ReadSubStep(boost::json::parse(R"({"kind": "SpecificRoutines", "name": "r", "routine": 50})"), &error));
    EXPECT_NE(std::string::npos, error.find("names no specific routine")) << error;
    EXPECT_FALSE(ReadSubStep(boost::json::parse(R"({"kind": "SpecificRoutines", "name": "r"})"), &error));
}

// The temporary capos: appended in order with energy 4, no shards and no next-energy date, whatever
// their configuration; twice gives twice; a removal takes one entry per temporary capo per run.
TEST_F(SpecificRoutines, TemporaryCaposAreAddedAndRemovedOnePerRun) {
    capos.emplace();
    // The player's own capo has energy 1 and 5 shards, unlike the 4 and 0 of the temporary ones,
    // so a routine that wrote to the wrong entry would show.
    auto own = std::make_shared<DV::Model::CapoState>();
    own->CapoID = "capo_01";
    own->Energy = 1;
    own->Shards = 5;
    capos->push_back(own);
    // Writes a space after every id, the last included, which is why the expected texts end in a
    // space.
    const auto ids = [&] {
        std::string text;
        for (const auto& c : *capos) text += c->CapoID.value_or("?") + " ";
        return text;
    };
    Run(R"("routine": "AddCaposToGS")");
    ASSERT_EQ(3u, capos->size());
    EXPECT_EQ("capo_01 capo_04 capo_07 ", ids());
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(4, (*capos)[i]->Energy);
        EXPECT_EQ(0, (*capos)[i]->Shards);
        EXPECT_EQ(std::optional<std::string>(""), (*capos)[i]->NextEnergyAtStr);
    }
    // The level does come from the configuration: Temporary gave capo_04 level 3, while its energy
    // is set to 4 for every temporary capo.
    EXPECT_EQ(3, (*capos)[1]->Level);
    Run(R"("routine": "AddCaposToGS")");
    EXPECT_EQ("capo_01 capo_04 capo_07 capo_04 capo_07 ", ids());
    // Of five entries, one capo_04 and one capo_07 go, leaving three. A removal that took every
    // match would leave capo_01 alone.
    Run(R"("routine": "RemoveCaposFromGS")");
    EXPECT_EQ("capo_01 capo_04 capo_07 ", ids());
    // The first of these two runs takes the remaining pair; the second finds neither id and must
    // leave the list as it is.
    Run(R"("routine": "RemoveCaposFromGS")");
    Run(R"("routine": "RemoveCaposFromGS")");
    EXPECT_EQ("capo_01 ", ids()) << "nothing to remove is no fault";
    EXPECT_EQ(1, own->Energy);

    // Makes the list absent, not just empty, so the routine has to create it before appending its
    // two capos.
    capos.reset();
    Run(R"("routine": "AddCaposToGS")");
    ASSERT_TRUE(capos.has_value()) << "an absent list is made";
    EXPECT_EQ(2u, capos->size());
}

// The drag hints: from the capo icon's bottom to the slot of requirement 1 (depth 0), pointer at
// down_right, no dimmer, no back and forth, timed only with focusWithTimer; the card from pointer 1 to 0.
TEST_F(SpecificRoutines, DragHintsGoThroughTheHighlightPointer) {
    // Any component will do as the target, since the tests compare the pointer alone; the
    // transform is one that a new game object already has.
    Engine::Component* icon = Engine::GameObject::Create("icon")->GetTransform();
    battle.icon = icon;
    Run(R"("routine": "HighlightBattleRosterElement", "capoId": "capo_04", "focusWithTimer": true, "secondsToHighlight": 2.5)");
    EXPECT_EQ("SetDestinationData, FocusTarget", calls.Joined());
    EXPECT_EQ(glm::vec3(50, 60, 0), highlight.start);
    EXPECT_EQ(glm::vec3(300, 400, 0), highlight.end);
    EXPECT_EQ(icon, highlight.target);
    EXPECT_EQ(IndicatorMode::down_right, highlight.mode);
    EXPECT_FLOAT_EQ(2.5f, highlight.timer);
    EXPECT_FALSE(highlight.dimmer);
    EXPECT_FALSE(highlight.pingPong);
    // The same 2.5 seconds without the flag must reach the pointer as 0, so secondsToHighlight has
    // no effect by itself.
    Run(R"("routine": "HighlightBattleRosterElement", "capoId": "capo_04", "secondsToHighlight": 2.5)");
    EXPECT_FLOAT_EQ(0.0f, highlight.timer) << "without focusWithTimer the highlight stays";

    card = icon;
    // The two battle hints above have already logged four calls; clearing leaves just those of the
    // card.
    calls.list.clear();
    Run(R"("routine": "FocusCardCarousell")");
    EXPECT_EQ("SetDestinationData, FocusTarget", calls.Joined());
    EXPECT_EQ(glm::vec3(10, 20, 0), highlight.start);
    EXPECT_EQ(glm::vec3(10, 220, 0), highlight.end);
    EXPECT_EQ(IndicatorMode::down, highlight.mode);
    EXPECT_FLOAT_EQ(0.0f, highlight.timer);

    // No icon in the strip, or no card: an authoring fault named, nothing focused.
    battle.icon = nullptr;
    // The recorder keeps its last target, so it is reset here for the null check below to say
    // something about this routine.
    highlight.target = nullptr;
    // Run is not used because it expects an empty fault, and this sub-step has to leave one.
    auto step = Read(R"({"kind": "SpecificRoutines", "name": "r", "routine": "HighlightBattleRosterElement", "capoId": "x"})");
    executor.Execute(*step);
    EXPECT_NE(std::string::npos, executor.Fault.find("has no icon")) << executor.Fault;
    EXPECT_EQ(nullptr, highlight.target);
}

// With unprotectOnStart the blocker is released after the routine has run; protectOnComplete is unused.
TEST_F(SpecificRoutines, UnprotectOnStartReleasesAfterTheRoutine) {
    // Both flags are set at once: the log must show Unprotect after the routine's own call and no
    // Protect at all.
    Run(R"("routine": "PresentDice", "unprotectOnStart": true, "protectOnComplete": true)");
    EXPECT_EQ("PresentUI, Unprotect", calls.Joined());
}

// An owner this client does not have: the routine names it and the run stops (an authoring fault).
TEST_F(SpecificRoutines, AMissingOwnerIsAnAuthoringFault) {
    // Two ways for an owner to be absent: an empty hook, which PauseBeforeRaid needs, and a null
    // battle, which CaposToStart and SpawnTempCapos need. Both have to end in the same kind of
    // fault instead of a call through nothing.
    n.routines.pauseGoToRaid = nullptr;
    n.battle = nullptr;
    for (const char* routine : {"PauseBeforeRaid", "CaposToStart", "SpawnTempCapos"}) {
        auto step = Read(std::string(R"({"kind": "SpecificRoutines", "name": "r", "routine": ")") + routine + "\"}");
        executor.Execute(*step);
        EXPECT_NE(std::string::npos, executor.Fault.find("not part of this client")) << routine << ": " << executor.Fault;
    }
    EXPECT_TRUE(calls.list.empty());
}

// Through the client's wiring the routines reach the real owners.
TEST(SpecificRoutinesWiring, RoutinesReachTheClientsOwners) {
    Engine::Player player{Engine::ClockMode::Manual};
    // Starts as true so that the false checked at the end can only have come through the callback
    // given to the wiring.
    bool deck = true;
    InterpreterNeighbours n;
    n.routines = DV::TutorialWiring::RoutineOwners([&](bool v) { deck = v; });
    n.battle = DV::TutorialWiring::FormationBattle();
    Engine::RoutineOwner host;
    Executor_SpecificRoutines executor{n, host};
    std::vector<std::shared_ptr<const SubStep>> held;
    // Like the fixture's Run, but on the real owners and without the check that the executor is
    // done; the results are read from the controllers instead of a log.
    const auto Run = [&](const std::string& fields) {
        std::string error;
        auto step = ReadSubStep(boost::json::parse(R"({"kind": "SpecificRoutines", "name": "r", )" + fields + "}"), &error);
        ASSERT_TRUE(step) << error;
        executor.Execute(*step);
        EXPECT_TRUE(executor.Fault.empty()) << executor.Fault;
        held.push_back(step);
    };
    auto* menu = DV::ViewController::MenuController::Instance();
    // The routine flips the flag and does not set a fixed value, so the old value is kept and its
    // opposite expected, whatever the controller started with.
    const bool bypass = menu->caposByPass;
    Run(R"("routine": "EnableDisableByPassCapoCollection")");
    EXPECT_EQ(!bypass, menu->caposByPass);
    auto* unlock = DV::ViewController::CapoUnlockController::Instance();
    Run(R"("routine": "NextCheckCapoUnlockManually")");
    EXPECT_TRUE(unlock->nextCheckManually);
    Run(R"("routine": "PauseBeforeUnlockCapo", "needPause": true)");
    EXPECT_TRUE(unlock->NeedPause());
    auto* collection = DV::Capos::CapoCollectionController::Instance();
    Run(R"("routine": "CapoCollectionInteraction", "allowInteraction": false)");
    EXPECT_FALSE(collection->allowInteraction);
    Run(R"("routine": "V2_DeckClickableFALSE")");
    EXPECT_FALSE(deck);
}

}  // namespace
