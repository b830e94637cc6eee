#pragma once
// Put on a highlightable element whose watched button is not the first one inside it.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Selectable.h"

namespace DV::Steps {

class HighlightButtonAux : public Engine::Component {
public:
    Engine::Ref<Engine::Button> m_Target;
};
DV_RECORD(HighlightButtonAux, m_Target)

}  // namespace DV::Steps
