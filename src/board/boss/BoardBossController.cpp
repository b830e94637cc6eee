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
    if (!m_Container) m_Container = GetTransform();
    Grow(1);
}

void BoardBossController::Grow(int count) {
    Engine::GameObject* prefab = bossPrefab.Get();
    for (int i = 0; i < count; ++i) {
        Engine::GameObject* figure = prefab ? Engine::Object::Instantiate(prefab, m_Container)
                                            : Engine::GameObject::Create("BoardBoss", m_Container);
        auto* capo = figure->GetComponent<BoardCapo>();
        if (!capo) capo = figure->AddComponent<BoardCapo>();
        figure->SetActive(false);
        m_Pool.emplace_back(capo);
    }
}

BoardCapo* BoardBossController::SpawnBoss() {
    for (;;) {
        for (auto& entry : m_Pool) {
            BoardCapo* capo = entry.Get();
            if (capo && !capo->GetGameObject()->ActiveSelf()) {
                capo->GetGameObject()->SetActive(true);
                return capo;
            }
        }
        Grow(1);
    }
}

void BoardBossController::ReleaseBoardCapo(BoardCapo* figure, float seconds) {
    m_ReleaseDelay = seconds;
    StartRoutine(ReleaseProtocol(Engine::Ref<BoardCapo>(figure), seconds));
}

Engine::Routine BoardBossController::ReleaseProtocol(Engine::Ref<BoardCapo> figure, float seconds) {
    co_await Engine::Wait::Seconds(seconds);
    if (BoardCapo* capo = figure.Get()) capo->GetGameObject()->SetActive(false);
}

void BoardBossController::BuildingDestroy() {
    if (HousingsController::IsAlive()) HousingsController::Instance()->RefreshHousings_RepairAndDestroy();
    if (BusinessController::IsAlive()) BusinessController::Instance()->RefreshBusiness3dStatusVisuals();
    if (BankController::IsAlive()) BankController::Instance()->RefreshBank(false);
}

}  // namespace DV::ViewController
