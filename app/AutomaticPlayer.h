#pragma once
// The automatic player of a headless or demonstration run. It plays the start-up the way a person
// would, through the screen: on the sign-in screen it presses the guest button (again when a failed
// sign-in brings the screen back, at most `retryLimit` + 1 times), on the terms pop-up the continue
// button, each after a short pause and through the event system's routing (so whatever covers a
// button would take the press). Once the gameplay scene raises OnGameplayStart it makes its
// dice moves at a human pace through its move step (a press on the dice panel's button), logging the
// tile reached and the wallet after
// each, and claiming the tasks each move completed through the task HUD (app/TaskClaimStep.h: the
// slot's claim button, then the info pop-up's collect button); when told to, it also presses the
// upgrade button of the housing pop-up a landing opens. No button behind a message dialog is pressed:
// the dialog is answered first. After a soft reset it goes on with the
// moves left once gameplay starts again. It ends the run
// by asking the application to quit with its exit code (app/ExitCodes.h): 0 once the moves are made
// (or no dice are left), 1 when the start-up chain reports that it cannot go on or a start-up screen
// cannot be played, 3 when it gave up answering the message dialogs.
//
// Message dialogs: the automatic player is the dialog seam of the error service, the sign-in service
// and the start-up chain, over the game's own error dialog (or the dialogs given in the options). It
// logs each dialog and presses its button through the screen after a pause, at most `retryLimit` times
// in a row (a move applied starts the count again); one more dialog ends the run with a last line
// saying what failed, where and why.
//
// By hand (`Options::byHand`) it presses nothing and leaves the end of the run to the person.
//
// Put it on a game object kept across scene loads; it starts with the object. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/MoveStep.h"
#include "app/HighlightPress.h"
#include "app/SpeechBoxTaps.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Selectable.h"
#include "src/core/server/ServerComSeams.h"

class AutomaticPlayer : public Engine::Component {
public:
    struct Options {
        int moves = 3;               // dice moves
        double movePause = 1.0;      // game seconds before each move
        double dialogPause = 2.0;    // game seconds before a dialog's button is pressed
        double choicePause = 0.5;    // game seconds before the sign-in choice and the terms consent
        int retryLimit = 5;          // dialog presses in a row before giving up
        // Play by hand: the person presses every button (sign-in, terms, dialogs, dice); the automatic
        // player only logs where the run is and never ends it.
        bool byHand = false;
        bool upgradeBuildings = false;  // press the upgrade button of the housing pop-up a landing opens
        bool claimEvents = false;       // after the moves, open the events window and claim every reached reward
        bool storePurchases = false;    // after the moves, buy a diamonds pack and a dice pack in the store
        bool buyDailyOffer = false;     // after the moves, buy the first daily offer the wallet pays in the store
        bool watchAds = false;          // after the moves, watch one rewarded ad per ad button the board offers
        bool buyBundle = false;         // buy the first bundle whose pop-up opens (confirmed at the stand-in store); else closed
        bool playCard = false;          // play one card of the hand through the carousel once it holds one
        bool fightBattles = false;      // seek the battles the board offers (a started battle is always played through)
        bool setGuardians = false;      // set a capo at the gate through the guardians screen after the moves
        // The message dialogs; none: the game's error dialog, which the automatic player answers.
        DV::ServerCom::IErrorDialogs* dialogs = nullptr;
    };

    // Where the run is, as the services show it.
    enum class Phase { SigningIn, LoadingConfigs, LoadingState, Playing, Finished };

    AutomaticPlayer();
    ~AutomaticPlayer() override;

    // Before the object starts.
    void Configure(Options options);
    // The dialog seam the automatic player answers; the application plugs it into the services.
    DV::ServerCom::IErrorDialogs* Dialogs() const;
    // The move step (default: the press on the dice panel's button).
    void SetMoveStep(std::unique_ptr<IMoveStep> step) { m_MoveStep = std::move(step); }

