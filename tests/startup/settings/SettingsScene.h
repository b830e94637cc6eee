/*
 * Builds two separate object trees for the settings tests, one for the pop-up and one for the HUD
 * part that opens it, and keeps plain pointers to the parts a test drives. Build fills in the
 * fields while both roots are inactive, then wakes the pop-up before the HUD that points at it.
 * The dialog fake stands apart from the scene: a Show call stores the callbacks and raises an open
 * flag, a Press call needs that flag and runs the stored callback, and a Close call only lowers
 * the flag.
 */
#pragma once
// The settings pop-up and its opener built in code as the HUD holds them, opening at once, and
// dialogs that record their keys and press their buttons. Header only.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "src/startup/settings/PopUpSettings.h"
#include "src/startup/settings/SettingsSeams.h"
#include "src/startup/settings/SettingsUI.h"
#include "src/ui/animation/UIAnimationPlayer.h"

namespace SettingsTest {

using namespace DV::Startup;

// Holds one dialog of each kind at a time: a second Show call overwrites the callbacks of the one
// before, while the list of headers keeps growing across both kinds.
class FakeSettingsDialogs : public ISettingsDialogs {
public:
    void ShowError(const DialogKeys& keys, std::function<void()> button) override {
        shown.push_back(keys.header);
        errorButton = std::move(button);
        errorOpen = true;
    }
    void CloseError() override { errorOpen = false; }
    void ShowDualOpt(const DialogKeys& keys, std::function<void()> left, std::function<void()> right) override {
        shown.push_back(keys.header);
        buttons = keys.buttons;
        leftButton = std::move(left);
        rightButton = std::move(right);
        dualOpen = true;
    }
    void CloseDualOpt() override { dualOpen = false; }
    void PressLeft() {
        // A fatal assertion leaves only this method, so the calling test goes on unless it checks
        // for the failure. Pressing does not lower the flag; the dialog stays open until the code
        // under test closes it.
        ASSERT_TRUE(dualOpen);
        // Runs a copy, because the action may show another dialog, and that would assign
        // leftButton while it is still running.
        auto action = leftButton;
        action();
    }
    void PressRight() {
        ASSERT_TRUE(dualOpen);
        auto action = rightButton;
        action();
    }
    void PressError() {
        ASSERT_TRUE(errorOpen);
        auto action = errorButton;
        action();
    }

    std::vector<std::string> shown;  // headers, in order
    std::vector<std::string> buttons;
    std::function<void()> errorButton, leftButton, rightButton;
    bool errorOpen = false, dualOpen = false;
};

inline Engine::GameObject* Node(const std::string& name, Engine::GameObject* parent) {
    auto* object = Engine::GameObject::Create(name, parent ? parent->GetTransform() : nullptr);
    object->AddComponent<Engine::RectTransform>();
    return object;
}

inline Engine::Button* MakeButton(const std::string& name, Engine::GameObject* parent) {
    auto* object = Node(name, parent);
    auto* button = object->AddComponent<Engine::Button>();
    button->m_TargetGraphic = object->AddComponent<Engine::Image>();
    return button;
}

inline Engine::Toggle* MakeToggle(const std::string& name, Engine::GameObject* parent, bool on) {
    auto* object = Node(name, parent);
    object->AddComponent<Engine::Image>();
    auto* toggle = object->AddComponent<Engine::Toggle>();
    // Sets the starting state without raising the change event, so building a scene does not count
    // as a player's switch.
    toggle->SetIsOnWithoutNotify(on);
    return toggle;
}

// Only points at the objects and destroys nothing itself. The pointers are null until Build, and a
// second Build would make new trees and overwrite them.
struct SettingsScene {
    SettingsUI* ui = nullptr;
    PopUpSettings* popUp = nullptr;
    SettingsPerformanceView* tuning = nullptr;

    void Build() {
        auto* root = Node("PopUpSettings", nullptr);
        root->SetActive(false);  // authored values first, then the pop-up wakes up
        auto* animation = root->AddComponent<UIAnimationPlayer>();
        animation->animationLifetime = 0.25f;
        popUp = root->AddComponent<PopUpSettings>();
        popUp->useQueueOnOpen = false;
        popUp->player = animation;
        // On means muted for both sound switches, so off here is the audible state.
        popUp->toggleSFX = MakeToggle("SFX", root, false);
        popUp->toggleMusic = MakeToggle("Music", root, false);
        popUp->imgOffSFX = Node("SFXOff", root)->AddComponent<Engine::Image>();
        popUp->imgOffMusic = Node("MusicOff", root)->AddComponent<Engine::Image>();
        popUp->btnClose = MakeButton("Close", root);
        popUp->btnTermsNConds = MakeButton("Terms", root);
        popUp->btnTest = MakeButton("Test", root);
        popUp->btnLinkWithFacebook = MakeButton("LinkFacebook", root);
        popUp->btnLinkWithGoogle = MakeButton("LinkGoogle", root);
        popUp->btnLogout = MakeButton("Logout", root);
        popUp->authInProgress = Node("AuthInProgress", root);
        auto* panel = Node("Tuning", root);
        tuning = panel->AddComponent<SettingsPerformanceView>();
        // Just the three frame rate buttons are filled in; the panel's other buttons, such as
        // btnDynamicResolution3, stay unset in this scene.
        tuning->btnFps30 = MakeButton("Fps30", panel);
        tuning->btnFps60 = MakeButton("Fps60", panel);
        tuning->btnFpsMax = MakeButton("FpsMax", panel);
        popUp->performanceView = tuning;

        auto* hud = Node("SettingsUI", nullptr);
        hud->SetActive(false);
        ui = hud->AddComponent<SettingsUI>();
        ui->popUpSettings = popUp;
        ui->btnSettings = MakeButton("Settings", hud);
        ui->btnSettingsRaid = MakeButton("SettingsRaid", hud);
        ui->txtUserId = Node("UserId", hud)->AddComponent<Engine::Text>();
        ui->txtVersion = Node("Version", hud)->AddComponent<Engine::Text>();
        ui->toggleMaxQuality = MakeToggle("MaxQuality", hud, true);
        // Waking comes last, so components that read their fields on waking find them set, and the
        // pop-up is awake before its opener.
        root->SetActive(true);
        hud->SetActive(true);
    }
};

}  // namespace SettingsTest
