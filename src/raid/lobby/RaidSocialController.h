#pragma once
// The lobby's controller: it opens the lobby pop-up on a tab once the out-of-dice ad pop-up is closed,
// with the no-energy panel when no owned capo has energy, fills the tab from the stored lobby answer,
// and holds the candidate the player picked. The tab is the raid type the raid reports.
// A scene singleton of the gameplay scene; main thread only.

#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/GameState.h"
#include "src/core/model/RaidRecords.h"
#include "src/raid/lobby/RaidSocialUI.h"
#include "src/raid/service/RaidServiceSeams.h"

namespace DV::ViewController {

class RaidSocialController : public SingletonAsComponent<RaidSocialController>, public ServerMediation::IRaidTypeSource {
public:
    Engine::Ref<RaidSocialUI> raidSocialUI;
    Model::Ref<Model::RaidCandidate> raidCandidate;
    bool selectionDone = false;

    void OpenTargetsList(TypeTargetList type);
    void SetTargetCandidate(Model::Ref<Model::RaidCandidate> candidate);
    std::string TargetId() const;
    int32_t BankScReward() const { return raidCandidate ? raidCandidate->bankScReward : 0; }
    TypeTargetList CurrentTab() const;
    Model::RaidType TypeTarget() const override { return RaidTypeOf(CurrentTab()); }
    // The open routine is waiting or filling.
    bool Opening() const { return m_Open.IsRunning(); }

    // At least one owned capo has energy above 0.
    static bool CanRaid(const Model::GameState* state);

protected:
    void Start() override;

private:
    static Engine::Routine Open(RaidSocialController* self, TypeTargetList type);
    void Join();

    Engine::RoutineHandle m_Open;
    bool m_Joined = false;
};
DV_RECORD(RaidSocialController, raidSocialUI)

}  // namespace DV::ViewController
