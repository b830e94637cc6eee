/*
 * Runs the front half of a battle, from the request to the curtain. Each entry takes the in-combat
 * flag through Begin, stores its facts through Record, and then goes on to ShowBattleStrategy,
 * GoTOInstaWIN or Refuse. ShowBattleStrategy hands the scene to BattleSystem inside a transition,
 * while GoTOInstaWIN waits for InstaWin and finishes in InstaWinCallback. Each way out has to
 * clear the flag, because Begin turns down new battles while it is set.
 */
#include "src/battle/system/TriggerBattle.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/battle/results/BattleResultsUI.h"
#include "src/battle/system/BattleSystem.h"
#include "src/battle/system/InstaWin.h"
#include "src/board/buildings/Bank.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/contexts/TransitionController.h"

using DV::Model::CombatBotInfo;
using DV::Model::CombatContext;
using DV::Model::Ref;
using DV::Model::RefList;
using DV::ServerMediation::ConfigMediationService;

namespace {

// Null while the service is absent, so callers end up without a tile configuration instead of
// calling it.
ConfigMediationService* Configs() { return ConfigMediationService::IsAlive() ? ConfigMediationService::Instance() : nullptr; }

// Converts guardians of either record type to the one bot type Record takes. The result is a list
// even for null input, and null guardians are dropped.
template <class T>
RefList<CombatBotInfo> AsBots(const RefList<T>& guardians) {
    RefList<CombatBotInfo> bots;
    bots.emplace();
    if (!guardians) return bots;
    for (const auto& guardian : *guardians)
        if (guardian) bots->push_back(T::ToCombatBotInfo(guardian.get()));
    return bots;
}

}  // namespace

// A false result leaves everything untouched, so an entry must return at once and keep the running
// battle's records intact.
bool TriggerBattle::Begin() {
    if (m_InCombat) return false;
    m_InCombat = true;
    return true;
}

// Replaces the shared facts of the previous battle. The guardian list is non-null afterwards,
// which the loop below relies on. The business and bank copies are not reset here: the entries for
// them overwrite their own.
void TriggerBattle::Record(CombatContext context, RefList<CombatBotInfo> guardians, Ref<DV::Model::CombatTileConfig> tile) {
    CachedCombatContext = context;
    m_CachedGuardians = guardians ? std::move(guardians) : RefList<CombatBotInfo>(std::in_place);
    m_CachedCombatTileConfig = std::move(tile);
    CachedDefenseCapoIds.clear();
    // A bot without a capo id still adds an empty string, while a null bot adds nothing.
    for (const auto& bot : *m_CachedGuardians)
        if (bot) CachedDefenseCapoIds.emplace_back(DV::Model::TextOrEmpty(bot->CapoId));
    m_TransitionStyle = context == CombatContext::bossCombat ? TransitionStyle::BossFight : TransitionStyle::Battle;
    CachedBossId.clear();
}

// The flag is cleared before the event, so a listener can already start another battle. Input is
// released last.
void TriggerBattle::Refuse(const std::string& why) {
    Engine::Debug::LogError("[BATTLE] the battle cannot start: " + why);
    m_InCombat = false;
    OnCombatCancelled.Invoke();
    using DV::ViewController::ButtonProtectorController;
    if (ButtonProtectorController::IsAlive()) ButtonProtectorController::Instance()->Unprotect();
}

// Prefers the tile given by the caller and falls back to the cached board tile at that index. Any
// gap gives null: no tile, no combat tile id or no configuration service.
Ref<DV::Model::CombatTileConfig> TriggerBattle::TileConfigOf(const Ref<DV::Model::BoardTileConfig>& tile, int32_t tileIndex) const {
    Ref<DV::Model::BoardTileConfig> config = tile;
    using DV::ServerMediation::GameStateService;
    if (!config && GameStateService::IsAlive() && GameStateService::Instance()->Container()) {
        const auto& tiles = GameStateService::Instance()->Container()->CachedBoardTiles;
        // The sign is tested before the cast, since -1 as an unsigned size would become a huge
        // number.
        if (tileIndex >= 0 && static_cast<size_t>(tileIndex) < tiles.size()) config = tiles[static_cast<size_t>(tileIndex)];
    }
    ConfigMediationService* configs = Configs();
    if (!config || !config->CombatTileID || !configs) return nullptr;
    return configs->GetCombatTileConfig(config->CombatTileID);
}

