// The authored profile and settings views: the templates load with every reference linked, and in a
// hidden window on software OpenGL the settings pop-up draws over the screen when opened and the
// graphics presets reach the window's swap interval.

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"
#include "src/core/server/ServerComConstants.h"
#include "src/startup/avatars/AvatarPickers.h"
#include "src/startup/avatars/ProfileContent.h"
#include "src/startup/graphics/GraphicsBackend.h"
#include "src/startup/profile/ProfileUI.h"
#include "src/startup/settings/SettingsContent.h"
#include "src/startup/settings/SettingsController.h"
#include "src/startup/settings/SettingsUI.h"
#include "src/ui/canvas/CanvasContent.h"
#include "tests/platform/window/WindowFixture.h"

using namespace DV::Startup;

namespace {

// Registers the content before loading the catalogues whose templates use it. A file that fails
// stops the loading with its error, but the assertion ends only this helper, so callers check for
// fatal failures.
void LoadViews() {
    DV::UI::RegisterCanvasContent();  // the board's HUD pieces name the contexts they are off in
    RegisterProfileContent();
    RegisterSettingsContent();
    std::string error;
    for (const char* catalogue : {"/content/ui/popups/catalogue.json", "/content/capos/catalogue.json",
                                  "/content/startup/profile/catalogue.json", "/content/startup/settings/catalogue.json"})
        ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + catalogue, &error)) << error;
}

// Returns the T on the root of a new copy, leaving the catalogue's template as it was. The result
// is null when the template is missing or its root carries no T, so callers assert on it before
// use.
template <class T>
T* Instantiate(const char* name) {
    std::string error;
    Engine::GameObject* original = Engine::Catalogue::Template(name, &error);
    // Fatal assertions need a function returning void, so a missing template is reported here
    // without stopping and the null is returned by hand.
    EXPECT_TRUE(original) << error;
    if (!original) return nullptr;
    return Engine::Object::Instantiate(original)->GetComponent<T>();
}

// Reads the linked fields of fresh copies without stepping a frame, so it checks what the
// templates hold and not what running code fills in later.
TEST(AuthoredViews, TemplatesLinkEveryReference) {
    Engine::Prefs::Use(nullptr);
    Engine::Player player{Engine::ClockMode::Manual};
    ASSERT_NO_FATAL_FAILURE(LoadViews());

    auto* profile = Instantiate<ProfileUI>("startup/profile/Profile");
    ASSERT_TRUE(profile);
    // Fatal, because the pop-ups are dereferenced below.
    ASSERT_TRUE(profile->popUpProfile && profile->popUpAvatarSelect && profile->popUpUsernameSelect);
    ASSERT_TRUE(profile->avatarPlayer && profile->txtPtsBoard && profile->btnPlayerProfile);
    PopUpProfile* pop = profile->popUpProfile.Get();
    for (bool linked : {bool(pop->btnBack), bool(pop->btnEditAvatar), bool(pop->btnEditUsername), bool(pop->btnSocialToggle),
                        bool(pop->imgAvatar), bool(pop->imgSocialAvatarBattle), bool(pop->txCaposScore),
                        bool(pop->gameObjectSocialOff), pop->gameObjectsCustom.size() == 1})
        EXPECT_TRUE(linked);
    // The profile holds this pop-up through a more general type, so the cast also checks that the
    // template uses the right class; a different one gives null.
    auto* avatars = dynamic_cast<PopUpAvatarSelect*>(profile->popUpAvatarSelect.Get());
    ASSERT_TRUE(avatars);
    ASSERT_TRUE(avatars->scroller && avatars->prefabPage && avatars->prefabToogle && avatars->pager);
    auto* page = avatars->prefabPage->GetComponent<PageAvatars>();
    ASSERT_TRUE(page);
    EXPECT_EQ(6u, page->slots.size());
    auto* titles = dynamic_cast<PopUpUsernameSelect*>(profile->popUpUsernameSelect.Get());
    ASSERT_TRUE(titles && titles->scrollerA && titles->scrollerC && titles->prefabItem);
    EXPECT_TRUE(titles->prefabItem->GetComponent<TitleSelectable>()->txtLabel);

    auto* settings = Instantiate<SettingsUI>("startup/settings/Settings");
    ASSERT_TRUE(settings);
    ASSERT_TRUE(settings->popUpSettings && settings->toggleMaxQuality && settings->txtUserId);
    EXPECT_FALSE(settings->btnSettings) << "the one settings button is the currency HUD's";
    PopUpSettings* popUp = settings->popUpSettings.Get();
    EXPECT_TRUE(popUp->toggleSFX && popUp->imgOffMusic && popUp->btnLogout && popUp->authInProgress && popUp->btnTest);
    ASSERT_TRUE(popUp->performanceView);
    EXPECT_TRUE(popUp->performanceView->btnDynamicResolution3 && popUp->performanceView->btnFpsMax);
    EXPECT_EQ(3u, popUp->GetGameObject()->GetComponentsInChildren<ChangeLanguage>(true).size()) << "the languages of the table";
    EXPECT_FALSE(settings->btnSettingsRaid->GetGameObject()->ActiveSelf()) << "the raid button waits for the raid bar";
}

