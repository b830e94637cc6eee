#pragma once
// The decoy bank as the trickster presentation shows it: its own camera renders the decoy while it
// grows into view and shrinks away (an item presentation); the decoy's mesh takes the board skin's
// colours whenever a skin is assigned.

#include "platform/camera/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Renderer.h"
#include "src/ui/showcase/ItemPresentation.h"

class FakeBank_Presentation : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<Engine::Camera> camFakeBank;
    Engine::Ref<ItemPresentation> fakeBank_Presentation;
    Engine::Ref<Engine::Renderer> itemMesh;

    // The sound, the decoy camera on, the fade-in.
    void AppearFakeBank();
    // The fade-out; the decoy camera off when it has ended.
    void RetireFakeBankAnim();
    // The skin's colours and values on the decoy's mesh.
    void SetValues();

    bool CameraOn() const { return camFakeBank && camFakeBank->IsEnabled(); }

protected:
    void Awake() override;  // the decoy camera starts off
    void Start() override;
    void OnDestroy() override;

private:
    Engine::EventToken m_SkinToken = 0;
};
DV_RECORD(FakeBank_Presentation, camFakeBank, fakeBank_Presentation, itemMesh)