// --- Entries ---

void TriggerBattle::ShowCombatView_LocalBattle(const DV::Model::BusinessState& business) {
    if (!Begin()) return;
    Record(CombatContext::localCombat, business.Guardians, TileConfigOf(business.TileConfig, business.TileIndex));
    CachedBusinessState = business;
    if (!m_CachedCombatTileConfig) return Refuse(fmt::format("the business on tile {} has no combat tile configuration", business.TileIndex));
    ShowBattleStrategy(GetBattleScene(m_CachedCombatTileConfig->MeshIndex));
}

void TriggerBattle::ShowCombatView_LocalBattle(const DV::Model::BankState& bank) {
    if (!Begin()) return;
    Record(CombatContext::localBankCombat, AsBots(bank.Guardians), TileConfigOf(bank.TileConfig, bank.TileIndex));
    CachedBankState.Clone(&bank);
    CachedBankState.TileIndex = bank.TileIndex;
    // Within this class only Clean sets it back to false, so it outlasts the end of the battle.
    isABank = true;
    if (!m_CachedCombatTileConfig) return Refuse("the bank has no combat tile configuration");
    ShowBattleStrategy(CombatScenes::CombatEnv_Bank);
}

void TriggerBattle::ShowCombatView_BossBattle(const DV::Model::CombatTileConfig& config) {
    if (!Begin()) return;
    // The configuration is copied into a shared record, because the caller's reference may not
    // last as long as the battle. It can't be null, so this entry has no check for it.
    Record(CombatContext::bossCombat, config.NpcTemplates, std::make_shared<DV::Model::CombatTileConfig>(config));
    // Has to follow Record, which clears the boss id.
    CachedBossId = std::string(DV::Model::TextOrEmpty(config.ID));
    ShowBattleStrategy(CombatScenes::CombatEnv_Boss);
}

void TriggerBattle::ShowCombatView_RaidGateBattle(const RefList<DV::Model::DefenderCapo>& defenders, const std::string& boardId) {
    if (!Begin()) return;
    ConfigMediationService* configs = Configs();
    Record(CombatContext::raidGateCombat, AsBots(defenders), configs ? configs->GetGateCombatTileConfig(boardId) : nullptr);
    // Tested before the tile configuration, so an undefended gate can be won even when that
    // configuration is missing.
    if (!defenders || defenders->empty()) {
        Engine::Debug::Log("[BATTLE] NO tiene defensas! - SIMULATE");
        // Switched back off in InstaWinCallback, whether or not the server answered.
        if (TransitionController::IsAlive()) TransitionController::Instance()->SetNoTransition(true);
        GoTOInstaWIN(DV::Model::PlaceType::gate);
        return;
    }
    Engine::Debug::Log("[BATTLE] tiene defensas!");
    if (!m_CachedCombatTileConfig) return Refuse("the raided board " + boardId + " has no gate combat tile configuration");
    ShowBattleStrategy(CombatScenes::CombatEnv_Gate);
}

void TriggerBattle::ShowCombatView_RaidBankBattle(const DV::Model::BankState& bank) {
    if (!Begin()) return;
    Record(CombatContext::raidBankCombat, AsBots(bank.Guardians), TileConfigOf(bank.TileConfig, bank.TileIndex));
    if (!bank.Guardians || bank.Guardians->empty()) {
        Engine::Debug::Log("[BATTLE] BANK NO tiene defensas! - SIMULATE");
        if (TransitionController::IsAlive()) TransitionController::Instance()->SetNoTransition(true);
        using DV::ViewController::BankController;
        // Done before the request goes out, because the answer changes the raid state.
        if (BankController::IsAlive()) BankController::Instance()->SaveCacheRaidRewards();
        GoTOInstaWIN(DV::Model::PlaceType::bank);
        return;
    }
    Engine::Debug::Log("[BATTLE] BANK tiene defensas!");
    if (!m_CachedCombatTileConfig) return Refuse("the raided bank has no combat tile configuration");
    ShowBattleStrategy(CombatScenes::CombatEnv_Bank);
}

