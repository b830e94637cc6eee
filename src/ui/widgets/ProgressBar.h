#pragma once
// A numeric progress bar: a fill image eased toward progress / total in 20 steps, with optional
// plain and rich texts for the progress, a separator and the total.

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"

class ProgressBar : public Engine::Component {
public:
    Engine::Ref<Engine::Image> img_progressValue;
    Engine::Ref<Engine::Text> txt_progressValue;
    Engine::Ref<Engine::Text> txt_separator;
    Engine::Ref<Engine::Text> txt_totalValue;
    Engine::Ref<Engine::RichText> txtTMP_progressValue;
    Engine::Ref<Engine::RichText> txtTMP_separator;
    Engine::Ref<Engine::RichText> txtTMP_totalValue;
    Engine::AnimationCurve progressCurve = Engine::AnimationCurve::Default();

    bool done = false;

    float progress() const { return m_Progress; }
    float total() const { return m_Total; }

    void SetTotal(int totalValue, bool convertAmount);
    void SetProgress(int progressValue, bool immediate, bool convertAmount, bool claimProgress);
    void SetComplete();
    void SetTextVisible(bool visible);

    static constexpr int FillSteps = 20;
    static constexpr float StepWaitPerFill = 0.0333f;  // seconds of wait per step, per whole bar

protected:
    void OnDestroy() override { m_Fill.Stop(); }

private:
    Engine::Routine Fill();
    float Share() const { return m_Progress / (m_Total + 0.001f); }

    float m_Progress = 0.0f;
    float m_Total = 0.0f;
    Engine::RoutineHandle m_Fill;
};
DV_RECORD(ProgressBar, img_progressValue, txt_progressValue, txt_separator, txt_totalValue, txtTMP_progressValue,
          txtTMP_separator, txtTMP_totalValue, progressCurve)
