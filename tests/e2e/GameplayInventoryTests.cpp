// The gameplay scene's inventory: the client booted headless through its own set-up to the gameplay
// scene against the stand-in server, checked against the tables of GameplayInventory.h: each scene
// singleton once, each entry of the load pipeline's lists a hook of the real controller (and no
// stand-in for what is not built), each catalogue of the Parts' content reachable, each button with a
// handler of its own.

#include <algorithm>
#include <string>

#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Transform.h"
#include "platform/ui/Selectable.h"
#include "src/ui/audio/AudioUIHooks.h"
#include "tests/e2e/ClientSetupFixture.h"
#include "tests/e2e/GameplayInventory.h"

namespace {

using ClientSetupTesting::ClientSetupTest;
using DV::Pipeline::BoardHooks;
using DV::Pipeline::BoardReset;
using namespace GameplayInventory;

// Climbs from the object's own transform to the root and puts each parent's name in front, so a
// "Roll" under "Panel" under "HUD" gives "HUD/Panel/Roll". The root has to come first because the
// button exemptions are matched against the start of this path.
std::string PathOf(const Engine::GameObject* object) {
    std::string path = object->GetName();
    for (const Engine::Transform* parent = object->GetTransform()->GetParent(); parent; parent = parent->GetParent())
        path = parent->GetGameObject()->GetName() + "/" + path;
    return path;
}

template <size_t N>
bool Lists(const std::array<std::string_view, N>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

class GameplayInventoryTest : public ClientSetupTest {
protected:
    // A fatal assertion inside a helper only leaves that helper, so the wrapper around StartServer
    // is what stops the set-up when the server fails. IsAlive() is asked before Instance() so that
    // busyLoading is read only once the singleton stands. The last second of frames means the
    // tests see the scene after loading has ended, not in the very frame it ended.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartServer("gamestate.json"));
        // The automatic player waits before its move: the scene is looked at as it stands.
        StartGame({.moves = 1, .movePause = 1e6});
        ASSERT_TRUE(Run([] { return BoardReset::IsAlive() && !BoardReset::Instance()->busyLoading; }, "the gameplay scene"));
        player->RunFor(1.0, ClientSetupTesting::kFrame);
    }
};

TEST_F(GameplayInventoryTest, EverySceneSingletonExistsOnce) {
    for (const SingletonRow& row : Singletons()) {
        // An on-demand singleton may be absent or present once: counts of 0 and 1 pass, 2 fails.
        // The others need exactly 1, so a missing one fails too.
        if (row.onDemand) EXPECT_GE(1u, row.count()) << row.name;
        else EXPECT_EQ(1u, row.count()) << row.name;
    }
}

// Checks both directions: each listed name needs a row and, when its row is live, the matching
// hooks; at the end each row must be named by at least one list, so a row left behind by a removed
// entry fails.
TEST_F(GameplayInventoryTest, EveryEntryOfThePipelinesListsHasTheRealControllersHook) {
    const BoardReset* reset = BoardReset::Instance();
    // The result points into what PipelineControllers() returns, so that has to be a table that
    // outlives the call. Null means no row has the name.
    const auto rowOf = [](std::string_view name) -> const PipelineRow* {
        for (const PipelineRow& row : PipelineControllers())
            if (row.name == name) return &row;
        return nullptr;
    };
    struct List {
        const char* what;
        std::function<bool(std::string_view)> holds;
        // A pointer to member selects which BoardHooks function belongs to the list. The loop
        // below only tests that the function is set; it never calls it.
        std::function<void()> BoardHooks::*hook;
    };
    const List lists[] = {
        {"CustomAwake", [](std::string_view n) { return Lists(BoardReset::CustomAwakeList(), n); }, &BoardHooks::awake},
        {"CustomStart", [](std::string_view n) { return Lists(BoardReset::CustomStartList(), n); }, &BoardHooks::start},
        {"Clean", [](std::string_view n) { return Lists(BoardReset::CleanList(), n); }, &BoardHooks::clean},
    };
    // Each pair of begin() and end() comes from two separate calls, which works only while the
    // list functions return the same container each time. A name that stands in two lists appears
    // twice here and is simply checked twice.
    std::vector<std::string_view> names(BoardReset::CustomAwakeList().begin(), BoardReset::CustomAwakeList().end());
    names.insert(names.end(), BoardReset::CustomStartList().begin(), BoardReset::CustomStartList().end());
    names.insert(names.end(), BoardReset::CleanList().begin(), BoardReset::CleanList().end());
    for (std::string_view name : names) {
        SCOPED_TRACE(std::string(name));
        const PipelineRow* row = rowOf(name);
        // Fatal because the row is dereferenced next; the names after this one are then not
        // checked.
        ASSERT_TRUE(row) << "a controller of the lists without a row in GameplayInventory.h";
        const BoardHooks* hooks = reset->Hooks(name);
        // An empty live function marks a controller that is not built, and such a name must have
        // no hooks at all.
        if (!row->live) {
            EXPECT_FALSE(hooks) << "registered while its row says it is not built: give the row its controller";
            continue;
        }
        ASSERT_TRUE(hooks) << "built but registers no hooks";
        for (const List& list : lists) {
            // A controller owes hooks only to the lists that name it: one found in CleanList alone
            // needs clean and may leave awake and start empty.
            if (!list.holds(name)) continue;
            EXPECT_TRUE(hooks->*list.hook) << "no " << list.what << " hook";
        }
        // Calling an empty std::function throws, so this is settled before controller() is called
        // below.
        ASSERT_TRUE(hooks->controller) << "hooks that name no controller";
        Engine::Component* live = row->live();
        // Needed beside the comparison that follows, which would pass if both pointers were null.
        EXPECT_TRUE(live) << "no controller in the scene";
        EXPECT_EQ(live, hooks->controller()) << "the hooks call another object than the scene's controller";
    }
    for (const PipelineRow& row : PipelineControllers())
        EXPECT_TRUE(Lists(BoardReset::CustomAwakeList(), row.name) || Lists(BoardReset::CustomStartList(), row.name) ||
                    Lists(BoardReset::CleanList(), row.name))
            << row.name << ": a row for no entry of the lists";
}

TEST_F(GameplayInventoryTest, EveryCatalogueOfThePartsContentIsReachable) {
    for (const CatalogueRow& row : Catalogues()) {
        const std::vector<std::string> names =
            row.section == "scenes" ? Engine::Catalogue::SceneNames() : Engine::Catalogue::Names(row.section);
        // Layers are looked up by number, where 0 is a valid layer and only a negative result
        // means unknown; other sections are searched by name in the list fetched above.
        const bool reachable = row.section == "layers" ? Engine::Layers::NameToLayer(row.item) >= 0
                                                       : std::find(names.begin(), names.end(), row.item) != names.end();
        // For a pending row the expectation is turned round: it fails as soon as the item becomes
        // reachable, so the mark cannot outlast its reason.
        if (row.pendingOn) {
            EXPECT_FALSE(reachable) << row.catalogue << " is reachable now: drop its mark \"" << row.pendingOn << "\"";
            if (!reachable) std::cout << "[ pending  ] " << row.catalogue << ": waits for " << row.pendingOn << "\n";
            continue;
        }
        EXPECT_TRUE(reachable) << row.catalogue << ": no " << row.section << " \"" << row.item
                               << "\" from the client's root catalogue";
    }
}

TEST_F(GameplayInventoryTest, EveryButtonOfTheGameplaySceneHasAHandler) {
    // rfind with position 0 can match only at the start, so this is a prefix test. A row
    // "HUD/Menu" covers "HUD/Menu/Tab" and also "HUD/MenuBar", as no separator is required after
    // the prefix.
    const auto exempt = [](const std::string& path) {
        return std::any_of(ButtonsWithoutHandler().begin(), ButtonsWithoutHandler().end(),
                           [&](const ButtonExemption& row) { return path.rfind(row.path, 0) == 0; });
    };
    const std::vector<Engine::Button*> buttons = Engine::Object::FindObjectsOfType<Engine::Button>(true);
    // At least nine active buttons must be found; without this floor the loop below would pass on
    // a scene with none.
    EXPECT_GT(std::count_if(buttons.begin(), buttons.end(), [](Engine::Button* b) { return b->GetGameObject()->ActiveInHierarchy(); }), 8)
        << "the HUD, the menu bar, the dice panel, the tasks";
    for (Engine::Button* button : buttons) {
        // What a person can press now; a pop-up's buttons are wired when it first shows.
        if (!button->GetGameObject()->ActiveInHierarchy()) continue;
        const std::string path = PathOf(button->GetGameObject());
        if (exempt(path)) continue;
        // The press sound is no handler.
        const size_t sound = button->GetComponent<QRV::Audio::AudioSuscribeToUIButton>() ? 1 : 0;
        // With the sound component one listener is discounted, so Count() must be at least 2;
        // without it 1 is enough.
        EXPECT_GT(button->onClick.Count(), sound) << path << ": a button that does nothing when pressed";
    }
}

}  // namespace
