/*
 * Runs the panel on which the player picks attackers before a battle. Open shows the panel and
 * settles the boost area, CreateCaposUI fills the strip with pooled portraits and registers them
 * with the arena, and the arena's change event then decides whether the start button is usable.
 * Close plays the animation backwards and hides the panel's parent afterwards. Questions about
 * raid, tutorial and boost go through Battle(), which falls back to DefaultBattle when no battle
 * flow is set.
 */
#include "src/battle/formation/BattleFormation.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/battle/drag/Capo2dArenaComp.h"
#include "src/core/foundation/NotificationCenter.h"
#include "src/core/server/IndexedFormat.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/store/extrafeatures/ExtraFeatureController.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/widgets/ButtonDim.h"

using DV::Capos::CapoIconComponent;
using DV::ServerMediation::GameStateService;

// Without a battle flow: the player state's boost, activated on this panel alone.
class BattleFormation::DefaultBattle : public IFormationBattle {
public:
    explicit DefaultBattle(BattleFormation* panel) : m_Panel(panel) {}
    bool InFirstTimeTutorial() const override { return false; }
    bool InRaidMode() const override {
        // Without the service or a game state the answer is no raid.
        return GameStateService::IsAlive() && GameStateService::Instance()->GameState() &&
               GameStateService::Instance()->GameState()->InRaidMode;
    }
    DV::Model::Ref<DV::Model::CombatBoostData> PendingCombatBoost() const override {
        // Null reads as no pending boost in Open, which then shows the boost button.
        if (!GameStateService::IsAlive() || !GameStateService::Instance()->GameState()) return nullptr;
        return GameStateService::Instance()->GameState()->PendingCombatBoost;
    }
    void ActivateBoost(const DV::Model::CombatBoostData& boost) override {
        // The panel is held by ref and resolved at each call, so nothing is called on a panel that
        // is gone.
        if (BattleFormation* panel = m_Panel.Get()) panel->OnBoost(boost);
    }
    void OpenBoostOffer() override { Engine::Debug::LogWarning("[FORMATION] no boost offer pop-up in this build"); }

private:
    Engine::Ref<BattleFormation> m_Panel;
};

namespace {
// Accepts null, so a panel may lack any of the components it shows or hides.
void SetShown(Engine::Component* component, bool shown) {
    if (component) component->GetGameObject()->SetActive(shown);
}
}  // namespace

// An arena set explicitly wins over the singleton. The result is null when there is neither, so
// callers check it.
CapoArenaSystem* BattleFormation::Arena() const {
    if (m_Arena) return m_Arena;
    return CapoArenaSystem::IsAlive() ? CapoArenaSystem::Instance() : nullptr;
}

IFormationBattle& BattleFormation::Battle() {
    if (m_Battle) return *m_Battle;
    // Made at first need and then kept, so Battle() can return a reference in every case.
    if (!m_DefaultBattle) m_DefaultBattle = std::make_shared<DefaultBattle>(this);
    return *m_DefaultBattle;
}

void BattleFormation::Start() {
    // Open may call Start itself, so a second call must do nothing; otherwise each button would
    // get its listener twice and one click would invoke OnStartBattle twice.
    if (m_Started) return;
    m_Started = true;
    m_MinAttackers = m_DefaultMinAttackers;
    EnsurePool();
    if (Engine::Button* start = btnStartBattle.Get()) start->onClick.Add(this, [this] { OnStartBattle.Invoke(); });
    if (Engine::Button* cancel = btnCancelBattle.Get()) cancel->onClick.Add(this, [this] { OnCancelBattle.Invoke(); });
    if (DV::ViewController::ButtonComp* boost = btnBoost.Get(); boost && boost->button.Get())
        boost->button->onClick.Add(this, [this] { Battle().OpenBoostOffer(); });
    SetShown(viewBoosted.Get(), false);
}

void BattleFormation::OnDestroy() {
    m_Routines.StopAllRoutines();
    // The subscription belongs to the arena joined last, which may differ from what Arena()
    // returns, so the token is removed from that one.
    if (CapoArenaSystem* arena = m_JoinedArena.Get(); arena && m_ArenaToken) arena->OnArenaChange.Remove(m_ArenaToken);
}

