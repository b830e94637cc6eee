// Play mode's board progress: task rewards from the configuration, the layers moving on, the boss
// becoming ready, and the next board once the boss is killed.

#include "tests/tools/devserver/PlayFixture.h"

namespace PlayTest {
namespace {

// Plays tasks, the boss and the board change through the server's requests and compares the kept
// state before and after each one. SetUp starts a server with default options and keeps its first
// state in initial. Restore writes that snapshot back with a small change, so a test can set up a
// finished task or a killed boss without playing up to it. The expected goals, prices and counts
// come from the configuration records, and the numbers written out in the tests belong to
// tasks_04, board_05 and board_12.
class PlayProgressTest : public PlayServerTest {
protected:
    void SetUp() override {
        PlayServerTest::SetUp();
        Start(Options());
        initial = State();
    }
    // Puts the whole snapshot back before applying the change, so rewards credited by an earlier
    // case don't leak into the next one.
    void Restore(const std::function<void(json::object&)>& change) {
        Edit([&](json::object& s) {
            s = initial;
            change(s);
        });
    }
    // Gives a reference into the state passed in, so writing through it changes that state, and it
    // lasts only as long as the layer array does. The index is the position in the array, not the
    // layerIndex member.
    static json::object& Layer(json::object& state, size_t i) {
        return At(Items(Member(state, "boardTasks"), "taskLayersProgression"), i);
    }
    // Both lookups are checked, so an index past the configured layers or tasks throws and fails
    // the test.
    static const json::object& ConfiguredTask(int layer, int task) {
        return FindById("boardTask", "tasks_04")
            .at("taskLayers").as_array().at(static_cast<size_t>(layer)).as_object()
            .at("tasks").as_array().at(static_cast<size_t>(task)).as_object();
    }
    // Written only in SetUp, after Start; Restore copies from it and leaves it unchanged.
    json::object initial;
};

TEST_F(PlayProgressTest, TaskRewardCreditsTheConfiguredRewardsAndMovesTheLayerOn) {
    struct Case {
        std::string name;
        int taskIndex;  // of layer 1, completed before the claim
        int64_t sc, hc, dice;
        // True when the claimed task is the layer's last, which picks the checks on the following
        // layer below.
        bool layerDone;
    };
    // Layer 1 of tasks_04: task 1 rewards a chest and 19 dice; task 2, its last, 520 sc and 720 hc.
    const Case cases[] = {
        {"dice reward", 1, 0, 0, 19, false},
        {"currency rewards of the layer's last task", 2, 520, 720, 0, true},
    };
    for (const auto& c : cases) {
        Restore([&](json::object& s) {
            json::object& layer = Layer(s, 1);
            layer["taskIndex"] = c.taskIndex;
            // Progress equal to the goal is what makes a task claimable, so it is copied from the
            // goal whatever number that is.
            layer["progress"] = layer.at("goal");
        });
        json::object before = State();
        const Answer answer = Post("player/task-reward", R"({"layerIndex": 1})");
        ASSERT_EQ(200, answer.status) << c.name << ": " << answer.body;
        // The vector is compared in order, so the answer must have exactly these three members in
        // this sequence.
        EXPECT_EQ((std::vector<std::string>{"currencies", "boardTasks", "diceAmount"}), Keys(answer.Object())) << c.name;
        json::object after = State();
        const json::object& wallet = before.at("currencies").as_object();
        // The whole wallet is compared, so the dice case also proves that sc and hc stay as they
        // were.
        EXPECT_EQ((json::object{{"sc", Int(wallet.at("sc")) + c.sc}, {"hc", Int(wallet.at("hc")) + c.hc}}),
                  after.at("currencies").as_object())
            << c.name;
        EXPECT_EQ(Int(before.at("diceAmount")) + c.dice, Int(answer.Object().at("diceAmount"))) << c.name;
        EXPECT_EQ(after.at("boardTasks"), answer.Object().at("boardTasks")) << c.name;
        EXPECT_EQ(after.at("currencies"), answer.Object().at("currencies")) << c.name;

        json::object& layer = Layer(after, 1);
        EXPECT_EQ(c.taskIndex + 1, Int(layer.at("taskIndex"))) << c.name;
        EXPECT_EQ(0, Int(layer.at("progress"))) << c.name;
        json::object& locked = Layer(after, 2);
        // Claiming task 2 leaves taskIndex at 3, past the last task, so there is no next goal to
        // compare in layer 1. Instead layer 2 must go from status 0 to 1 and start on its own
        // first task.
        if (c.layerDone) {
            EXPECT_EQ(1, Int(locked.at("status"))) << "the first locked layer opens";
            EXPECT_EQ(0, Int(locked.at("taskIndex")));
            EXPECT_EQ(Int(ConfiguredTask(2, 0).at("goal")), Int(locked.at("goal")));
        } else {
            // Claiming task 1 moves the layer to task 2, so its goal must now be the configured
            // one of task 2, while layer 2 stays locked.
            EXPECT_EQ(Int(ConfiguredTask(1, c.taskIndex + 1).at("goal")), Int(layer.at("goal"))) << c.name;
            EXPECT_EQ(0, Int(locked.at("status"))) << c.name;
        }
    }
}

// The cases share one state without a Restore between them, which works because each refusal must
// leave that state unchanged.
TEST_F(PlayProgressTest, TaskRewardRefusals) {
    struct Case {
        std::string name;
        std::string body;
        int status;
        int64_t code;
    };
    // The fixture's layer 0 is past its configured tasks, layer 1's task is not complete, layer 2 is locked.
    const Case cases[] = {
        {"task not complete", R"({"layerIndex": 1})", 422, 42232},
        {"locked layer", R"({"layerIndex": 2})", 422, 42230},
        {"unknown layer", R"({"layerIndex": 9})", 422, 42230},
        {"task not configured", R"({"layerIndex": 0})", 422, 42230},
        {"no layer index", "{}", 400, 40000},
    };
    for (const auto& c : cases) {
        json::object before = State();
        const Answer answer = Post("player/task-reward", c.body);
        EXPECT_EQ(c.status, answer.status) << c.name;
        EXPECT_EQ(c.code, answer.Code()) << c.name;
        json::object after = State();
        // The server time may differ between the two reads, so it is levelled out; every other
        // member must be equal.
        after["serverTime"] = before.at("serverTime");
        EXPECT_EQ(json::value(before), json::value(after)) << c.name;
    }
}

TEST_F(PlayProgressTest, TheLastTaskMakesTheBossReady) {
    Restore([](json::object& s) {
        json::array layers;
        for (int i = 0; i < 5; ++i)
            layers.push_back(json::object{{"status", 1}, {"layerIndex", i}, {"taskIndex", 3}, {"goal", 1}, {"progress", 0}});
        // Layers 0 to 3 stand past their last task with taskIndex 3. Layer 4 is on task 2 with
        // progress 1 of goal 1, so a single claim finishes the board.
        layers[4].as_object()["taskIndex"] = 2;
        layers[4].as_object()["progress"] = 1;
        Member(s, "boardTasks")["taskLayersProgression"] = std::move(layers);
    });
    EXPECT_EQ("notready", State().at("bossStatus").as_string());
    const Answer answer = Post("player/task-reward", R"({"layerIndex": 4})");
    ASSERT_EQ(200, answer.status) << answer.body;
    // as_double throws on an integer, so the progression must be sent as a floating-point number
    // even at a full 100.
    EXPECT_EQ(100.0, answer.Object().at("boardTasks").as_object().at("overallProgression").as_double());
    EXPECT_EQ("ready", State().at("bossStatus").as_string());
}

// Covers both refusals around the one success: 42240 while the boss isn't killed and 42241 when no
// board follows.
TEST_F(PlayProgressTest, NextBoardFollowsTheKilledBoss) {
    const Answer early = Get("player/next-board");
    EXPECT_EQ(422, early.status);
    EXPECT_EQ(42240, early.Code());

    Restore([](json::object& s) { s["bossStatus"] = "killed"; });
    const json::object before = State();
    const Answer answer = Get("player/next-board");
    ASSERT_EQ(200, answer.status) << answer.body;
    const json::object& next = answer.Object();
    const json::object& board = FindById("board", "board_05");
    EXPECT_EQ("board_05", next.at("boardId").as_string());
    EXPECT_EQ(4, Int(next.at("level")));
    EXPECT_EQ(board.at("defaultSkinId"), next.at("currentSkinId"));
    EXPECT_EQ(Int(board.at("maxSc")), Int(next.at("maxSc")));
    EXPECT_EQ(0, Int(next.at("playerAtTile")));
    EXPECT_EQ(json::value(json::array{0}), next.at("unlockedTiles"));
    EXPECT_EQ("notready", next.at("bossStatus").as_string());
    EXPECT_EQ(1, Int(next.at("bank").as_object().at("level")));
    EXPECT_EQ(Int(board.at("level")), Int(next.at("profile").as_object().at("level")));

    // Buildings are counted from the new board's own tiles, kind 2 for housing and kind 1 for
    // businesses, so the check holds if the layout changes.
    const auto kinds = TileKinds("board_05");
    EXPECT_EQ(static_cast<size_t>(std::count(kinds.begin(), kinds.end(), 2)), next.at("housing").as_array().size());
    EXPECT_EQ(static_cast<size_t>(std::count(kinds.begin(), kinds.end(), 1)), next.at("businesses").as_array().size());
    for (const auto& house : next.at("housing").as_array()) EXPECT_EQ(1, Int(house.as_object().at("level")));
    for (const auto& business : next.at("businesses").as_array()) EXPECT_EQ(2, Int(business.as_object().at("status")));
    const json::array& layers = next.at("boardTasks").as_object().at("taskLayersProgression").as_array();
    EXPECT_EQ(FindById("boardTask", "tasks_05").at("taskLayers").as_array().size(), layers.size());

    EXPECT_EQ(0, Int(next.at("turn"))) << "no move made on the new board yet";
    // These belong to the player and not to the board, so they must cross over unchanged.
    for (const char* carried : {"id", "currencies", "diceAmount", "capos", "deck", "gateDefense", "nextDiceAt"})
        EXPECT_EQ(before.at(carried), next.at(carried)) << carried;
    EXPECT_EQ(answer.body, json::value(State())) << "the answer is the state kept";

    // The boss is killed here too, so the refusal can only come from the board being the last one.
    Restore([](json::object& s) {
        s["boardId"] = "board_12";
        s["level"] = 11;
        s["bossStatus"] = "killed";
    });
    const Answer last = Get("player/next-board");
    EXPECT_EQ(422, last.status);
    EXPECT_EQ(42241, last.Code());
}

}  // namespace
}  // namespace PlayTest
