#pragma once
// The board's light: the global light values pushed to every shader each frame, and the directional
// light of the board and battle scenes.

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/Renderer.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/startup/containers/BoardData.h"

class SetGlobalLightParams : public Engine::Component {
public:
    Engine::Transform* m_LightDir = nullptr;  // its forward axis is the light's direction
    Engine::Color m_LightColor{1.0f, 1.0f, 1.0f, 1.0f};

    // While paused (an arena is staged and holds its own light) no push happens.
    static void PausePush(bool paused);
    static bool PushPaused();

protected:
    void Update() override;
};

class LightController : public SingletonAsComponent<LightController> {
public:
    DV::Data::LightSetup setupBoard;
    DV::Data::LightSetup setupBattle;
    Engine::Light* directionalLight = nullptr;

    void SetLightSetup_Board(const DV::Data::LightSetup& setup) { setupBoard = setup; }
    void SetLightSetup_Battle(const DV::Data::LightSetup& setup) { setupBattle = setup; }
    void ApplyLighting_Board() { Apply(setupBoard); }
    void ApplyLighting_Battle() { Apply(setupBattle); }

private:
    void Apply(const DV::Data::LightSetup& setup);
};
