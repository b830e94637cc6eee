/*
 * Builds the world in which the reveal and capo window tests run. BuildWorld registers the
 * component types, loads the catalogues, feeds in the configuration, puts the fakes behind two
 * global neighbour structs and only then instantiates the controllers. Tests drive those
 * controllers, let the player's clock run with Until, and read the result from the live UI or from
 * the lists the fakes keep. ClearWorld has to run before the world object goes, because the global
 * structs point into it.
 */
#pragma once
// The authored reward reveal and new-capo window on the manual clock: the content of the client
// (art, rewards, capo unlock, menu bar, localisation, audio rig), a configuration with three capos,
// the game-state store and the context queue, with fakes for the card data and the capo fetcher.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITest.h"
#include "src/cards/draw/CardsWorldParts.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/audio/AudioContent.h"
#include "src/ui/audio/AudioSources.h"
#include "src/ui/capounlock/CapoUnlockContent.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/menu/MenuContent.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/queue/ContextQueueService.h"
#include "src/ui/rewards/ObtainRewardsController.h"
#include "src/ui/rewards/RewardsContent.h"
#include "tests/core/support/CoreTestSupport.h"

namespace RevealTesting {

using namespace DV::ViewController;

struct FakeCards : ICardData {
    std::vector<CardInfo> known;
    // The result points into `known`, so a card added later can move the storage and leave an
    // earlier pointer dangling. Fill the list before opening a reveal. An unknown id gives null.
    const CardInfo* GetCardInfo(const std::string& cardId) override {
        for (const auto& card : known)
            if (card.id == cardId) return &card;
        return nullptr;
    }
};

struct FakeFetch : ICapoFetch {
    bool ready() const override { return true; }
    // Delivers inside the call, so the sprite arrives before this returns; "capo_02" yields the
    // sprite "keyshot capo_02".
    void GetUICapoData(const std::string& capoId, std::function<void(std::shared_ptr<Engine::Sprite>)> delivered) override {
        delivered(Engine::Sprite::CreateSized("keyshot " + capoId, 8, 8));
    }
    std::shared_ptr<Engine::Sprite> dummySpriteLoading() const override { return loading; }
    std::shared_ptr<Engine::Sprite> loading = Engine::Sprite::CreateSized("loading", 8, 8);
};

// Capo icons: the background at once, the portrait when the test delivers it.
struct FakeCapoIcons : ICapoIconProvider {
    // One callback per request, in the order asked. Calling one does not remove it, so index 0
    // stays the first request.
    std::vector<std::function<void(std::shared_ptr<Engine::Sprite>)>> pending;
    CapoVisuals GetCapoVisuals(const std::string& capoId, std::function<void(std::shared_ptr<Engine::Sprite>)> loaded) override {
        pending.push_back(std::move(loaded));
        return {Engine::Sprite::CreateSized("loading portrait", 8, 8), Engine::Sprite::CreateSized("background " + capoId, 8, 8)};
    }
};

struct FakeSkills : ICapoSkills {
    std::shared_ptr<Engine::Sprite> GetSkillIcon(const std::string& skillId) override {
        return Engine::Sprite::CreateSized("icon " + skillId, 8, 8);
    }
};

struct FakeManagement : ICapoManagement {
    std::vector<std::string> opened;
    // Leaves one line per call, such as "capo_01 " followed by the skill's enum name, with " with
    // particles" at the end when asked for. A capo without an id gives a line that starts with a
    // space.
    void OpenPopUpSkillInfo(const DV::Model::CapoConfig& capo, DV::Model::SkillIndex skill, bool particles) override {
        opened.push_back(capo.CapoId.value_or("") + " " + DV::Model::EnumName(skill) + (particles ? " with particles" : ""));
    }
};

struct FakeAnalytics : ICapoUnlockAnalytics {
    std::vector<std::string> events;
    void Event_CapoUnlocked(const std::string& id, const std::string& rarity, const std::string& source) override {
        events.push_back(id + " " + rarity + " " + source);
    }
};

// For "shard" the subtype is a capo id, for "currency" a code such as "sc". Both strings must be
// non-null.
inline DV::Model::RewardData Reward(const char* type, const char* subType, float amount) {
    DV::Model::RewardData reward;
    reward.Type = type;
    reward.SubType = subType;
    reward.Amount = amount;
    return reward;
}

// The world of the reveal, built on a player of the caller's.
class RevealWorld {
protected:
    // `ownScreen`: the world sets the screen up itself (false under a window, which owns it).
    void BuildWorld(Engine::Player& clock, bool ownScreen = true) {
        // The ASSERT macros below leave only this function, so a caller with more setup to do must
        // check HasFatalFailure first, as the window fixture does.
        world = &clock;
        m_OwnScreen = ownScreen;
        Engine::Prefs::Use(nullptr);
        if (ownScreen) {
            Engine::Screen::SetSize(1080, 1920);
            Engine::Input::Reset();
        }
        QRV::Audio::RegisterAudioContent();
        RegisterRewardsContent();
        RegisterCapoUnlockContent();
        RegisterMenuContent();
        // The single card's view is the cards' full card face.
        if (!Engine::ComponentRegistry::IsRegistered("Card_Component"))
            Engine::ComponentRegistry::Register<DV::Cards::Card_Component>("Card_Component");
        std::string error;
        // "ui/menu" becomes content/ui/menu/catalogue.json under the source directory. The first
        // catalogue that fails ends the setup with the loader's message.
        for (const char* catalogue : {"art", "ui/audio", "ui/localization", "ui/contexts", "ui/rewards", "ui/capounlock", "ui/menu"})
            ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR "/content/") + catalogue + "/catalogue.json", &error))
                << error;
        LoadConfigs();
        state = DV::ServerMediation::GameStateService::Instance();
        state->InitializeService(nullptr);
        // The list of owned capos is optional and must exist before Own adds to it.
        state->GameState()->CapoStates.emplace();
        // Of the three configured capos the player starts with this one, so capo_02 and capo_03
        // are the ones still to be won.
        Own("capo_01", 1);

        RewardRevealNeighbours() = {.cards = &cards, .capoIcons = &capoIcons};
        // This replaces the whole struct, including its `rewards` link, which is filled in when
        // the reveal's controller comes up. It must therefore stay ahead of the Make calls.
        CapoUnlockNeighbours() = {.analytics = &analytics, .fetch = &fetch, .skills = &skills, .management = &management};
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        Engine::GameObject::Create("ContextQueueService")->AddComponent<ContextQueueService>();
        audio = Make("ui/audio/AudioManager");
        menu = Make("ui/menu/MenuBar")->GetComponent<MenuController>();
        reveal = Make("ui/rewards/RewardReveal")->GetComponent<ObtainRewardsController>();
        capos = Make("ui/capounlock/CapoUnlock")->GetComponent<CapoUnlockController>();
        ASSERT_TRUE(menu && reveal && capos);
        // Code that goes through Instance() must reach the objects made here, not ones left over
        // from another world.
        ASSERT_EQ(reveal, ObtainRewardsController::Instance());
        ASSERT_EQ(capos, CapoUnlockController::Instance());
        popup = reveal->obtainRewardsUI->rewardsPubGacha.Get();
        capoWindow = capos->capoUnlockUI.Get();
        ASSERT_TRUE(popup && capoWindow);
        // The new objects get a frame before CustomStart, and another after it, before a test
        // touches them.
        world->Step();
        menu->CustomStart();
        capos->CustomStart();
        world->Step();
    }
    void ClearWorld() {
        // Drops the pointers to this object's fakes, which would otherwise outlive it.
        RewardRevealNeighbours() = {};
        CapoUnlockNeighbours() = {};
        Engine::Catalogue::Clear();
        if (m_OwnScreen) {
            Engine::Input::Reset();
            Engine::Screen::Reset();
        }
    }

    void LoadConfigs() {
        auto package = std::make_shared<DV::Model::ConfigsResponse>();
        package->game = std::make_shared<DV::Model::GameConfig>();
        package->game->RaidUnlockedAtLevel = 5;
        package->capo.emplace();
        // Only the first entry spells out its type; the others are converted to it.
        for (auto [id, rarity, name] : {std::tuple{"capo_01", 1, "Capo Strategist 01"}, {"capo_02", 2, "Capo Fighter 02"},
                                        {"capo_03", 3, "Capo Assassin 03"}}) {
            auto config = std::make_shared<DV::Model::CapoConfig>();
            config->CapoId = id;
            config->CapoName = name;
            config->Rarity = rarity;
            // The stats are the same for the three capos, so tell them apart by id, name or
            // rarity.
            config->STRBase = 20;
            config->STRFactor = 2;
            config->VITBase = 100;
            config->VITFactor = 10;
            config->SkillInfo.emplace();
            // Gives ids such as "skill_role_capo_01", active from level 1, and
            // "skill_weapon_capo_01", from level 3. The owned capo_01 at level 1 has reached only
            // the first.
            for (auto [skill, level] : {std::pair{"skill_role", 1}, {"skill_weapon", 3}}) {
                auto info = std::make_shared<DV::Model::SkillInfo>();
                info->id = std::string(skill) + "_" + id;
                info->activationLevel = level;
                config->SkillInfo->push_back(info);
            }
            package->capo->push_back(config);
        }
        auto* configs = DV::ServerMediation::ConfigMediationService::Instance();
        // The loader must be in place before the service starts, since the start callback asks it
        // for the configs. Answer comes last, to fulfil that request.
        configs->SetConfigLoader(&loader);
        configs->InitializeService([configs] { configs->LoadConfigs(nullptr); });
        loader.Answer(package);
    }
    // Adds without looking for the id, so a second call for the same capo makes a second entry.
    void Own(const char* id, int level) {
        auto capo = std::make_shared<DV::Model::CapoState>();
        capo->CapoID = id;
        capo->Level = level;
        state->GameState()->CapoStates->push_back(capo);
    }
    Engine::GameObject* Make(const char* name) {
        std::string error;
        Engine::GameObject* original = Engine::Catalogue::Template(name, &error);
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. A
        // missing template fails the test and gives null.
        EXPECT_TRUE(original) << error;
        return original ? Engine::Object::Instantiate(original) : nullptr;
    }
    // The limit is in seconds of the player's clock. Wrap the call in ASSERT_TRUE where later
    // steps depend on the condition.
    bool Until(const std::function<bool()>& condition, double seconds = 3.0) {
        return world->RunUntil(condition, seconds, "the reveal's condition");
    }
    // The cells on show, in the container's order.
    std::vector<Engine::GameObject*> ShownCells() const {
        std::vector<Engine::GameObject*> shown;
        // Looks at the cell's own flag, so cells still count while a parent is hidden.
        for (Engine::Transform* child : popup->rewardsContainer->Children())
            if (child->GetGameObject()->ActiveSelf()) shown.push_back(child->GetGameObject());
        return shown;
    }
    // Unlike ShownCells, this also needs the button's parents to be active.
    bool ReclaimShown() const { return popup->btnReclaim->GetGameObject()->ActiveInHierarchy(); }
    bool ShimmerPlaying() const {
        // Any looping voice that plays counts, whichever sound it carries. Empty slots are
        // skipped.
        for (const auto& voice : QRV::Audio::AudioSources::Instance()->m_SFX_LoopSource)
            if (voice && voice->isPlaying()) return true;
        return false;
    }
    static bool Playing(const Engine::Ref<UIParticlesImage>& particles) {
        // An empty reference or an object without a particle system reads as not playing.
        auto* system = particles ? particles->GetComponent<Engine::ParticleSystem>() : nullptr;
        return system && system->isPlaying();
    }

    Engine::Player* world = nullptr;
    bool m_OwnScreen = true;
    CoreTestSupport::QueuedConfigLoader loader;
    DV::ServerMediation::GameStateService* state = nullptr;
    FakeCards cards;
    FakeFetch fetch;
    FakeAnalytics analytics;
    FakeCapoIcons capoIcons;
    FakeSkills skills;
    FakeManagement management;
    Engine::GameObject* audio = nullptr;
    MenuController* menu = nullptr;
    ObtainRewardsController* reveal = nullptr;
    CapoUnlockController* capos = nullptr;
    ObtainRewardsUI_PubGacha* popup = nullptr;
    CapoUnlockUI* capoWindow = nullptr;
    // Captures from construction on, so messages logged during BuildWorld are included.
    Engine::ScopedLogCapture logs;
};

class RevealFixture : public ::testing::Test, public RevealWorld {
protected:
    void SetUp() override { BuildWorld(player); }
    void TearDown() override { ClearWorld(); }

    // As a member of the derived class it is destroyed before the RevealWorld base, so the fakes
    // outlive the player.
    Engine::Player player;
};

}  // namespace RevealTesting
