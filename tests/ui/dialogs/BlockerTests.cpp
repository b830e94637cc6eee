// The input blocker: it dims every registered live button and swallows presses, is not counted, warns
// on a second protection, and a server failure settled under it never triggers that warning.

#include <string>

#include <gtest/gtest.h>

#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "src/core/server/ServerComErrorService.h"
#include "src/ui/blocker/BlockerContent.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/localization/LanguageService.h"
#include "tests/ui/dialogs/DialogsRig.h"

using DV::ViewController::ButtonProtectorController;

namespace {

// Puts two buttons on a canvas beside the blocker and records in one string the clicks that got
// through.
class BlockerTest : public DialogsRig::Rig {
protected:
    void SetUp() override {
        // Must come first: it loads the catalogues and creates the player and event system that
        // the rest relies on.
        Rig::SetUp();
        auto* canvasObject = Engine::GameObject::Create("Gameplay");
        canvasObject->AddComponent<Engine::Canvas>();
        // At 600 units either side of the same anchor and 120 high, the buttons cannot overlap, so
        // a press aimed at one never lands on the other.
        dice = MakeButton("Dice", canvasObject, {0, -600});
        menu = MakeButton("Menu", canvasObject, {0, 600});
        blocker = ButtonProtectorController::Instance();
        Step();  // the dimmers' start: they register
    }

    // Each button carries two images, its own and a child icon, so the dimming checks also cover
    // graphics further down the hierarchy.
    Engine::Button* MakeButton(const char* name, Engine::GameObject* parent, glm::vec2 position) {
        auto* object = Engine::GameObject::Create(name, parent->GetTransform());
        auto* rect = Engine::RectTransform::Of(object);
        rect->SetSizeDelta({300, 120});
        rect->SetAnchoredPosition(position);
        object->AddComponent<Engine::Image>();
        auto* icon = Engine::GameObject::Create("Icon", object->GetTransform());
        Engine::RectTransform::Of(icon)->SetSizeDelta({60, 60});
        // The icon sits over the middle of the button; taking no raycasts, it leaves the press to
        // the button's own image.
        icon->AddComponent<Engine::Image>()->SetRaycastTarget(false);
        auto* button = object->AddComponent<Engine::Button>();
        // The name is captured as a pointer, so pass a string that outlives the button, as the
        // literals in SetUp do. Two clicks on Dice would leave "Dice Dice ".
        button->onClick.Add([this, name] { pressed += std::string(name) + " "; });
        object->AddComponent<ButtonProtectorDimmer>();
        return button;
    }
    // True only if the button's own image and its icon both carry the blocker's dimming material,
    // compared by identity.
    static bool Dimmed(Engine::Button* button) {
        auto dimmed = ButtonProtectorController::Instance()->matDimmedButtons;
        for (auto* image : button->GetComponentsInChildren<Engine::Image>())
            if (image->GetMaterial() != dimmed) return false;
        return true;
    }
    // Not simply the opposite of Dimmed: a button with one grey image and one plain one is
    // neither, so a half-finished restore fails both checks.
    static bool Plain(Engine::Button* button) {
        for (auto* image : button->GetComponentsInChildren<Engine::Image>())
            if (image->GetMaterial()) return false;
        return true;
    }
    ButtonProtectorController* blocker = nullptr;
    Engine::Button* dice = nullptr;
    Engine::Button* menu = nullptr;
    std::string pressed;
};

}  // namespace

TEST_F(BlockerTest, ProtectDimsAndSwallowsUnprotectRestores) {
    // These two are asserted, not just expected, because the lines below dereference the canvas
    // and compare against the material.
    ASSERT_TRUE(blocker->canvasWithBlocker);
    ASSERT_TRUE(blocker->matDimmedButtons);
    EXPECT_FALSE(blocker->canvasWithBlocker->IsEnabled()) << "off at creation";
    EXPECT_EQ(2u, blocker->RegisteredButtons());

    blocker->Protect();
    EXPECT_TRUE(blocker->isProtecting());
    EXPECT_TRUE(blocker->canvasWithBlocker->IsEnabled());
    EXPECT_TRUE(Dimmed(dice));
    EXPECT_TRUE(Dimmed(menu));
    EXPECT_FALSE(Press(dice)) << "the blocker takes the press";
    // Checks the callback as well as the routing: the click neither reached the button nor raised
    // onClick.
    EXPECT_EQ("", pressed);

    blocker->Unprotect();
    blocker->Unprotect();  // while free: simply free again
    EXPECT_FALSE(blocker->isProtecting());
    EXPECT_FALSE(blocker->canvasWithBlocker->IsEnabled());
    EXPECT_TRUE(Plain(dice));
    EXPECT_TRUE(Press(dice));
    EXPECT_EQ("Dice ", pressed);
    // The surplus Unprotect above must not open the warning that a surplus Protect does.
    EXPECT_FALSE(CustomMessageService::IsErrorOpen());
}

