#pragma once
// Small records in the shapes the game's protocol uses, for the codec's tests.

#include "platform/json/Json.h"
#include "platform/json/Vector2Int.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace JsonTest {

enum class Status { Operational = 0, Broken = 1, NotOwned = 2 };
DV_ENUM(Status, Operational, Broken, NotOwned)

enum class Small : uint8_t { none = 0, some = 200 };
DV_ENUM(Small, none, some)

// A wallet with short JSON names.
struct Wallet {
    int32_t SoftCurrency = 0;
    int32_t HardCurrency = 0;
};
DV_RECORD(Wallet, SoftCurrency, HardCurrency)
DV_JSON_RULES(Wallet, DV_MEMBER(SoftCurrency).Name("sc"), DV_MEMBER(HardCurrency).Name("hc"))

struct Cell {
    int32_t x = 0;
    int32_t y = 0;
};
DV_RECORD(Cell, x, y)

// A guardian: "id" is accepted as a second name of the capo id and never written.
struct Guardian {
    std::optional<std::string> CapoId;
    int32_t Level = 0;
    std::shared_ptr<Cell> Position;
};
DV_RECORD(Guardian, CapoId, Level, Position)
DV_JSON_RULES(Guardian, DV_MEMBER(CapoId).Name("capoId").Alias("id"), DV_MEMBER(Level).Name("level"),
              DV_MEMBER(Position).Name("position"))

struct Profile {
    std::optional<std::string> avatar;
    int32_t level = 0;
};
DV_RECORD(Profile, avatar, level)

// A building: two members left out when null and kept on a JSON null, and client-side members.
struct Building {
    int32_t Index = 0;
    int32_t Level = 0;
    std::optional<std::vector<std::shared_ptr<Guardian>>> Guardians;
    Status OperationalStatus = Status::Operational;
    std::shared_ptr<Profile> RaiderProfile;
    bool TakenThisRaid = false;
    int32_t TileIndex = -1;
    std::string UID;
    std::chrono::system_clock::time_point SeenAt;  // client-side, of a type the codec does not carry
};
DV_RECORD(Building, Index, Level, Guardians, OperationalStatus, RaiderProfile, TakenThisRaid, TileIndex, UID, SeenAt)
DV_JSON_RULES(Building, DV_MEMBER(Index).Name("businessIndex"), DV_MEMBER(Level).Name("level"),
              DV_MEMBER(Guardians).Name("defenseTeam").OmitWhenNull().NullKeepsValue(),
              DV_MEMBER(OperationalStatus).Name("status"),
              DV_MEMBER(RaiderProfile).Name("attackerProfile").OmitWhenNull().NullKeepsValue(),
              DV_MEMBER(TakenThisRaid).Name("taken"), DV_MEMBER(TileIndex).ClientOnly(), DV_MEMBER(UID).ClientOnly(),
              DV_MEMBER(SeenAt).ClientOnly())

// A move answer: a list written only while its switch is on, a list never written.
struct MoveAnswer {
    int32_t turn = 0;
    std::optional<std::vector<int32_t>> rolls;
    std::optional<std::vector<std::shared_ptr<Building>>> businesses;
    std::optional<std::vector<std::string>> activeCards;
    std::optional<std::string> ID;
    bool CP = false;
    bool Serialize_Business = true;
};
DV_RECORD(MoveAnswer, turn, rolls, businesses, activeCards, ID, CP, Serialize_Business)
DV_JSON_RULES(MoveAnswer, DV_MEMBER(businesses).WriteWhile("Serialize_Business"), DV_MEMBER(activeCards).NeverWrite(),
              DV_MEMBER(Serialize_Business).ClientOnly())

// Members whose names differ only in case.
struct Twins {
    std::string id;
    std::string ID;
};
DV_RECORD(Twins, id, ID)

// Members that keep their value when the text holds null.
struct Keeper {
    std::optional<int32_t> bonus = 7;
    int32_t lives = 3;
    std::optional<int32_t> plain = 5;
};
DV_RECORD(Keeper, bonus, lives, plain)
DV_JSON_RULES(Keeper, DV_MEMBER(bonus).NullKeepsValue(), DV_MEMBER(lives).NullKeepsValue())

// Every other shape the codec carries.
struct Package {
    int32_t RaidExtraLapAdAmount = 0;
    std::string Version;
    std::vector<int32_t> Costs;
    std::map<std::string, std::string> Names;
    std::unordered_map<std::string, int64_t> Counts;
    Engine::Vector2Int Spot;
    float Discount = 0;
    double Ratio = 0;
    int64_t Big = 0;
    uint64_t Huge = 0;
    int8_t Tiny = 0;
    Small Kind = Small::none;
    boost::json::value Extra;
    std::optional<int32_t> Maybe;
    std::unique_ptr<Wallet> Bonus;
    std::vector<bool> Flags;
};
DV_RECORD(Package, RaidExtraLapAdAmount, Version, Costs, Names, Counts, Spot, Discount, Ratio, Big, Huge, Tiny, Kind,
          Extra, Maybe, Bonus, Flags)
DV_JSON_RULES(Package, DV_MEMBER(RaidExtraLapAdAmount).Name("raidExtraLapAdAmount "),
              DV_MEMBER(Version).Name("x-game-version"), DV_MEMBER(Costs).Name("raidExtraLapHcCost"))

// Arena slots: a base record, a derived one with a member of its own and one without.
struct SlotData {
    Engine::Vector2Int position;
    bool leader = false;
};
DV_RECORD(SlotData, position, leader)

struct DefenseSlotData : SlotData {
    int32_t activationMinLevel = 0;
};
DV_RECORD_DERIVED(DefenseSlotData, (SlotData), activationMinLevel)

struct AttackSlotData : SlotData {};
DV_RECORD_DERIVED(AttackSlotData, (SlotData))

// A derived record renaming an inherited member.
struct RenamedSlot : SlotData {
    int32_t order = 0;
};
DV_RECORD_DERIVED(RenamedSlot, (SlotData), order)
DV_JSON_RULES(RenamedSlot, DV_MEMBER(leader).Name("isLeader"))

// Nested records for failure paths.
struct Tile {
    int32_t id = 0;
    std::optional<std::string> skin;
};
DV_RECORD(Tile, id, skin)

struct Board {
    std::vector<Tile> tiles;
    std::map<std::string, Tile> named;
    std::shared_ptr<Board> next;
};
DV_RECORD(Board, tiles, named, next)

// A record without members.
struct Marker {};
DV_RECORD(Marker)

// A tree of menu entries.
struct Node {
    std::string name;
    std::vector<Node> children;
};
DV_RECORD(Node, name, children)

}  // namespace JsonTest
