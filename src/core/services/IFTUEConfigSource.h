#pragma once
// What the configuration store asks of the tutorial service: whether it is ready, and the tutorial's
// authored records of the configuration types (their ids begin with "ftue").

#include <string_view>

#include "src/core/model/ModelTypes.h"
#include "src/core/model/configs/ConfigsResponse.h"

namespace DV::ServerMediation {

class IFTUEConfigSource {
public:
    virtual ~IFTUEConfigSource() = default;

    // True once the tutorial service has set itself up.
    virtual bool IsReady() const = 0;

    // The tutorial's global settings and its one authored record of each kind.
    virtual Model::Ref<Model::GameConfig> GetGameConfig() const = 0;
    virtual Model::Ref<Model::BoardConfig> GetBoardConfig() const = 0;
    virtual Model::Ref<Model::DeckConfig> GetDeckConfig() const = 0;
    virtual Model::Ref<Model::HouseConfig> GetHouseConfig() const = 0;
    virtual Model::Ref<Model::BusinessConfig> GetBusinessConfig() const = 0;
    virtual Model::Ref<Model::BoardTaskConfig> GetBoardTaskConfig() const = 0;
    virtual Model::Ref<Model::GachaPackConfig> GetGachaPackConfig() const = 0;
    virtual Model::Ref<Model::ChestConfig> GetChestConfig() const = 0;

    // The first authored tile, or combat tile, with that id; null when none.
    virtual Model::Ref<Model::BoardTileConfig> GetBoardTileConfig(std::string_view boardTileId) const = 0;
    virtual Model::Ref<Model::CombatTileConfig> GetCombatTileConfig(std::string_view combatTileId) const = 0;

    // A tutorial id begins with "ftue" (letter for letter).
    static bool IsFTUEID(std::string_view customId) { return customId.starts_with("ftue"); }
};

// Whether the current player state is in the tutorial; the game-state service answers it.
class IFTUEStateSource {
public:
    virtual ~IFTUEStateSource() = default;

    // The tutorial flag of the current player state; false while there is no player state.
    virtual bool InFTUE() const = 0;
};

}  // namespace DV::ServerMediation
