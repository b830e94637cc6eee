#pragma once
// The way from the main board's raid tile into a raid: the lobby is asked for with input blocked, the
// lobby opens on its Random tab, and once a target is picked the raid is started with the target's id
// and bank reward as the lobby gave them; a started raid loads the raided board. A lobby closed without
// a choice leaves the wait open until the next go-to-raid replaces it. Nothing happens while a
// full-screen window is open. A scene singleton of the gameplay scene; main thread only.

#include <string>

#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/RaidRecords.h"
#include "src/raid/service/RaidState.h"

namespace DV::ViewController {

class RaidPassController : public SingletonAsComponent<RaidPassController> {
public:
    bool pauseGoToRaid = false;  // the tutorial holds the lobby back
    std::string targetID;
    int32_t bankScReward = 0;
    Model::Ref<Model::RaidLobbyState> lobbyState;

    void CustomAwake() {}
    void CustomStart() { pauseGoToRaid = false; }
    // A board reset drops the go-to-raid under way (its answer, if any, is not waited for).
    void Clean();

    void GoToRaid();
    // The choose routine waits for a pick, or a start-raid answer is awaited.
    bool Choosing() const { return m_Choose.IsRunning(); }
    bool Starting() const { return m_Starting; }
    // A lobby asked for, a pick awaited or a start awaited.
    bool Underway() const { return m_Requesting || Choosing() || m_Starting; }

private:
    void OnLobbyLoaded(Model::Ref<Model::RaidLobbyState> lobby);
    static Engine::Routine Choose(RaidPassController* self);
    void StartRaid();
    void OnRaidStart(Model::RaidState* raid);

    Engine::RoutineHandle m_Choose;
    bool m_Starting = false;
    bool m_Requesting = false;
};
DV_RECORD(RaidPassController)

}  // namespace DV::ViewController
