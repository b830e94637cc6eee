#pragma once
// Capo figures on the board: a pooled holder placed, scaled and turned on the board that receives the
// capo's 3D view once the capo views are loaded.

#include <string>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/routines/Routine.h"

namespace DV::ViewController {

// The yaw of a turn from y0 towards `target` at curve value c (clamped to 0..1), taken numerically
// (never by the shorter arc).
float TurnYaw(float y0, float target, float c);
// Euler angles (degrees, each in 0..360) that look from `from` towards `to` with the world up axis.
glm::vec3 LookEuler(glm::vec3 from, glm::vec3 to);

class CapoView : public Engine::Component {
public:
    Engine::Transform* m_Transform = nullptr;

    void SetParent(Engine::Transform* parent);

protected:
    void Awake() override { m_Transform = GetTransform(); }
};

class BoardCapo : public Engine::Component {
public:
    Engine::Transform* m_ViewContainer = nullptr;  // the child "ViewContainer" when not set
    Engine::AnimationCurve m_RotationCurve;         // linear 0..1 when empty
    float m_RotationSpeed = 1.0f;                   // turns per second
    Engine::GameObject* m_IconBoss = nullptr;       // the child "IconBoss" when not set
    CapoView* m_View = nullptr;
    std::string m_CapoId;
    glm::vec3 m_CachedDirection{0.0f};
    bool m_VisualReady = false;
    int32_t TileIndex = 0;
    bool showCapo = true;

    void LoadVisual(const std::string& capoId);
    void Spawn(glm::vec3 localPosition, int32_t tileIndex);
    void ShowCapo(bool show);
    void SetScale(glm::vec3 scale) { GetTransform()->SetLocalScale(scale); }
    void ShowIconBoss(bool show);
    void LookAtDirection(glm::vec3 direction);
    void LookAtDirection() { StartTurn(m_CachedDirection); }
    void LookAtTarget(const Engine::Transform& target);
    void Clean();

protected:
    void Awake() override;

private:
    void StartTurn(glm::vec3 euler);
    Engine::Routine Turn(glm::vec3 euler);
    Engine::Routine LoadView();
};

}  // namespace DV::ViewController
