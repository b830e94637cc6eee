/*
 * Shows a progress value against a total as a fill image and texts. SetProgress stores the numbers
 * first, then either sets the fill at once or starts the Fill routine, which reads them through
 * Share. The calls that change the value, the total or the completed state stop a running fill
 * first, so an old animation cannot overwrite the new state.
 */
#include "src/ui/widgets/ProgressBar.h"

#include <cmath>
#include <numbers>
#include <string>

#include <fmt/format.h>

#include "platform/routines/Wait.h"
#include "src/core/rules/Formulas.h"

using namespace Engine;
using DV::Utils::Formulas;

namespace {

std::string Amount(float value, bool convertAmount) {
    return convertAmount ? Formulas::ToAbbreviationFormatFraction(value)
                         : std::to_string(static_cast<long long>(value));
}

// Either text may be unset; whichever exists receives the same string.
void SetText(const Ref<Text>& plain, const Ref<RichText>& rich, const std::string& text) {
    if (Text* t = plain.Get()) t->SetText(text);
    if (RichText* t = rich.Get()) t->SetText(text);
}

}  // namespace

// The fill image is left as it is until the next SetProgress or SetComplete.
void ProgressBar::SetTotal(int totalValue, bool convertAmount) {
    m_Fill.Stop();
    m_Total = static_cast<float>(totalValue);
    if (Text* t = txt_totalValue.Get()) t->SetText(Amount(m_Total, convertAmount));
    SetTextVisible(true);
}

void ProgressBar::SetProgress(int progressValue, bool immediate, bool convertAmount, bool claimProgress) {
    m_Fill.Stop();
    // With claimProgress the total grows to meet the progress: 12 of 10 becomes 12 of 12, and the
    // fill stays just under full instead of passing it.
    if (claimProgress && static_cast<float>(progressValue) > m_Total) m_Total = static_cast<float>(progressValue);
    m_Progress = static_cast<float>(progressValue);
    if (immediate) {
        if (Image* fill = img_progressValue.Get()) fill->SetFillAmount(progressCurve.Evaluate(Share()));
        done = true;
    } else {
        // Run unbound so that a hidden bar still finishes its fill; stopped when the bar goes.
        m_Fill.Run(Fill(), RoutineMode::Replace);
    }
    SetText(txt_progressValue, txtTMP_progressValue, Amount(m_Progress, convertAmount));
    const std::string totalText = convertAmount ? Formulas::ToAbbreviationFormatFraction(std::trunc(m_Total))
                                                : fmt::format("{}", m_Total);
    SetText(txt_totalValue, txtTMP_totalValue, totalText);
    SetTextVisible(true);
}

void ProgressBar::SetComplete() {
    m_Fill.Stop();
    SetTextVisible(false);
    if (Image* fill = img_progressValue.Get()) fill->SetFillAmount(1.0f);
}

void ProgressBar::SetTextVisible(bool visible) {
    for (const Ref<Text>* t : {&txt_progressValue, &txt_separator, &txt_totalValue}) {
        if (Text* live = t->Get()) live->SetEnabled(visible);
    }
    for (const Ref<RichText>* t : {&txtTMP_progressValue, &txtTMP_separator, &txtTMP_totalValue}) {
        if (RichText* live = t->Get()) live->SetEnabled(visible);
    }
}

// A fill stopped part way leaves done false, because only the end of the loop sets it.
Routine ProgressBar::Fill() {
    const Ref<ProgressBar> self = this;  // the routine is unbound: it ends if the bar is gone
    Image* fill = img_progressValue.Get();
    const float from = fill ? fill->GetFillAmount() : 0.0f;
    const float to = Share();
    // The pause grows with the distance, so short changes finish sooner. Going from 0 to 0.5 waits
    // about 0.0167 seconds per step, or a third of a second over 20 steps.
    const float wait = std::abs(to - from) * StepWaitPerFill;
    done = false;
    for (int step = 0; step < FillSteps; ++step) {
        const float t = static_cast<float>(step) * 0.05f;
        // A quarter sine wave starts fast and slows toward the target: step 10 has t = 0.5 and has
        // already covered about 0.71 of the way.
        const float eased = std::clamp(std::sin(t * std::numbers::pi_v<float> / 2.0f), 0.0f, 1.0f);
        if (Image* live = img_progressValue.Get()) live->SetFillAmount(progressCurve.Evaluate(from + eased * (to - from)));
        co_await Wait::Seconds(wait);
        if (!self) co_return;
    }
    done = true;
}
