#pragma once
// Housings: the player's houses on Housing tiles, one mesh per level, a damaged look, upgrade and
// repair requests. Views and states are matched by rank; a view without a state stays at level 0.

#include <vector>

#include "platform/core/Event.h"
#include "src/board/buildings/BuildingView.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/startup/containers/BoardData.h"

class Housing : public DV::ViewController::BuildingView {
public:
    Engine::Transform* containerLevels = nullptr;   // "Levels"
    Engine::Transform* containerOfPivots = nullptr;  // "Pivots"
    Engine::Transform* buttonPivot = nullptr;        // "Pivots/ButtonPivot": the anchor of its world pop-up
    Engine::GameObject* fire = nullptr;              // "Fire"
    int level = 0;
    int meshIndex = 1;
    DV::Model::OperationalStatus status = DV::Model::OperationalStatus::Operational;

    void Action_SetLevel(int newLevel, bool withUpgradeAnimation);
    void AnimEvent_SetAppropiateMeshForLevel();
    void Action_Damage();
    void Action_Fix();
    void AnimEvent_AnimMaterial_Damage();
    void AnimEvent_AnimMaterial_Fix();
    void AnimEvent_AnimMaterial_Upgrade();
    void Reveal() override;
    void Hide() override;
    Engine::Transform* PopUpPivot() const override { return buttonPivot ? buttonPivot : GetTransform(); }

protected:
    void Awake() override;
    bool OnAnimationEvent(const std::string& name) override;
};

namespace DV::ViewController {

class HousingsController : public SingletonAsComponent<HousingsController> {
public:
    std::vector<Engine::Ref<Housing>> housings;
    Engine::Event<> OnVisualsApplied;
    // An upgrade was confirmed and not refused (an empty answer clears it).
    bool upgradingAHousing = false;
    // Whether the next housing pop-up the player opens shows its close button; that opening sets it back.
    bool showCloseBtns = true;

    void CreateHousings(const DV::Data::BoardSkinData& skin, const DV::Data::BoardLayoutData& layout);
    void RefreshHousings_Level(bool immediate);
    void RefreshHousings_RepairAndDestroy();
    void Handle_OnBoardCreated();
    // The housing pop-up's confirmations.
    void OnClickUpgradeConfirmation(const DV::Model::HousingState& housing);
    void OnClickRepairConfirmation();
    // The tutorial's: the next housing pop-up opened shows no close button.
    void NextOpenPanlesDontShowCloseBtns() { showCloseBtns = false; }
    void Clean();

private:
    Housing* View(size_t i) const { return i < housings.size() ? housings[i].Get() : nullptr; }
};

}  // namespace DV::ViewController