TEST_F(BlockerTest, DoubleProtectWarnsOnceAndOneUnprotectFrees) {
    blocker->Protect();
    EXPECT_FALSE(CustomMessageService::IsErrorOpen());
    blocker->Protect();
    ASSERT_TRUE(CustomMessageService::IsErrorOpen());
    EXPECT_EQ(1u, logs.Sink().Count(Engine::LogLevel::Warning));
    EXPECT_EQ("Error", Error()->textHeader->GetText());
    // Compared with the class's own constant, so rewording the warning does not break the test.
    EXPECT_EQ(std::string(ButtonProtectorController::WarningBody), Error()->textDetails->GetText());
    EXPECT_FALSE(Error()->button->GetGameObject()->ActiveSelf()) << "no button: it cannot be dismissed";
    EXPECT_TRUE(blocker->isProtecting());
    // One call is enough after two Protects, since protection is a state and not a depth; the open
    // warning does not hold it either.
    blocker->Unprotect();
    EXPECT_FALSE(blocker->isProtecting());
    EXPECT_FALSE(blocker->canvasWithBlocker->IsEnabled());
    // Half a second of frames, so a dialog that had begun to close would have time to do so.
    Step(30);
    EXPECT_TRUE(CustomMessageService::IsErrorOpen()) << "only a reset closes it";
}

// Destroyed dimmers are purged at the next dimming; images added after a dimmer's first dimming are
// not greyed (its images are gathered once).
TEST_F(BlockerTest, DestroyedDimmersArePurgedAndImagesAreGatheredOnce) {
    // Destroyed at once and not at the end of the frame, so the Protect that follows already meets
    // a dead dimmer.
    Engine::Object::DestroyImmediate(menu->GetGameObject());
    blocker->Protect();
    EXPECT_EQ(1u, blocker->RegisteredButtons());
    // Added after the first Protect, when the Dice dimmer has already gathered its images; the
    // second Protect below shows whether it gathers again.
    auto* late = Engine::GameObject::Create("Late", dice->GetTransform())->AddComponent<Engine::Image>();
    blocker->Unprotect();
    blocker->Protect();
    EXPECT_EQ(nullptr, late->GetMaterial());
    // The control for the check above: the same pass did grey the button's own image, so the late
    // one was left out and the dimming did not simply fail.
    EXPECT_TRUE(dice->GetComponent<Engine::Image>()->GetMaterial());
    blocker->Unprotect();
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
}

// A server failure under the blocker: the communication dialog opens above it with localised texts, its
// Retry is pressed once through the screen (a second press does nothing), the dialog closes, the
// request is sent again and the blocker is released. The double-protection warning never shows.
TEST_F(BlockerTest, ServerFailureDialogAboveTheBlocker) {
    DV::ServerCom::ServerComErrorService errors("https://store.example/app", 600.0);
    // Stands between the error service and the message dialogs, so the test drives the real popup
    // while the service only sees this object.
    CustomMessageErrorDialogs seam;
    errors.SetDialogs(&seam);
    errors.SetLocalisation(LanguageService::Instance());

    blocker->Protect();
    int retries = 0;
    DV::ServerCom::ServerError failure;
    failure.eCode = DV::ServerCom::ServerECode::CommunicationError;
    // Plays the part of the request's owner: the retry both counts itself and releases the
    // blocker, so the release checked below comes from this callback.
    errors.HandleError(failure, [&] {
        ++retries;
        blocker->Unprotect();
    });
    ASSERT_TRUE(CustomMessageService::IsErrorOpen());
    EXPECT_EQ("Connection problem", Error()->textHeader->GetText());
    EXPECT_EQ("Retry", Error()->textButtonLabel->GetText());
    EXPECT_FALSE(Press(dice)) << "still blocked below the dialog";
    Step(30);

    EXPECT_TRUE(Press(Error()->button.Get())) << "the dialog sits above the blocker";
    // The result is ignored because the dialog may already be closing; what matters is that
    // retries stays at 1.
    Press(Error()->button.Get());
    EXPECT_EQ(1, retries) << "answered: the second press does nothing";
    EXPECT_FALSE(blocker->isProtecting());
    // Closing may take some frames, so wait for it before pressing Dice, which lies below the
    // dialog.
    ASSERT_TRUE(Until([] { return !CustomMessageService::IsErrorOpen(); }));
    // The service keeps its own record of the open dialog, which has to be cleared along with the
    // popup.
    EXPECT_EQ(DV::ServerCom::ServerComErrorService::Dialog::None, errors.OpenDialog());
    EXPECT_TRUE(Press(dice));
    EXPECT_FALSE(logs.Sink().ContainsSubstring("Two consecutive protections"));
}

// A dimmer authored on a button in content registers and greys like one added by code.
TEST_F(BlockerTest, AuthoredDimmersRegister) {
    // Has to run before the load, because the scene text names ButtonProtectorDimmer by its type
    // string.
    RegisterBlockerComponents();
    const auto result = Engine::ContentLoader::LoadSceneText(R"({"objects": [{"name": "Shop", "components": [
        {"type": "Canvas"}], "children": [{"name": "Buy", "components": [
        {"type": "Image"}, {"type": "Button"}, {"type": "ButtonProtectorDimmer"}]}]}]})",
                                                             "authored dimmer");
    ASSERT_TRUE(result) << result.error;
    Step();
    // Dice and Menu from SetUp plus the loaded Buy; the Step above gives the new dimmer its start,
    // where it registers.
    EXPECT_EQ(3u, blocker->RegisteredButtons());
    blocker->Protect();
    EXPECT_EQ(blocker->matDimmedButtons, Engine::UITest::Find("Shop/Buy")->GetComponent<Engine::Image>()->GetMaterial());
    blocker->Unprotect();
}
