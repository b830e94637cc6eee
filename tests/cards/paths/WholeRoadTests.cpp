// The cards and raids in one automatic run, as `scripts/run` plays them with fixed dice: through the
// client's own set-up against the stand-in server, headless on the manual clock, from the local run's
// first player. The dice (seed 776) land on the club first and on the raid tile at the fourth move;
// the stand-in raids the player every second move.

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "src/board/dice/Dice.h"
#include "src/cards/draw/CardsSystem.h"
#include "src/cards/draw/CardsWorldController.h"
#include "src/cards/draw/CardsWorldParts.h"
#include "src/ui/contexts/TransitionController.h"
#include "tests/e2e/ClientSetupFixture.h"

namespace {

using ClientSetupTesting::ClientSetupTest;

class WholeRoad : public ClientSetupTest {
protected:
    size_t Count(const std::string& method, const std::string& pathEnd) const {
        size_t n = 0;
        for (const auto& request : server->Requests()) n += request.method == method && request.path.ends_with(pathEnd);
        return n;
    }
    // The first request to a path ending so, by its position on the wire (the number of requests when none).
    size_t FirstAt(const std::string& pathEnd) const {
        const auto requests = server->Requests();
        for (size_t i = 0; i < requests.size(); ++i)
            if (requests[i].path.ends_with(pathEnd)) return i;
        return requests.size();
    }
};

TEST_F(WholeRoad, DrawsPlaysACardIsRaidedRaidsThroughTheLobbyAndSetsAGuardian) {
    diceSeed = 776;
    ASSERT_NO_FATAL_FAILURE(StartServer("gamestate_guardians_open_gate.json"));
    server->SetRaidedEveryMoves(2);
    StartGame({.moves = 5, .playCard = true, .fightBattles = true, .setGuardians = true});
    // The fifth move's battle: its arena takes the screen without the dice of the throw.
    ASSERT_TRUE(Run([&] {
        return server && Count("GET", "player/next-move") == 5 && TransitionController::Instance()->CurrentGameContext() == GameContext::battle &&
               !TransitionController::Instance()->CurtainInProgress();
    }, "the battle after the fifth move", 900.0));
    const auto* dice = Engine::Object::FindObjectOfType<DiceRoller::DieThrower>(true);
    ASSERT_TRUE(dice);
    ASSERT_FALSE(dice->m_AvailableDice.empty());
    for (const auto* die : dice->m_AvailableDice) EXPECT_FALSE(die->m_DieVisual->ActiveSelf()) << "a die of the last throw over the arena";
    const auto* world = DV::Cards::CardsSystem::Instance()->cardsWorldController.Get();
    ASSERT_TRUE(world && world->cardsDeck);
    EXPECT_FALSE(world->cardsDeck->GetGameObject()->ActiveSelf()) << "the board's deck over the arena";
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the automatic player's five moves and what follows them", 900.0));
    EXPECT_EQ(0, automatic->ExitCode()) << AutomaticPlayer::LastFinishReason();

    // The club's draw, taken into the hand, then a card played from the carousel.
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Move 1/5: dice 1+2, tile 17 -> 20 (Club)"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Card draw: the automatic player takes the card"));
    EXPECT_EQ(1u, Count("POST", "player/use-card"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Cards: the automatic player played card_04"));
    // Raided on the way: the raided pop-up read and closed.
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Raided: the automatic player reads what the raids took"));
    // The raid tile opens the lobby; its first target is raided through the gate's battle to the end.
    EXPECT_TRUE(logs.Sink().ContainsSubstring("tile 6 -> 15 (Raid)"));
    EXPECT_EQ(1u, Count("GET", "raid/lobby"));
    EXPECT_EQ(1u, Count("POST", "raid/start-raid"));
    EXPECT_EQ(1u, Count("POST", "raid/combat/gate"));
    EXPECT_GE(Count("GET", "raid/next-move"), 1u);
    EXPECT_EQ(1u, Count("POST", "raid/end-raid"));
    EXPECT_LT(FirstAt("raid/lobby"), FirstAt("raid/start-raid"));
    EXPECT_LT(FirstAt("raid/start-raid"), FirstAt("raid/end-raid"));
    EXPECT_FALSE(State().InRaidMode) << "back on the player's own board";
    // A battle for a business, then a guardian at the player's own gate.
    EXPECT_GE(Count("POST", "player/combat"), 1u);
    EXPECT_EQ(1u, Count("POST", "player/set-defense/gate"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Guardians: the automatic player sets capo_03 at the gate and applies"));
    EXPECT_EQ(19, State().PlayerAtTile) << "the fifth move lands on the business at 19";
    EXPECT_TRUE(world->cardsDeck->GetGameObject()->ActiveSelf()) << "the deck back on the board after the battles";
}

}  // namespace
