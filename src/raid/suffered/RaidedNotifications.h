#pragma once
// The raids the player suffered, as the player state reports them: all the results of a batch are
// merged into one summary and shown in the raided pop-up (the tutorial's scripted raid too); once
// the player closes it the state forgets the results and the main board's next move may play. A new
// batch while one shows replaces it. A board built while the state still holds results shows them
// again.
// A scene singleton of the gameplay scene; main thread only.

#include <vector>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/raid/suffered/PopupHasBeenRaided.h"

namespace DV::ServerMediation {
class GameStateContainer;
}

namespace DV::ViewController {

class RaidedNotifications : public SingletonAsComponent<RaidedNotifications> {
public:
    Engine::Ref<PopupHasBeenRaided> uiRaided;
    bool allowInteraction = true;

    void CustomAwake() {}
    void CustomStart();
    void Clean();

    void OnPlayerRaided(const std::vector<Model::Ref<Model::RaidResult>>& raidResults);
    // The board was built: results still held are shown again.
    void OnBoardCreated();
    void SetPopUpRaidedInteractions(bool allow);

    bool DoneRaw() const { return m_DoneRaw; }
    bool allRaidedNotificationsDisplayed() const { return m_AllDisplayed; }
    bool IsClosed() const;
    // The summary last shown.
    const Model::RaidResult& Shown() const { return m_Merged; }

    // All results merged in order.
    static Model::RaidResult Merge(const std::vector<Model::Ref<Model::RaidResult>>& raidResults);

protected:
    void OnDestroy() override;

private:
    static Engine::Routine SpawnRaidNotifications(RaidedNotifications* self, std::vector<Model::Ref<Model::RaidResult>> raidResults);
    void Subscribe();
    void Unsubscribe();

    Engine::RoutineHandle m_Notification;
    Model::RaidResult m_Merged;
    bool m_DoneRaw = true;
    bool m_AllDisplayed = true;
    ServerMediation::GameStateContainer* m_Container = nullptr;
    Engine::Event<>* m_BoardCreated = nullptr;
    Engine::EventToken m_Created = 0;
    Engine::EventToken m_Raided = 0, m_RaidedWhileRaiding = 0;
};
DV_RECORD(RaidedNotifications, uiRaided)

}  // namespace DV::ViewController
