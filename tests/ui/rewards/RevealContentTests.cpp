// The authored reward reveal and new-capo window on the manual clock: the pub pack's briefcase and
// cells, reclaim through the screen and the queue moving on; single and several cards; and the
// reveal followed by two new capos, each presented on its two pages with the menu locked meanwhile.

#include "tests/ui/rewards/RevealFixture.h"

#include "src/core/rules/FormulaService.h"
#include "src/ui/rewards/ObtainRewardCells.h"

using namespace RevealTesting;

// A pub pack of coins, an epic capo's shards, diamonds and half a die: the briefcase of the pack's art
// opens first; then, in one frame, the reclaim button and the shard, coin and diamond cells with
// their particles. Reclaim runs the pack's callback once and closes everything; the dice reveal
// queued meanwhile shows next.
TEST_F(RevealFixture, PubPackRevealsItsCellsAfterTheBriefcase) {
    int reclaimed = 0;
    reveal->OpenPopUpReward_Gacha("pub_pack_03",
                                  {Reward("currency", "sc", 500), Reward("shard", "capo_03", 2), Reward("currency", "hc", 20),
                                   Reward("dice", "dice", 0.5f)},
                                  [&] { ++reclaimed; });
    reveal->OpenPopUpReward_Dices(10, nullptr);
    EXPECT_EQ(2u, reveal->PendingReveals()) << "the dice wait in the board queue";
    EXPECT_TRUE(reveal->DisplayingRewardShard());
    EXPECT_TRUE(ShimmerPlaying());
    EXPECT_TRUE(popup->briefCaseParentGO->ActiveSelf());
    EXPECT_FALSE(ReclaimShown());
    EXPECT_EQ("ui/rewards/pubClosed", popup->briefCaseIconClosed->GetSprite()->name) << "the art of the prefix \"pub\"";
    EXPECT_EQ(glm::vec2(280, 220), popup->briefCaseIconClosed->rectTransform()->GetSizeDelta()) << "at native size";

    player.RunFor(0.3);
    EXPECT_TRUE(ShownCells().empty()) << "the briefcase is still opening";
    ASSERT_TRUE(Until([&] { return ReclaimShown(); }));
    const auto cells = ShownCells();
    ASSERT_EQ(3u, cells.size()) << "half a die gets no cell";
    auto* shard = cells[0]->GetComponent<ObtainReward_ShardReward>();
    ASSERT_TRUE(shard) << "shards first";
    EXPECT_EQ("x 2", shard->txtAmount->GetText());
    EXPECT_EQ("background capo_03", shard->imgHolder->GetSprite()->name);
    ASSERT_EQ(1u, capoIcons.pending.size());
    capoIcons.pending[0](Engine::Sprite::CreateSized("portrait capo_03", 8, 8));
    EXPECT_EQ("portrait capo_03", shard->imgCapoIcon->GetSprite()->name);
    EXPECT_TRUE(Playing(shard->epicParticles));
    EXPECT_FALSE(Playing(shard->normalParticles));
    auto* coins = cells[1]->GetComponent<ObtainReward_RewardComp>();
    auto* diamonds = cells[2]->GetComponent<ObtainReward_RewardComp>();
    ASSERT_TRUE(coins && diamonds);
    EXPECT_EQ("x 500", coins->txAmount->GetText());
    EXPECT_EQ("art/ui/sc", coins->imgReward->GetSprite()->name);
    EXPECT_TRUE(Playing(coins->coinsParticles));
    EXPECT_EQ("x 20", diamonds->txAmount->GetText());
    EXPECT_EQ("art/ui/hc", diamonds->imgReward->GetSprite()->name);
    EXPECT_TRUE(Playing(diamonds->diamondsParticles));
    EXPECT_FALSE(popup->briefCaseIconClosed->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(popup->briefCaseIconOpen->GetGameObject()->ActiveSelf());

    // A finger on reclaim (twice: the second lands while it closes).
    EXPECT_TRUE(Engine::UITest::Click(popup->btnReclaim.Get()).ReachedTarget());
    Engine::UITest::Click(popup->btnReclaim.Get());
    EXPECT_EQ(1, reclaimed);
    EXPECT_TRUE(ShownCells().empty());
    EXPECT_FALSE(ShimmerPlaying()) << "the shimmer stops as the reveal closes";
    EXPECT_FALSE(Playing(coins->coinsParticles));
    EXPECT_FALSE(Playing(shard->epicParticles));
    EXPECT_FALSE(popup->briefCaseParentGO->ActiveSelf());

    // The dice reveal follows once the pop-up has closed, in the default art.
    ASSERT_TRUE(Until([&] { return reveal->PendingReveals() == 1 && popup->briefCaseParentGO->ActiveSelf(); }));
    EXPECT_EQ("ui/rewards/goldClosed", popup->briefCaseIconClosed->GetSprite()->name);
    ASSERT_TRUE(Until([&] { return ReclaimShown(); }));
    ASSERT_EQ(1u, ShownCells().size());
    auto* dice = ShownCells()[0]->GetComponent<ObtainReward_RewardComp>();
    EXPECT_EQ("x 10", dice->txAmount->GetText());
    EXPECT_TRUE(Playing(dice->diceParticles));
    Engine::UITest::Click(popup->btnReclaim.Get());
    EXPECT_EQ(1, reclaimed) << "the dice came without a callback";
    ASSERT_TRUE(Until([&] { return !reveal->DisplayingRewardShard(); }));
    EXPECT_FALSE(ShimmerPlaying());
    EXPECT_EQ(0u, reveal->PendingReveals());
    EXPECT_TRUE(popup->IsClosed());
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
}

// One card shows the large card view (the cards' full face; with no cards' catalogue alive, the card
// data's sprites and no texts); two cards two small cells; a card the card data does not know gets no
// cell and is logged.
TEST_F(RevealFixture, CardsShowLargeAloneAndSmallTogether) {
    for (const char* id : {"goto_next_business", "double_rent"})
        cards.known.push_back({id, Engine::Sprite::CreateSized(std::string(id) + " card", 8, 8),
                               Engine::Sprite::CreateSized(std::string(id) + " corner", 8, 8),
                               Engine::Sprite::CreateSized(std::string(id) + " centre", 8, 8)});
    reveal->OpenPopUpReward_Card(1, "goto_next_business", nullptr);
    ASSERT_TRUE(Until([&] { return ReclaimShown(); }));
    auto* large = dynamic_cast<DV::Cards::Card_Component*>(popup->card_Component.Get());
    ASSERT_TRUE(large);
    EXPECT_TRUE(large->GetGameObject()->ActiveSelf());
    EXPECT_EQ("goto_next_business card", large->m_CardBackground->GetSprite()->name);
    EXPECT_EQ("goto_next_business corner", large->m_CardIconCorner->GetSprite()->name);
    EXPECT_EQ("goto_next_business centre", large->m_CardIconCenter->GetSprite()->name);
    EXPECT_EQ("", large->m_TextCardName->GetText());
    EXPECT_TRUE(ShownCells().empty());
    Engine::UITest::Click(popup->btnReclaim.Get());
    ASSERT_TRUE(Until([&] { return !reveal->DisplayingRewardShard(); }));
    EXPECT_FALSE(large->GetGameObject()->ActiveSelf());

    reveal->OpenPopUpReward_Gacha("gold_cards", {Reward("card", "goto_next_business", 1), Reward("card", "double_rent", 2),
                                                 Reward("card", "no_such_card", 1)},
                                  nullptr);
    ASSERT_TRUE(Until([&] { return ReclaimShown(); }));
    EXPECT_FALSE(large->GetGameObject()->ActiveSelf());
    const auto shown = ShownCells();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ("goto_next_business card", shown[0]->GetComponent<ObtainReward_CardComp>()->m_CardBackground->GetSprite()->name);
    EXPECT_EQ("double_rent card", shown[1]->GetComponent<ObtainReward_CardComp>()->m_CardBackground->GetSprite()->name);
    EXPECT_TRUE(logs.Sink().ContainsSubstring("no_such_card"));
}

// A briefcase completing two capos: both analytics events go out at the check; the first window opens
// only once the reveal has closed; each capo shows its name, rarity and phrase, then on a tap its
// stats; continue brings the next; the menu is locked throughout and unlocked at the end.
TEST_F(RevealFixture, RevealThenTwoNewCaposInListOrder) {
    reveal->OpenPopUpReward_Shards({{.amount = 40, .capoId = "capo_03"}, {.amount = 30, .capoId = "capo_02"}}, nullptr);
    Own("capo_03", 1);
    Own("capo_02", 4);
    capos->CheckForNewCapos(nullptr);
    EXPECT_TRUE(capos->newCapo);
    EXPECT_EQ((std::vector<std::string>{"capo_03 epic StorePurchase", "capo_02 rare StorePurchase"}), analytics.events);
    player.RunFor(2.0);
    EXPECT_TRUE(capoWindow->IsClosed()) << "the reveal is still up";
    Engine::Button* store = menu->menuButtonLinks[0].menuButton->button.Get();
    EXPECT_TRUE(store->GetInteractable());
    ASSERT_TRUE(ReclaimShown());
    Engine::UITest::Click(popup->btnReclaim.Get());

    ASSERT_TRUE(Until([&] { return capoWindow->CanBeClosed() && !capoWindow->IsClosed(); }));
    EXPECT_FALSE(store->GetInteractable()) << "the menu is locked while capos are presented";
    EXPECT_EQ("CAPO ASSASSIN 03", capoWindow->txtCapoName->GetText());
    EXPECT_EQ("Epic", capoWindow->txtRarity->GetText());
    auto* phrase = capoWindow->capoUnlockUI_CapoPhrase.Get();
    auto* stats = capoWindow->capoUnlockUI_CapoStats.Get();
    EXPECT_TRUE(phrase->GetGameObject()->ActiveInHierarchy());
    EXPECT_FALSE(stats->GetGameObject()->ActiveSelf());
    EXPECT_EQ("You will not hear me coming.", phrase->txtCapoPhrase->GetText());
    EXPECT_EQ("keyshot capo_03", phrase->capoKeyshot->GetSprite()->name);
    player.RunFor(0.4);
    EXPECT_TRUE(Playing(capos->epicParticles));

    EXPECT_TRUE(Engine::UITest::Click(phrase->btnPassToCapoStats.Get()).ReachedTarget());
    EXPECT_FALSE(phrase->GetGameObject()->ActiveSelf());
    ASSERT_TRUE(stats->GetGameObject()->ActiveInHierarchy());
    const auto& config = capos->unlockedCapos[0];
    EXPECT_EQ(std::to_string(DV::ServerMediation::FormulaService::GetCapoMaxAttack(&config, 1)), stats->txtCapoDamage->GetText());
    EXPECT_EQ(std::to_string(DV::ServerMediation::FormulaService::GetCapoMaxHP(&config, 1)), stats->txtCapoHealth->GetText());
    EXPECT_EQ("Unlocks at level 1", stats->txtSkillRoleTitle->GetText());
    EXPECT_EQ("Unlocks at level 3", stats->txtSkillWeaponTitle->GetText());
    EXPECT_EQ("icon skill_role_capo_03", stats->skill1->GetSprite()->name);
    EXPECT_EQ("icon skill_weapon_capo_03", stats->skill2->GetSprite()->name);
    Engine::UITest::Click(stats->btnSkillCaptain.Get());
    Engine::UITest::Click(stats->btnSkillConsigliere.Get());
    EXPECT_EQ((std::vector<std::string>{"capo_03 role", "capo_03 weapon"}), management.opened);
    EXPECT_TRUE(Engine::UITest::Click(stats->btnContinue.Get()).ReachedTarget());

    // The second capo, once the first window has closed.
    ASSERT_TRUE(Until([&] { return capoWindow->txtCapoName->GetText() == "CAPO FIGHTER 02" && capoWindow->CanBeClosed() && !capoWindow->IsClosed(); }));
    EXPECT_EQ("Rare", capoWindow->txtRarity->GetText());
    EXPECT_TRUE(phrase->GetGameObject()->ActiveSelf()) << "each capo starts on its phrase page";
    EXPECT_FALSE(stats->GetGameObject()->ActiveSelf());
    player.RunFor(0.4);
    EXPECT_TRUE(Playing(capos->rareParticles));
    EXPECT_FALSE(Playing(capos->epicParticles));
    Engine::UITest::Click(phrase->btnPassToCapoStats.Get());
    EXPECT_EQ(std::to_string(DV::ServerMediation::FormulaService::GetCapoMaxHP(&capos->unlockedCapos[1], 4)),
              stats->txtCapoHealth->GetText());
    Engine::UITest::Click(stats->btnContinue.Get());
    ASSERT_TRUE(Until([&] { return capos->done; }));
    EXPECT_FALSE(capos->newCapo);
    EXPECT_EQ(3u, capos->lastCapos.size());
    EXPECT_TRUE(store->GetInteractable());
    ASSERT_TRUE(Until([&] { return capoWindow->IsClosed(); }));
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
    EXPECT_FALSE(logs.Sink().ContainsSubstring("ButtonProtectorController: ")) << "no double protection on the way";
}

// The round trip through a battle: a reveal asked for during the battle waits in the board's queue
// behind the battle's curtain and shows once the return curtain covers and the board is current again.
TEST_F(RevealFixture, RevealAskedForInABattleWaitsForTheBoard) {
    TransitionController* transitions = TransitionController::Instance();
    ASSERT_FALSE(transitions->m_Transitions.empty()) << "the authored curtains";
    transitions->GameContextTransition(GameContext::battle, TransitionStyle::Battle);
    ASSERT_TRUE(Until([&] { return !transitions->CurtainInProgress(); }));
    int reclaimed = 0;
    reveal->OpenPopUpReward_Diamonds(20, [&] { ++reclaimed; });
    player.RunFor(2.0);
    EXPECT_FALSE(popup->briefCaseParentGO->ActiveSelf()) << "not during the battle";
    EXPECT_FALSE(reveal->DisplayingRewardShard());
    EXPECT_EQ(1u, reveal->PendingReveals());

    transitions->GameContextTransition(GameContext::board, TransitionStyle::Loading);
    ASSERT_TRUE(Until([&] { return popup->briefCaseParentGO->ActiveSelf(); }));
    EXPECT_EQ(GameContext::board, transitions->CurrentGameContext());
    ASSERT_TRUE(Until([&] { return ReclaimShown(); }));
    Engine::UITest::Click(popup->btnReclaim.Get());
    EXPECT_EQ(1, reclaimed);
    ASSERT_TRUE(Until([&] { return !reveal->DisplayingRewardShard() && !transitions->CurtainInProgress(); }));
    EXPECT_EQ(0u, reveal->PendingReveals());
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
}
