// The authored dice panel and a world pop-up drawn in a hidden window on software OpenGL: the dice
// button and the tile information pop-up over its tile show where the layout puts them, and a press on
// the drawn button reaches it through the event system. The frame is kept as a PNG for a look
// (DV_TURN_SCREENSHOT names the file).

#include <cstdlib>

#include "platform/camera/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITest.h"
#include "src/board/bankpopup/BankPopupContent.h"
#include "src/board/popups/PopupsContent.h"
#include "src/board/tapinfo/WorldPopUpTileInfo.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/ui/canvas/CanvasContent.h"
#include "tests/board/turn/TurnFixture.h"
#include "tests/platform/window/WindowFixture.h"

using namespace DV::ViewController;
using Engine::WindowTesting::Near;

namespace {

class TurnWindowTest : public Engine::WindowTesting::WindowTest {
protected:
    CoreTestSupport::QueuedConfigLoader loader;
    TurnFakes::Journal journal;
    TurnFakes::Screens screens{journal};
};

TEST_F(TurnWindowTest, TheDicePanelAndATilePopUpShow) {
    std::string error;
    Engine::Font::SetDefault(Engine::Font::LoadFile("DejaVu Sans", Engine::Font::DefaultFontPath, &error));
    ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
    RegisterDicePanelContent();
    RegisterBankPopupContent();
    for (const char* catalogue : {"engine/catalogue.json", "ui/dicepanel/catalogue.json", "ui/worldpopups/catalogue.json"}) {
        ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + "/content/" + catalogue, &error)) << error;
    }
    ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadConfigs(loader));
    ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadGameState());
    Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    auto* cameraObject = Engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    camera->backgroundColor = Engine::Color{0.1f, 0.3f, 0.1f, 1.0f};
    cameraObject->GetTransform()->SetPosition(glm::vec3(0.0f, 20.0f, -20.0f));
    cameraObject->GetTransform()->LookAt(glm::vec3(0.0f));

    BoardController::Instance()->SetNeighbours({nullptr, nullptr, nullptr, nullptr, &screens});
    ASSERT_TRUE(Engine::Object::Instantiate(Engine::Catalogue::Template("ui/dicepanel/DicePanel", &error))) << error;
    auto* dice = DiceController::Instance();
    dice->CustomAwake();
    dice->ShowUI();
    ASSERT_TRUE(Engine::Object::Instantiate(Engine::Catalogue::Template("ui/worldpopups/WorldPopUps", &error))) << error;
    auto* popups = BoardPopUpsController::Instance();
    popups->CustomStart();
    // the HQ's information over the board's centre
    auto* anchor = Engine::GameObject::Create("Tile");
    auto* tileInfo = popups->popUpTileInfo.Get();
    tileInfo->SetWorldTarget(anchor->GetTransform());
    tileInfo->InjectData(BoardPopUpsController::TileInfoArgs(TileInfoType::HQ, false, 0, 3));
    tileInfo->OpenBoardPopUp();
    player.RunFor(1.0, 1.0 / 30.0);
    Frame();
    if (const char* file = std::getenv("DV_TURN_SCREENSHOT")) {
        EXPECT_TRUE(window.SaveScreenshot(file, &error)) << error;
    }

    Engine::GameObject* roll = dice->diceUI->btnDiceRoll->GetGameObject();
    const glm::vec2 rollAt = Engine::UITest::ScreenCentre(roll);
    EXPECT_TRUE(Near({200, 48, 44}, At(rollAt.x + 60, rollAt.y - 40), 24)) << "the dice button";
    const glm::vec3 popUpAt = camera->WorldToScreenPoint(glm::vec3(0.0f));
    EXPECT_TRUE(Near({28, 28, 40}, At(popUpAt.x + 150, popUpAt.y + 60), 24)) << "the pop-up's panel above its tile";
    EXPECT_EQ("TileTitle_HQ", tileInfo->GetGameObject()->GetComponent<WorldPopUpTileInfo>()->txtHeader->GetText());
    EXPECT_EQ(std::to_string(dice->diceAmount) + " /", dice->diceUI->textCurrentAmountInfo->GetText());

    // a press on the drawn button reaches it (no dice: the out-of-dice report, no request)
    dice->diceAmount = 0;
    int zeros = 0;
    dice->OnDiceZero.Add([&] { ++zeros; });
    EXPECT_TRUE(Engine::UITest::Click(roll).ReachedTarget());
    EXPECT_EQ(1, zeros);
    dice->Clean();
    popups->Clean();
    Engine::Catalogue::Clear();
}

}  // namespace
