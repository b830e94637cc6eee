#pragma once
// The bank's segment bar inside each owned bank module: full and broken segments as two bars, one
// separator per segment, a marker at the segment now filling and a flame at the broken ones, the
// amount the bank can pay out now and its cap. After a paying landing (Prewarm) the filling shows the
// amount with the payout and the bar one segment fuller; once the pop-up has shown, 1.2 seconds later
// the bar drops back and, after the coin flights, the amount counts down to what the bank still holds.
//
// Every filling starts its own routine (on the shared scheduler, since a closed pop-up is hidden);
// earlier ones are not stopped and each runs to its end.

#include <functional>
#include <optional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Color.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "src/board/worldpopup/WorldPopUp.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/SharedRecords.h"
#include "src/core/model/configs/BuildingConfigs.h"
#include "src/core/rules/BoardMoveInfo.h"
#include "src/ui/widgets/ProgressBar.h"

namespace DV::ViewController {

class SegmentsViewController : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<ProgressBar> m_ProgressBarSegmentFill;
    Engine::Ref<ProgressBar> m_ProgressBarSegmentDestroyed;
    Engine::Ref<Engine::GameObject> m_PrefSegmentSeparator;
    Engine::Ref<Engine::Transform> m_ContainerSegmentsSeparators;
    Engine::Ref<Engine::GameObject> m_Img_Operational;
    Engine::Ref<Engine::GameObject> m_ImgIconFlame;
    Engine::Ref<Engine::Transform> m_PivotA, m_PivotB;
    Engine::Ref<Engine::Text> m_TxtCurrentCap;
    Engine::Ref<Engine::Text> m_TxtMaxCap;
    Engine::Color m_Color_SegmentsBroken{1.0f, 0.2039f, 0.0f, 1.0f};
    Engine::Color m_Color_SegmentsRepaired{1.0f, 1.0f, 1.0f, 1.0f};

    std::vector<Engine::Ref<Engine::GameObject>> m_PoolSegments;
    bool delayClaimSegment = false;
    std::optional<Model::LandInfo> landInfo;
    Engine::Ref<WorldPopUp> worldPopUp;

    static constexpr double PayoutDelaySeconds = 1.2;
    static constexpr double FlameDelaySeconds = 0.2;

    void Initialize(WorldPopUp* popUp) { worldPopUp = Engine::Ref<WorldPopUp>(popUp); }
    // Starts the view routine; `CheckEF` runs at its end.
    void InjectData(const Model::BankState& _state, const Model::BankConfig* _config, std::function<void()> CheckEF);
    // A landing that paid soft currency: the next filling plays its payout.
    void Prewarm(const Model::LandInfo& land);

    // Count of the view routines now running (the tests follow them).
    int RunningRoutines() const { return *m_Running; }

protected:
    void OnDestroy() override;

private:
    static Engine::Routine ViewRoutine(Engine::Ref<SegmentsViewController> self, int32_t full, int32_t broken, int32_t segments,
                                       int32_t cap, bool payout, std::function<void()> checkEF, std::shared_ptr<int> running);
    static Engine::Routine PayoutRoutine(Engine::Ref<SegmentsViewController> self, int32_t full, int32_t segments, int32_t cap,
                                         std::shared_ptr<int> running);
    static Engine::Routine CountRoutine(Engine::Ref<SegmentsViewController> self, int64_t target);
    bool PopUpShown() const;
    void PlaceMarker(Engine::GameObject* marker, float share);
    void SetCurrentCap(int64_t amount);
    std::vector<Engine::Ref<Engine::GameObject>> m_SeparatorPool;  // every separator made, shown or not
    std::shared_ptr<int> m_Running = std::make_shared<int>(0);
};
DV_RECORD(SegmentsViewController, m_ProgressBarSegmentFill, m_ProgressBarSegmentDestroyed, m_PrefSegmentSeparator,
          m_ContainerSegmentsSeparators, m_Img_Operational, m_ImgIconFlame, m_PivotA, m_PivotB, m_TxtCurrentCap, m_TxtMaxCap,
          m_Color_SegmentsBroken, m_Color_SegmentsRepaired)

}  // namespace DV::ViewController
