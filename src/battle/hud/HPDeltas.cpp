/*
 * Gives each combatant one pooled label and pops HP changes on it. Spawning converts the world
 * point to a screen point once and files the label by side and capo id; a pop finds it by the same
 * key and picks which of its five texts to show. A pop without a label does nothing, so labels
 * have to be spawned before the changes arrive.
 */
#include "src/battle/hud/HPDeltas.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"

void HPDeltaInstance::Awake() { HideAll(); }

// With null no text is spared, and the 0 is never written because ShowOnly returns before setting
// a value.
void HPDeltaInstance::HideAll() { ShowOnly(nullptr, 0); }

void HPDeltaInstance::ShowOnly(Engine::Text* shown, int value) {
    for (Engine::Text* text : {textDeltaPositive.Get(), textDeltaNegative.Get(), textDeltaShield.Get(), textDeltaBuff.Get(), textDeltaDebuff.Get()})
        if (text && text != shown) text->GetGameObject()->SetActive(false);
    if (!shown) return;
    shown->GetGameObject()->SetActive(true);
    shown->SetText(std::to_string(value));
}

// The sign picks the text and stays in the number: 12 shows "12" in the positive text, -12 shows
// "-12" in the negative one.
void HPDeltaInstance::Pop(int delta) {
    ShowOnly(delta > 0 ? textDeltaPositive.Get() : textDeltaNegative.Get(), delta);
    if (UIAnimationPlayer* animation = animPlayer.Get()) animation->PlayForward();
}

void HPDeltaInstance::PopSkill(int delta, SkillEffect type) {
    Engine::Text* shown = nullptr;
    int value = delta;
    switch (type) {
        case SkillEffect::damage:
            shown = textDeltaNegative.Get();
            // Only damage has its sign turned, so a delta of 30 reads "-30"; the other effects
            // show the amount as given.
            value = -delta;
            break;
        case SkillEffect::heal:
        case SkillEffect::revive: shown = textDeltaPositive.Get(); break;
        case SkillEffect::debuff: shown = textDeltaDebuff.Get(); break;
        case SkillEffect::shield: shown = textDeltaShield.Get(); break;
        case SkillEffect::atkBuff:
        case SkillEffect::hpBuff:
        case SkillEffect::atkAndHpBuff: shown = textDeltaBuff.Get(); break;
        // No text belongs to these, so `shown` stays null and all five are hidden, though the
        // animation still plays.
        case SkillEffect::stun:
        case SkillEffect::none: break;
    }
    ShowOnly(shown, value);
    if (UIAnimationPlayer* animation = animPlayer.Get()) animation->PlayForward();
}

void HPDeltas::Awake() {
    SingletonAsComponent::Awake();
    _Instance(this);
    EnsurePool();
}

// Also called by each spawn, so a template set after Awake is still picked up. SetLabelTemplate's
// object wins over the authored prefab, and the container, when set, becomes the pool's parent.
bool HPDeltas::EnsurePool() {
    if (m_Pool.labels) return true;
    Engine::GameObject* original = m_TemplateObject.Get() ? m_TemplateObject.Get() : m_PrefHPDeltaInstance.Get();
    if (!original) {
        Engine::Debug::LogError("[HPDELTAS] no label template; no HP changes are shown");
        return false;
    }
    m_Pool.labels = std::make_unique<TemplatePool<HPDeltaInstance>>(original, kPoolSize, m_Container.Get() ? m_Container.Get() : GetTransform());
    return true;
}

Engine::Camera* HPDeltas::CachedCamera() {
    // Looks for the main camera again whenever the reference is empty, so a camera that appears
    // later is still found.
    if (!m_CachedCamera.Get()) m_CachedCamera = Engine::Camera::main();
    return m_CachedCamera.Get();
}

HPDeltaInstance* HPDeltas::GetLabel(int side, const std::string& capoId) const {
    for (const auto& [id, label] : side == 1 ? m_HpDeltasEnemyTeam : m_HpDeltasLocalTeam) {
        if (id == capoId) return label.Get();
    }
    return nullptr;
}

void HPDeltas::SpawnHPDeltas(int side, const std::vector<DV::Model::Ref<DV::Model::CombatantState>>& team,
                             const std::function<Engine::Transform*(int, const std::string&)>& anchor) {
    for (const auto& state : team) {
        if (!state) continue;
        const std::string id(DV::Model::TextOrEmpty(state->CapoId));
        Engine::Transform* point = anchor ? anchor(side, id) : nullptr;
        // A capo without an anchor point is passed over without a log, and with no `anchor`
        // function nobody gets a label.
        if (point) SpawnHpDelta(side, id, point->GetPosition());
    }
}

void HPDeltas::SpawnHpDelta(int side, const std::string& capoId, glm::vec3 worldPosition) {
    // A second spawn for the same capo keeps the first label at its old point.
    if (!EnsurePool() || GetLabel(side, capoId)) return;
    Engine::Camera* camera = CachedCamera();
    HPDeltaInstance* label = m_Pool.labels->Pick();
    if (!label) return;
    if (m_Container.Get()) label->GetTransform()->SetParent(m_Container.Get(), false);
    // The position is set after the reparenting, so that the new parent can't shift it. Without a
    // camera the label goes to the origin. The depth in z is dropped to keep labels in one plane.
    const glm::vec3 screen = camera ? camera->WorldToScreenPoint(worldPosition) : glm::vec3(0.0f);
    label->GetTransform()->SetPosition(glm::vec3(screen.x, screen.y, 0.0f));
    (side == 1 ? m_HpDeltasEnemyTeam : m_HpDeltasLocalTeam).emplace_back(capoId, label);
}

void HPDeltas::PopHPDelta(int side, const std::string& capoId, int delta, SkillEffect type) {
    if (delta == 0) return;
    HPDeltaInstance* label = GetLabel(side, capoId);
    if (!label) return;
    // With no effect type the delta's sign chooses the text; otherwise the effect does.
    if (type == SkillEffect::none) {
        label->Pop(delta);
    } else {
        label->PopSkill(delta, type);
    }
}

void HPDeltas::Clear() {
    if (m_Pool.labels) m_Pool.labels->ReturnAllToPool();
    m_HpDeltasLocalTeam.clear();
    m_HpDeltasEnemyTeam.clear();
}
