#pragma once
// What the arena reads from its neighbours: the battle being set up (its combat tile and the enemy
// team), and for the guardians arena the combat tile by id with the stored guardians.

#include <string_view>

#include "src/core/model/GameState.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/configs/CombatTileConfig.h"

// The battle entry's cached set-up.
class IArenaBattleSetup {
public:
    virtual ~IArenaBattleSetup() = default;
    virtual DV::Model::Ref<DV::Model::CombatTileConfig> CachedCombatTileConfig() const = 0;
    virtual DV::Model::RefList<DV::Model::CombatBotInfo> CachedGuardians() const = 0;
};

// A set-up held as values (the battle entry fills one before it stages the arena).
class ArenaBattleSetup : public IArenaBattleSetup {
public:
    DV::Model::Ref<DV::Model::CombatTileConfig> tile;
    DV::Model::RefList<DV::Model::CombatBotInfo> guardians;

    DV::Model::Ref<DV::Model::CombatTileConfig> CachedCombatTileConfig() const override { return tile; }
    DV::Model::RefList<DV::Model::CombatBotInfo> CachedGuardians() const override { return guardians; }
};

// The configuration and the player state the guardians arena reads.
class IArenaStateSource {
public:
    virtual ~IArenaStateSource() = default;
    virtual DV::Model::Ref<DV::Model::CombatTileConfig> GetCombatTileConfig(std::string_view combatTileId) const = 0;
    virtual DV::Model::Ref<DV::Model::BankState> Bank() const = 0;
    virtual DV::Model::RefList<DV::Model::DefenseData> GateDefenses() const = 0;
};

// The configuration service and the player's game state.
class ServicesArenaStateSource : public IArenaStateSource {
public:
    DV::Model::Ref<DV::Model::CombatTileConfig> GetCombatTileConfig(std::string_view combatTileId) const override;
    DV::Model::Ref<DV::Model::BankState> Bank() const override;
    DV::Model::RefList<DV::Model::DefenseData> GateDefenses() const override;
};
