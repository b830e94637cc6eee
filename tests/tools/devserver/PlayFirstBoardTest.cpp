// Play mode's first board can be finished by playing: a new player's dice moves, the coins they bring
// and housing upgrades complete every configured task, each claim moves its layer on (opening the next
// locked layer after a layer's last task), and once all are claimed the boss is ready. The progress
// the server reports agrees with the count of tasks claimed.

#include <set>

#include "tests/tools/devserver/PlayFixture.h"

namespace PlayTest {
namespace {

const std::set<std::string> kPlayable = {"makeDiceRoll", "collectSc", "collectHc", "upgradeHousing", "upgradeBusiness", "upgradeBank"};

TEST_F(PlayServerTest, EveryTaskOfTheFirstBoardNamesAnActionThePlayerCanMake) {
    const json::object& board = FindById("board", "board_01");
    const json::object& tasks = FindById("boardTask", board.at("boardTaskId").as_string());
    for (const auto& layer : tasks.at("taskLayers").as_array()) {
        for (const auto& task : layer.as_object().at("tasks").as_array()) {
            const std::string id(task.as_object().at("id").as_string());
            EXPECT_TRUE(kPlayable.count(id)) << id;
            EXPECT_NE("upgradeBusiness", id) << "a new player owns no business";
        }
    }
}

TEST_F(PlayServerTest, ANewPlayerFinishesTheFirstBoardByPlaying) {
    auto options = Options();
    options.newPlayer = true;
    Start(options);
    ASSERT_EQ(201, Post("player/game-state", "{}").status);
    const json::object& configured = FindById("boardTask", FindById("board", "board_01").at("boardTaskId").as_string());
    int64_t total = 0;
    for (const auto& layer : configured.at("taskLayers").as_array()) total += static_cast<int64_t>(layer.as_object().at("tasks").as_array().size());
    ASSERT_EQ(8, total);

    int claimed = 0;
    int moves = 0;
    for (int step = 0; step < 600 && claimed < total; ++step) {
        json::object state = State();
        const json::array& layers = state.at("boardTasks").as_object().at("taskLayersProgression").as_array();
        // A complete task is claimed first.
        bool acted = false;
        for (const auto& entry : layers) {
            const json::object& layer = entry.as_object();
            if (Int(layer.at("status")) != 1 || Int(layer.at("progress")) < Int(layer.at("goal"))) continue;
            const Answer answer = Post("player/task-reward", R"({"layerIndex": )" + std::to_string(Int(layer.at("layerIndex"))) + "}");
            ASSERT_EQ(200, answer.status) << json::serialize(answer.body);
            ++claimed;
            const double progress = answer.Object().at("boardTasks").as_object().at("overallProgression").to_number<double>();
            EXPECT_NEAR(100.0 * claimed / static_cast<double>(total), progress, 0.001);
            acted = true;
            break;
        }
        if (acted) continue;
        // An open housing task: an upgrade of the housing under the token, when there is one.
        bool wantsHousing = false;
        for (const auto& entry : layers) {
            const json::object& layer = entry.as_object();
            if (Int(layer.at("status")) != 1) continue;
            const auto& tasks = configured.at("taskLayers").as_array().at(static_cast<size_t>(Int(layer.at("layerIndex")))).as_object().at("tasks").as_array();
            const size_t index = static_cast<size_t>(Int(layer.at("taskIndex")));
            if (index < tasks.size() && tasks.at(index).as_object().at("id").as_string() == "upgradeHousing") wantsHousing = true;
        }
        if (wantsHousing) {
            std::set<int64_t> levels;
            for (const auto& house : state.at("housing").as_array()) levels.insert(Int(house.as_object().at("level")));
            for (int64_t level : levels) {
                if (Put("player/upgrade-house", R"({"currentLevel": )" + std::to_string(level) + "}").status == 200) {
                    acted = true;
                    break;
                }
            }
            if (acted) continue;
        }
        ASSERT_GT(Int(state.at("diceAmount")), 0) << "out of dice after " << moves << " moves, " << claimed << " tasks claimed";
        const Answer move = Get("player/next-move?currentTurn=" + std::to_string(Int(state.at("turn"))));
        ASSERT_EQ(200, move.status) << json::serialize(move.body);
        ++moves;
    }
    EXPECT_EQ(total, claimed) << moves << " moves";
    const json::object state = State();
    EXPECT_EQ("ready", state.at("bossStatus").as_string());
    EXPECT_DOUBLE_EQ(100.0, state.at("boardTasks").as_object().at("overallProgression").to_number<double>());
}

}  // namespace
}  // namespace PlayTest
