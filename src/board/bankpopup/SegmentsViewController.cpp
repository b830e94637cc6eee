/*
 * Draws a bank's bars and amounts at once from its state, then leaves the timed steps to routines.
 * InjectData fixes the values and hands them to ViewRoutine, which places the markers and then
 * calls checkEF; with a payout pending it also starts PayoutRoutine, which in turn starts
 * CountRoutine. Prewarm has to come before InjectData, since delayClaimSegment is read once per
 * filling. The routines hold a reference that can turn null, so they test it after waiting.
 * Separators are pooled and reused between fillings.
 */
#include "src/board/bankpopup/SegmentsViewController.h"

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"
#include "src/board/bankpopup/BankPopupRules.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/rules/Formulas.h"
#include "src/ui/flights/MasterParticleAttractor.h"

namespace DV::ViewController {

using ServerMediation::FormulaService;

namespace {

std::string Abbr(int64_t amount) { return Utils::Formulas::ToAbbreviationFormatFraction(static_cast<float>(amount)); }

// With no attractor alive there are no flights to wait for, so the count may start.
bool FlightsOver() { return !MasterParticleAttractor::IsAlive() || !MasterParticleAttractor::Instance()->Busy(); }

}  // namespace

void SegmentsViewController::OnDestroy() {
    // m_PoolSegments refers to a subset of these objects, so destroying the pool covers both
    // lists.
    for (auto& separator : m_SeparatorPool) {
        if (Engine::GameObject* object = separator.Get()) Engine::Object::Destroy(object);
    }
    m_SeparatorPool.clear();
    m_PoolSegments.clear();
}

void SegmentsViewController::Prewarm(const Model::LandInfo& land) {
    // A landing that paid nothing leaves an earlier pending payout as it was.
    if (land.m_SoftCurrency <= 0) return;
    landInfo = land;
    delayClaimSegment = true;
}

bool SegmentsViewController::PopUpShown() const {
    const WorldPopUp* popUp = worldPopUp.Get();
    // Without a pop-up this is true, as the routines waiting on it would otherwise never go on.
    return !popUp || (popUp->IsOpened() && !popUp->IsPlayShow());
}

void SegmentsViewController::SetCurrentCap(int64_t amount) {
    if (m_TxtCurrentCap) m_TxtCurrentCap->SetText(Abbr(amount));
}

void SegmentsViewController::PlaceMarker(Engine::GameObject* marker, float share) {
    if (!marker || !m_PivotA || !m_PivotB) return;
    auto* target = Engine::RectTransform::Of(marker);
    auto* a = Engine::RectTransform::Of(m_PivotA->GetGameObject());
    auto* b = Engine::RectTransform::Of(m_PivotB->GetGameObject());
    // Anchored positions are used when all three objects have a RectTransform, else world
    // positions; only x changes in either case.
    if (target && a && b) {
        glm::vec2 position = target->GetAnchoredPosition();
        position.x = MarkerX(a->GetAnchoredPosition().x, b->GetAnchoredPosition().x, share);
        target->SetAnchoredPosition(position);
        return;
    }
    glm::vec3 position = marker->GetTransform()->GetPosition();
    position.x = MarkerX(m_PivotA->GetPosition().x, m_PivotB->GetPosition().x, share);
    marker->GetTransform()->SetPosition(position);
}

void SegmentsViewController::InjectData(const Model::BankState& _state, const Model::BankConfig* _config, std::function<void()> CheckEF) {
    const int32_t full = _state.SegmentsFull;
    const int32_t broken = _state.SegmentsBroken;
    const int32_t segments = FormulaService::GetBankSegmentsAtLevel(_config, _state.Level);
    const int32_t cap = FormulaService::GetBankIncomeCap(&_state, _config);

    // The separators shown before go back to the pool.
    for (auto& separator : m_PoolSegments) {
        // Being inactive is what marks a separator as free, and the search below relies on it.
        if (Engine::GameObject* object = separator.Get()) object->SetActive(false);
    }
    m_PoolSegments.clear();

    if (m_Img_Operational) m_Img_Operational->SetActive(FillingMarkerShown(full, broken, segments, _state.OperationalStatus));
    if (m_ImgIconFlame) m_ImgIconFlame->SetActive(segments > 0 && broken > 0);
    if (m_TxtMaxCap) {
        m_TxtMaxCap->SetText(Abbr(FormulaService::GetBankAmountCapAtLevel(_config, _state.Level)));
        m_TxtMaxCap->SetColor(broken > 0 ? m_Color_SegmentsBroken : m_Color_SegmentsRepaired);
    }
    // Without segments both bars stay empty.
    const int32_t total = std::max(0, segments);
    const bool payout = delayClaimSegment;
    // With 2 of 5 segments full, a pending payout draws 3 here and puts the marker at 3/5 = 0.6;
    // PayoutRoutine later brings them to 2 and 0.4.
    if (payout) {
        const int64_t soft = landInfo ? landInfo->m_SoftCurrency : 0;
        SetCurrentCap(cap + soft);
        if (m_ProgressBarSegmentFill) {
            m_ProgressBarSegmentFill->SetTotal(total, false);
            m_ProgressBarSegmentFill->SetProgress(segments > 0 ? full + 1 : 0, true, false, false);
        }
    } else {
        SetCurrentCap(cap);
        if (m_ProgressBarSegmentFill) {
            m_ProgressBarSegmentFill->SetTotal(total, false);
            m_ProgressBarSegmentFill->SetProgress(segments > 0 ? full : 0, true, false, false);
        }
    }
    if (m_ProgressBarSegmentDestroyed) {
        m_ProgressBarSegmentDestroyed->SetTotal(total, false);
        m_ProgressBarSegmentDestroyed->SetProgress(segments > 0 ? broken : 0, true, false, false);
    }

    // One separator per segment.
    Engine::GameObject* original = m_PrefSegmentSeparator.Get();
    Engine::Transform* container = m_ContainerSegmentsSeparators.Get();
    // Three segments after a filling with five need no new objects and leave two separators hidden
    // in the pool.
    for (int32_t i = 1; original && i <= segments; ++i) {
        Engine::GameObject* separator = nullptr;
        for (auto& pooled : m_SeparatorPool) {
            Engine::GameObject* object = pooled.Get();
            if (object && !object->ActiveSelf()) {
                separator = object;
                break;
            }
        }
        if (!separator) {
            separator = Engine::Object::Instantiate(original, container);
            if (!separator) break;
            m_SeparatorPool.emplace_back(separator);
        }
        if (container) separator->GetTransform()->SetParent(container, false);
        separator->GetTransform()->SetLocalScale(glm::vec3(1.0f));
        separator->SetActive(true);
        m_PoolSegments.emplace_back(separator);
    }

    // Counted here and taken off by Done inside the routine. The counter is shared, so it is still
    // there if the routine ends after this component.
    ++*m_Running;
    Engine::Routines::Start(ViewRoutine(Engine::Ref<SegmentsViewController>(this), full, broken, segments, cap, payout,
                                        std::move(CheckEF), m_Running));
}

Engine::Routine SegmentsViewController::ViewRoutine(Engine::Ref<SegmentsViewController> self, int32_t full, int32_t broken,
                                                    int32_t segments, int32_t cap, bool payout, std::function<void()> checkEF,
                                                    std::shared_ptr<int> running) {
    // The destructor lowers the count on each way out, the early co_return included.
    struct Done {
        std::shared_ptr<int> count;
        ~Done() { --*count; }
    } done{running};

    if (payout) {
        // The payout: once the pop-up has shown, the bar drops back and the amount counts down.
        Engine::Routines::Start(PayoutRoutine(self, full, segments, cap, running));
    }
    // A full bank gives no share and so no wait for the pop-up. The flame's delay starts only
    // after this step.
    if (auto share = FillingMarkerShare(full, segments, payout)) {
        co_await Engine::Wait::Until([self] { return !self || self->PopUpShown(); });
        if (!self) co_return;
        self->PlaceMarker(self->m_Img_Operational.Get(), *share);
    }
    if (auto share = FlameMarkerShare(broken, segments)) {
        co_await Engine::Wait::Seconds(FlameDelaySeconds);
        if (!self) co_return;
        self->PlaceMarker(self->m_ImgIconFlame.Get(), *share);
    }
    // A view destroyed during one of the waits has left before this call.
    if (checkEF) checkEF();
}

Engine::Routine SegmentsViewController::PayoutRoutine(Engine::Ref<SegmentsViewController> self, int32_t full, int32_t segments,
                                                      int32_t cap, std::shared_ptr<int> running) {
    ++*running;
    struct Done {
        std::shared_ptr<int> count;
        ~Done() { --*count; }
    } done{running};
    co_await Engine::Wait::Until([self] { return !self || self->PopUpShown(); });
    if (!self) co_return;
    co_await Engine::Wait::Seconds(PayoutDelaySeconds);
    if (!self) co_return;
    // Started without being awaited: the bar drops now, while the count still waits for the
    // flights.
    Engine::Routines::Start(CountRoutine(self, cap));
    if (self->m_ProgressBarSegmentFill && segments > 0) self->m_ProgressBarSegmentFill->SetProgress(full, false, false, false);
    if (auto share = FillingMarkerShare(full, segments, false)) self->PlaceMarker(self->m_Img_Operational.Get(), *share);
    // Until this line runs, a further InjectData also draws the pending payout and starts its own
    // PayoutRoutine.
    self->delayClaimSegment = false;
}

Engine::Routine SegmentsViewController::CountRoutine(Engine::Ref<SegmentsViewController> self, int64_t target) {
    const int64_t start = self && self->landInfo ? self->landInfo->m_SoftCurrency : 0;
    co_await Engine::Wait::Until([] { return FlightsOver(); });
    double elapsed = 0.0;
    // From 100 to 40, half a second in shows 100 - 60 * 0.5 = 70. A gap of 4 or less skips the
    // loop and goes straight to the target.
    while (self && CountRunning(start, target, elapsed)) {
        self->SetCurrentCap(CountValue(start, target, elapsed));
        co_await Engine::Wait::Frame();
        elapsed += Engine::Time::DeltaTime();
    }
    if (self) self->SetCurrentCap(target);
}

}  // namespace DV::ViewController
