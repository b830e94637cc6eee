#pragma once
// What the arena reads from its neighbours: the battle being set up (its combat tile and the enemy
// team), and for the guardians arena the combat tile by id with the stored guardians.

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "src/core/model/CombatRecords.h"
#include "src/core/model/GameState.h"
#include "src/core/model/RaidRecords.h"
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
    // The player's capos, the raid flag and the raid team (the player's game state and no raid when
    // not overridden).
    virtual DV::Model::RefList<DV::Model::CapoState> CapoStates() const;
    virtual bool InRaidMode() const;
    virtual DV::Model::RefList<DV::Model::RaidCapoState> RaidCapos() const { return {}; }
};

// The stat panels over the arena's figures (the combatant HUD), by team.
class IArenaCombatantStats {
public:
    virtual ~IArenaCombatantStats() = default;
    virtual void SpawnCombatantUI(int team, const DV::Model::CombatantState& state, glm::vec3 worldPosition) = 0;
    virtual void ReleaseCombatantUI(int team, const std::string& capoId) = 0;
    virtual void UpdateCombatantState(int team, const std::vector<DV::Model::Ref<DV::Model::CombatantState>>& states) = 0;
    virtual void Clear() = 0;
};

// The configuration service and the player's game state.
class ServicesArenaStateSource : public IArenaStateSource {
public:
    DV::Model::Ref<DV::Model::CombatTileConfig> GetCombatTileConfig(std::string_view combatTileId) const override;
    DV::Model::Ref<DV::Model::BankState> Bank() const override;
    DV::Model::RefList<DV::Model::DefenseData> GateDefenses() const override;
    // The raid team of the combat service's raid state (none while no raid state is plugged in).
    DV::Model::RefList<DV::Model::RaidCapoState> RaidCapos() const override;
};