void BattleFormation::JoinArena(CapoArenaSystem* arena) {
    m_Arena = arena;
    // Joining the same arena again adds no second listener. Null only clears the explicit arena:
    // Arena() falls back to the singleton and the existing subscription stays.
    if (!arena || m_JoinedArena.Get() == arena) return;
    if (CapoArenaSystem* previous = m_JoinedArena.Get(); previous && m_ArenaToken) previous->OnArenaChange.Remove(m_ArenaToken);
    m_JoinedArena = arena;
    m_ArenaToken = arena->OnArenaChange.Add(this, [this](const std::vector<std::string>& ids) { OnArenaChange(ids); });
}

// Safe to repeat: an existing pool is kept, and after a failure the next call tries again. The
// template object takes precedence over the portrait prefab.
bool BattleFormation::EnsurePool() {
    if (m_PoolCapoIcons.icons) return true;
    Engine::GameObject* original = m_TemplateObject.Get() ? m_TemplateObject.Get() : prefCapoIcon.Get() ? prefCapoIcon->GetGameObject() : nullptr;
    if (!original) {
        Engine::Debug::LogError("[FORMATION] no capo portrait template; the strip stays empty");
        return false;
    }
    m_PoolCapoIcons.icons = std::make_unique<TemplatePool<CapoIconComponent>>(original, kPoolSize, container.Get());
    return true;
}

void BattleFormation::Open() {
    // The screen stays off over the board until a formation opens it.
    if (Engine::Transform* parent = GetTransform()->GetParent()) parent->GetGameObject()->SetActive(true);
    GetGameObject()->SetActive(true);
    // The panel can be opened before its Start has run, and the listeners and the attacker minimum
    // must be in place by then.
    if (!m_Started) Start();
    if (UIAnimationPlayer* animation = animationPlayer.Get(); animation && animation->GetProgress01() != 1.0f) animation->PlayForward();
    const bool raid = Battle().InRaidMode();
    if (!raid) NotificationCenter::Instance().Notify("OnBattleBussiness", {std::string("G_FirstCombat")});
    SetShown(btnCancelBattle.Get(), showBtnCancelCombat);
    // Hiding the cancel button lasts for one opening: a caller that sets the flag to false gets
    // the button back at the next Open.
    showBtnCancelCombat = true;
    if (Battle().InFirstTimeTutorial()) {
        // Close turns Clamped back into Elastic, so the tutorial's setting does not outlast this
        // opening.
        if (Engine::ScrollRect* scroll = caposIconScroll.Get()) scroll->SetMovementType(Engine::ScrollRect::MovementType::Clamped);
        SetShown(viewBoosted.Get(), false);
        SetShown(btnBoost.Get(), false);
    } else {
        DV::Model::Ref<DV::Model::CombatBoostData> pending = Battle().PendingCombatBoost();
        // A pending boost without a stat counts as none, so the offer button shows.
        if (!pending || DV::Model::TextOrEmpty(pending->stat).empty()) {
            SetShown(viewBoosted.Get(), false);
            SetShown(btnBoost.Get(), true);
            if (DV::ServerMediation::ExtraFeatureController::IsAlive())
                DV::ServerMediation::ExtraFeatureController::Instance()->CustomizeCurrenExtraFeature(
                    DV::Model::ExtraFeatureTypes::combatBoost, DV::ServerMediation::AdLocation::Battle, btnBoost.Get());
        } else {
            // Neither boost widget is touched here; with DefaultBattle the call comes back to
            // OnBoost, which hides the button and shows the label.
            Battle().ActivateBoost(*pending);
        }
    }
    isOpen = true;
}

