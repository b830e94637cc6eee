/*
 * Places buildings on Business tiles, shows the mesh for their level and keeps their broken or
 * recovered look in step with the player's states. CreateBusiness makes the hidden views,
 * SpawnIcons binds them to states by rank, and Handle_OnPresenterCheckFinished applies the first
 * statuses. Later a repair or a concluded battle rereads the states through
 * RefreshBusiness3dStatusVisuals, while an upgrade finds its view by UID and so needs the binding
 * made first.
 */
#include "src/board/buildings/Business.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/look/ChangeMaterials_Controller.h"
#include "src/board/tiles/TileController.h"
#include "src/board/buildings/BuildingRequestScreens.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"

namespace DV::ViewController {

using Model::OperationalStatus;

// Two levels share one mesh: levels 0 and 1 give 0, levels 2 and 3 give 1. With three meshes,
// level 9 gives 4, which is limited to 2.
int BusinessMeshIndex(int level, int meshCount) { return ClampMeshIndex(level / 2, meshCount); }

void Business::Awake() {
    TakeParts("Meshes");
    if (auto* pivot = FindChild(this, "Pivots/IconPivot")) iconPivot = pivot->GetTransform();
}

void Business::SetMeshLvl(int level) {
    const int index = GetMeshIndexAtLevel(level);
    Engine::Debug::LogVerbose("Set Mesh Level " + std::to_string(level));
    Engine::Debug::LogVerbose("SetMeshLvl index: " + std::to_string(index));
    ShowLevelMesh(index);
}

// Hands the level's mesh to the material controller, so the level must be the one given to
// SetMeshLvl, or the controller would hold a mesh that is not shown.
void Business::SaveMeshUsed(int level) {
    const int index = GetMeshIndexAtLevel(level);
    Engine::Debug::LogVerbose("SaveMeshUsed " + std::to_string(level));
    Engine::Debug::LogVerbose("SaveMeshUsed index: " + std::to_string(index));
    // With no meshes the index is still 0, so the size check prevents a read from an empty list.
    if (index < static_cast<int>(levelMeshes.size())) materialController->ChangeMeshRenderer(levelMeshes[static_cast<size_t>(index)]);
    for (auto* mesh : levelMeshes) ChangeMaterials_Controller::Instance()->SetColorsAndValuesAll(mesh);
}

bool Business::OnAnimationEvent(const std::string& name) {
    if (name == "AnimEvent_AnimMaterial_Damage") AnimEvent_AnimMaterial_Damage();
    else if (name == "AnimEvent_AnimMaterial_Fix") AnimEvent_AnimMaterial_Fix();
    else return false;
    return true;
}

void Business::Action_Broken() {
    Engine::Debug::LogVerbose("ANIM->Action_Broken " + std::to_string(businessState ? businessState->Index : -1));
    // Refreshes repeat the same status, and this guard keeps the clip from being queued again. The
    // first Broken gets through because a view starts as NotOwned.
    if (status == OperationalStatus::Broken) return;
    status = OperationalStatus::Broken;
    // Without the clip there is no event to reach the damage handler, so it is called directly.
    if (!PlayClip("clipBusinessDestroy")) AnimEvent_AnimMaterial_Damage();
}

// Uses no clip: the material change happens at once. It also runs for the first Operational status
// of a view, which starts as NotOwned.
void Business::Action_Recover() {
    if (status == OperationalStatus::Operational) return;
    materialController->OnBusinessRescued();
    status = OperationalStatus::Operational;
}

void Business::ActionUpgrade(int newLevel) {
    SetMeshLvl(newLevel);
    SaveMeshUsed(newLevel);
    PlayClip("clip_Upgrade");
}

void Business::Reveal() {
    isRevealed = true;
    if (containerMeshes) containerMeshes->SetActive(true);
}

void Business::Hide() {
    isRevealed = false;
    if (containerMeshes) containerMeshes->SetActive(false);
}

// --- Controller ---

void BusinessController::CreateBusiness(const Data::BoardSkinData&, const Data::BoardLayoutData& layout) {
    const Model::Text boardId = BoardStateSource::CurrentBoardID();
    auto* configs = ServerMediation::ConfigMediationService::Instance();
    auto* tiles = TileController::Instance();
    const auto& positions = layout.m_BuildingsPositions;
    for (size_t i = 0; i < positions.size(); ++i) {
        if (tiles->GetTileType(static_cast<int>(i)) != Model::TileType::Business) continue;
        int meshIndex = 0;
        if (auto tile = configs->GetBoardTileConfig(boardId, static_cast<int32_t>(i))) {
            if (auto combat = configs->GetCombatTileConfig(tile->CombatTileID)) meshIndex = combat->MeshIndex;
        }
        Engine::GameObject* prefab = layout.GetBusinessPrefab(meshIndex);
        if (!prefab) {
            Engine::Debug::LogError("[business] the layout has no business template");
            return;
        }
        Engine::GameObject* instance = Engine::Object::Instantiate(prefab);
        instance->GetTransform()->SetPosition(positions[i].position);
        instance->GetTransform()->SetEulerAngles(positions[i].rotation);
        auto* view = instance->GetComponent<Business>();
        if (!view) view = instance->AddComponent<Business>();
        view->TileIndex = static_cast<int32_t>(i);
        view->TileType = Model::TileType::Business;
        // Looked up by tile because the view has no bound state until SpawnIcons; without a state
        // the level counts as 0.
        const Model::BusinessState* state = GetBusinessState(static_cast<int>(i));
        view->SetMeshLvl(state ? state->Level : 0);
        view->SaveMeshUsed(state ? state->Level : 0);
        view->Hide();
        businesses.emplace_back(view);
    }
}

Model::BusinessState* BusinessController::GetBusinessState(int tokenAtTile) const {
    const auto& states = BoardStateSource::Businesses();
    if (!states) return nullptr;
    for (const auto& state : *states) {
        if (state && state->TileIndex == tokenAtTile) return state.get();
    }
    return nullptr;
}

void BusinessController::SpawnIcons() {
    const auto& states = BoardStateSource::Businesses();
    if (!states) return;
    // The shorter list sets the limit: 4 states and 3 views bind ranks 0 to 2.
    for (size_t i = 0; i < std::min(states->size(), businesses.size()); ++i) {
        if (Business* view = View(i)) view->SetBusinessState((*states)[i]);
    }
}

void BusinessController::Handle_OnPresenterCheckFinished() {
    BoardReady = true;
    RefreshBusiness3dStatusVisuals();
}

void BusinessController::RefreshBusiness3dStatusVisuals() {
    const auto& states = BoardStateSource::Businesses();
    if (states) {
        for (size_t i = 0; i < std::min(states->size(), businesses.size()); ++i) {
            Business* view = View(i);
            const auto& state = (*states)[i];
            if (!view || !state) continue;
            // Statuses other than these two leave the look as it is.
            if (state->OperationalStatus == OperationalStatus::Broken) view->Action_Broken();
            if (state->OperationalStatus == OperationalStatus::Operational) view->Action_Recover();
        }
    }
    // Raised even when there are no states, so a listener is not left waiting.
    OnVisualsApplied.Invoke();
}

void BusinessController::OnUpgrade(const Model::BusinessState& business) {
    const Model::Text boardId = BoardStateSource::CurrentBoardID();
    auto* configs = ServerMediation::ConfigMediationService::Instance();
    auto board = configs->GetBoardConfig(boardId);
    auto config = board ? configs->GetBusinessConfig(board->BusinessConfigID) : nullptr;
    // Returns before input is blocked, so there is nothing to undo: at a maximum of 5, level 5
    // stops here and level 4 goes on. Without a config the request is sent unchecked.
    if (config && business.Level >= config->MaxLevel()) {
        Engine::Debug::Log("[business] already at the maximum level " + std::to_string(config->MaxLevel()));
        return;
    }
    // The answer may come after the controller is gone, so the callback holds a Ref and tests it
    // instead of capturing this.
    Engine::Ref<BusinessController> self(this);
    BuildingRequestScreens::BlockInput();
    ServerMediation::ClientAPIService::Instance()->UpgradeBusiness(business, [self](auto answer) {
        if (!answer) {
            BuildingRequestScreens::UnblockInput();
            BuildingRequestScreens::ClosePopup(Model::TileType::Business);
            return;
        }
        BuildingRequestScreens::RefreshCurrencyHud();
        BusinessController* controller = self.Get();
        if (controller && answer->upgradedBusiness) {
            const auto& upgraded = *answer->upgradedBusiness;
            for (auto& entry : controller->businesses) {
                Business* view = entry.Get();
                // Views without a state or a UID are passed over, so a missing UID never counts as
                // a match.
                if (view && view->businessState && view->businessState->UID && view->businessState->UID == upgraded.UID) {
                    view->ActionUpgrade(upgraded.Level);
                }
            }
        }
        BuildingRequestScreens::UnblockInput();
    });
}

void BusinessController::OnRepair(const Model::BusinessState&) {
    Engine::Ref<BusinessController> self(this);
    BuildingRequestScreens::BlockInput();
    ServerMediation::ClientAPIService::Instance()->RepairBusiness([self](auto answer) {
        if (!answer) {
            BuildingRequestScreens::UnblockInput();
            BuildingRequestScreens::ClosePopup(Model::TileType::Business);
            return;
        }
        BuildingRequestScreens::RefreshCurrencyHud();
        // The look follows the states and not the answer, so the repair must already be in them at
        // this point.
        if (BusinessController* controller = self.Get()) controller->RefreshBusiness3dStatusVisuals();
        BuildingRequestScreens::UnblockInput();
    });
}

void BusinessController::FollowBattles(Engine::Event<>* onBattleConcluded) {
    // Removed with its own token before the source changes, otherwise both sources would trigger
    // refreshes. The earlier event must still exist here.
    if (m_Battles) m_Battles->Remove(m_BattleToken);
    m_Battles = onBattleConcluded;
    m_BattleToken = m_Battles ? m_Battles->Add(this, [this] { RefreshBusiness3dStatusVisuals(); }) : 0;
}

// Destroys the views but keeps the battle subscription; a battle that ends afterwards finds an
// empty list and only raises OnVisualsApplied.
void BusinessController::Clean() {
    for (auto& entry : businesses) {
        if (Business* view = entry.Get()) Engine::Object::Destroy(view->GetGameObject());
    }
    businesses.clear();
    BoardReady = false;
}

}  // namespace DV::ViewController
