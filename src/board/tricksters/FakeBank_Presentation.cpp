/*
 * Switches the decoy's camera around its fade-in and fade-out, and listens for skin changes from
 * Start to OnDestroy. Either part works without the other.
 */
#include "src/board/tricksters/FakeBank_Presentation.h"

#include "src/board/look/ChangeMaterials_Controller.h"
#include "src/ui/audio/AudioManager.h"

void FakeBank_Presentation::Awake() {
    if (camFakeBank) camFakeBank->SetEnabled(false);
}

void FakeBank_Presentation::Start() {
    m_SkinToken = ChangeMaterials_Controller::Instance()->OnSkinAssigned.Add(this, [this] { SetValues(); });
}

void FakeBank_Presentation::OnDestroy() {
    // A token of 0 means Start never subscribed. The singleton may already be gone when the scene
    // is torn down, hence the second check.
    if (m_SkinToken != 0 && ChangeMaterials_Controller::IsAlive()) ChangeMaterials_Controller::Instance()->OnSkinAssigned.Remove(m_SkinToken);
    m_SkinToken = 0;
}

void FakeBank_Presentation::AppearFakeBank() {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::SC_RECEIVE);
    // Enabled before the fade-in so that the decoy is rendered from the start of its growth.
    if (camFakeBank) camFakeBank->SetEnabled(true);
    if (fakeBank_Presentation) fakeBank_Presentation->FadeIn();
}

void FakeBank_Presentation::RetireFakeBankAnim() {
    // The callback captures a copy of the camera reference and not this component, so it can still
    // run after the component is destroyed. Without an item presentation it runs at once.
    Engine::Ref<Engine::Camera> camera = camFakeBank;
    auto cameraOff = [camera] {
        if (Engine::Camera* live = camera.Get()) live->SetEnabled(false);
    };
    if (fakeBank_Presentation) fakeBank_Presentation->FadeOut(cameraOff);
    else cameraOff();
}

void FakeBank_Presentation::SetValues() {
    if (itemMesh && ChangeMaterials_Controller::IsAlive()) ChangeMaterials_Controller::Instance()->SetColorsAndValues(itemMesh.Get());
}