void BattleFormation::Close() {
    UIAnimationPlayer* animation = animationPlayer.Get();
    if (animation) animation->PlayBackwards();
    // Hiding waits for the backward animation, which would be cut off if the parent went inactive
    // at once. Without a player the wait is 0 seconds.
    m_Routines.StartRoutine(HideRoutine(animation ? animation->animationLifetime : 0.0f));
    isOpen = false;
    if (Engine::ScrollRect* scroll = caposIconScroll.Get()) {
        scroll->SetHorizontalNormalizedPosition(0.0f);
        // Only Clamped is replaced, so any other movement type set on the strip is kept.
        if (scroll->GetMovementType() == Engine::ScrollRect::MovementType::Clamped)
            scroll->SetMovementType(Engine::ScrollRect::MovementType::Elastic);
    }
}

Engine::Routine BattleFormation::HideRoutine(float seconds) {
    co_await Engine::Wait::Seconds(seconds);
    // If the panel was opened again during the wait, it must stay visible.
    if (isOpen) co_return;
    if (Engine::Transform* parent = GetTransform()->GetParent()) parent->GetGameObject()->SetActive(false);
}

// The list is emptied along with the pool's return, so that RefreshIcons does not update portraits
// that are back in the pool.
void BattleFormation::ReturnPortraits() {
    if (m_PoolCapoIcons.icons) m_PoolCapoIcons.icons->ReturnAllToPool();
    deployedIcons.clear();
}

CapoIconComponent* BattleFormation::TakePortrait(const std::string& capoId, int32_t energy) {
    if (!EnsurePool()) return nullptr;
    CapoIconComponent* portrait = m_PoolCapoIcons.icons->Pick();
    if (!portrait) return nullptr;
    // A pooled portrait may still carry the scale of its last use.
    portrait->GetTransform()->SetLocalScale(glm::vec3(1.0f));
    portrait->FillData(capoId, energy, true, false, nullptr);
    return portrait;
}

void BattleFormation::Register(CapoIconComponent* portrait) {
    if (auto* drag = portrait->GetGameObject()->GetComponent<Capo2dArenaComp>()) {
        drag->m_IconIsAsBsnsManager = false;
        // Whether the capo can be dragged follows from the dimming, so callers must call DimImages
        // before Register.
        drag->SetCapoAvailable(!portrait->IsDimmed());
        if (CapoArenaSystem* arena = Arena()) arena->AddCapoIconToList(portrait->CapoId, drag);
    }
    // Portraits without a drag component are kept as well, since RefreshIcons updates them too.
    deployedIcons.emplace_back(portrait);
}

void BattleFormation::CreateCaposUI(const DV::Model::RefList<DV::Model::CapoState>& capos) {
    ReturnPortraits();
    struct Entry {
        DV::Model::Ref<DV::Model::CapoState> state;
        int32_t rarity = 0;
    };
    std::vector<Entry> entries;
    auto* configs = DV::ServerMediation::ConfigMediationService::Instance();
    if (capos) {
        for (const auto& state : *capos) {
            if (!state) continue;
            DV::Model::Ref<DV::Model::CapoConfig> config = configs->GetCapoConfig(state->CapoID);
            // A capo without a config has no rarity to sort by and gets no portrait.
            if (config) entries.push_back({state, config->Rarity});
        }
    }
    // Higher rarity comes first, then higher level: rarity 3 at level 1 precedes rarity 2 at level
    // 9. The stable sort leaves full ties in the order received.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.rarity != b.rarity) return a.rarity > b.rarity;
        return a.state->Level > b.state->Level;
    });
    for (const Entry& entry : entries) {
        const std::string id(DV::Model::TextOrEmpty(entry.state->CapoID));
        CapoIconComponent* portrait = TakePortrait(id, entry.state->Energy);
        // Without a portrait the strip ends here, but the steps after the loop still run.
        if (!portrait) break;
        portrait->DimImages(entry.state->Energy > 0);
        portrait->CheckRestore();
        portrait->ShowCapoDead(false);
        Register(portrait);
    }
    // Read after the loop, because Register is what hands the new portraits to the arena.
    if (CapoArenaSystem* arena = Arena(); arena && arena->m_Capo2DController.Get()) {
        std::vector<std::string> order;
        for (const auto& [id, portrait] : arena->m_Capo2DController->CurrentArenaCapos2d()) order.push_back(id);
        DV::Capos::CapoManagementController::Instance()->UpdateDictionaryOrder(order);
    }
    m_Routines.StartRoutine(SpawnEnemiesRoutine());
}