    Phase CurrentPhase() const;
    bool IsFinished() const { return m_Finished; }
    int ExitCode() const { return m_ExitCode; }
    // The exit code and reason of the last session that ended (kept past the player's teardown).
    static int LastExitCode();
    static std::string LastFinishReason();
    int MovesApplied() const { return m_MovesApplied; }
    // Gameplay starts seen (the first, then one after each soft reset in the gameplay scene).
    int GameplayStarts() const { return m_GameplayStarts; }

    static std::string_view PhaseName(Phase phase);

protected:
    void Start() override;
    void Update() override;
    // Idle until a screen it answers shows (or never, once finished): its timed steps are delayed calls
    // and routine waits, which the loop wakes for by themselves.
    std::optional<double> UpdateDueIn() const override;
    void OnDestroy() override;

private:
    class AutomaticDialogs;

    void OnGameplayStart();
    Engine::Routine PlayMoves();
    void PressWhenShown();
    void PlayBattles();
    void PressOnceShown(int& pending, Engine::Button* (*find)(), const char* log, const char* what,
                        std::function<bool()> before = {});
    void CountPress(bool reached, const char* what);
    void Finish(int exitCode, const std::string& why);
    void GiveUp(const std::string& dialog);

    Options m_Options;
    std::unique_ptr<IMoveStep> m_MoveStep = std::make_unique<DiceButtonMoveStep>();
    std::unique_ptr<AutomaticDialogs> m_AutomaticDialogs;
    SpeechBoxTaps m_SpeechBoxTaps{0.6};
    HighlightPress m_HighlightPress{0.6, [this](glm::vec2 from, glm::vec2 to) { DragFinger(from, to); }};
    Engine::RunningRoutine m_HintDrag;  // the finger following the tutorial's drag hint
    bool m_Finished = false;
    int m_ExitCode = 0;
    int m_MovesMade = 0;  // moves asked for (an answer may have made one obsolete)
    int m_MovesApplied = 0;
    int m_NullMoves = 0;  // moves in a row that came back without a move
    int m_GameplayStarts = 0;
    uint64_t m_Run = 0;  // bumped by each gameplay start; answers of an earlier run are dropped
    bool m_MoveAnswered = false;
    bool m_MoveInFlight = false;  // asked for and not answered yet
    bool m_CardPlayed = false;    // one card of the hand played through the carousel
    DV::Model::Ref<DV::Model::BoardMoveInfo> m_LastMove;
    int m_ChoiceId = -1, m_ConsentId = -1, m_RevealId = -1, m_CapoWindowId = -1;  // pending presses
    int m_BossFightId = -1, m_RepairAllId = -1, m_NextBoardId = -1;             // the board end's presses
    int m_UpgradeId = -1;                                                        // the housing upgrade
    int m_CardReclaimId = -1, m_CardDiscardId = -1;                             // the drawn card's actions
    int m_BundleId = -1;                                                        // the bundle pop-up's buy or close
    int m_RaidDiceId = -1, m_RaidEndId = -1, m_RaidRetreatId = -1, m_RaidLobbyId = -1, m_RaidedId = -1;  // the raid's presses
    int m_RaidTricksterId = -1;                                                  // the trickster pop-up's continue
    int m_FightId = -1, m_ResultsId = -1;                                        // the battles' presses
    bool m_TapBusiness = false;           // at a gameplay start: the fightable business under the token
    Engine::RunningRoutine m_Formation;  // the formation being played
    bool m_FormationPlayed = false;      // this battle's formation had its go
    void DragFinger(glm::vec2 from, glm::vec2 to);
    static constexpr int kMissedPressLimit = 3;
    int m_MissedPresses = 0;
    int m_SignInTries = 0;  // guest presses of this run (a sign-in that fails brings the screen back)
    Engine::EventToken m_StartToken = 0, m_FailToken = 0;
    Engine::RunningRoutine m_Moves;
    std::shared_ptr<int> m_Life = std::make_shared<int>(0);
};
