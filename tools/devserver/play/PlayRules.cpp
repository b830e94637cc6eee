/*
 * Holds the shared rules the play endpoints build on: running an action on a stored player,
 * timers, dice, tile lookups, payment, board tasks and the making of new states. PlayAction loads
 * the configuration, then inside the store's transaction fills in missing members, settles the
 * timers up to now and runs the action on a copy of the state, which replaces the state on a 2xx
 * reply. Houses and businesses are found by counting tiles, so their lists have to keep the order
 * in which EnterBoard builds them.
 */
#include "tools/devserver/play/PlayRules.h"

#include <algorithm>

namespace DevServer {

namespace {

using std::chrono::minutes;

// The position of "Active" in the name list of LayerStatus; the two have to change together.
constexpr int kActive = 1;

int LayerStatus(const json::object& layer) { return EnumAt(layer, "status", {"Locked", "Active"}, 0); }

// Searches by the layerIndex member and not by array position, so the order of the configured
// layers does not matter.
const json::object* ConfiguredLayer(const PlayConfig& config, const json::object& board, int64_t layerIndex) {
    const json::object* tasks = config.TasksOf(board);
    const json::array* layers = tasks ? FindArray(*tasks, "taskLayers") : nullptr;
    if (!layers) return nullptr;
    for (const auto& layer : *layers) {
        if (layer.is_object() && IntAt(layer.as_object(), "layerIndex", -1) == layerIndex) return &layer.as_object();
    }
    return nullptr;
}

// Turns a board tile into a position in the record list of its kind by counting the earlier tiles
// of that kind. With tiles Housing, Business, Housing, tile 2 has one housing tile before it and
// gives slot 1. The result is -1 for a tile off the board, a tile of another kind, or a slot
// without an object record, so a caller may use any other result without checking the record
// again.
int SlotAt(const json::object& state, const PlayConfig& config, const json::object& board, int64_t tile,
           TileKind kind, std::string_view member) {
    const auto kinds = config.TileKinds(board);
    if (tile < 0 || tile >= static_cast<int64_t>(kinds.size()) || kinds[static_cast<size_t>(tile)] != kind) return -1;
    int slot = 0;
    for (int64_t i = 0; i < tile; ++i) {
        if (kinds[static_cast<size_t>(i)] == kind) ++slot;
    }
    const json::array* records = FindArray(state, member);
    if (!records || slot >= static_cast<int>(records->size()) || !(*records)[static_cast<size_t>(slot)].is_object())
        return -1;
    return slot;
}

// How many of the instants from, from + period, from + 2 period, ... are not after now (from <= now).
int64_t PeriodsDue(SystemTime from, SystemTime now, std::chrono::seconds period) {
    // The division counts the periods after the first instant and the 1 adds that instant itself.
    // From 10:00 with a period of 10 minutes, 10:25 gives 25 / 10 + 1 = 3: 10:00, 10:10 and 10:20.
    return (now - from) / period + 1;
}

// Makes the members the rules write present, so no action adds a member to the state (adding one may
// move the others and invalidate references the action holds).
void Normalise(json::object& state) {
    json::object& wallet = ObjectAt(state, "currencies");
    // Adding 0 creates a missing amount as 0 and pulls an existing one into the int32 range. The
    // wallet is finished before other members are added to the state, because that could move it.
    AddClamped(wallet, "sc", 0);
    AddClamped(wallet, "hc", 0);
    for (const char* member : {"diceAmount", "turn", "playerAtTile"}) AddClamped(state, member, 0);
    for (const char* member : {"housing", "businesses", "unlockedTiles", "raidResult"}) ArrayAt(state, member);
    ArrayAt(ObjectAt(state, "boardTasks"), "taskLayersProgression");
    for (const char* member : {"nextDiceAt", "serverTime", "bossStatus"}) {
        // Texts already present are kept, since a running timer and the boss status have to
        // survive from one action to the next.
        if (!state.contains(member)) Set(state, member, "");
    }
}

}  // namespace

// The status lies outside 2xx, so an action that returns this through PlayAction loses all the
// changes it made to its working copy.
Reply Refuse(int64_t code, std::string detail) {
    return Reply::Problem(422, code, "Unprocessable Entity", std::move(detail));
}

Reply BadRequest(std::string detail) {
    return Reply::Problem(400, PlayCode::BadRequest, "Bad Request", std::move(detail));
}

Reply ServerFault(std::string detail) {
    return Reply::Problem(500, PlayCode::ServerFault, "Internal Server Error", std::move(detail));
}

Reply JsonReply(int status, const json::object& body) { return Reply::Json(status, json::serialize(body)); }

std::optional<json::object> BodyObject(const PlayRequest& request) {
    boost::system::error_code ec;
    // With an error code passed in, malformed or empty text is reported there and not thrown.
    json::value body = json::parse(request.request.body, ec);
    if (ec || !body.is_object()) return std::nullopt;
    return std::move(body.as_object());
}

std::optional<int64_t> BodyInt(const json::object& body, std::string_view key) {
    const json::value* v = body.if_contains(key);
    // Stricter than ToInt: a number sent as text is refused here, though a fraction is still cut
    // toward zero.
    if (!v || !(v->is_int64() || v->is_uint64() || v->is_double())) return std::nullopt;
    return ToInt(*v);
}

// Returns the value of the first pair with this name, exactly as written, without
// percent-decoding. In "a=1&b", the name "b" is present without "=" and gives "", while "c" gives
// no value.
std::optional<std::string> QueryValue(const PlayRequest& request, std::string_view name) {
    std::string_view query = request.request.query;
    while (!query.empty()) {
        const size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        const size_t eq = pair.find('=');
        if (pair.substr(0, eq) == name) return std::string(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
        if (end == std::string_view::npos) break;
        query.remove_prefix(end + 1);
    }
    return std::nullopt;
}

Reply PlayAction(PlayEnvironment& env, const PlayRequest& request, const std::function<Reply(PlayTurn&)>& action) {
    std::string why;
    const auto config = env.configs.Get(env.configsFile, &why);
    if (!config) return ServerFault(why);
    Reply reply;
    std::string saveError;
    const bool saved = env.store.Transact(
        [&](PlayState& player) {
            if (request.userId != player.userId || !player.gameState) {
                reply = Refuse(PlayCode::NoGameState, "no game state exists for this player");
                return false;
            }
            json::object& state = *player.gameState;
            const std::string boardId = TextAt(state, "boardId");
            const json::object* board = config->Board(boardId);
            if (!board) {
                reply = ServerFault("the board \"" + boardId + "\" is not in the configuration");
                return false;
            }
            // Has to come before the settling and the action, which may both hold references into
            // the state while they set these members.
            Normalise(state);
            Settle(state, *config, *board, env.now);
            Set(state, "serverTime", json::string(FormatDate(env.now)));
            // Copied after the settling, so a refused action loses its own writes but the dice and
            // bank segments that fell due stay with the player.
            json::object work = state;
            PlayTurn turn{work, *config, *board, env.now, env.diceSeed, env.dice};
            reply = action(turn);
            // A failed action may leave its copy half changed, for example paid but not upgraded;
            // dropping the copy undoes all of it at once.
            if (reply.status >= 200 && reply.status < 300) state = std::move(work);
            // Returned for a refused action too, since the settling and the server time have
            // already changed the state.
            return true;
        },
        &saveError);
    // A failed save replaces the action's reply, so the client is not told of a success that was
    // not stored.
    if (!saved) return ServerFault("the player state could not be saved: " + saveError);
    return reply;
}

// Judges by the dice now in the state, so it belongs after a change to diceAmount. A timer that is
// already running is kept, since starting it again would push back the next free dice.
void StartDiceTimer(json::object& state, const PlayConfig& config, SystemTime now) {
    const json::object& game = config.Game();
    const int64_t interval = IntAt(game, "timeForFreeDiceMins");
    if (interval <= 0 || IntAt(game, "freeDiceAmount") <= 0) return;
    if (IntAt(state, "diceAmount") >= IntAt(game, "maxDiceAmount")) return;
    if (!TextAt(state, "nextDiceAt").empty()) return;
    Set(state, "nextDiceAt", json::string(FormatDate(now + minutes(interval))));
}

void StartBankTimer(json::object& bank, const json::object* bankTable, SystemTime now) {
    if (!bankTable || Status(bank) != static_cast<int>(BuildingStatus::Operational)) return;
    if (!TextAt(bank, "fillSegmentAt").empty()) return;
    // Levels count from 1 and the tables from 0, so level 1 reads entry 0. A level beyond the
    // table reads 0 segments and starts no timer.
    const int64_t level = IntAt(bank, "level", 1);
    const int64_t segments = TableAt(*bankTable, "segments", level - 1, 0);
    const int64_t timer = TableAt(*bankTable, "incomeTimerMins", level - 1, 0);
    // Broken segments take up room as filled ones do: of 5 segments with 2 filled and 1 broken, 2
    // are left for the timer.
    const int64_t empty = segments - IntAt(bank, "filledSegments") - IntAt(bank, "brokenSegments");
    if (empty <= 0 || timer <= 0) return;
    Set(bank, "fillSegmentAt", json::string(FormatDate(now + minutes(timer))));
}

namespace {

// Pays out the free dice that fell due while nobody asked, and returns whether the state changed.
// With 3 dice, a maximum of 10, 2 dice per 60 minutes and a due time of 10:00, settling at 12:30
// finds 3 periods, gives 3 + 3 * 2 = 9 dice and sets the next due time to 13:00.
bool SettleDice(json::object& state, const PlayConfig& config, SystemTime now) {
    const json::object& game = config.Game();
    const int64_t intervalMins = IntAt(game, "timeForFreeDiceMins");
    const int64_t amount = IntAt(game, "freeDiceAmount");
    const int64_t max = IntAt(game, "maxDiceAmount");
    if (intervalMins <= 0 || amount <= 0) return false;
    const std::chrono::seconds interval = minutes(intervalMins);
    int64_t dice = IntAt(state, "diceAmount");
    const std::string text = TextAt(state, "nextDiceAt");
    // Full dice need no timer, so one left running is cleared. Dice above the maximum are not cut
    // back.
    if (dice >= max) {
        if (text.empty()) return false;
        Set(state, "nextDiceAt", "");
        return true;
    }
    const auto next = ParseDate(text);
    // An empty or unreadable due time starts a full interval from now and pays nothing, since
    // there is no telling how long the player has waited.
    if (!next) {
        Set(state, "nextDiceAt", json::string(FormatDate(now + interval)));
        return true;
    }
    if (*next > now) return false;
    // A period brings at least one dice, so max periods are enough to fill up from 0; the cap
    // keeps the product below small after a long absence.
    const int64_t due = std::min<int64_t>(PeriodsDue(*next, now, interval), max);
    dice = std::min(max, dice + due * amount);
    Set(state, "diceAmount", dice);
    // Counted on from the old due time and not from now, so the part of an interval that has
    // already passed is not lost.
    Set(state, "nextDiceAt", json::string(dice >= max ? std::string() : FormatDate(*next + due * interval)));
    return true;
}

// Works like SettleDice with one segment per period. With 6 segments, 2 filled and 1 broken, 3 are
// empty; at 30 minutes each and a due time of 10:00, settling at 10:40 fills 2, giving 4 filled,
// and the next falls due at 11:00.
bool SettleBank(json::object& state, const PlayConfig& config, const json::object& board, SystemTime now) {
    json::value* value = state.if_contains("bank");
    const json::object* table = config.BankOf(board);
    if (!value || !value->is_object() || !table) return false;
    json::object& bank = value->as_object();
    // A bank that is not operational earns nothing, and its timer text is left as it stands.
    if (Status(bank) != static_cast<int>(BuildingStatus::Operational)) return false;
    const int64_t level = IntAt(bank, "level", 1);
    const int64_t segments = TableAt(*table, "segments", level - 1, 0);
    const int64_t timerMins = TableAt(*table, "incomeTimerMins", level - 1, 0);
    const int64_t filled = IntAt(bank, "filledSegments");
    const int64_t broken = IntAt(bank, "brokenSegments");
    const int64_t empty = segments - filled - broken;
    const std::string text = TextAt(bank, "fillSegmentAt");
    if (empty <= 0 || timerMins <= 0) {
        if (text.empty()) return false;
        Set(bank, "fillSegmentAt", "");
        return true;
    }
    const std::chrono::seconds timer = minutes(timerMins);
    const auto next = ParseDate(text);
    if (!next) {
        Set(bank, "fillSegmentAt", json::string(FormatDate(now + timer)));
        return true;
    }
    if (*next > now) return false;
    // Capped by the empty segments, so filled and broken together do not pass the segment count of
    // the level.
    const int64_t fill = std::min(PeriodsDue(*next, now, timer), empty);
    Set(bank, "filledSegments", filled + fill);
    Set(bank, "fillSegmentAt", json::string(fill >= empty ? std::string() : FormatDate(*next + fill * timer)));
    return true;
}

}  // namespace

bool Settle(json::object& state, const PlayConfig& config, const json::object& board, SystemTime now) {
    // Each result is stored before they are joined, because || between the calls themselves would
    // skip the later ones once an earlier one returned true.
    const bool dice = SettleDice(state, config, now);
    const bool bank = SettleBank(state, config, board, now);
    const bool capos = SettleCapoEnergy(state, config, now);
    return dice || bank || capos;
}

// Depends on nothing but its arguments: the same seed and turn give the same dice again, so a roll
// can be repeated without storing it.
std::array<int, 2> RollDice(uint64_t seed, int64_t turn) {
    // One step of a splitmix64 sequence at the turn's position; the two halves make the two dice.
    uint64_t z = seed + 0x9E3779B97F4A7C15ull * (static_cast<uint64_t>(turn) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The remainders run from 0 to 5, so adding 1 gives faces from 1 to 6.
    return {static_cast<int>(z % 6) + 1, static_cast<int>((z >> 32) % 6) + 1};
}

// The salt lets one turn have several separate rolls, because it shifts the seed. When a dice
// source is set, it decides alone and diceSeed is not used.
std::array<int, 2> PlayTurn::Roll(int64_t turn, uint64_t salt) const {
    return dice ? dice->Roll(salt, turn) : RollDice(diceSeed + salt, turn);
}

std::array<int, 2> DiceSource::Roll(uint64_t salt, int64_t turn) {
    if (m_Mode == Mode::Fixed) return RollDice(m_Seed + salt, turn);
    // Drawing advances the shared random engine, so calls take turns. In this mode salt and turn
    // play no part, and asking twice for the same turn can give different dice.
    std::lock_guard lock(m_Mutex);
    std::uniform_int_distribution<int> die(1, 6);
    const int first = die(m_Random);
    return {first, die(m_Random)};
}

int HousingSlotAt(const json::object& state, const PlayConfig& config, const json::object& board, int64_t tile) {
    return SlotAt(state, config, board, tile, TileKind::Housing, "housing");
}

int BusinessSlotAt(const json::object& state, const PlayConfig& config, const json::object& board, int64_t tile) {
    return SlotAt(state, config, board, tile, TileKind::Business, "businesses");
}

// The names have to stay in the order of the BuildingStatus values, since callers compare the
// result with them. A missing or unknown status reads as 0, operational.
int Status(const json::object& building) {
    return EnumAt(building, "status", {"Operational", "Broken", "NotOwned"}, 0);
}

// The unchecked as_array and as_object rely on HousingSlotAt having found an object at that slot.
// The pointer leads into the turn's state and is lost when the housing list is replaced, as
// EnterBoard does.
json::object* HousingUnderToken(PlayTurn& turn) {
    const int slot = HousingSlotAt(turn.state, turn.config, turn.board, IntAt(turn.state, "playerAtTile", -1));
    return slot < 0 ? nullptr : &turn.state.at("housing").as_array()[static_cast<size_t>(slot)].as_object();
}

json::object* BusinessUnderToken(PlayTurn& turn) {
    const int slot = BusinessSlotAt(turn.state, turn.config, turn.board, IntAt(turn.state, "playerAtTile", -1));
    return slot < 0 ? nullptr : &turn.state.at("businesses").as_array()[static_cast<size_t>(slot)].as_object();
}

// The board's bank is a single record and not a list, so the kind of the tile under the token is
// checked and no slot is counted.
json::object* BankUnderToken(PlayTurn& turn) {
    const auto kinds = turn.config.TileKinds(turn.board);
    const int64_t tile = IntAt(turn.state, "playerAtTile", -1);
    if (tile < 0 || tile >= static_cast<int64_t>(kinds.size()) || kinds[static_cast<size_t>(tile)] != TileKind::Bank)
        return nullptr;
    json::value* bank = turn.state.if_contains("bank");
    return bank && bank->is_object() ? &bank->as_object() : nullptr;
}

// An empty result means the price was paid; otherwise the caller returns the refusal and the
// wallet is unchanged. A negative price is refused because taking it away would add money.
std::optional<Reply> Pay(json::object& state, int64_t price) {
    json::object& wallet = ObjectAt(state, "currencies");
    const int64_t held = IntAt(wallet, "sc");
    if (price < 0 || held < price)
        return Refuse(PlayCode::NotEnoughCurrency, "the price is " + std::to_string(price) +
                                                       " soft currency, the wallet holds " + std::to_string(held));
    Set(wallet, "sc", held - price);
    return std::nullopt;
}

const json::object* ConfiguredTask(const PlayConfig& config, const json::object& board, int64_t layerIndex,
                                   int64_t taskIndex) {
    const json::object* layer = ConfiguredLayer(config, board, layerIndex);
    const json::array* tasks = layer ? FindArray(*layer, "tasks") : nullptr;
    if (!tasks) return nullptr;
    for (const auto& task : *tasks) {
        if (task.is_object() && IntAt(task.as_object(), "taskIndex", -1) == taskIndex) return &task.as_object();
    }
    return nullptr;
}

// Tells an unknown layer, -1, from a known layer that has no tasks, 0.
int64_t ConfiguredTaskCount(const PlayConfig& config, const json::object& board, int64_t layerIndex) {
    const json::object* layer = ConfiguredLayer(config, board, layerIndex);
    if (!layer) return -1;
    return TableSize(*layer, "tasks");
}

// Adds progress in the active layers whose current task has this id; several layers can move on
// one call. A layer that reaches its goal stays on the same task, since taskIndex is not changed
// here.
void AdvanceTasks(json::object& state, const PlayConfig& config, const json::object& board, std::string_view taskId,
                  int64_t amount) {
    if (amount <= 0) return;
    json::value* tasks = state.if_contains("boardTasks");
    if (!tasks || !tasks->is_object()) return;
    json::value* layers = tasks->as_object().if_contains("taskLayersProgression");
    if (!layers || !layers->is_array()) return;
    for (auto& entry : layers->as_array()) {
        if (!entry.is_object()) continue;
        json::object& layer = entry.as_object();
        if (LayerStatus(layer) != kActive) continue;
        const json::object* task =
            ConfiguredTask(config, board, IntAt(layer, "layerIndex", -1), IntAt(layer, "taskIndex", -1));
        if (!task || TextAt(*task, "id") != taskId) continue;
        const int64_t goal = IntAt(layer, "goal");
        const int64_t progress = IntAt(layer, "progress");
        if (progress >= goal) continue;
        // Progress stops at the goal: with goal 5 and progress 4, an amount of 3 gives 5.
        layer["progress"] = std::min(goal, progress + amount);
    }
}

// Recomputes the board's completion from the layers, taking taskIndex as the number of tasks a
// layer has put behind it. Call it after taskIndex changes, as progress inside a task does not
// count.
void SyncTaskProgress(json::object& state, const PlayConfig& config, const json::object& board) {
    const json::object* tasksConfig = config.TasksOf(board);
    const json::array* configured = tasksConfig ? FindArray(*tasksConfig, "taskLayers") : nullptr;
    if (!configured) return;
    json::object& tasks = ObjectAt(state, "boardTasks");
    const json::array* layers = FindArray(tasks, "taskLayersProgression");
    int64_t total = 0;
    int64_t done = 0;
    for (const auto& entry : *configured) {
        if (!entry.is_object()) continue;
        const int64_t index = IntAt(entry.as_object(), "layerIndex", -1);
        const int64_t count = TableSize(entry.as_object(), "tasks");
        total += count;
        int64_t reached = count;  // a layer the state does not list counts as done
        if (layers) {
            for (const auto& layer : *layers) {
                // The fall-back -2 differs from the -1 used for the configured layer, so two
                // entries that both lack an index are not taken for the same layer.
                if (layer.is_object() && IntAt(layer.as_object(), "layerIndex", -2) == index) {
                    // The clamp keeps a taskIndex beyond the configured tasks from lifting the
                    // total above 100 percent.
                    reached = std::clamp<int64_t>(IntAt(layer.as_object(), "taskIndex"), 0, count);
                    break;
                }
            }
        }
        done += reached;
    }
    // Layers of 4 and 6 tasks at taskIndex 2 and 3 give 100 * 5 / 10 = 50. The layers pointer must
    // not be used after this, because operator[] may move the members of tasks.
    tasks["overallProgression"] = total > 0 ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 0.0;
    // Changes the status from "notready" and from nothing else, so a boss that is already further
    // along is not set back to ready.
    if (total > 0 && done >= total && TextAt(state, "bossStatus") == "notready") Set(state, "bossStatus", "ready");
}

json::object FreshBoardTasks(const PlayConfig& config, const json::object& board) {
    json::object tasks;
    tasks["overallProgression"] = 0.0;
    json::array layers;
    const json::object* tasksConfig = config.TasksOf(board);
    if (const json::array* configured = tasksConfig ? FindArray(*tasksConfig, "taskLayers") : nullptr) {
        for (const auto& entry : *configured) {
            if (!entry.is_object()) continue;
            const json::object& layerConfig = entry.as_object();
            const int64_t index = IntAt(layerConfig, "layerIndex");
            const json::object* first = ConfiguredTask(config, board, index, 0);
            json::object layer;
            // Layers triggered by the creation of the board start active; the others start locked,
            // and AdvanceTasks passes over them.
            layer["status"] = TextAt(layerConfig, "trigger") == "boardCreation" ? kActive : 0;
            layer["layerIndex"] = index;
            layer["taskIndex"] = 0;
            // The goal is copied into the state, where AdvanceTasks reads it; a layer without a
            // task 0 gets goal 0 and so takes no progress.
            layer["goal"] = first ? IntAt(*first, "goal") : 0;
            layer["progress"] = 0;
            layers.emplace_back(std::move(layer));
        }
    }
    tasks["taskLayersProgression"] = std::move(layers);
    return tasks;
}

// Resets the parts of the state that belong to one board and leaves the wallet, dice, deck and
// capos as they were. Both checks come before the first write, so a failure returns false with the
// state unchanged.
bool EnterBoard(json::object& state, const PlayConfig& config, int boardPosition, SystemTime now,
                std::string* error) {
    const auto& boards = config.Boards();
    if (boardPosition < 0 || boardPosition >= static_cast<int>(boards.size())) {
        if (error) *error = "the configuration has no board at position " + std::to_string(boardPosition);
        return false;
    }
    const json::object& board = *boards[static_cast<size_t>(boardPosition)];
    const auto kinds = config.TileKinds(board);
    if (kinds.empty()) {
        if (error) *error = "the board \"" + TextAt(board, "id") + "\" has no tiles";
        return false;
    }
    Set(state, "maxSc", IntAt(board, "maxSc"));
    Set(state, "playerAtTile", 0);
    Set(state, "turn", 0);  // turns count per board: no move made yet
    // The level is the position in the configured board list and counts from 0, unlike the level
    // in the profile.
    Set(state, "level", boardPosition);
    Set(state, "boardId", json::string(TextAt(board, "id")));

    json::array housing;
    json::array businesses;
    // Records are appended in tile order, one for each housing or business tile, which is the
    // order SlotAt counts by. Skipping a tile here would shift all later slots of its kind.
    for (size_t tile = 0; tile < kinds.size(); ++tile) {
        if (kinds[tile] == TileKind::Housing) {
            json::object house;
            // The size before the append is the position this record is about to take.
            house["houseIndex"] = housing.size();
            house["level"] = 1;
            house["status"] = static_cast<int>(BuildingStatus::Operational);
            house["taken"] = false;
            housing.emplace_back(std::move(house));
        } else if (kinds[tile] == TileKind::Business) {
            json::array guardians;
            // The guardians come from the combat tile that the board tile names; without one, or
            // without a template, the business starts with an empty defence.
            const json::object* tileConfig = config.TileAt(board, static_cast<int64_t>(tile));
            const json::object* combat = tileConfig ? config.CombatTile(TextAt(*tileConfig, "combatTileId")) : nullptr;
            if (const json::array* npcs = combat ? FindArray(*combat, "npcTemplate") : nullptr) {
                for (const auto& npc : *npcs) {
                    if (!npc.is_object()) continue;
                    json::object guardian;
                    guardian["capoId"] = TextAt(npc.as_object(), "capoId");
                    guardian["level"] = IntAt(npc.as_object(), "level", 1);
                    const json::object* position = FindObject(npc.as_object(), "position");
                    guardian["position"] = position ? json::value(*position) : json::value(json::object{{"x", 0}, {"y", 0}});
                    const json::value* boss = npc.as_object().if_contains("isBoss");
                    guardian["isBoss"] = boss && boss->is_bool() && boss->as_bool();
                    guardians.emplace_back(std::move(guardian));
                }
            }
            json::object business;
            business["businessIndex"] = businesses.size();
            business["level"] = 1;
            business["defenseTeam"] = std::move(guardians);
            business["lastAttackTurn"] = 0;
            // Businesses start out not owned, whereas houses start operational.
            business["status"] = static_cast<int>(BuildingStatus::NotOwned);
            business["taken"] = false;
            businesses.emplace_back(std::move(business));
        }
    }
    Set(state, "housing", std::move(housing));
    Set(state, "businesses", std::move(businesses));
    Set(state, "currentSkinId", json::string(TextAt(board, "defaultSkinId")));
    Set(state, "boardTasks", FreshBoardTasks(config, board));
    Set(state, "unlockedTiles", json::array{0});

    json::object bank;
    Set(bank, "level", 1);
    Set(bank, "filledSegments", 0);
    Set(bank, "brokenSegments", 0);
    Set(bank, "defenseTeam", json::array());
    Set(bank, "lastAttackTurn", 0);
    Set(bank, "fillSegmentAt", "");
    Set(bank, "status", static_cast<int>(BuildingStatus::Operational));
    Set(bank, "trickster", 0);
    // Reads the status, level and segment counts, so it has to follow the lines that set them. All
    // segments of the new bank are empty, so the timer starts if the table gives this level
    // segments and a time.
    StartBankTimer(bank, config.BankOf(board), now);
    Set(state, "bank", std::move(bank));

    Set(state, "bossStatus", "notready");
    Set(state, "inRaid", false);
    Set(state, "raidResult", json::array());
    Set(state, "lastDrawnCard", "");
    // Without a configured level the profile shows the position plus 1, so the first board gives
    // 1. This works on a profile that already exists and does not create one.
    if (json::value* profile = state.if_contains("profile"); profile && profile->is_object())
        Set(profile->as_object(), "level", IntAt(board, "level", boardPosition + 1));
    return true;
}

std::optional<json::object> NewGameState(const PlayConfig& config, const std::string& userId, SystemTime now,
                                         std::string* error) {
    const json::object& game = config.Game();
    if (config.Boards().empty()) {
        if (error) *error = "the configuration has no boards";
        return std::nullopt;
    }
    const json::object& firstBoard = *config.Boards().front();
    const json::array* initialCapos = FindArray(game, "initialCapos");
    // Gives the first text of a configured list, or "" when the list is missing, empty or starts
    // with something else.
    auto firstText = [&](std::string_view list) {
        const json::array* texts = FindArray(game, list);
        return texts && !texts->empty() && texts->front().is_string() ? std::string(texts->front().as_string())
                                                                      : std::string();
    };

    json::object state;
    Set(state, "id", json::string(userId));
    json::object currencies;
    const json::object* initial = FindObject(game, "initialCurrencies");
    Set(currencies, "sc", initial ? IntAt(*initial, "sc") : 0);
    Set(currencies, "hc", initial ? IntAt(*initial, "hc") : 0);
    Set(state, "currencies", std::move(currencies));
    Set(state, "maxSc", 0);
    json::object profile;
    std::string avatar = firstText("profileAvatars");
    // The first initial capo, when there is one, takes the place of the configured avatar.
    if (initialCapos && !initialCapos->empty() && initialCapos->front().is_object())
        avatar = TextAt(initialCapos->front().as_object(), "id");
    profile["avatar"] = avatar;
    profile["title1"] = firstText("profileTitle1List");
    profile["title2"] = firstText("profileTitle2List");
    profile["title3"] = firstText("profileTitle3List");
    profile["pictureUri"] = "";
    profile["socialName"] = "";
    profile["displaySocialData"] = false;
    profile["level"] = 1;
    Set(state, "profile", std::move(profile));
    Set(state, "turn", 0);
    Set(state, "diceAmount", IntAt(game, "maxDiceAmount"));
    Set(state, "playerAtTile", 0);
    Set(state, "nextDiceAt", "");
    Set(state, "serverTime", json::string(FormatDate(now)));
    // Empty members first, so the new state keeps the full-state record's member order; the board fills them.
    for (const char* member : {"level", "boardId", "housing", "businesses", "currentSkinId", "boardTasks",
                               "unlockedTiles"})
        state[member] = nullptr;
    json::object deck;
    const json::object* deckConfig = config.Deck(TextAt(firstBoard, "deckId"));
    Set(deck, "cards", json::array());
    Set(deck, "freeSlots", deckConfig ? IntAt(*deckConfig, "freeSlots") : 0);
    Set(deck, "tempSlots", 0);
    Set(deck, "paidSlots", 0);
    Set(deck, "activeCards", json::array());
    Set(deck, "backupCard", "");
    Set(state, "deck", std::move(deck));
    Set(state, "lastRaidTurn", 0);
    // Holds the bank's position in the same way until EnterBoard builds the record.
    Set(state, "bank", nullptr);
    Set(state, "gateDefense", json::array());
    Set(state, "capos", initialCapos ? json::value(*initialCapos) : json::value(json::array()));
    Set(state, "lastCombatResult", 0);
    Set(state, "bossStatus", "notready");
    Set(state, "nextCombatBoost", nullptr);
    Set(state, "inRaid", false);
    Set(state, "raidResult", json::array());
    Set(state, "lastDrawnCard", "");
    // Comes after the profile is set, because EnterBoard writes the board's level into it. On
    // failure the half-built state is dropped and error holds the reason.
    if (!EnterBoard(state, config, 0, now, error)) return std::nullopt;
    StartDiceTimer(state, config, now);
    return state;
}

}  // namespace DevServer
