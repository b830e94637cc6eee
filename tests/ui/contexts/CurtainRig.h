/*
 * Builds, before each test, a fresh player and a hand-wired controller, then lets the test advance
 * time frame by frame and look at the outcome. Feedback callbacks count plays into the curtains
 * map and the controller's two events append strings to one list, so tests can compare counts and
 * order. The component pointers are borrowed from objects living under the player. A test that
 * wants a second set resets the player, clears curtains and events, makes a new player and only
 * then calls BuildController again.
 */
#pragma once
// A transition controller with one curtain per style (intro and out feedbacks of fixed lengths), its
// touch blocker and a loading bar whose progress bar records what it is told. Built in code, as the
// authored scene would hold it.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/FeedbackPlayer.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Random.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "src/ui/contexts/TransitionController.h"

namespace CurtainRig {

constexpr double kFrame = 1.0 / 60.0;
// At kFrame an intro lasts about 18 frames and an out about 12, so a test that steps 2 or 3 frames
// is still well inside the intro.
constexpr float kIntro = 0.3f;
constexpr float kOut = 0.2f;

// A feedback player of `seconds`, counting its plays.
inline Engine::FeedbackPlayer* MakeFeedback(Engine::GameObject* parent, const char* name, float seconds, int* plays) {
    auto* object = Engine::GameObject::Create(name, parent->GetTransform());
    auto* feedback = object->AddComponent<Engine::FeedbackPlayer>();
    auto* step = feedback->AddFeedback<Engine::CallbackFeedback>();
    step->duration = seconds;
    // The pointer is captured by value, so the counter must outlive the feedback.
    step->callback = [plays] { ++*plays; };
    return feedback;
}

class Rig : public ::testing::Test {
protected:
    // Kept as a map value because the feedback callbacks hold the addresses of both counters, and
    // std::map does not move an entry when others are inserted.
    struct Curtain {
        TransitionCurtain* curtain = nullptr;
        int introPlays = 0;
        int outPlays = 0;
    };

    void SetUp() override {
        Engine::Prefs::Use(nullptr);
        // A fixed seed makes the random picture choices repeat from run to run.
        Engine::Random::InitState(7);
        player = std::make_unique<Engine::Player>();
        BuildController(true);
    }
    // Ends the player while the counters and events still exist. Left to the destructor, members
    // go in reverse order, so curtains would die before the player whose callbacks point into it.
    void TearDown() override { player.reset(); }

    void BuildController(bool allStyles) {
        // Created inactive and switched on at the end, once the fields below are filled in.
        auto* root = Engine::GameObject::Create("Transitions", nullptr, false);
        controller = root->AddComponent<TransitionController>();
        auto* blocker = Engine::GameObject::Create("RaycastBlocker", root->GetTransform());
        controller->m_RaycastBlocker = blocker;
        controller->m_ContainerKeptAcrossScenes = root;
        // Runs from 0 up to and including BossFight, so a style numbered above it would get no
        // curtain here.
        for (int s = 0; s <= static_cast<int>(TransitionStyle::BossFight); ++s) {
            const auto style = static_cast<TransitionStyle>(s);
            // With allStyles false only Loading and BossFight get curtains, which lets a test ask
            // for Casino and see Loading used.
            if (!allStyles && style != TransitionStyle::Loading && style != TransitionStyle::BossFight) continue;
            auto* object = Engine::GameObject::Create("Curtain" + TransitionStyleName(style), root->GetTransform());
            Curtain& entry = curtains[style];
            entry.curtain = object->AddComponent<TransitionCurtain>();
            entry.curtain->m_Style = style;
            entry.curtain->m_background = object->AddComponent<Engine::Image>();
            entry.curtain->m_IntroFeedback = MakeFeedback(object, "Intro", kIntro, &entry.introPlays);
            entry.curtain->m_OutFeedback = MakeFeedback(object, "Out", kOut, &entry.outPlays);
            object->SetActive(false);
            controller->m_Transitions.push_back(entry.curtain);
        }
        // A rebuild would otherwise append to the old sprites and give 6 instead of 3.
        mainSprites.clear();
        for (const char* name : {"main0", "main1", "main2"}) mainSprites.push_back(Engine::Sprite::CreateSized(name, 8, 8));
        battleSprite = Engine::Sprite::CreateSized("battle0", 8, 8);
        controller->m_MainLoadingSprites = mainSprites;
        // A single entry makes the random choice certain, so tests can compare against
        // battleSprite.
        controller->m_BattleSprites = {battleSprite};
        // Other phases, such as raidRetreat, have no picture here; a test relies on that to see
        // the old one stay.
        for (auto phase : {PhaseTransition::raidStart, PhaseTransition::raidSuccess}) {
            raidSprites[phase] = Engine::Sprite::CreateSized("raid" + std::to_string(static_cast<int>(phase)), 8, 8);
            controller->m_RaidSprites.push_back({phase, raidSprites[phase]});
        }

        auto* bar = Engine::GameObject::Create("LoadingBar", root->GetTransform());
        progress = bar->AddComponent<ActivityProgress>();
        auto* barObject = Engine::GameObject::Create("Bar", bar->GetTransform());
        loadingBar = barObject->AddComponent<ProgressBar>();
        loadingBar->img_progressValue = barObject->AddComponent<Engine::Image>();
        loadingBar->img_progressValue->SetFillAmount(0.0f);
        loadingText = Engine::GameObject::Create("Text", bar->GetTransform())->AddComponent<Engine::RichText>();
        progress->m_Root = bar;
        progress->m_ProgressBar = loadingBar;
        progress->m_ProgressContext = loadingText;
        progress->maxLoadingText = 3;
        bar->SetActive(false);
        controller->m_ActivityProgress = progress;

        controller->OnChangeGameContext.Add([this](GameContext context) { events.push_back("change " + GameContextName(context)); });
        controller->OnTransition.Add([this] { events.push_back("covered"); });
        root->SetActive(true);
    }

    // Looking up a style that was not built inserts an empty entry and returns null.
    TransitionCurtain* CurtainOf(TransitionStyle style) { return curtains[style].curtain; }
    bool BlockerShown() const { return controller->m_RaycastBlocker->ActiveSelf(); }
    void Step(int frames = 1) { player->StepFrames(frames, kFrame); }
    // Frames until `condition` holds; false after `limit` seconds.
    bool Until(const std::function<bool()>& condition, double limit = 5.0) {
        return player->RunUntil(condition, limit, "the rig's condition", kFrame);
    }

    // Declared before the player, so it is destroyed after it and still captures what is logged
    // while the player goes.
    Engine::ScopedLogCapture logs;
    std::unique_ptr<Engine::Player> player;
    TransitionController* controller = nullptr;
    std::map<TransitionStyle, Curtain> curtains;
    std::vector<std::shared_ptr<Engine::Sprite>> mainSprites;
    std::shared_ptr<Engine::Sprite> battleSprite;
    std::map<PhaseTransition, std::shared_ptr<Engine::Sprite>> raidSprites;
    ActivityProgress* progress = nullptr;
    ProgressBar* loadingBar = nullptr;
    float BarFill() const { return loadingBar->img_progressValue->GetFillAmount(); }
    Engine::RichText* loadingText = nullptr;
    std::vector<std::string> events;
};

}  // namespace CurtainRig
