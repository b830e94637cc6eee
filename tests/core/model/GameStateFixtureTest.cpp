// A full game state of a player in mid-game: read, filled into the player state, and built back
// into the snapshot form, equal to the original but for the members the copies do not carry.

#include <gtest/gtest.h>

#include <set>

#include "platform/core/Clock.h"
#include "src/core/model/Answers.h"
#include "src/core/model/GameState.h"
#include "tests/core/model/ModelTestSupport.h"

using namespace DV::Model;

namespace {

GameStateResponse ReadFixture() {
    const std::string text = ModelTest::LoadFixture("gamestate_raided.json");
    return ModelTest::ReadOrFail<GameStateResponse>(text);
}

}  // namespace

TEST(GameStateFixture, ReadsWholeAndWritesBackTheSameJson) {
    const std::string text = ModelTest::LoadFixture("gamestate_raided.json");
    GameStateResponse answer = ReadFixture();
    EXPECT_EQ(ModelTest::Parse(text), ModelTest::Parse(Engine::Json::Write(answer)));
    EXPECT_EQ(text, Engine::Json::WritePretty(answer) + "\n");

    // The shape of a mid-game board of 40 tiles.
    EXPECT_EQ(12u, answer.housing->size());
    EXPECT_EQ(8u, answer.businesses->size());
    EXPECT_EQ(10u, answer.capos->size());
    EXPECT_EQ(3u, answer.boardTasks->TaskLayersState->size());
    EXPECT_EQ(2u, answer.raidResult->size());
    EXPECT_EQ(3u, answer.gateDefense->size());
    EXPECT_EQ(2u, answer.bank->Guardians->size());
    std::set<int32_t> tiles(answer.unlockedTiles->begin(), answer.unlockedTiles->end());
    EXPECT_EQ(answer.unlockedTiles->size(), tiles.size());
    EXPECT_LT(*tiles.rbegin(), 40);
    EXPECT_TRUE(tiles.contains(answer.playerAtTile));
    std::set<std::string> capoIds;
    for (const auto& capo : *answer.capos) {
        capoIds.insert(*capo->CapoID);
        EXPECT_GE(capo->Level, 1);
        EXPECT_EQ(capo->Energy == 4, capo->NextEnergyAtStr->empty()) << *capo->CapoID;  // empty when full
    }
    EXPECT_EQ(10u, capoIds.size());
    for (const auto& business : *answer.businesses) {
        // Guardians only on businesses the player does not own yet.
        EXPECT_EQ(business->OperationalStatus == OperationalStatus::NotOwned, !business->Guardians->empty()) << business->Index;
    }
    EXPECT_EQ(answer.deck->Cards->size() < static_cast<size_t>(answer.deck->GetMaxCardsInDeck()), !answer.deck->HasMaxCardsInDeck());
    EXPECT_EQ(BossStatus::notready, ParseEnum<BossStatus>(*answer.bossStatus));
}

TEST(GameStateFixture, RoundTripThroughThePlayerState) {
    Engine::Clock::SetLocalZone(Engine::TimeZone::Fixed("UTC+2", std::chrono::minutes{120}));
    GameStateResponse answer = ReadFixture();
    GameState state;
    state.Clone(&answer);
    state.DecodeDateTime();
    EXPECT_DOUBLE_EQ(300.0, state.TimeToNextDiceInSec);
    EXPECT_EQ(4, state.VisualBoardLevel());
    EXPECT_TRUE(state.HasRaidResults());
    ASSERT_TRUE(state.GetCapoState("capo_mae_whisper"));
    EXPECT_EQ(0, state.GetCapoState("capo_mae_whisper")->Energy);
    EXPECT_EQ(4, state.GetHousingState(4)->Level);
    Engine::Clock::SetLocalZone(Engine::TimeZone{});

    GameStateResponse snapshot;
    snapshot.Clone(&state);

    // What the copies do not carry: the last raid turn, the raiders' profiles of the raid results and the
    // card type of the active cards.
    GameStateResponse expected = ReadFixture();
    expected.lastRaidTurn = 0;
    for (auto& raid : *expected.raidResult) raid->attackerProfile = nullptr;
    for (auto& card : *expected.deck->CardsState) card->cardType = std::nullopt;
    EXPECT_EQ(Engine::Json::Write(expected), Engine::Json::Write(snapshot));

    // The snapshot is made of new records: changing the state afterwards leaves it alone.
    state.CurrencyState->SoftCurrency = 1;
    state.BusinessesState->at(4)->Guardians->clear();
    state.BankState->Guardians->at(0)->Position->x = 9;
    state.DeckState->Cards->push_back("card_extra");
    EXPECT_EQ(Engine::Json::Write(expected), Engine::Json::Write(snapshot));

    // Its text reads back as the same snapshot (the tutorial saves and resumes it this way).
    const std::string saved = Engine::Json::Write(snapshot);
    EXPECT_EQ(saved, ModelTest::Echo<GameStateResponse>(saved));
}
