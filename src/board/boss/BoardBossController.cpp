/*
 * Hands out boss figures from a pool and takes them back after a delay, and refreshes whichever of
 * the housing, business and bank views are alive.
 */
#include "src/board/boss/BoardBossController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/routines/Wait.h"
#include "src/board/buildings/Bank.h"
#include "src/board/buildings/Business.h"
#include "src/board/buildings/Housing.h"

namespace DV::ViewController {

void BoardBossController::Awake() {
    SingletonAsComponent::Awake();
    // The fallback must come before Grow, which is given m_Container as it stands.
    if (!m_Container) m_Container = GetTransform();
    m_Pool.Grow(bossPrefab.Get(), m_Container, 1);
}

BoardCapo* BoardBossController::SpawnBoss() { return m_Pool.Spawn(bossPrefab.Get(), m_Container); }

void BoardBossController::ReleaseBoardCapo(BoardCapo* figure, float seconds) {
    m_ReleaseDelay = seconds;
    // A Ref, not the raw pointer, goes into the routine because the figure may be destroyed during
    // the wait.
    StartRoutine(ReleaseBoardCapoAfter(Engine::Ref<BoardCapo>(figure), seconds));
}

void BoardBossController::BuildingDestroy() {
    if (HousingsController::IsAlive()) HousingsController::Instance()->RefreshHousings_RepairAndDestroy();
    if (BusinessController::IsAlive()) BusinessController::Instance()->RefreshBusiness3dStatusVisuals();
    if (BankController::IsAlive()) BankController::Instance()->RefreshBank(false);
}

}  // namespace DV::ViewController
