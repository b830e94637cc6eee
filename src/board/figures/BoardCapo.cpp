/*
 * Gives a board figure its capo view and plays movement on it. LoadVisual starts a routine that
 * polls the views container until the prefab is there, then instantiates it under m_ViewContainer.
 * Until that happens m_View is null, and code that needs the view has to test for it. Turns run as
 * a routine that writes yaw alone, once per frame. Clean destroys the view but keeps the holder,
 * so the holder can be loaded again.
 */
#include "src/board/figures/BoardCapo.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"
#include "src/startup/containers/AssetContainers.h"

namespace DV::ViewController {

// From 350 to 10 at c = 0.5 this gives 350 + 0.5 * (10 - 350) = 180, so the figure swings back
// through 340 degrees instead of on by 20.
float TurnYaw(float y0, float target, float c) { return y0 + std::clamp(c, 0.0f, 1.0f) * (target - y0); }

glm::vec3 LookEuler(glm::vec3 from, glm::vec3 to) {
    const glm::vec3 d = to - from;
    // Two points in the same place give no direction, so the result is zero. A target straight
    // above or below passes this test and still gets its pitch.
    if (glm::length(glm::vec2(d.x, d.z)) < 1e-6f && std::abs(d.y) < 1e-6f) return glm::vec3(0.0f);
    float yaw = glm::degrees(std::atan2(d.x, d.z));
    // The height is negated so that looking down is a positive pitch: d = (1, -1, 0) gives yaw 90
    // and pitch 45. For d = (-1, 1, 0) the raw values are -90 and -45, which wrap turns into 270
    // and 315.
    float pitch = glm::degrees(std::atan2(-d.y, glm::length(glm::vec2(d.x, d.z))));
    auto wrap = [](float a) {
        a = std::fmod(a, 360.0f);
        return a < 0.0f ? a + 360.0f : a;
    };
    return glm::vec3(wrap(pitch), wrap(yaw), 0.0f);
}

void CapoView::SetParent(Engine::Transform* parent) {
    GetTransform()->SetParent(parent, false);
    // The local values are reset after the parent is set, so the view sits exactly on its
    // container and takes place, turn and size from the holder.
    GetTransform()->SetLocalPosition(glm::vec3(0.0f));
    GetTransform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
    GetTransform()->SetLocalScale(glm::vec3(1.0f));
}

void CapoView::Awake() {
    m_Transform = GetTransform();
    if (!m_Animator) m_Animator = GetComponent<Engine::Animator>();
}

void CapoView::Trigger(std::string_view name) {
    if (m_Animator) m_Animator->SetTrigger(name);
}

void CapoView::Flag(std::string_view name, bool value) {
    if (m_Animator) m_Animator->SetBool(name, value);
}

void CapoView::AnimBossDestroy(std::function<void()> callback) { StartRoutine(PlayAnimations(std::move(callback))); }

Engine::Routine CapoView::PlayAnimations(std::function<void()> callback) {
    PlaySkillHealAlly();
    PlaySkillATKAll();
    // Both triggers are set in the same frame. The wait is a fixed time and is not read from the
    // clips, so changing the animations does not move the callback.
    co_await Engine::Wait::Seconds(2.0f);
    if (callback) callback();
}

void BoardCapo::Awake() {
    if (!m_ViewContainer) {
        Engine::Transform* child = GetTransform()->Find("ViewContainer");
        // Falling back to the holder's own transform keeps m_ViewContainer non-null after Awake;
        // ShowCapo and LoadView use it without a test.
        m_ViewContainer = child ? child : GetTransform();
    }
    if (!m_IconBoss) {
        if (Engine::Transform* icon = GetTransform()->Find("IconBoss")) m_IconBoss = icon->GetGameObject();
    }
    if (!onBossLanding_Particles) {
        if (Engine::Transform* fx = GetTransform()->Find("BossParticles"))
            onBossLanding_Particles = fx->GetGameObject()->GetComponent<Engine::ParticleSystem>();
    }
}

void BoardCapo::LoadVisual(const std::string& capoId) {
    m_CapoId = capoId;
    m_VisualReady = false;
    if (!capoId.empty()) StartRoutine(LoadView());
}

Engine::Routine BoardCapo::LoadView() {
    // Until the capo views have delivered this capo's view, ask again each frame.
    while (true) {
        auto view = Containers::CapoViewsContainer::Instance()->Find(m_CapoId);
        Engine::GameObject* prefab = view ? view->prefabCapo.Get() : nullptr;
        // A missing entry and an entry whose prefab is not there yet are treated alike: both wait
        // for the next frame.
        if (prefab) {
            Engine::GameObject* instance = Engine::Object::Instantiate(prefab);
            m_View = instance->GetComponent<CapoView>();
            // A prefab without a CapoView gets one here, so m_View is set whenever m_VisualReady
            // turns true.
            if (!m_View) m_View = instance->AddComponent<CapoView>();
            m_View->SetParent(m_ViewContainer);
            m_VisualReady = true;
            co_return;
        }
        co_await Engine::Wait::Frame();
    }
}

void BoardCapo::Spawn(glm::vec3 localPosition, int32_t tileIndex) {
    GetTransform()->SetLocalPosition(localPosition);
    TileIndex = tileIndex;
}

void BoardCapo::ShowCapo(bool show) {
    showCapo = show;
    // With a separate container child, only the view is switched. The holder's own active flag
    // stays as it is, which matters because the pool reads that flag as "in use".
    m_ViewContainer->GetGameObject()->SetActive(show);
}

void BoardCapo::ShowIconBoss(bool show) {
    if (m_IconBoss) m_IconBoss->SetActive(show);
}

void BoardCapo::PlayBossParticles() {
    if (onBossLanding_Particles) onBossLanding_Particles->Play();
}

void BoardCapo::AnimDestroyBuildings(std::function<void()> callback) {
    if (!m_View) {
        if (callback) callback();
        return;
    }
    m_View->AnimBossDestroy(std::move(callback));
}

void BoardCapo::LookAtDirection(glm::vec3 direction) {
    // Kept so that the overload without arguments can turn the figure back to this direction
    // later. LookAtTarget leaves it alone, so facing a target does not lose the resting direction.
    m_CachedDirection = direction;
    StartTurn(direction);
}

void BoardCapo::LookAtTarget(const Engine::Transform& target) {
    StartTurn(LookEuler(GetTransform()->GetPosition(), target.GetPosition()));
}

void BoardCapo::StartTurn(glm::vec3 euler) {
    // With a speed of zero or below, t in Turn would never reach 1 and its loop would not end. The
    // negated test also sends NaN this way.
    if (!(m_RotationSpeed > 0.0f)) {  // no speed: the turn is over at once
        GetTransform()->SetEulerAngles(glm::vec3(0.0f, euler.y, 0.0f));
        return;
    }
    StartRoutine(Turn(euler));
}

// A turn lasts 1 / m_RotationSpeed seconds, so speed 2 takes half a second. The start yaw is read
// once, before the loop, and each frame is computed from it, so rounding does not add up.
Engine::Routine BoardCapo::Turn(glm::vec3 euler) {
    float t = 0.0f;
    const float y0 = GetTransform()->GetEulerAngles().y;
    while (t < 1.0f) {
        const float c = m_RotationCurve.length() > 0 ? m_RotationCurve.Evaluate(t) : t;
        GetTransform()->SetEulerAngles(glm::vec3(0.0f, TurnYaw(y0, euler.y, c), 0.0f));
        co_await Engine::Wait::Frame();
        t += Engine::Time::DeltaTime() * m_RotationSpeed;
    }
    // The loop can step from t = 0.95 to 1.05 and leave without drawing the end, so the exact
    // target yaw is written here, whatever value the curve ends on.
    GetTransform()->SetEulerAngles(glm::vec3(0.0f, euler.y, 0.0f));
}

void BoardCapo::Clean() {
    if (!m_View) return;
    m_VisualReady = false;
    Engine::Object::Destroy(m_View->GetGameObject());
    m_View = nullptr;
}

}  // namespace DV::ViewController