// Takes the first business whose tile index equals the player's and leaves Begin to the ordinary
// entry. When nothing matches it only logs: the flag was never taken, so there is nothing to
// cancel.
void TriggerBattle::ShowCombatView_NotValidations() {
    using DV::ServerMediation::GameStateService;
    const DV::Model::GameState* state = GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
    if (!state || !state->BusinessesState) {
        Engine::Debug::LogError("[BATTLE] no business to fight on the player's tile");
        return;
    }
    for (const auto& business : *state->BusinessesState) {
        if (business && business->TileIndex == state->PlayerAtTile) {
            ShowCombatView_LocalBattle(*business);
            return;
        }
    }
    Engine::Debug::LogError(fmt::format("[BATTLE] no business stands on the player's tile {}", state->PlayerAtTile));
}

// The last point where a battle can be refused. Both arena checks come before the started event,
// so listeners hear of a start only once the scene has a layout.
void TriggerBattle::ShowBattleStrategy(CombatScenes scene) {
    // An arena without a layout would leave the curtain down for good.
    if (CapoArenaSystem::IsAlive() && !CapoArenaSystem::Instance()->FindLayout(scene))
        return Refuse(fmt::format("the arena {} has no layout", CombatSceneName(scene)));
    if (!CapoArenaSystem::IsAlive()) return Refuse("no arena is set up");
    // The arena reads the configuration and guardians through this pointer, so it is set before
    // the event and the transition.
    CapoArenaSystem::Instance()->m_BattleSetup = this;
    OnCombatStarted.Invoke();
    const GameContext context = InRaidMode() ? GameContext::raidBattle : GameContext::battle;
    // The scene is captured by value because the director may start after this function has
    // returned.
    TransitionController::Instance()->GameContextTransition(
        context, m_TransitionStyle, [scene] { BattleSystem::Instance()->Execute(scene); }, [] { return false; },
        PhaseTransition::defaultPhase);
}

void TriggerBattle::GoTOInstaWIN(DV::Model::PlaceType place) {
    // Kept for InstaWinCallback, which receives only a turn and could not tell the gate from the
    // bank.
    _instaWinPlace = place;
    InstaWin::Instance()->Simulate_Combat(m_Raid, place, [this](Ref<DV::Model::CombatTurn> turn) { InstaWinCallback(std::move(turn)); });
}

// The turn is ignored, and success is read from InstaWin's answered flag. Transitions and the
// in-combat flag are restored first, so a request without an answer doesn't block the next battle.
void TriggerBattle::InstaWinCallback(Ref<DV::Model::CombatTurn>) {
    if (TransitionController::IsAlive()) TransitionController::Instance()->SetNoTransition(false);
    m_InCombat = false;
    if (!InstaWin::Instance()->answered) return;  // no answer: nothing is won
    if (_instaWinPlace == DV::Model::PlaceType::gate) {
        // Listeners of the win run before the raid marks the gate as defeated; the bank below
        // keeps the same order.
        BattleSystem::Instance()->OnWinRaidGate.Invoke();
        if (m_Raid) m_Raid->SetGateDefeated();
        return;
    }
    if (BattleResultsUI::IsAlive())
        BattleResultsUI::Instance()->LaunchRaidVictory(0, GameContext::raid, CombatContext::raidBankCombat);
    BattleSystem::Instance()->OnWinRaidBank.Invoke();
    if (m_Raid) m_Raid->SetBankDefeated();
}

void TriggerBattle::CancelBattle() {
    m_InCombat = false;
    OnCombatCancelled.Invoke();
}

// The flag falls before the event, so InCombat is already false for listeners.
void TriggerBattle::BattleComplete(bool victory) {
    m_InCombat = false;
    OnCombatCompleted.Invoke(victory);
}

// Raises no event, and the recorded facts stay readable.
void TriggerBattle::Clean() {
    m_InCombat = false;
    isABank = false;
}
