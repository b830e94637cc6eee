#pragma once
// Particle systems on a deterministic CPU model.
//
// Playing starts a cycle of `main.duration` seconds: the burst (emission.burstCount particles) is
// emitted at once, then emission.rateOverTime particles per second (a particle is emitted each time
// rate x cycle time passes a whole number). A looping system starts a new cycle, with its burst, at
// the end of each one; a non-looping system stops emitting after one cycle. Each particle starts at
// the system's position with velocity forward x startSpeed, the start colour, size and lifetime,
// then moves by its velocity (plus gravity x gravityModifier) and counts its remaining lifetime down;
// at 0 it is gone. No more than maxParticles live at once (extra emissions are dropped).
//
// Time: scaled (unscaled with main.useUnscaledTime) in the late-update phase; the frame of Play does
// not advance the system. is-playing is true from Play until Stop, or, without looping, until the
// cycle has ended and the last particle is gone. Stop ends emission (StopEmittingAndClear also
// removes the particles); IsAlive tells whether anything is left. The live buffer can be read and
// written (GetParticles / SetParticles) between frames; steering code moves particles that way.
// Play, Stop and Clear act on the systems of child objects too unless told otherwise. With playOnAwake
// a system plays each time it is enabled on an active object. The stop action runs in the late-update
// phase of the frame in which a system that played is found fully stopped.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Color.h"

namespace Engine {

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float remainingLifetime = 0.0f;
    float startLifetime = 0.0f;
    Color startColor{1.0f};
    float startSize = 1.0f;
};

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

// What a system does once it has played and is fully stopped (stopped and no particle left):
// nothing, deactivate its object, or destroy its object (end of frame).
enum class ParticleSystemStopAction { None, Disable, Destroy };
DV_ENUM(ParticleSystemStopAction, None, Disable, Destroy)

class ParticleSystem : public Component {
public:
    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        float startLifetime = 5.0f;
        float startSpeed = 5.0f;
        float startSize = 1.0f;
        Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
        int maxParticles = 1000;
        float gravityModifier = 0.0f;
        bool playOnAwake = true;
        bool useUnscaledTime = false;
        ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;
        int burstCount = 0;
    };

    MainModule main;
    EmissionModule emission;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    void Pause(bool withChildren = true);
    // Emits `count` particles now (also when not playing).
    void Emit(int count);

    bool isPlaying() const { return m_Playing && !m_Paused; }
    bool isPaused() const { return m_Paused; }
    bool isStopped() const { return !m_Playing && !m_Paused && m_Particles.empty(); }
    // Nothing to simulate while stopped with no particle left (and its stop action done).
    std::optional<double> UpdateDueIn() const override;
    bool isEmitting() const { return m_Playing && !m_Paused && m_Emitting; }
    // Playing, or particles left (here or, with children, below).
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(m_Particles.size()); }
    // Seconds into the current cycle.
    float time() const { return static_cast<float>(m_CycleTime); }

    // Copies the live particles into `out` (resized to their count); returns the count.
    int GetParticles(std::vector<Particle>& out) const;
    // Replaces the live particles with the first `count` of `particles` (all when count < 0), capped
    // at maxParticles; particles without remaining lifetime are dropped at the next step.
    void SetParticles(const std::vector<Particle>& particles, int count = -1);
    const std::vector<Particle>& particles() const { return m_Particles; }

    // Moves the simulation on by `dt` seconds (the frame loop does this; timing tests can too).
    void Simulate(double dt);

    // Every enabled system in enabling order, active object or not (no copy is made).
    static const std::vector<ParticleSystem*>& Registered();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    double Now() const;
    std::vector<ParticleSystem*> Targets(bool withChildren);
    void EmitAt(int count);

    void CheckStopAction();

    std::vector<Particle> m_Particles;
    bool m_StopActionArmed = false;  // played since the stop action last ran
    bool m_Playing = false;
    bool m_Paused = false;
    bool m_Emitting = false;
    double m_CycleTime = 0.0;
    int64_t m_EmittedInCycle = 0;  // by rate, this cycle
    double m_LastTick = 0.0;
};

DV_RECORD(ParticleSystem::MainModule, duration, loop, startLifetime, startSpeed, startSize, startColor, maxParticles,
          gravityModifier, playOnAwake, useUnscaledTime, stopAction)
DV_RECORD(ParticleSystem::EmissionModule, enabled, rateOverTime, burstCount)
DV_RECORD(ParticleSystem, main, emission)

// The UI particle component: plays and stops the particle systems on its object and below.
class UIParticle : public Component {
public:
    void Play();
    void Stop();
    void Clear();
    bool isPlaying() const;
    int particleCount() const;
};
DV_RECORD(UIParticle)

}  // namespace Engine
