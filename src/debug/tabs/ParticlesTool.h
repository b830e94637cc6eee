#pragma once
// The particles and camera tool: `ParticlesFinder` collects the particle systems, the UI particle
// components and the UI particle cameras of the loaded scenes and hides or restores the running
// systems; the "P SYS" tab shows the counts, drives it, and switches every camera but the main one
// off and back. It works during the tutorial and never writes the player state.

#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/Object.h"
#include "platform/render/ParticleSystem.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/debug/views/DebugView_Cheats.h"

class UIParticles;
class UIParticlesShuriken;

namespace DV::DevDebug {

class ParticlesFinder : public SingletonAsComponent<ParticlesFinder> {
public:
    static constexpr const char* UIParticlesTag = "UI_ParticlesTag";

    std::vector<Engine::Ref<Engine::ParticleSystem>> particlesSystems;
    std::vector<Engine::Ref<UIParticles>> uiParticles;
    std::vector<Engine::Ref<UIParticlesShuriken>> uiParticlesShurikens;
    std::vector<Engine::Ref<Engine::Camera>> uiParticlesCameras;
    std::vector<Engine::Ref<Engine::ParticleSystem>> particlesPlayings;
    std::vector<Engine::Ref<Engine::ParticleSystem>> particlesSystemsEnables;
    std::vector<Engine::Ref<Engine::ParticleSystem>> CachePSEnablesRunning;

    int UICamsEnable() const;

    void FindParticles();             // "Find Particles"
    void FilterPlayingParticles();    // "Filter Particles playing"
    void EnumPlayingParticles();      // "Enumerate Particles playing"
    void ActivePlayingParticles();
    void DesactivePlayingParticles();
    int DEBUG_Desactive_Particles();  // "Desactive Particles playing"
    int DEBUG_Active_Particles();     // "Active Particles playing"
    int DEBUG_Active_AllSystems(bool active);  // "Active/Desactive All Particles Sys"
};

class DebugView_ParticlesTool final : public DebugView_Cheats {
public:
    std::string ViewName() const override { return "P SYS"; }
    void Show() override;
    void Draw(const DebugViewData& data) override;

    const std::string& Message() const { return message; }

private:
    void FetchCameras();
    void CountEnabled();

    Engine::Ref<ParticlesFinder> particlesFinder;
    bool isActiveParticles = true;
    bool isActiveAllSys = true;
    std::string message = " xxxxx ";
    Engine::Ref<Engine::Camera> mainCamera;
    std::vector<Engine::Ref<Engine::Camera>> cachedCameras;
    std::vector<bool> camBackupState;
    int enabledCount = 0;
    bool m_Fetched = false;
};

}  // namespace DV::DevDebug
