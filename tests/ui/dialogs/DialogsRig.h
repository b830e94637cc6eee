#pragma once
// The message dialogs and the input blocker as authored (content/ui/dialogs, content/ui/blocker),
// under a headless player with a screen and an event system, pressed the way a finger would.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITest.h"
#include "src/ui/dialogs/CustomMessageService.h"

namespace DialogsRig {

constexpr double kFrame = 1.0 / 60.0;

class Rig : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Prefs::Use(nullptr);
        Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
        Engine::Screen::SetSize(1080, 1920);
        Engine::Input::Reset();
        Engine::Catalogue::Clear();
        std::string error;
        for (const char* file : {"ui/localization/catalogue.json", "ui/dialogs/catalogue.json", "ui/blocker/catalogue.json"})
            ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + "/content/" + file, &error)) << error;
        player = std::make_unique<Engine::Player>();
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    }
    void TearDown() override {
        Engine::Catalogue::Clear();
        player.reset();
        Engine::Input::Reset();
        Engine::Screen::Reset();
    }

    void Step(int frames = 1) { player->StepFrames(frames, kFrame); }
    bool Until(const std::function<bool()>& condition, double limit = 5.0) {
        return player->RunUntil(condition, limit, "the rig's condition", kFrame);
    }
    ErrorPopup* Error() { return CustomMessageService::Instance()->m_ErrorPopup.Get(); }
    DualOptionPopup* Dual() { return CustomMessageService::Instance()->m_DualOptPopup.Get(); }
    // A press routed through the event system; true when it reached the button.
    static bool Press(Engine::Component* button) { return Engine::UITest::Click(button).ReachedTarget(); }

    Engine::ScopedLogCapture logs;
    std::unique_ptr<Engine::Player> player;
};

}  // namespace DialogsRig
