// What the client's set-up makes of the content in the running game: every content folder's catalogue
// is read (none named by hand), the gameplay scene's canvases are drawn in the controller's order, the
// board's own UI fades while a full-screen window is open, and the curtain behind windows is opaque.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/canvas/CanvasController.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/capounlock/CapoUnlockUI.h"
#include "src/ui/popups/BackgroundCurtain.h"
#include "src/ui/popups/WindowController.h"
#include "tests/e2e/ClientOnLoopback.h"

namespace {

using DV::ViewController::CanvasComp;
using DV::ViewController::CanvasController;
// A new player: the tutorial's capos are the package's.
class ClientContent : public ClientOnLoopback::Client {
protected:
    void SetUp() override {
        newPlayer = true;
        Client::SetUp();
    }
};
using ClientOnLoopback::kFrame;

// Every folder under content/ that holds a catalogue is read: by the catalogue itself, or through the
// one that includes it; a catalogue added to a new folder needs nothing else.
TEST(ContentCatalogues, EveryContentFolderCatalogueIsRead) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(DV_SOURCE_DIR) / "content";
    const std::vector<fs::path> roots = Engine::Catalogue::Discover(root);
    std::set<fs::path> read(roots.begin(), roots.end());
    for (const char* piece : {"ui/canvas/catalogue.json", "ui/popups/catalogue.json",
                              "startup/catalogue.json", "startup/profile/catalogue.json"})
        EXPECT_TRUE(read.contains(piece)) << piece;
    // Included by the art kit's and the start-up's catalogues, so not read twice.
    for (const char* included :
         {"boards/catalogue.json", "capos/catalogue.json", "ui/widgets/catalogue.json", "ui/animation/catalogue.json"})
        EXPECT_FALSE(read.contains(included)) << included;
    EXPECT_TRUE(std::is_sorted(roots.begin(), roots.end()));
    // Every folder's catalogue is read, as a root or through the one that includes it.
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
        if (entry.path().filename() != "catalogue.json") continue;
        const fs::path file = entry.path().lexically_relative(root);
        if (read.contains(file)) continue;
        bool included = false;
        for (const fs::path& parent : roots) {
            std::ifstream in(root / parent);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const fs::path relative = file.lexically_relative(parent.parent_path());
            included = included || text.find('"' + relative.string() + '"') != std::string::npos;
        }
        EXPECT_TRUE(included) << file << " is not read";
    }

    // A new folder's catalogue is found with no list to edit.
    char pattern[] = "/tmp/dv-content-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const fs::path scratch = pattern;
    fs::create_directories(scratch / "a/b");
    fs::create_directories(scratch / "c");
    std::ofstream(scratch / "a/catalogue.json") << R"({"include": ["b/catalogue.json"], "sprites": {"a/s": {"width": 2, "height": 2}}})";
    std::ofstream(scratch / "a/b/catalogue.json") << R"({"sprites": {"b/s": {"width": 2, "height": 2}}})";
    std::ofstream(scratch / "c/catalogue.json") << R"({"sprites": {"c/s": {"width": 2, "height": 2}}})";
    std::ofstream(scratch / "c/other.json") << "{}";
    EXPECT_EQ((std::vector<fs::path>{"a/catalogue.json", "c/catalogue.json"}), Engine::Catalogue::Discover(scratch));
    std::string error;
    EXPECT_TRUE(Engine::Catalogue::LoadDiscovered(scratch, &error)) << error;
    for (const char* name : {"a/s", "b/s", "c/s"}) EXPECT_TRUE(Engine::Catalogue::Has(typeid(Engine::Sprite), name)) << name;
    std::ofstream(scratch / "c/catalogue.json") << "{not json";
    EXPECT_FALSE(Engine::Catalogue::LoadDiscovered(scratch, &error));
    EXPECT_NE(std::string::npos, error.find("c/catalogue.json")) << error;
    Engine::Catalogue::Clear();
    fs::remove_all(scratch);
}

