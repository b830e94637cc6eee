/*
 * Shows one combatant's HP and attack with icons and colours for its mods, and places them over a
 * world position. The setters change base values, extras and flags, then call RefreshStats, which
 * redraws everything from those fields. Both SetWorldPosition forms aim the two world UI
 * components and end in Placed, which brings the icon and text groups home and, a frame later,
 * moves them under shared parents.
 */
#include "src/battle/hud/CombatantUI.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/json/Json.h"
#include "platform/routines/Wait.h"
#include "src/core/model/Enums.h"

void CombatantUI::SetupBaseData(int hp, int atk, bool enemy) {
    baseHP = hp;
    baseATK = atk;
    isEnemy = enemy;
    ClearMods();
    // ClearMods leaves hasBoost alone, so a boost from an earlier setup is dropped here, before
    // the redraw reads it.
    hasBoost = battleBoostActive;
    RefreshStats();
}

void CombatantUI::ClearMods() {
    extraHP = 0;
    extraATK = 0;
    hasShield = false;
    hasStun = false;
}

void CombatantUI::ApplyMod(const DV::Model::CombatantMod& mod) {
    const std::string_view stat = DV::Model::TextOrEmpty(mod.stat);
    // A stat name that matches no SkillModType counts as atk. The default branch is reached only
    // by types that exist but have no case here.
    const DV::Model::SkillModType type = Engine::Json::EnumFromName<DV::Model::SkillModType>(stat).value_or(DV::Model::SkillModType::atk);
    switch (type) {
        case DV::Model::SkillModType::atk: extraATK += mod.amount; break;
        case DV::Model::SkillModType::hp: extraHP += mod.amount; break;
        // Once set, the shield survives a later shield mod of 0, so the order of mods doesn't
        // matter. A stun counts whatever its amount.
        case DV::Model::SkillModType::shield: hasShield = hasShield || mod.amount > 0; break;
        case DV::Model::SkillModType::stun: hasStun = true; break;
        default: Engine::Debug::Log(fmt::format("COMSTATS-> Unsupported mod type: {}", stat)); break;
    }
}

// The list is the complete set of mods and replaces the previous one: hp 20 and hp -5 leave
// extraHP at 15. A null list clears them all.
void CombatantUI::SetMods(const DV::Model::RefList<DV::Model::CombatantMod>& mods) {
    ClearMods();
    if (mods) {
        for (const auto& mod : *mods) {
            if (mod) ApplyMod(*mod);
        }
    }
    RefreshStats();
}

void CombatantUI::SetBoostMod(const DV::Model::CombatantMod& mod) {
    ClearMods();
    ApplyMod(mod);
    // The flag outlives later SetMods calls, so positive extras keep the boost colour until
    // SetupBaseData runs again.
    hasBoost = true;
    RefreshStats();
}

void CombatantUI::RefreshStats() {
    const bool boosted = !isEnemy && (battleBoostActive || hasBoost);
    auto look = [&](Engine::Image* icon, Engine::Text* text, int extra, const std::shared_ptr<Engine::Sprite>& neutral,
                    const std::shared_ptr<Engine::Sprite>& buff, const std::shared_ptr<Engine::Sprite>& debuff) {
        std::shared_ptr<Engine::Sprite> sprite = neutral;
        Engine::Color colour = col_neutral;
        if (extra > 0) {
            sprite = buff;
            colour = boosted ? col_boost : col_buff;
        } else if (extra < 0) {
            sprite = debuff;
            colour = col_debuff;
        }
        if (icon) icon->SetSprite(sprite);
        if (text) text->SetColor(colour);
    };
    if (Engine::Text* hp = m_TxHP.Get()) hp->SetText(std::to_string(baseHP + extraHP));
    if (Engine::Text* atk = m_TxATK.Get()) atk->SetText(std::to_string(baseATK + extraATK));
    // A shield overrides the buff or debuff look of HP, though the number still includes extraHP.
    if (hasShield) {
        if (Engine::Image* icon = m_IconHP.Get()) icon->SetSprite(sp_shieldHP);
        if (Engine::Text* hp = m_TxHP.Get()) hp->SetColor(col_shield);
    } else {
        look(m_IconHP.Get(), m_TxHP.Get(), extraHP, sp_neutralHP, sp_buffHP, sp_debuffHP);
    }
    // A stun hides the attack number and skips its colouring, so the first refresh without a stun
    // has to switch the text object on again.
    if (hasStun) {
        if (Engine::Text* atk = m_TxATK.Get()) atk->GetGameObject()->SetActive(false);
        if (Engine::Image* icon = m_IconATK.Get()) icon->SetSprite(sp_stunATK);
        return;
    }
    if (Engine::Text* atk = m_TxATK.Get()) atk->GetGameObject()->SetActive(true);
    look(m_IconATK.Get(), m_TxATK.Get(), extraATK, sp_neutralATK, sp_buffATK, sp_debuffATK);
}