// Adds nothing to the base fixture, which supplies the window, the player, Frame and At; the
// subclass gives these tests their own suite name.
class ViewsWindow : public Engine::WindowTesting::WindowTest {};

// Samples the same window in four stages: closed, open at full scale, open with the lighter
// preset, and back at the full preset.
TEST_F(ViewsWindow, SettingsPopUpDrawsAndPresetsReachTheWindow) {
    Engine::Prefs::Use(nullptr);
    DV::ServerCom::ServerComConstants::DeclareSettings();
    ASSERT_NO_FATAL_FAILURE(LoadViews());
    EngineGraphics graphics;
    SetGraphicsBackend(&graphics);
    // Capturing starts before the window is attached, so a swap interval warning is caught whether
    // attaching or a later preset logs it.
    Engine::ScopedLogCapture logs;
    graphics.AttachWindow(&window);

    auto* settings = Instantiate<SettingsUI>("startup/settings/Settings");
    ASSERT_TRUE(settings);
    // Pixels are read from the last drawn frame, so one is drawn before every group of samples.
    Frame();
    const auto panel = Engine::WindowTesting::Rgb{0xF0, 0xD9, 0xA0};
    EXPECT_FALSE(Engine::WindowTesting::Near(panel, At(540, 960))) << "closed: the panel is not drawn";

    // The authored pop-up keeps its own queue setting, unlike the scene built in code, so the
    // queue is skipped for this one opening.
    settings->popUpSettings->SkipQueueInNextOpen();
    // Called directly because this template leaves btnSettings unset, so there is no button to
    // press.
    settings->OnClickSettings();  // what the HUD's settings button calls
    ASSERT_TRUE(player.RunUntil([&] { return settings->popUpSettings->CanBeClosed(); }, 5.0, "settings open"));
    Frame();
    EXPECT_TRUE(Engine::WindowTesting::Near(panel, At(100, 1500))) << "open: the panel covers the screen";

    // The presets set the window's swap interval where the driver has one (else it says so).
    SettingsController::Instance()->SetPerformanceSettings(0);
    bool warned = false;
    for (const auto& entry : logs.Sink().Entries()) warned |= entry.message.find("swap interval") != std::string::npos;
    // Passes with an applied interval of at least 1 or with the logged warning, so the test also
    // holds on drivers without swap control.
    EXPECT_TRUE(graphics.AppliedSwapInterval() >= 1 || warned);
    EXPECT_FLOAT_EQ(0.8f, graphics.Values().renderScale);
    // The lighter preset draws the scene at 0.8 of the window's size and stretches it over the window.
    EXPECT_FLOAT_EQ(0.8f, window.Renderer().RenderScale());
    // Adding 0.5 before the cast rounds to the nearest pixel: a width of 1081 gives 864.8, then
    // 865.3, cut to 865.
    EXPECT_EQ(static_cast<int>(window.DrawableWidth() * 0.8f + 0.5f), window.Renderer().DrawWidth());
    Frame();
    // The same point as before the preset, so the stretched picture must still put the panel
    // there.
    EXPECT_TRUE(Engine::WindowTesting::Near(panel, At(100, 1500))) << "the stretched frame still shows the panel";
    EXPECT_FALSE(Engine::WindowTesting::Near(panel, At(20, 20))) << "and the black around it";
    // Going back to preset 1 must restore the full scale, so the 0.8 does not stick to the
    // renderer.
    SettingsController::Instance()->SetPerformanceSettings(1);
    EXPECT_FLOAT_EQ(1.0f, window.Renderer().RenderScale());
    // The backend is a local while the window belongs to the fixture, so both links are cut before
    // the backend goes out of scope.
    SetGraphicsBackend(nullptr);
    graphics.AttachWindow(nullptr);
}

}  // namespace
