/*
 * Builds the houses on Housing tiles and brings their level and damage in line with the player's
 * states. CreateHousings fills the list in tile order, and from then on view i is matched to state
 * i, so that order must not change. The refresh methods pass the states to the Action_ methods,
 * which ignore unchanged values and either queue a clip, whose events call the AnimEvent_
 * handlers, or call a handler themselves when the clip is missing. Upgrade and repair requests end
 * in the same refreshes once they succeed.
 */
#include "src/board/buildings/Housing.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/tiles/TileController.h"
#include "src/board/buildings/BuildingRequestScreens.h"
#include "src/core/services/ClientAPIService.h"

using DV::Model::OperationalStatus;

void Housing::Awake() {
    tag = "Housing";
    TakeParts("Levels");
    // Falls back to the house's own transform, so Reveal and Hide still have something to scale.
    containerLevels = containerMeshes ? containerMeshes->GetTransform() : GetTransform();
    if (auto* pivots = FindChild(this, "Pivots")) containerOfPivots = pivots->GetTransform();
    if (auto* pivot = FindChild(this, "Pivots/ButtonPivot")) buttonPivot = pivot->GetTransform();
    fire = FindChild(this, "Fire");
}

void Housing::Action_SetLevel(int newLevel, bool withUpgradeAnimation) {
    Engine::Debug::LogVerbose("HOUSE: Action_SetLevel LVL:" + std::to_string(newLevel) + " WithAnim:" +
                       (withUpgradeAnimation ? "True" : "False"));
    if (newLevel == level) return;
    // Both fields are set before the clip is queued, because its event reads them when the mesh is
    // swapped.
    level = newLevel;
    // Level 1 shows mesh 0. With five meshes, level 7 gives 6, limited to 4, and level 0 gives -1,
    // limited to 0.
    meshIndex = DV::ViewController::ClampMeshIndex(newLevel - 1, static_cast<int>(levelMeshes.size()));
    // The upgrade clip swaps the mesh by its events; without one the swap happens now.
    if (withUpgradeAnimation && PlayClip("clip_Upgrade1")) return;
    AnimEvent_SetAppropiateMeshForLevel();
    // With the animation asked for, this line is reached only when the clip is missing, so the
    // effect its event would have started is started here.
    if (withUpgradeAnimation) materialController->OnHousingUpgrade();
}

void Housing::AnimEvent_SetAppropiateMeshForLevel() {
    Engine::Debug::LogVerbose("HOUSE: AnimEvent_SetAppropiateMeshForLevel -> " + std::to_string(level) + ", " + std::to_string(meshIndex));
    // The pop-up anchors rise by 0.6 per level, so level 3 puts them at a height of 1.8.
    if (containerOfPivots) containerOfPivots->SetLocalPosition(glm::vec3(0.0f, 0.6f * static_cast<float>(level), 0.0f));
    Engine::Debug::LogVerbose("Change Housing Materials " + GetGameObject()->GetName());
    ShowLevelMesh(meshIndex);
}

void Housing::Action_Damage() {
    if (status == OperationalStatus::Broken) return;
    status = OperationalStatus::Broken;
    if (!PlayClip("clip_Damage")) AnimEvent_AnimMaterial_Damage();
}

void Housing::Action_Fix() {
    // A house starts as Operational, so the first refresh of an intact one ends here and plays
    // nothing.
    if (status == OperationalStatus::Operational) return;
    status = OperationalStatus::Operational;
    if (!PlayClip("clip_Fix")) AnimEvent_AnimMaterial_Fix();
}

void Housing::AnimEvent_AnimMaterial_Damage() {
    materialController->OnHousingDamaged();
    if (fire) fire->SetActive(true);
}

void Housing::AnimEvent_AnimMaterial_Fix() {
    materialController->OnHousingFixed();
    if (fire) fire->SetActive(false);
}

void Housing::AnimEvent_AnimMaterial_Upgrade() { materialController->OnHousingUpgrade(); }

bool Housing::OnAnimationEvent(const std::string& name) {
    if (name == "AnimEvent_SetAppropiateMeshForLevel") AnimEvent_SetAppropiateMeshForLevel();
    else if (name == "AnimEvent_AnimMaterial_Damage" || name == "ManuallyCallDamageAnim") AnimEvent_AnimMaterial_Damage();
    else if (name == "AnimEvent_AnimMaterial_Fix") AnimEvent_AnimMaterial_Fix();
    else if (name == "AnimEvent_AnimMaterial_Upgrade") AnimEvent_AnimMaterial_Upgrade();
    else return false;
    return true;
}

void Housing::Reveal() {
    isRevealed = true;
    // Hide shrinks the container to nothing, so full size is restored before the reveal clip is
    // queued.
    containerLevels->SetLocalScale(glm::vec3(1.0f));
    PlayClip("clip_reveal");
    PlayPresentationClip("clip_Present_delay", 0);  // queued behind the reveal clip
}

void Housing::Hide() {
    isRevealed = false;
    containerLevels->SetLocalScale(glm::vec3(0.0f));
}

// --- Controller ---

