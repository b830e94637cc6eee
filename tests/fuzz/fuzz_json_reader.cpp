// Arbitrary bytes into the JSON reader of a nested record. A text that reads must write a text that reads
// back to the same record, and the writer's text must always be readable.

#include "platform/json/Json.h"
#include "platform/json/Vector2Int.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace FuzzRecords {

enum class Status { Operational, Broken, NotOwned };
DV_ENUM(Status, Operational, Broken, NotOwned)

struct Guardian {
    std::optional<std::string> CapoId;
    int32_t Level = 0;
    std::shared_ptr<Engine::Vector2Int> Position;
};
DV_RECORD(Guardian, CapoId, Level, Position)
DV_JSON_RULES(Guardian, DV_MEMBER(CapoId).Name("capoId").Alias("id"), DV_MEMBER(Level).Name("level"),
              DV_MEMBER(Position).Name("position"))

struct Building {
    int32_t Index = 0;
    // Null and an empty list are different values here. A null list is omitted from the written
    // text, so the second read relies on this member starting out null.
    std::optional<std::vector<std::shared_ptr<Guardian>>> Guardians;
    Status OperationalStatus = Status::Operational;
    bool Taken = false;
    int32_t TileIndex = -1;
};
DV_RECORD(Building, Index, Guardians, OperationalStatus, Taken, TileIndex)
DV_JSON_RULES(Building, DV_MEMBER(Index).Name("businessIndex"),
              DV_MEMBER(Guardians).Name("defenseTeam").OmitWhenNull().NullKeepsValue(),
              DV_MEMBER(OperationalStatus).Name("status"), DV_MEMBER(Taken).Name("taken "),
              DV_MEMBER(TileIndex).ClientOnly())

struct State {
    std::optional<std::string> id;
    int64_t big = 0;
    uint16_t small = 0;
    float amount = 0;
    double ratio = 0;
    std::vector<Building> businesses;
    std::map<std::string, std::vector<int8_t>> tiles;
    std::unique_ptr<State> next;
    boost::json::value extra;
    // With Switch false and cards filled, the written text lacks cards and the record read back
    // has none. The two records then differ while their texts agree, so the checks below compare
    // texts.
    bool Switch = true;
    std::optional<std::vector<std::string>> cards;
};
DV_RECORD(State, id, big, small, amount, ratio, businesses, tiles, next, extra, Switch, cards)
DV_JSON_RULES(State, DV_MEMBER(cards).WriteWhile("Switch"))

}  // namespace FuzzRecords

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input has no terminating zero and may contain zero bytes, so its length travels with the
    // pointer.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    FuzzRecords::State state;
    std::string error;
    if (!Engine::Json::Read(text, state, &error)) {
        if (error.empty()) std::abort();  // a refused text always says why
        return 0;
    }
    const std::string written = Engine::Json::Write(state);
    FuzzRecords::State again;
    if (!Engine::Json::Read(written, again, &error)) std::abort();
    if (Engine::Json::Write(again) != written) std::abort();
    // Going through a value tree must give the same bytes as the direct writer, so both paths have
    // to agree on member order, omissions and number format.
    if (Engine::Json::Serialize(Engine::Json::ToValue(state)) != written) std::abort();
    FuzzRecords::State pretty;
    // The indented text goes into a fresh record, which is then written compactly, so layout is
    // all that may differ.
    if (!Engine::Json::Read(Engine::Json::WritePretty(state), pretty) || Engine::Json::Write(pretty) != written) std::abort();
    return 0;
}
