/*
 * Switches off one image when the component wakes.
 */
#include "src/ui/particles/InertEffects.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

using namespace Engine;

void UIParticlesShuriken::Awake() {
    Debug::LogVerbose("UIParticlesShuriken on " + GetGameObject()->GetName());
    // An authored rawImage wins over the object's own Image; with neither, nothing is hidden.
    Image* shown = rawImage ? rawImage.Get() : GetComponent<Image>();
    if (shown) shown->SetEnabled(false);
}