namespace DV::ViewController {

void HousingsController::CreateHousings(const DV::Data::BoardSkinData& skin, const DV::Data::BoardLayoutData& layout) {
    Engine::GameObject* prefab = skin.prefab_housing.Get();
    if (!prefab) {
        Engine::Debug::LogError("[housing] the skin has no housing template \"" + skin.prefab_housing.name + "\"");
        return;
    }
    auto* tiles = DV::ViewController::TileController::Instance();
    const auto& positions = layout.m_BuildingsPositions;
    for (size_t i = 0; i < positions.size(); ++i) {
        if (tiles->GetTileType(static_cast<int>(i)) != DV::Model::TileType::Housing) continue;
        Engine::GameObject* instance = Engine::Object::Instantiate(prefab);
        instance->GetTransform()->SetPosition(positions[i].position);
        instance->GetTransform()->SetEulerAngles(positions[i].rotation);
        auto* view = instance->GetComponent<Housing>();
        if (!view) view = instance->AddComponent<Housing>();
        view->TileIndex = static_cast<int32_t>(i);
        view->TileType = DV::Model::TileType::Housing;
        // The loop counts tiles, but the list index is the rank among Housing tiles: tiles 2, 5
        // and 9 become views 0, 1 and 2.
        housings.emplace_back(view);
    }
    const auto& states = BoardStateSource::Housings();
    // Three views and two states give 2, yet the loop below covers all three because each has to
    // be hidden.
    const size_t stated = states ? std::min(states->size(), housings.size()) : 0;
    for (size_t i = 0; i < housings.size(); ++i) {
        Housing* view = View(i);
        if (!view) continue;
        if (i < stated && (*states)[i]) view->Action_SetLevel((*states)[i]->Level, false);
        view->Hide();
    }
}

void HousingsController::RefreshHousings_Level(bool immediate) {
    const auto& states = BoardStateSource::Housings();
    if (!states) return;
    for (size_t i = 0; i < std::min(states->size(), housings.size()); ++i) {
        Housing* view = View(i);
        if (!view || !(*states)[i]) continue;
        // Only a house whose level changed reacts, so a refresh after one upgrade animates that
        // house alone.
        view->Action_SetLevel((*states)[i]->Level, !immediate);
        // Keeps a house that is not revealed yet at zero scale after the level change.
        if (!view->isRevealed) view->Hide();
    }
}

void HousingsController::RefreshHousings_RepairAndDestroy() {
    const auto& states = BoardStateSource::Housings();
    if (states) {
        for (size_t i = 0; i < std::min(states->size(), housings.size()); ++i) {
            Housing* view = View(i);
            if (!view || !(*states)[i]) continue;
            // Every status except Broken counts as intact here, unlike for businesses, where
            // further statuses are passed over.
            if ((*states)[i]->Status == OperationalStatus::Broken) {
                view->Action_Damage();
            } else {
                view->Action_Fix();
            }
        }
    }
    OnVisualsApplied.Invoke();
}

void HousingsController::Handle_OnBoardCreated() {
    if (BoardStateSource::InRaidMode()) return;
    RefreshHousings_Level(true);
    const auto* game = BoardStateSource::Game();
    // While InFTUE holds, damage is left alone and OnVisualsApplied is not raised from here.
    if (game && !game->InFTUE) RefreshHousings_RepairAndDestroy();
}

void HousingsController::OnClickUpgradeConfirmation(const DV::Model::HousingState& housing) {
    // Held as a Ref since the answer may arrive after the controller is gone; the screen calls in
    // the callback still run then, so input does not stay blocked.
    Engine::Ref<HousingsController> self(this);
    BuildingRequestScreens::BlockInput();
    DV::ServerMediation::ClientAPIService::Instance()->UpgradeHousing(housing, [self](auto answer) {
        HousingsController* controller = self.Get();
        if (controller && answer) controller->RefreshHousings_Level(false);
        if (controller && !answer) controller->upgradingAHousing = false;
        BuildingRequestScreens::UnblockInput();
        if (answer) BuildingRequestScreens::RefreshCurrencyHud();
        BuildingRequestScreens::ClosePopup(Model::TileType::Housing);
    });
    upgradingAHousing = true;
}

void HousingsController::OnClickRepairConfirmation() {
    Engine::Ref<HousingsController> self(this);
    BuildingRequestScreens::BlockInput();
    DV::ServerMediation::ClientAPIService::Instance()->RepairHousing([self](auto answer) {
        if (answer) BuildingRequestScreens::RefreshCurrencyHud();
        // No house is passed in: the refresh compares the views with their states and fixes those
        // no longer Broken, which needs the states updated before this call.
        if (HousingsController* controller = self.Get(); controller && answer) controller->RefreshHousings_RepairAndDestroy();
        BuildingRequestScreens::UnblockInput();
        BuildingRequestScreens::ClosePopup(Model::TileType::Housing);
    });
}

// Houses already destroyed elsewhere give null and are skipped; the list is emptied either way.
void HousingsController::Clean() {
    for (auto& entry : housings) {
        if (Housing* view = entry.Get()) Engine::Object::Destroy(view->GetGameObject());
    }
    housings.clear();
}

}  // namespace DV::ViewController
