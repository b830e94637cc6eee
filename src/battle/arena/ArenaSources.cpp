/*
 * Answers the arena's questions about tiles, stored guardians, capos and the raid by asking the
 * live service singletons at the moment of each call. Every getter checks that its service is
 * alive before touching the instance, and falls back to a null reference, an empty list or false,
 * so an arena without those services reads as having no data. Nothing is cached here.
 */
#include "src/battle/arena/ArenaSources.h"

#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"

using DV::ServerMediation::GameStateService;

DV::Model::Ref<DV::Model::CombatTileConfig> ServicesArenaStateSource::GetCombatTileConfig(std::string_view combatTileId) const {
    if (!DV::ServerMediation::ConfigMediationService::IsAlive()) return nullptr;
    return DV::ServerMediation::ConfigMediationService::Instance()->GetCombatTileConfig(combatTileId);
}

DV::Model::Ref<DV::Model::BankState> ServicesArenaStateSource::Bank() const {
    if (!GameStateService::IsAlive() || !GameStateService::Instance()->Container()) return nullptr;
    return GameStateService::Instance()->Container()->gameState.BankState;
}

DV::Model::RefList<DV::Model::DefenseData> ServicesArenaStateSource::GateDefenses() const {
    if (!GameStateService::IsAlive() || !GameStateService::Instance()->Container()) return {};
    return GameStateService::Instance()->Container()->gameState.GateDefenses;
}

// This default and InRaidMode live in the base class, so a source that overrides neither still
// reads the live game state.
DV::Model::RefList<DV::Model::CapoState> IArenaStateSource::CapoStates() const {
    if (!GameStateService::IsAlive() || !GameStateService::Instance()->GameState()) return {};
    return GameStateService::Instance()->GameState()->CapoStates;
}

bool IArenaStateSource::InRaidMode() const {
    return GameStateService::IsAlive() && GameStateService::Instance()->GameState() && GameStateService::Instance()->GameState()->InRaidMode;
}

DV::Model::RefList<DV::Model::RaidCapoState> ServicesArenaStateSource::RaidCapos() const {
    using DV::ServerMediation::ClientAPIService;
    if (!ClientAPIService::IsAlive()) return {};
    // The raid state can be null even while the service lives.
    const DV::ServerMediation::IRaidCombatState* raid = ClientAPIService::Instance()->Combat().RaidState();
    return raid ? raid->RaidCapos() : DV::Model::RefList<DV::Model::RaidCapoState>();
}
