#pragma once
// Businesses on Business tiles: a look per level band, broken and recovered looks, upgrade and
// repair requests. A level at or above the business's maximum counts as the maximum.

#include <vector>

#include "platform/core/Event.h"
#include "src/board/buildings/BuildingView.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/startup/containers/BoardData.h"

namespace DV::ViewController {

// The level look of a business: level / 2, limited to the meshes there are.
int BusinessMeshIndex(int level, int meshCount);

class Business : public BuildingView {
public:
    Model::Ref<Model::BusinessState> businessState;
    Model::OperationalStatus status = Model::OperationalStatus::NotOwned;
    Engine::Transform* iconPivot = nullptr;  // "Pivots/IconPivot": the anchor of its world pop-up

    int GetMeshIndexAtLevel(int level) const { return BusinessMeshIndex(level, static_cast<int>(levelMeshes.size())); }
    void SetMeshLvl(int level);
    void SaveMeshUsed(int level);
    void SetBusinessState(Model::Ref<Model::BusinessState> state) { businessState = std::move(state); }
    void Action_Broken();
    void Action_Recover();
    void ActionUpgrade(int newLevel);
    void AnimEvent_AnimMaterial_Damage() { materialController->OnBusinessDamaged(); }
    void AnimEvent_AnimMaterial_Fix() { materialController->OnHousingFixed(); }
    void Reveal() override;
    void Hide() override;
    Engine::Transform* GetIconPivot() const { return iconPivot ? iconPivot : GetTransform(); }
    Engine::Transform* PopUpPivot() const override { return GetIconPivot(); }

protected:
    void Awake() override;
    bool OnAnimationEvent(const std::string& name) override;
};

class BusinessController : public SingletonAsComponent<BusinessController> {
public:
    std::vector<Engine::Ref<Business>> businesses;
    bool BoardReady = false;
    Engine::Event<> OnVisualsApplied;

    void CreateBusiness(const Data::BoardSkinData& skin, const Data::BoardLayoutData& layout);
    // Binds view i to state i (over the states and views there are).
    void SpawnIcons();
    void Handle_OnPresenterCheckFinished();
    void RefreshBusiness3dStatusVisuals();
    // The business pop-up's requests; an upgrade at the maximum level sends nothing.
    void OnUpgrade(const Model::BusinessState& business);
    void OnRepair(const Model::BusinessState& business);
    Model::BusinessState* GetBusinessState(int tokenAtTile) const;
    // The battle system's "battle concluded" event: after every battle, won or lost, the visuals are
    // refreshed (a business won turns Operational in the state and plays its recovery). Kept for the
    // scene; a later source replaces the earlier one, null stops following.
    void FollowBattles(Engine::Event<>* onBattleConcluded);
    void Clean();

private:
    Engine::Event<>* m_Battles = nullptr;
    Engine::EventToken m_BattleToken = 0;
    Business* View(size_t i) const { return i < businesses.size() ? businesses[i].Get() : nullptr; }
};

}  // namespace DV::ViewController