// The running game's canvases: the controller orders the dice panel, the menu bar and the task HUD,
// the currency HUD, the world pop-ups and the curtain, in that order from the top, and keeps the
// authored orders around them; the board's own UI fades while the new-capo window is open and comes
// back when it closes; the curtain is hidden until a window asks for it, then covers the board opaquely.
TEST_F(ClientContent, CanvasesOrderFadeAndCurtainInTheRunningGame) {
    StartGame({.moves = 0, .movePause = 0.0, .dialogPause = 0.5, .choicePause = 0.5});
    ASSERT_TRUE(Run([&] { return automatic->GameplayStarts() > 0; }, "the gameplay scene"));
    // The board's load waits for the owned capos' fetch before its controllers come up.
    ASSERT_TRUE(Run([&] { return CanvasController::IsAlive(); }, "the canvases"));
    player->StepFrames(4, kFrame);

    ASSERT_EQ(1u, Engine::Object::FindObjectsOfType<CanvasController>(true).size());
    CanvasController* canvases = CanvasController::Instance();
    struct Layer {
        const char* label;
        std::vector<const char*> roots;  // the templates whose canvas it orders
        int order;
    };
    const Layer layers[] = {{"WorldPopUps", {"WorldPopUps"}, 14},
                            {"DicePanel", {"DicePanel", "RaidDice"}, 13},
                            {"Bars", {"MenuBar", "TaskHUD"}, 12},
                            {"CurrencyHUD", {"CurrencyHUD"}, 11},
                            {"BackgroundCurtain", {"CurtainCanvas"}, 10}};
    ASSERT_EQ(std::size(layers), canvases->canvasLayerOrder.size());
    for (size_t i = 0; i < std::size(layers); ++i) {
        const auto& entry = canvases->canvasLayerOrder[i];
        EXPECT_EQ(layers[i].label, entry.layer);
        std::set<std::string> found;
        for (const auto& comp : entry.canvasComp) {
            ASSERT_TRUE(comp.Get()) << entry.layer;
            Engine::Transform* top = comp->GetTransform();
            while (top->GetParent()) top = top->GetParent();
            std::string name = top->GetGameObject()->GetName();
            if (auto clone = name.find("(Clone)"); clone != std::string::npos) name.erase(clone);
            found.insert(name);
            EXPECT_EQ(layers[i].order, comp->GetComponent<Engine::Canvas>()->GetSortingOrder()) << name;
        }
        EXPECT_EQ(std::set<std::string>(layers[i].roots.begin(), layers[i].roots.end()), found) << entry.layer;
    }

    // The board's own UI: the dice panel, the task HUD, the world pop-ups, the raid dice, the raid bar and the
    // live event's raid points gauge.
    ASSERT_EQ(6u, canvases->canvasDuringBoard.size());
    auto alphas = [&] {
        std::vector<float> seen;
        for (const auto& group : canvases->canvasDuringBoard) seen.push_back(group ? group->GetAlpha() : -1.0f);
        return seen;
    };
    EXPECT_EQ(std::vector<float>(6, 1.0f), alphas());
    using DV::ViewController::CapoUnlockController;
    // One of the player's capos that the package knows, presented again.
    std::string capo;
    for (const auto& owned : *DV::ServerMediation::GameStateService::Instance()->GameState()->CapoStates)
        if (capo.empty() && DV::ServerMediation::ConfigMediationService::Instance()->GetCapoConfig(owned->CapoID))
            capo = owned->CapoID.value_or("");
    ASSERT_FALSE(capo.empty());
    CapoUnlockController::Instance()->ShowSpecificCapoUnlock(capo);
    ASSERT_TRUE(Run([] { return WindowController::Instance()->aWindowOpen(); }, "the new-capo window"));
    EXPECT_EQ(std::vector<float>(6, 0.0f), alphas()) << "faded while the window is open";
    EXPECT_TRUE(logs.Sink().Contains("STATS-> HideCanvasBoard"));
    auto* window = CapoUnlockController::Instance()->capoUnlockUI.Get();
    ASSERT_TRUE(Run([&] { return window->CanBeClosed(); }, "the window's opening"));
    window->Close();
    ASSERT_TRUE(Run([] { return !WindowController::Instance()->aWindowOpen(); }, "the window's close"));
    EXPECT_EQ(std::vector<float>(6, 1.0f), alphas()) << "back once it closed";

    // One curtain, hidden until asked for.
    ASSERT_EQ(1u, Engine::Object::FindObjectsOfType<BackgroundCurtainController>(true).size());
    BackgroundCurtainController* curtain = BackgroundCurtainController::Instance();
    ASSERT_TRUE(curtain->ui.Get());
    Engine::GameObject* backdrop = curtain->ui->GetGameObject();
    EXPECT_FALSE(backdrop->ActiveInHierarchy());
    curtain->Open();
    player->RunFor(0.5, kFrame);
    EXPECT_TRUE(backdrop->ActiveInHierarchy());
    EXPECT_EQ(1.0f, backdrop->GetComponent<Engine::Image>()->GetColor().a) << "opaque behind a full-screen window";
    curtain->Close();
    player->RunFor(0.5, kFrame);
    EXPECT_FALSE(backdrop->ActiveInHierarchy());
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
}

}  // namespace
