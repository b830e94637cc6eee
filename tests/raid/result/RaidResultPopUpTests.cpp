// The result pop-up's fill on a small hand-built pop-up: the currency containers, the shard slots in
// reward order with the surplus left out, the broken-building counters, the target's portrait, and the
// reset after a confirm.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "src/raid/result/RaidResultPopUp.h"

namespace {

using namespace DV::ViewController;
using DV::Model::RewardData;

// The slots stand in the order they went into the pop-up's shardsReward, so a test can compare the
// fill order by position. Both members are plain pointers that own nothing; the tests read them
// before they destroy the pop-up's object.
struct Built {
    RaidResultPopUp* popup = nullptr;
    std::vector<ShardsRewards*> slots;
};

Engine::Text* TextUnder(Engine::GameObject* parent, const char* name) {
    Engine::GameObject* object = Engine::GameObject::Create(name);
    object->GetTransform()->SetParent(parent->GetTransform());
    return object->AddComponent<Engine::Text>();
}

Engine::GameObject* ObjectUnder(Engine::GameObject* parent, const char* name) {
    Engine::GameObject* object = Engine::GameObject::Create(name);
    object->GetTransform()->SetParent(parent->GetTransform());
    return object;
}

// Sets the references by hand and calls Initialization() after them, so it already finds the
// texts, buttons and slots in place. targetAvatar is left unset here; the portrait test adds it to
// the finished pop-up.
Built BuildPopUp(int slotCount) {
    Built built;
    Engine::GameObject* root = Engine::GameObject::Create("Result");
    RaidResultPopUp* popup = root->AddComponent<RaidResultPopUp>();
    // The tests call FillData straight after Open(), and this builder sets up no queue for the
    // pop-up to wait in.
    popup->useQueueOnOpen = false;
    popup->panel = ObjectUnder(root, "Panel");
    popup->textSC = TextUnder(root, "SC");
    popup->textHC = TextUnder(root, "HC");
    // Each currency's container is the object of its own text, so one active flag stands for both
    // the amount and its container.
    popup->scContainer = popup->textSC->GetGameObject();
    popup->hcContainer = popup->textHC->GetGameObject();
    popup->txt_Business = TextUnder(root, "Business");
    popup->txt_housing = TextUnder(root, "Housing");
    popup->txt_bank = TextUnder(root, "Bank");
    popup->extraLapsCounter = TextUnder(root, "Laps");
    popup->textTargetUserId = TextUnder(root, "UserId");
    Engine::GameObject* retreat = ObjectUnder(root, "Retreat");
    popup->btnConfirmRetrat = retreat->AddComponent<Engine::Button>();
    Engine::GameObject* doubling = ObjectUnder(root, "Double");
    popup->btnDoubleReward = doubling->AddComponent<ButtonComp>();
    // The count decides how much loot fits: with 2 slots a third shard reward finds no place, and
    // with 0 the list stays empty.
    for (int i = 0; i < slotCount; ++i) {
        ShardsRewards* slot = ObjectUnder(root, "Slot")->AddComponent<ShardsRewards>();
        slot->txtamount = TextUnder(slot->GetGameObject(), "Amount");
        popup->shardsReward.emplace_back(slot);
        built.slots.push_back(slot);
    }
    popup->Initialization();
    built.popup = popup;
    return built;
}

// subType carries the currency code for a currency and the capo id for a shard; that id is what a
// filled slot reports as its capoId.
DV::Model::Ref<RewardData> Reward(const char* type, const char* subType, float amount) {
    auto reward = std::make_shared<RewardData>();
    reward->Type = type;
    reward->SubType = subType;
    reward->Amount = amount;
    return reward;
}

// An unset reference counts as not shown, so the check does not dereference null.
bool Shown(const Engine::Ref<Engine::GameObject>& object) { return object.Get() && object->ActiveSelf(); }

class RaidResultPopUpFill : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each gets its own player. The tests do not
    // advance the manual clock, so what they expect must hold as soon as the calls return.
    Engine::Player player{Engine::ClockMode::Manual};
};

