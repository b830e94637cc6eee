#pragma once
// Tries the highlight pointer by hand: five UI rectangles and a board object, each highlighted with
// the authored side, dimmer and pulse (the UI ones waiting for a press), and the highlight's end.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/RectTransform.h"
#include "src/tutorial/steps/StepRecords.h"

namespace DV::DevDebug {

class Temp_Highlight : public Engine::Component {
public:
    Engine::Ref<Engine::RectTransform> highlight1, highlight2, highlight3, highlight4, highlight5;
    Engine::Ref<Engine::Transform> highlightWorldSpace;
    Steps::IndicatorMode indicatorMode = Steps::IndicatorMode::up;
    bool showDimmer = true;
    bool pingPong = true;

    void Highlight1() { Highlight(highlight1.Get()); }
    void Highlight2() { Highlight(highlight2.Get()); }
    void Highlight3() { Highlight(highlight3.Get()); }
    void Highlight4() { Highlight(highlight4.Get()); }
    void Highlight5() { Highlight(highlight5.Get()); }
    void HighlightWorld();
    void Defocus();

private:
    void Highlight(Engine::RectTransform* target);
};
DV_RECORD(Temp_Highlight, highlight1, highlight2, highlight3, highlight4, highlight5, highlightWorldSpace, indicatorMode, showDimmer, pingPong)

}  // namespace DV::DevDebug
