// The reward of a completed board task. The body's "layerIndex" names an active layer whose task has
// reached its goal and is configured for the board; its currency rewards ("sc", "hc") and dice rewards
// are credited (amounts cut to whole numbers), other kinds are not kept by this server. The layer moves
// on to its next configured task; a layer with no task left opens the first locked layer. Once every
// configured task is done the board's boss becomes "ready".
#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

void RegisterTaskReward(PlayRoutes& routes) {
    routes.Add("POST", "/dunvarro/v1/player/task-reward", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto body = BodyObject(request);
        const auto layerIndex = body ? BodyInt(*body, "layerIndex") : std::nullopt;
        if (!layerIndex) return BadRequest("the body must be an object with the number layerIndex");

        return PlayAction(env, request, [&](PlayTurn& turn) {
            json::object& state = turn.state;
            json::object& tasks = ObjectAt(state, "boardTasks");
            json::array& layers = ArrayAt(tasks, "taskLayersProgression");
            json::object* layer = nullptr;
            for (auto& entry : layers) {
                if (entry.is_object() && IntAt(entry.as_object(), "layerIndex", -1) == *layerIndex) {
                    layer = &entry.as_object();
                    break;
                }
            }
            if (!layer || EnumAt(*layer, "status", {"Locked", "Active"}, 0) != 1)
                return Refuse(PlayCode::NoSuchTask, "no active task layer " + std::to_string(*layerIndex));
            const int64_t taskIndex = IntAt(*layer, "taskIndex");
            const json::object* task = ConfiguredTask(turn.config, turn.board, *layerIndex, taskIndex);
            if (!task)
                return Refuse(PlayCode::NoSuchTask, "the board has no task " + std::to_string(taskIndex) +
                                                        " in layer " + std::to_string(*layerIndex));
            if (IntAt(*layer, "progress") < IntAt(*layer, "goal"))
                return Refuse(PlayCode::TaskNotClaimable, "the task is not complete");

            json::object& wallet = ObjectAt(state, "currencies");
            if (const json::array* rewards = FindArray(*task, "rewards")) {
                for (const auto& entry : *rewards) {
                    if (!entry.is_object()) continue;
                    const json::object& reward = entry.as_object();
                    const int64_t amount = IntAt(reward, "amount");
                    const std::string type = TextAt(reward, "type");
                    const std::string subType = TextAt(reward, "subType");
                    if (type == "currency" && (subType == "sc" || subType == "hc")) AddClamped(wallet, subType, amount);
                    if (type == "dice") AddClamped(state, "diceAmount", amount);
                }
            }

            const json::object* next = ConfiguredTask(turn.config, turn.board, *layerIndex, taskIndex + 1);
            Set(*layer, "taskIndex", taskIndex + 1);
            Set(*layer, "progress", 0);
            if (next) {
                Set(*layer, "goal", IntAt(*next, "goal"));
            } else {
                for (auto& entry : layers) {
                    if (!entry.is_object() || EnumAt(entry.as_object(), "status", {"Locked", "Active"}, 0) != 0)
                        continue;
                    json::object& opened = entry.as_object();
                    const json::object* first =
                        ConfiguredTask(turn.config, turn.board, IntAt(opened, "layerIndex", -1), 0);
                    Set(opened, "status", 1);
                    Set(opened, "taskIndex", 0);
                    Set(opened, "goal", first ? IntAt(*first, "goal") : 0);
                    Set(opened, "progress", 0);
                    break;
                }
            }
            StartDiceTimer(state, turn.config, turn.now);
            SyncTaskProgress(state, turn.config, turn.board);

            json::object answer;
            answer["currencies"] = state.at("currencies");
            answer["boardTasks"] = state.at("boardTasks");
            answer["diceAmount"] = state.at("diceAmount");
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
