// The show-once tips on the shipped packages: the stage gate below, at and above a package's minimum;
// the tip counts as seen only once its box has closed (saved under "tutorialState_1"), a second
// request is then refused and a restart keeps the key; two requests before the first close both show.

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/prefs/Prefs.h"
#include "src/tutorial/tips/TutorialService.h"

using DV::ServerMediation::TutorialService;

namespace {

// Stands in for the tips box on screen: it records each package and holds the closing callback, so
// a test decides when a tip closes and can check the state in between.
struct Box : DV::ServerMediation::ITipsBox {
    std::vector<DV::Steps::DialogPackage> shown;
    // Callbacks of the tips not closed yet, oldest first. Closing shortens this list but not
    // `shown`, so their indexes stop matching after the first close.
    std::vector<std::function<void()>> open;
    void Log(const DV::Steps::DialogPackage& package, std::function<void()> closed) override {
        shown.push_back(package);
        open.push_back(std::move(closed));
    }
    // Closes the oldest open tip; at least one must be open, as front() of an empty vector is
    // undefined. The callback leaves the list before it runs, so a request made inside it could
    // append safely.
    void Close() {
        auto closed = std::move(open.front());
        open.erase(open.begin());
        closed();
    }
};

class Tips : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Prefs::Use(nullptr);
        Engine::ContentLoader::SetContentRoot(std::string(DV_SOURCE_DIR) + "/content");
        std::string error;
        ASSERT_TRUE(Engine::Catalogue::LoadText(R"({"include": ["tutorial/catalogue.json"]})", Engine::ContentLoader::ContentRoot(),
                                                "the test's catalogue", &error))
            << error;
        Start();
    }
    void TearDown() override {
        // The service is a singleton that outlives the fixture, while the box and the stage lambda
        // point into it, so both are detached here.
        service->SetTipsBox(nullptr);
        service->SetStageSource(nullptr);
        Engine::Catalogue::Clear();
    }
    // Plays a client start on the same singleton: initialising again takes up the stored state.
    // `ready` is checked straight after the call, so the initialisation has to call back before it
    // returns.
    void Start(int version = 1) {
        service = TutorialService::Instance();
        service->serviceVersion = version;
        service->SetTipsBox(&box);
        // Reads the member at each request, so a test may change `stage` after Start().
        service->SetStageSource([this] { return stage; });
        bool ready = false;
        service->InitializeService([&] { ready = true; });
        ASSERT_TRUE(ready);
    }

    Engine::ScopedLogCapture logs;
    Box box;
    int stage = 0;
    TutorialService* service = nullptr;
};

TEST_F(Tips, TheStageGate) {
    const auto* lobby = service->collection().GetTutorialPackage("ft_lobby");
    ASSERT_TRUE(lobby);
    // Taken from the package so the cases follow the content: a minimum of 1 gives stages 0, 1 and
    // 2, and only stage 0 is refused.
    const int minimum = lobby->minBoardLevel;
    struct Case { int stage; bool shown; };
    for (const Case c : {Case{minimum - 1, false}, Case{minimum, true}, Case{minimum + 1, true}}) {
        Engine::Prefs::Use(nullptr);
        Start();
        // The count below is per case. The callbacks in `open` are left unrun, so no case marks
        // the tip as seen.
        box.shown.clear();
        stage = c.stage;
        EXPECT_EQ(c.shown, service->TryShowTutorial("ft_lobby")) << c.stage;
        EXPECT_EQ(c.shown ? 1u : 0u, box.shown.size()) << c.stage;
    }
    // The line holds the minimum, then the stage: "1 > 1" for a minimum of 1, logged by the middle
    // case, which passes although the two are equal.
    EXPECT_TRUE(logs.Sink().Contains("[TUTO] TryShowTutorial -> " + std::to_string(minimum) + " > " + std::to_string(minimum)));
}

