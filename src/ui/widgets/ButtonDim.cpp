/*
 * Swaps image materials whenever the button's selection state changes, so its look follows whether
 * it can be pressed.
 */
#include "src/ui/widgets/ButtonDim.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"

using namespace Engine;

void ButtonDim::Awake() {
    Button::Awake();
    onStateChanged.Add(this, [this](SelectionState) { ApplyDim(); });
}

void ButtonDim::ApplyDim() {
    const bool interactable = IsInteractable();
    std::shared_ptr<Material> dim = ButtonDimController::Instance()->materialDim;
    Image* own = dynamic_cast<Image*>(targetGraphic());
    if (!own) own = GetComponent<Image>();
    if (own) own->SetMaterial(interactable ? nullptr : dim);
    for (Image* image : GetComponentsInChildren<Image>(true)) {
        // Clearing ignores excludeChildrens: once the button is interactable, child images lose
        // any material set on them elsewhere.
        if (interactable) image->SetMaterial(nullptr);
        else if (!excludeChildrens) image->SetMaterial(dim);
    }
}
