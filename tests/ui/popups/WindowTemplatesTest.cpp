// The authored windows and background curtain: the capo window returns to the store, the curtain
// dims behind them.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "src/ui/popups/BackgroundCurtain.h"
#include "src/ui/popups/PopupsContent.h"
#include "src/ui/popups/Window.h"
#include "src/ui/popups/WindowController.h"

using namespace Engine;

namespace {
// Loads the authored pop-up templates from the catalogue, puts the curtain and two windows under
// one canvas and drives them frame by frame on a manual clock. The store opens first, the capo
// window then replaces it and names it as the window to return to, and closing the capo window
// brings the store back. Each stage is judged by which objects are active after enough frames for
// the animations to end.
constexpr double kFrame = 1.0 / 16.0;
}

TEST(WindowTemplates, CapoWindowReturnsToTheStoreBehindTheCurtain) {
    Player engine{ClockMode::Manual};
    ScopedLogCapture logs;
    Screen::SetSize(1080, 1920);
    DV::UI::RegisterPopupsContent();
    std::string error;
    ASSERT_TRUE(Catalogue::LoadFile(std::filesystem::path(DV_SOURCE_DIR) / "content/ui/popups/catalogue.json", &error))
        << error;
    auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    auto make = [&](const char* name) {
        GameObject* original = Catalogue::Template(name, &error);
        EXPECT_NE(nullptr, original) << error;
        return Object::Instantiate(original, canvas->GetTransform());
    };
    GameObject* curtainObject = make("ui/popups/BackgroundCurtain");
    auto* store = make("ui/popups/StoreWindow")->GetComponent<AnimatedWindow>();
    auto* capos = make("ui/popups/CaposWindow")->GetComponent<AnimatedWindow>();
    // One frame must pass before the panels are checked: closed windows have hidden theirs by its
    // end.
    engine.Step(kFrame);
    GameObject* storePanel = store->GetTransform()->Find("Panel")->GetGameObject();
    GameObject* caposPanel = capos->GetTransform()->Find("Panel")->GetGameObject();
    EXPECT_FALSE(storePanel->ActiveSelf()) << "closed windows are hidden";

    auto* curtain = BackgroundCurtainController::Instance();
    EXPECT_EQ(curtainObject->GetComponent<BackgroundCurtainController>(), curtain);
    curtain->Open();
    store->Open(nullptr);
    engine.StepFrames(10, kFrame);
    EXPECT_TRUE(storePanel->ActiveSelf());
    EXPECT_TRUE(store->CanBeClosed());
    EXPECT_FALSE(curtainObject->GetTransform()->Find("CurtainFade")->GetGameObject()->ActiveSelf());

    // The argument names the window to reopen when this one closes. The store closes before the
    // capo window opens, so the twenty frames (1.25 s) cover two animations in a row.
    capos->Open(store);
    engine.StepFrames(20, kFrame);
    EXPECT_FALSE(storePanel->ActiveSelf());
    EXPECT_TRUE(caposPanel->ActiveSelf());
    capos->Close();
    engine.StepFrames(20, kFrame);
    EXPECT_FALSE(caposPanel->ActiveSelf());
    EXPECT_TRUE(storePanel->ActiveSelf());
    EXPECT_EQ(store, WindowController::Instance()->currentWindowOpen.Get());

    store->Close();
    curtain->Close();
    engine.StepFrames(10, kFrame);
    EXPECT_FALSE(storePanel->ActiveSelf());
    EXPECT_FALSE(curtainObject->GetTransform()->Find("Curtain")->GetGameObject()->ActiveSelf());
    EXPECT_EQ(0u, logs.Sink().Count(LogLevel::Warning) + logs.Sink().Count(LogLevel::Error));
    // The catalogue and the screen size are set through static calls, so they are put back here
    // for tests that run later in the same process.
    Catalogue::Clear();
    Screen::Reset();
}