TEST_F(Tips, SeenOnceClosedAndKeptAcrossARestart) {
    stage = 5;
    bool completed = false;
    ASSERT_TRUE(service->TryShowTutorial("ft_lobby", [&] { completed = true; }));
    ASSERT_EQ(1u, box.shown.size());
    EXPECT_EQ(DV::Steps::DialogDimmerType::full, box.shown[0].dimmerType);
    EXPECT_EQ(box.shown[0].messageKeys.size(), box.shown[0].sampleIcons.size());
    EXPECT_FALSE(Engine::Prefs::HasKey("tutorialState_1")) << "not seen before its box has closed";
    box.Close();
    EXPECT_TRUE(completed);
    EXPECT_EQ(R"({"clearedTutos":["ft_lobby"],"IsDirty":true})", Engine::Prefs::GetString("tutorialState_1"));
    // The stored text says true and the state in memory false: the text is made before the flag is
    // cleared.
    EXPECT_FALSE(service->state()->IsDirty);
    EXPECT_FALSE(service->TryShowTutorial("ft_lobby"));
    EXPECT_TRUE(logs.Sink().Contains("[TUTO] IsTutoCleared-> ft_lobby = True"));

    Start();  // a restart reads the device's state
    EXPECT_FALSE(service->TryShowTutorial("ft_lobby"));
    EXPECT_TRUE(service->TryShowTutorial("ft_gate_battle")) << "the other tips still show";

    Start(2);  // a new version shows every tip again
    EXPECT_TRUE(service->TryShowTutorial("ft_lobby"));
}

// A key is recorded at closing, not at the request, and each close appends without looking for
// duplicates, hence the key twice in the stored list.
TEST_F(Tips, TwoRequestsBeforeTheFirstCloseBothShow) {
    stage = 5;
    EXPECT_TRUE(service->TryShowTutorial("ft_bank_npc"));
    EXPECT_TRUE(service->TryShowTutorial("ft_bank_npc"));
    EXPECT_EQ(2u, box.shown.size());
    box.Close();
    box.Close();
    EXPECT_EQ(R"({"clearedTutos":["ft_bank_npc","ft_bank_npc"],"IsDirty":true})", Engine::Prefs::GetString("tutorialState_1"));
}

TEST_F(Tips, RefusedRequests) {
    stage = 5;
    EXPECT_FALSE(service->TryShowTutorial("ft_bank_victory")) << "no package";
    EXPECT_TRUE(logs.Sink().Contains("[TUTO] TryShowTutorial -> ft_bank_victory not found!"));
    // A stored state that does not read counts as none; an empty one too.
    Engine::Prefs::SetString("tutorialState_1", "{not json");
    // The stored state is taken up at initialisation, so the broken text has to be in place before
    // this start.
    Start();
    EXPECT_TRUE(service->TryShowTutorial("ft_lobby"));
    // Still unset, not an empty list, because the lobby's tip has been shown but not closed.
    EXPECT_TRUE(service->state()->clearedTutos == std::nullopt);
    service->SetTipsBox(nullptr);
    // Stage 5 lets this tip through in the restart test, so the refusal here comes from the
    // missing box.
    EXPECT_FALSE(service->TryShowTutorial("ft_gate_battle")) << "no box to show it in";
    EXPECT_EQ(1u, box.shown.size());
}

// The shipped packages: the seven keys the game asks for, each with pages and one picture per page.
TEST_F(Tips, ShippedPackages) {
    for (const char* key : {"ft_lobby", "ft_gate_battle", "ft_gate_defense", "ft_leave_defense", "ft_bank_npc", "ft_bank_owned",
                            "ft_bank_defense"}) {
        const auto* package = service->collection().GetTutorialPackage(key);
        ASSERT_TRUE(package) << key;
        EXPECT_FALSE(package->dialogPkg.messageKeys.empty()) << key;
        EXPECT_EQ(package->dialogPkg.messageKeys.size(), package->dialogPkg.sampleIcons.size()) << key;
    }
}

}  // namespace