// Unlike the overload for CapoState, this one keeps the list's order, looks up no config and
// leaves CapoManagementController's order alone.
void BattleFormation::CreateCaposUI(const DV::Model::RefList<DV::Model::RaidCapoState>& raidCapos) {
    ReturnPortraits();
    if (raidCapos) {
        for (const auto& raid : *raidCapos) {
            if (!raid) continue;
            const std::string id(DV::Model::TextOrEmpty(raid->CapoID));
            CapoIconComponent* portrait = TakePortrait(id, raid->Energy);
            if (!portrait) break;
            portrait->EnableRefreshEnergy(false);
            // Both conditions count: a dead capo with 3 energy passes false, just like a living
            // one with 0.
            portrait->DimImages(raid->Energy > 0 && !raid->Dead);
            portrait->ShowCapoDead(raid->Dead);
            portrait->CheckRestore();
            Register(portrait);
        }
    }
    m_Routines.StartRoutine(SpawnEnemiesRoutine());
}

Engine::Routine BattleFormation::SpawnEnemiesRoutine() {
    co_await Engine::Wait::Seconds(kEnemySpawnDelay);
    // The arena is looked up after the delay, so one joined in the meantime is used and a missing
    // one is skipped.
    if (CapoArenaSystem* arena = Arena()) arena->CreateBattle_EnemyTeam();
}

void BattleFormation::RefreshIcons() {
    if (!GameStateService::IsAlive() || !GameStateService::Instance()->GameState()) return;
    const DV::Model::GameState* state = GameStateService::Instance()->GameState();
    for (const auto& held : deployedIcons) {
        CapoIconComponent* portrait = held.Get();
        if (!portrait) continue;
        DV::Model::Ref<DV::Model::CapoState> capo = state->GetCapoState(portrait->CapoId);
        if (!capo) continue;
        // Tested before UpdateEnergy, while the portrait still holds its old value: going from 0
        // to 2 passes true to DimImages.
        if (portrait->CurrentEnergy == 0) portrait->DimImages(capo->Energy > 0);
        portrait->UpdateEnergy(capo->Energy);
        portrait->UpdateLevel(capo->Level);
        portrait->CheckRestore();
    }
}

void BattleFormation::OnArenaChange(const std::vector<std::string>& ids) {
    Engine::Button* start = btnStartBattle.Get();
    if (!start) return;
    // The minimum itself is enough: if it is 3, two ids disable the button and three enable it.
    const bool enough = static_cast<int>(ids.size()) >= m_MinAttackers;
    start->SetInteractable(enough);
    if (Engine::Graphic* image = start->targetGraphic()) {
        std::shared_ptr<Engine::Material> dim = ButtonDimController::IsAlive() ? ButtonDimController::Instance()->materialDim : nullptr;
        // A null material takes the dim look off. Without a ButtonDimController dim is null too,
        // and only the interactable state changes.
        image->SetMaterial(enough ? nullptr : dim);
    }
}

void BattleFormation::OnBoost(const DV::Model::CombatBoostData& boost) {
    const std::string stat(DV::Model::TextOrEmpty(boost.stat));
    Engine::Debug::Log(fmt::format("[Boost] Have boost {} +{}", stat, boost.amount));
    SetShown(btnBoost.Get(), false);
    DV::ViewController::ButtonComp* label = viewBoosted.Get();
    if (!label) return;
    SetShown(label, true);
    // A stat other than "hp" or "atk", including an empty one, gets the general text.
    const char* key = stat == "hp" ? KEY_BOOST_HP : stat == "atk" ? KEY_BOOST_ATK : KEY_BOOST_APPLIED;
    // Without the language service the key itself serves as the text.
    const std::string format = LanguageService::IsAlive()
                                   ? LanguageService::Instance()->GetMessageByKey(key)
                                   : std::string(key);
    label->SetSpecificText(DV::Utils::FormatIndexed(format, {std::to_string(boost.amount)}));
    // The boosted view only informs, so its button must not react to clicks.
    if (Engine::Button* button = label->button.Get()) button->SetInteractable(false);
}
