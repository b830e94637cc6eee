// The authored pop-ups drawn on software GL, checked by the colours at known places over a red
// backdrop: the reward reveal with its dimming, cells and reclaim button, the new-capo window, and
// the currency HUD's strip with its soft-currency bar, animating in and out.

#include "tests/ui/rewards/RevealFixture.h"

#include "platform/camera/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/hud/HudContent.h"
#include "tests/platform/window/WindowFixture.h"

using namespace RevealTesting;
using Engine::WindowTesting::Near;
using Engine::WindowTesting::Rgb;

namespace {

class RevealWindowTest : public Engine::WindowTesting::WindowTest, public RevealWorld {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        std::string error;
        auto font = Engine::Font::LoadFile("DejaVu Sans", Engine::Font::DefaultFontPath, &error);
        ASSERT_TRUE(font) << error;
        Engine::Font::SetDefault(font);
        BuildWorld(player, false);
        if (HasFatalFailure()) return;
        auto* camera = Engine::GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->GetTransform()->SetPosition({0, 0, -10});
        camera->AddComponent<Engine::Camera>()->clearFlags = Engine::CameraClearFlags::SolidColor;
        // A red backdrop under every authored canvas.
        auto* backdrop = Engine::GameObject::Create("Backdrop");
        backdrop->AddComponent<Engine::Canvas>()->m_SortingOrder = -10;
        auto* fill = Engine::GameObject::Create("Fill", backdrop->GetTransform());
        auto* rect = fill->AddComponent<Engine::RectTransform>();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
        fill->AddComponent<Engine::Image>()->SetColor(Engine::Color{1, 0, 0, 1});
    }
    void TearDown() override {
        ClearWorld();
        WindowTest::TearDown();
    }
    static Rgb Hex(unsigned rgb) { return {int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)}; }
};

}  // namespace

// The pub pack's reveal dims the screen, shows its panel, its three cells in a row and the green
// reclaim button; once reclaimed, the screen is as before.
TEST_F(RevealWindowTest, RewardRevealDrawsItsPanelCellsAndReclaim) {
    Frame();
    EXPECT_TRUE(Near({255, 0, 0}, At(40, 1000)));
    reveal->OpenPopUpReward_Gacha("pub_pack", {Reward("shard", "capo_03", 2), Reward("currency", "sc", 500), Reward("currency", "hc", 20)},
                                  nullptr);
    ASSERT_TRUE(Until([&] { return ReclaimShown() && popup->CanBeClosed(); }));
    Frame();
    EXPECT_TRUE(Near({75, 0, 0}, At(40, 1000), 16)) << "the blocker dims what is behind";
    EXPECT_TRUE(Near(Hex(0x3A2E4F), At(150, 1300))) << "the panel";
    EXPECT_TRUE(Near(Hex(0x3CB043), At(420, 510))) << "the reclaim button";
    for (float x : {290.0f, 540.0f, 790.0f}) EXPECT_TRUE(Near(Hex(0x2B2238), At(x - 100, 920))) << "a cell at " << x;
    EXPECT_GT(CountBright(500, 690, 580, 720, 150), 0) << "the middle cell's amount text is drawn";

    Engine::UITest::Click(popup->btnReclaim.Get());
    ASSERT_TRUE(Until([&] { return !reveal->DisplayingRewardShard(); }));
    Frame();
    EXPECT_TRUE(Near({255, 0, 0}, At(40, 1000)));
    EXPECT_TRUE(Near({255, 0, 0}, At(150, 1300)));
}

// A new capo's window covers the screen: its backdrop, the capo's picture, then on a tap the stats
// page with the continue button.
TEST_F(RevealWindowTest, CapoUnlockWindowDrawsBothPages) {
    capos->ShowSpecificCapoUnlock("capo_01");
    ASSERT_TRUE(Until([&] { return capoWindow->CanBeClosed() && !capoWindow->IsClosed(); }));
    Frame();
    EXPECT_TRUE(Near({34, 15, 26}, At(40, 1000), 14)) << "the window's backdrop over the red";
    EXPECT_TRUE(Near({255, 255, 255}, At(540, 1080))) << "the capo's picture";
    Engine::UITest::Click(capoWindow->capoUnlockUI_CapoPhrase->btnPassToCapoStats.Get());
    Frame();
    EXPECT_TRUE(Near(Hex(0x3CB043), At(400, 340))) << "the continue button";
    EXPECT_TRUE(Near(Hex(0x5A2A2A), At(160, 830))) << "the attack box";
    Engine::UITest::Click(capoWindow->capoUnlockUI_CapoStats->btnContinue.Get());
    ASSERT_TRUE(Until([&] { return capos->done && capoWindow->IsClosed(); }));
    Frame();
    EXPECT_TRUE(Near({255, 0, 0}, At(40, 1000)));
}

// The HUD's strip grows in at the top with the soft-currency bar half filled toward the cap, and
// goes when hidden.
TEST_F(RevealWindowTest, HudStripShowsTheBarAndAnimatesInAndOut) {
    DV::ViewController::RegisterHudContent();
    std::string error;
    ASSERT_TRUE(Engine::Catalogue::LoadFile(DV_SOURCE_DIR "/content/ui/hud/catalogue.json", &error)) << error;
    state->GameState()->CurrencyState = std::make_shared<DV::Model::CurrencyState>();
    state->GameState()->CurrencyState->SoftCurrency = 25000;
    state->GameState()->CurrencyState->HardCurrency = 30;
    Engine::GameObject* hudObject = Make("ui/hud/CurrencyHUD");
    auto* hud = hudObject->GetComponent<DV::ViewController::CurrencyController>();
    ASSERT_TRUE(hud);
    player.Step();
    hud->CustomStart();
    hud->SetMaxSc(50000);
    Frame();
    EXPECT_TRUE(Near({255, 0, 0}, At(100, 1872))) << "nothing before it shows";
    hud->ShowUI();
    hud->Refresh();
    player.RunFor(0.1);
    Frame();
    EXPECT_TRUE(hud->IsBusyOpeningOrClosing());
    player.RunFor(1.5);
    Frame();
    EXPECT_TRUE(Near(Hex(0xC8962A), At(100, 1872))) << "the filled half of the bar";
    EXPECT_TRUE(Near(Hex(0x1B1B1B), At(240, 1872))) << "the empty half";
    hud->HideUI();
    player.RunFor(0.5);
    Frame();
    EXPECT_TRUE(Near({255, 0, 0}, At(100, 1872))) << "hidden again";
    Engine::Object::DestroyImmediate(hudObject);
}