TEST_F(RaidResultPopUpFill, TheLootFillsItsContainersAndShardSlotsInOrderAndTheCountersShowTheBrokenBuildings) {
    struct Case {
        const char* name;
        std::vector<DV::Model::Ref<RewardData>> rewards;
        // When false, data.rewards keeps its default instead of getting an empty vector. The third
        // case rests on that difference: with no list the coin container shows "0", while a coin
        // reward of 0 leaves it hidden.
        bool withList;
        bool sc;
        std::string scText;
        bool hc;
        std::vector<std::string> slotCapos;  // the filled slots' capos, in order
    } cases[] = {
        {"coins, diamonds and more shards than slots",
         {Reward("currency", "sc", 1500), Reward("currency", "hc", 20), Reward("shard", "capo_a", 10), Reward("shard", "capo_b", 5),
          Reward("shard", "capo_c", 3)},
         true, true, "1,500", true, {"capo_a", "capo_b"}},
        {"nothing of a reward of 0", {Reward("currency", "sc", 0), Reward("shard", "capo_a", 0)}, true, false, "", false, {}},
        {"no list at all shows 0 coins", {}, false, true, "0", false, {}},
    };
    for (const Case& c : cases) {
        // A fresh pop-up for each case keeps filled slots and shown containers of one case out of
        // the next.
        Built built = BuildPopUp(2);
        RaidResultPopUp* popup = built.popup;
        // Set before the counter is written, because the text joins both numbers: 1 lap of 3 gives
        // "1 / 3".
        popup->maxExtraLap = 3;
        popup->SetExtraLapsCounter(1);
        RaidResultData data;
        data.success = true;
        data.userId = "dv-raid-target-01";
        data.businessDestroyed = 2;
        data.businessCount = 5;
        data.housesDestroyed = 1;
        data.housingCount = 3;
        // The bank has no count beside it, unlike the businesses and houses; its text still reads
        // "1/1".
        data.bankDestroyed = 1;
        if (c.withList) data.rewards = c.rewards;
        popup->Open();
        popup->FillData(data, 100, 50, typeResult::success);
        EXPECT_EQ(c.sc, Shown(popup->scContainer)) << c.name;
        // A hidden container's text is left unchecked, so the case with rewards of 0 makes no
        // claim about it.
        if (c.sc) {
            EXPECT_EQ(c.scText, popup->textSC->GetText()) << c.name;
        }
        EXPECT_EQ(c.hc, Shown(popup->hcContainer)) << c.name;
        // Walks the slots by position, so the result proves order as well as content. In the first
        // case capo_a and capo_b take the two slots and capo_c is left out.
        std::vector<std::string> filled;
        for (ShardsRewards* slot : built.slots) {
            // The flag and the object's visibility have to agree, which also proves that an
            // unfilled slot is hidden.
            EXPECT_EQ(slot->filled, slot->GetGameObject()->ActiveSelf()) << c.name;
            if (slot->filled) filled.push_back(slot->capoId);
        }
        EXPECT_EQ(c.slotCapos, filled) << c.name;
        EXPECT_FALSE(popup->DoubleRewardShown()) << c.name << ": no more-raid-reward feature, no doubling";
        EXPECT_EQ("2/5", popup->txt_Business->GetText());
        EXPECT_EQ("1/3", popup->txt_housing->GetText());
        EXPECT_EQ("1/1", popup->txt_bank->GetText());
        EXPECT_EQ("1 / 3", popup->extraLapsCounter->GetText());
        Engine::Object::DestroyImmediate(popup->GetGameObject());
    }
}

// Fills one slot and the coin container first, so that the reset has something to undo; slots[0]
// is asserted as filled before the confirm for that reason.
TEST_F(RaidResultPopUpFill, TheRetreatConfirmsAtOnceAndResetsTheSlotsAndContainersForTheNextRaid) {
    Built built = BuildPopUp(2);
    RaidResultPopUp* popup = built.popup;
    int confirmed = 0;
    popup->OnConfirmClicked.Add([&confirmed] { ++confirmed; });
    RaidResultData data;
    data.rewards = std::vector<DV::Model::Ref<RewardData>>{Reward("currency", "sc", 300), Reward("shard", "capo_a", 4)};
    popup->Open();
    popup->FillData(data, 0, 10, typeResult::retreat);
    EXPECT_TRUE(popup->btnConfirmRetrat->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(popup->DoubleRewardShown()) << "never after a retreat";
    ASSERT_TRUE(built.slots[0]->filled);
    // Calls the handler directly instead of clicking the button. The callback count, the closed
    // state and the reset are checked with no time passing in between.
    popup->OnRetreatConfirm();
    EXPECT_EQ(1, confirmed);
    EXPECT_TRUE(popup->IsClosed());
    EXPECT_FALSE(Shown(popup->scContainer));
    for (ShardsRewards* slot : built.slots) {
        EXPECT_FALSE(slot->filled);
        EXPECT_FALSE(slot->GetGameObject()->ActiveSelf());
    }
    Engine::Object::DestroyImmediate(popup->GetGameObject());
}

// One pop-up serves all four cases, and their order matters: each case without a capo follows one
// that set a capo, so a portrait left over from the previous fill would fail the check.
TEST_F(RaidResultPopUpFill, ThePortraitShowsTheTargetsAvatarCapoElseTheEmptySlot) {
    Built built = BuildPopUp(0);
    RaidResultPopUp* popup = built.popup;
    Engine::GameObject* portrait = ObjectUnder(popup->GetGameObject(), "Avatar");
    // Added after BuildPopUp has already run Initialization(), so FillData has to work with a
    // portrait that was not there at that time.
    popup->targetAvatar = portrait->AddComponent<DV::Capos::CapoIconComponent>();
    popup->targetAvatar->imageCapoIcon = ObjectUnder(portrait, "Art")->AddComponent<Engine::Image>();
    auto profile = [](const char* avatar) {
        auto p = std::make_shared<DV::Model::PlayerProfile>();
        p->avatar = avatar;
        return p;
    };
    struct Case {
        const char* name;
        DV::Model::Ref<DV::Model::PlayerProfile> profile;
        std::string capo;  // the portrait's capo; empty: the empty slot
    } cases[] = {
        {"an avatar capo", profile("capo_05"), "capo_05"},
        {"an avatar that names no capo", profile("avatar_07"), ""},
        {"an avatar capo again", profile("capo_09"), "capo_09"},
        {"no profile", nullptr, ""},
    };
    popup->Open();
    for (const Case& c : cases) {
        RaidResultData data;
        data.profile = c.profile;
        popup->FillData(data, 0, 0, typeResult::success);
        EXPECT_EQ(c.capo, popup->targetAvatar->CapoId) << c.name;
    }
    Engine::Object::DestroyImmediate(popup->GetGameObject());
}

}  // namespace
