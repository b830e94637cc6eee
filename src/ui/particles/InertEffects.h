#pragma once
// Effect components that authored scenes carry and that have no effect of their own: the
// render-to-image particle stand-in, the clip-event particle hook and the emission switch. They load
// with their authored fields so that scenes naming them stay valid; the game's effects run through
// the particle systems and animators instead.

#include <memory>
#include <string>

#include "platform/anim/AnimationCurve.h"
#include "platform/camera/Camera.h"
#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Graphic.h"

// Kept so that the debug tools can count it; at creation it names its object in the debug log and
// hides the image on its object.
class UIParticlesShuriken : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> particleTemplate;
    int renderMode = 0;
    int renderResolution = 256;
    float fieldOfView = 60.0f;
    float closeness = 1.0f;
    float size = 1.0f;
    std::string cameraTag;
    Engine::Ref<Engine::Image> rawImage;
    Engine::Ref<Engine::Camera> renderCamera;

    void Play() {}
    void Stop() {}
    void SetForce(float, float, float) {}
    void OverrideWaitLifeTime(bool) {}
    void InitOnce() {}
    void CalculateBounding() {}
    void CreateRenderTexture() {}
    void CreateCameraForRender() {}
    void InstantiateParticle() {}
    void CreateParticleSystem() {}
    Engine::ParticleSystem* PartSystem() const { return nullptr; }
    // The main camera of the scene.
    Engine::Camera* CachedCamera() const { return Engine::Camera::main(); }

protected:
    void Awake() override;
};
DV_RECORD(UIParticlesShuriken, particleTemplate, renderMode, renderResolution, fieldOfView, closeness, size, cameraTag,
          rawImage)

class AnimEventForParticles : public Engine::Component {
public:
    void PlayParticles() {}
};
DV_RECORD(AnimEventForParticles)

class Fx_emision : public Engine::Component {
public:
    float emission = 0.0f;
    Engine::AnimationCurve curve;

    void PlayParticles() {}
    void StopParticles() {}
    void SetEmission(float) {}
    void set10() {}
    void set100() {}
    bool IsPlaying() const { return false; }
};
DV_RECORD(Fx_emision, emission, curve)
