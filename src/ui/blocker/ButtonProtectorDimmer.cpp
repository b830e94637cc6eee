/*
 * Gathers the images of its object and children, registers with the blocker controller, and swaps
 * the images' material when the controller calls Dim.
 */
#include "src/ui/blocker/ButtonProtectorDimmer.h"

#include "platform/core/GameObject.h"
#include "src/ui/blocker/ButtonProtectorController.h"

// Copies only the base part, so a copy starts unregistered and without images, and gathers and
// registers for itself.
ButtonProtectorDimmer::ButtonProtectorDimmer(const ButtonProtectorDimmer& other) : Engine::Component(other) {}

void ButtonProtectorDimmer::Awake() { GatherImages(); }

void ButtonProtectorDimmer::GatherImages() {
    initialized = true;
    image = GetComponent<Engine::Image>();
    imagesInHierarchy.clear();
    for (Engine::Image* found : GetComponentsInChildren<Engine::Image>(true)) imagesInHierarchy.emplace_back(found);
}

void ButtonProtectorDimmer::Start() {
    if (m_Registered) return;
    m_Registered = true;
    DV::ViewController::ButtonProtectorController::Instance()->SubscribeDimmeableButton(this);
}

void ButtonProtectorDimmer::Dim(bool dim) {
    // Covers a Dim that comes before Awake has gathered the images.
    if (!initialized) GatherImages();
    // Stays null when undimming or when the controller is gone, which puts the images back on the
    // default material.
    std::shared_ptr<Engine::Material> material;
    if (dim && DV::ViewController::ButtonProtectorController::IsAlive())
        material = DV::ViewController::ButtonProtectorController::Instance()->matDimmedButtons;
    if (image) image->SetMaterial(material);
    for (const auto& gathered : imagesInHierarchy) {
        if (gathered) gathered->SetMaterial(material);
    }
}
