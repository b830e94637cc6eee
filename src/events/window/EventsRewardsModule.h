#pragma once
// The rewards tab of the events window: the milestones of the player's bracket as rows from a pool of
// nine, the progress bar from the last milestone reached to the next, the countdown to the end and the
// premium pass button (or the mark of the pass owned).

#include <memory>
#include <string>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "src/core/foundation/PromiseView.h"
#include "src/core/model/ServiceStateRecords.h"
#include "src/events/service/EventRules.h"
#include "src/events/window/EventRewardsStageRow.h"
#include "src/ui/pool/TemplatePool.h"
#include "src/ui/widgets/ProgressBar.h"

namespace DV::ViewController {

class EventsRewardsModule : public Engine::Component {
public:
    static constexpr const char* KEY_ENDS_IN = "Bundles_EndsIn";
    static constexpr int kPoolSize = 9;

    // --- Authored ---
    Engine::Ref<Engine::GameObject> bodyContainer;
    Engine::Ref<Engine::Transform> poolContainer;
    Engine::Ref<Engine::Transform> scrollContainer;
    Engine::Ref<PromiseView> timerEnds;
    Engine::Ref<Engine::ScrollRect> scrollRect;
    Engine::Ref<Engine::Button> btnPremium;
    Engine::Ref<Engine::GameObject> isPremiumOff;
    Engine::Ref<ProgressBar> progressation;
    Engine::Ref<Engine::GameObject> rowTemplate;

    std::string cachedEventId;
    std::vector<Engine::Ref<EventRewardsStageRow>> milestonesList;
    bool initialized = false;

    bool IsInit() const { return initialized; }
    void Initialize();
    void InitRewardsEvent(const Model::EventStatus& event);
    void RefreshModule();
    void ResetModule();
    static Events::Progress CalculateProgress(int currentScore, const std::vector<const Model::EventMilestone*>& milestones) {
        return Events::CalculateProgress(currentScore, milestones);
    }
    void SetupPremiumMode();
    void SetupRegularMode();
    void ToggleBtnInteraction(bool allow);
    void RefreshTraslation();
    int RowsInPool() const { return m_Pool ? m_Pool->LenghtPool() : 0; }

protected:
    // The countdown and the scroll to the top wait for the tab to show.
    void OnEnable() override;

private:
    void BindCountdown();
    void SetProgress(int score);
    void SetPremiumLook(const Model::EventState& state);
    void OnPremiumClick();
    static Engine::Routine ScrollToTop(Engine::Ref<EventsRewardsModule> self);
    std::shared_ptr<TemplatePool<EventRewardsStageRow>> m_Pool;  // made at the first preparation
    Engine::EventToken m_Premium = 0;
    bool m_ScrollPending = false;
};
DV_RECORD(EventsRewardsModule, bodyContainer, poolContainer, scrollContainer, timerEnds, scrollRect, btnPremium, isPremiumOff,
          progressation, rowTemplate)

}  // namespace DV::ViewController
