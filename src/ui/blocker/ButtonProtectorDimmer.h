#pragma once
// Put on a button that should look greyed while the input blocker is on: it registers with the
// blocker at its start (once, never leaving) and swaps the material of the images it gathered at its
// creation (its own and those below it) between the greyed one and the default.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Material.h"
#include "platform/ui/Graphic.h"

class ButtonProtectorDimmer : public Engine::Component {
public:
    Engine::Ref<Engine::Image> image;  // the one on this object, may be absent
    std::vector<Engine::Ref<Engine::Image>> imagesInHierarchy;
    bool initialized = false;

    ButtonProtectorDimmer() = default;
    ButtonProtectorDimmer(const ButtonProtectorDimmer& other);

    void Dim(bool dim);

protected:
    void Awake() override;
    void Start() override;

private:
    void GatherImages();
    bool m_Registered = false;
};
DV_RECORD(ButtonProtectorDimmer)
