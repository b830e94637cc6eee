/*
 * Puts the boss figure on the board, turns it towards given tiles and takes it off again.
 * TrySpawnBoardBoss starts a routine that waits for the ready flag set by GetData, so the two may
 * be called in either order, but the owner must be set before the spawn. bossInBoard turns true
 * only at the routine's end, and the building attack depends on it. Clean resets the flags and the
 * figure for the next spawn.
 */
#include "src/board/boss/BossOnBoardController.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"
#include "src/board/boss/BoardBossController.h"
#include "src/board/construction/BoardCreator.h"
#include "src/board/figures/CapoViewFetch.h"
#include "src/board/token/TokenController.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/containers/AssetContainers.h"
#include "src/ui/contexts/TransitionController.h"

namespace DV::ViewController {

namespace {

using ServerMediation::ConfigMediationService;
using ServerMediation::GameStateService;

Model::GameState* State() { return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr; }

}  // namespace

void BossOnBoardController::GetData() {
    boardLayout = Construction::BoardCreator::IsAlive() ? Construction::BoardCreator::Instance()->boardLayout : nullptr;
    const Model::GameState* state = State();
    // In raid mode the ready flag is left alone, so after a Clean the spawn routine keeps waiting.
    if (!state || state->InRaidMode) return;
    auto* configs = ConfigMediationService::Instance();
    auto board = state->CurrentBoardID ? configs->GetBoardConfig(*state->CurrentBoardID) : nullptr;
    auto combat = board && board->BossId ? configs->GetCombatTileConfig(*board->BossId) : nullptr;
    isLayoutReady = true;
    bossID.clear();
    if (combat && combat->NpcTemplates) {
        for (const auto& npc : *combat->NpcTemplates) {
            // The first boss that has a capo id wins; a boss without one is passed over.
            if (npc && npc->IsBoss && npc->CapoId) {
                bossID = *npc->CapoId;
                break;
            }
        }
    }
    if (bossID.empty()) {
        // The figure then stands without a capo view, with its boss marker only.
        Engine::Debug::LogWarning("BOSSFIGHT: the board's boss battle names no boss capo");
        return;
    }
    ViewController::FetchCapoViews({bossID});
}

void BossOnBoardController::TrySpawnBoardBoss() {
    // The running routine is tested too, since bossInBoard stays false through its waits and a
    // second call could otherwise take another figure.
    if (bossInBoard || m_Spawn.IsRunning()) return;
    m_Spawn.Run(m_Owner, SpawnBoss(), Engine::RoutineMode::Keep);
}

Engine::Routine BossOnBoardController::SpawnBoss() {
    co_await Engine::Wait::Until([this] { return isLayoutReady; });
    co_await Engine::Wait::While([] { return TransitionController::Instance()->CurtainInProgress(); });
    BoardCapo* figure = BoardBossController::Instance()->SpawnBoss();
    // Stored before the wait below, so that Clean can release the figure and UpdateBossRotation
    // can turn it while it is still hidden.
    currentBoardCapo = figure;
    figure->ShowCapo(false);
    if (Engine::Transform* token = Token::TokenController::Instance()->GetTokenPosition()) figure->LookAtTarget(*token);
    co_await Engine::Wait::Seconds(1.0f);
    // Read again through the Ref because the figure may have gone during the second of waiting.
    figure = currentBoardCapo.Get();
    if (!figure) co_return;
    figure->ShowCapo(true);
    figure->PlayBossParticles();
    if (boardLayout) figure->GetTransform()->SetPosition(boardLayout->GetBossPosition());
    figure->SetScale(m_BossScale);
    figure->LoadVisual(bossID);
    figure->ShowIconBoss(true);
    bossInBoard = true;
}

void BossOnBoardController::UpdateBossRotation(Engine::Transform* tile) {
    BoardCapo* figure = currentBoardCapo.Get();
    if (figure && tile) figure->LookAtTarget(*tile);
}

void BossOnBoardController::Clean() {
    // Stopped first, so the routine cannot resume and show a figure that is already being
    // released.
    m_Spawn.Stop();
    bossInBoard = false;
    isLayoutReady = false;
    if (BoardCapo* figure = currentBoardCapo.Get()) {
        figure->ShowIconBoss(false);
        figure->Clean();
        if (BoardBossController::IsAlive()) BoardBossController::Instance()->ReleaseBoardCapo(figure);
    }
    currentBoardCapo = nullptr;
}

void BossOnBoardController::BossDestroyBuildings(std::function<void()> done) {
    BoardCapo* figure = currentBoardCapo.Get();
    // While the figure is still waiting hidden there is no attack either; `done` is called so that
    // the caller can go on.
    if (!figure || !bossInBoard) {
        if (done) done();
        return;
    }
    figure->AnimDestroyBuildings(std::move(done));
}

}  // namespace DV::ViewController