void CombatantUI::SetWorldPosition(glm::vec3 position, bool applyAuxOffset) {
    Engine::Debug::Log(fmt::format("[STATS] apply aux: {}", applyAuxOffset ? "True" : "False"));
    if (WorldUIComp* comp = m_WorldUIComp.Get()) comp->SetWorldTarget(position);
    if (WorldUIComp* comp = m_WorldUIComp_Texts.Get()) comp->SetWorldTarget(position);
    Placed();
}

void CombatantUI::SetWorldPosition(Engine::Transform* target) {
    if (WorldUIComp* comp = m_WorldUIComp.Get()) comp->SetWorldTarget(target);
    if (WorldUIComp* comp = m_WorldUIComp_Texts.Get()) comp->SetWorldTarget(target);
    Placed();
}

void CombatantUI::Placed() {
    // The groups must be back under m_Aligner before their local positions are zeroed, or the zero
    // would be relative to the shared parents.
    ReturnParentStats();
    if (Engine::Transform* icons = alignerIcons.Get()) icons->SetLocalPosition(glm::vec3(0.0f));
    if (Engine::Transform* texts = alignerTxts.Get()) texts->SetLocalPosition(glm::vec3(0.0f));
    if (Engine::Transform* home = m_Aligner.Get()) home->SetLocalPosition(glm::vec3(0.0f));
    // Placing again within the same frame drops the pending move, so at most one is waiting. While
    // inactive no move starts and the groups stay at home.
    m_Moves.StopAllRoutines();
    if (GetGameObject()->ActiveInHierarchy()) m_Moves.StartRoutine(MoveToSharedRoutine());
}

Engine::Routine CombatantUI::MoveToSharedRoutine() {
    co_await Engine::Wait::Frame();
    Engine::Debug::Log("[STATS] move to aux");
    if (Engine::Transform* icons = alignerIcons.Get(); icons && m_SharedMods.Get()) icons->SetParent(m_SharedMods.Get(), true);
    if (Engine::Transform* texts = alignerTxts.Get(); texts && m_SharedTexts.Get()) texts->SetParent(m_SharedTexts.Get(), true);
    // Set even when a shared parent is absent and a group stayed put; ReturnParentStats then
    // brings both groups home.
    isMoved = true;
}

void CombatantUI::ReturnParentStats() {
    if (!isMoved) return;
    Engine::Debug::Log("[STATS] return to origin");
    if (Engine::Transform* home = m_Aligner.Get()) {
        if (Engine::Transform* icons = alignerIcons.Get()) icons->SetParent(home, true);
        if (Engine::Transform* texts = alignerTxts.Get()) texts->SetParent(home, true);
    }
    isMoved = false;
}

// Only a move still waiting is cancelled. Groups already under the shared parents stay there until
// the next placing or ReturnParentStats call.
void CombatantUI::OnDisable() { m_Moves.StopAllRoutines(); }
