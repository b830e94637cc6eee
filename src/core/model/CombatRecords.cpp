/*
 * Copies combat records and derives the figures of a turn from its two teams. CalculateDeltas
 * compares each combatant with the one at the same index in the previous turn, then sums the team
 * totals; SetupCombatantsInfo attaches identities by index too, so the team order must stay the
 * same across turns. Clones take new lists but share some of the records inside them, and they
 * leave out derived values unless DeepClone is used.
 */
#include "src/core/model/CombatRecords.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include <boost/describe/enum_to_string.hpp>
#include "src/core/model/RaidRecords.h"

namespace DV::Model {

namespace {

// A new list holding the same records; an absent list stays absent.
template <class T>
RefList<T> ShareEntries(const RefList<T>& source) {
    if (!source) return std::nullopt;
    // Only the pointers are copied: erasing from the new list leaves the source list whole, but a
    // change to a record shows in both.
    return std::vector<std::shared_ptr<T>>(source->begin(), source->end());
}

size_t Size(const RefList<CombatantState>& team) { return team ? team->size() : 0; }

// With a previous turn, 120 HP falling to 90 gives a delta of -30. Without one, the maximum is the
// baseline, so 80 of 100 gives -20 and everyone counts as having started alive.
void TeamDeltas(RefList<CombatantState>& team, const RefList<CombatantState>* previous, const char* side) {
    if (!team) return;
    const size_t before = previous ? Size(*previous) : 0;
    if (previous && before != team->size())
        Engine::Debug::LogError(fmt::format("[BATTLE] {0} team of {1} combatants after a turn of {2}; the others have no delta", side,
                                            team->size(), before));
    for (size_t i = 0; i < team->size(); ++i) {
        CombatantState* combatant = (*team)[i].get();
        if (!combatant) continue;
        const CombatantState* last = previous && i < before ? (**previous)[i].get() : nullptr;
        if (previous) {
            // The subtraction is done in 64 bits and then clamped, so extreme values cannot
            // overflow. A combatant with no counterpart gets 0 and, on the next line, counts as
            // not having started alive.
            combatant->DeltaHP = last ? ClampToInt32(int64_t{combatant->CurrentHP} - last->CurrentHP) : 0;
            combatant->StartedAliveThisTurn = last && last->CurrentHP > 0;
        } else {
            combatant->DeltaHP = ClampToInt32(int64_t{combatant->CurrentHP} - combatant->MaxHP);
            combatant->StartedAliveThisTurn = true;
        }
    }
}

struct Totals {
    int32_t hp = 0;
    int32_t maxHp = 0;
    int32_t atk = 0;
};

Totals TeamTotals(const RefList<CombatantState>& team) {
    // Sums run in 64 bits and are clamped once at the end.
    int64_t hp = 0, maxHp = 0, atk = 0;
    if (team) {
        for (const auto& combatant : *team) {
            if (!combatant) continue;
            hp += combatant->CurrentHP;
            maxHp += combatant->MaxHP;
            // The fallen add no attack but still count towards the maximum: 50 of 100 HP with
            // attack 10 beside 0 of 80 with attack 20 gives 50, 180 and 10.
            if (combatant->CurrentHP > 0) atk += combatant->MaxATK;
        }
    }
    return {ClampToInt32(hp), ClampToInt32(maxHp), ClampToInt32(atk)};
}

void TeamInfo(RefList<CombatantState>& team, const RefList<CombatBotInfo>& infos, const char* side) {
    const size_t count = infos ? infos->size() : 0;
    // Checked before the null test, so an absent team that was given identities is still logged.
    // Combatants past the end of the list have any earlier identity cleared below.
    if (Size(team) != count)
        Engine::Debug::LogError(
            fmt::format("[BATTLE] {0} team of {1} combatants with {2} identities; the others stay without one", side, Size(team), count));
    if (!team) return;
    for (size_t i = 0; i < team->size(); ++i) {
        if (!(*team)[i]) continue;
        (*team)[i]->CombatantInfo = i < count ? (*infos)[i] : nullptr;
    }
}

void DropExpiredMods(RefList<CombatantState>& team) {
    if (!team) return;
    for (const auto& combatant : *team) {
        if (!combatant || !combatant->Mods) continue;
        auto& mods = *combatant->Mods;
        // A mod with 1 turn is erased and one with 2 stays; null entries go too. Only the list
        // changes, not the mod records, which a cloned combatant may share.
        mods.erase(std::remove_if(mods.begin(), mods.end(), [](const Ref<CombatantMod>& mod) { return !mod || mod->turns < 2; }),
                   mods.end());
    }
}

void AppendTeam(std::string& text, const RefList<CombatantState>& team) {
    if (!team) return;
    for (const auto& combatant : *team) {
        if (!combatant) continue;
        text += fmt::format("\n{0} -> curHp: {1} maxHp:{2} deltaHp:{3} maxAtk:{4}", TextOrEmpty(combatant->CapoId), combatant->CurrentHP,
                            combatant->MaxHP, combatant->DeltaHP, combatant->MaxATK);
    }
}

Ref<CombatBotInfo> NewInfo(const Text& id, int32_t level, Engine::Vector2Int cell) {
    auto info = std::make_shared<CombatBotInfo>();
    info->CapoId = id;
    info->Level = level;
    info->Position = std::make_shared<CombatPosition>(cell);
    info->IsBoss = false;
    return info;
}

}  // namespace

// DeltaHP and StartedAliveThisTurn are not copied; CalculateDeltas sets them. The identity, the
// defence data and the single mods stay shared with the source.
void CombatantState::Clone(const CombatantState* source) {
    if (!source) return ReportAbsent("CombatantState.Clone");
    CapoId = source->CapoId;
    CurrentHP = source->CurrentHP;
    MaxHP = source->MaxHP;
    MaxATK = source->MaxATK;
    Mods = ShareEntries(source->Mods);
    CombatantInfo = source->CombatantInfo;
    DefenseData = source->DefenseData;
}

void CombatantState::SetCombatantInfo(Ref<CombatBotInfo> info) { CombatantInfo = std::move(info); }
// Despite the shared name, this overload fills DefenseData and leaves CombatantInfo as it was.
void CombatantState::SetCombatantInfo(Ref<Model::DefenseData> defense) { DefenseData = std::move(defense); }
void CombatantState::SetCombatantInfo(const CapoState& capo, Engine::Vector2Int cell) { CombatantInfo = NewInfo(capo.CapoID, capo.Level, cell); }
void CombatantState::SetCombatantInfo(const RaidCapoState& capo, Engine::Vector2Int cell) {
    CombatantInfo = NewInfo(capo.CapoID, capo.Level, cell);
}

bool CombatantState::HasModActive(SkillModType stat) const {
    if (!Mods) return false;
    const char* name = boost::describe::enum_to_string(stat, "");
    // A mod on its last turn still counts as active, until DecreaseModsTurns erases it.
    return std::any_of(Mods->begin(), Mods->end(), [&](const Ref<CombatantMod>& mod) { return mod && mod->turns > 0 && TextEquals(mod->stat, name); });
}

void SkillState::Clone(const SkillState* source) {
    if (!source) return ReportAbsent("SkillState.Clone");
    capoId = source->capoId;
    skillId = source->skillId;
    activated = source->activated;
    cooldown = source->cooldown;
    order = source->order;
    team = source->team;
    targetTeam = source->targetTeam;
    effects = ShareEntries(source->effects);
}

// Compares with the previous turn's current HP, so that turn must still hold its final values. A
// null previous marks the first turn.
void CombatTurn::CalculateDeltas(const CombatTurn* previous) {
    TeamDeltas(LocalTeam, previous ? &previous->LocalTeam : nullptr, "Local");
    TeamDeltas(EnemyTeam, previous ? &previous->EnemyTeam : nullptr, "Enemy");
    const Totals local = TeamTotals(LocalTeam);
    const Totals enemy = TeamTotals(EnemyTeam);
    LocalHP = local.hp;
    MaxLocalHP = local.maxHp;
    LocalATK = local.atk;
    EnemyHP = enemy.hp;
    MaxEnemyHP = enemy.maxHp;
    EnemyATK = enemy.atk;
}

void CombatTurn::SetupCombatantsInfo(const RefList<CombatBotInfo>& local, const RefList<CombatBotInfo>& enemy) {
    TeamInfo(LocalTeam, local, "Local");
    TeamInfo(EnemyTeam, enemy, "Enemy");
}

void CombatTurn::Clone(const CombatTurn* source) {
    if (!source) return ReportAbsent("CombatTurn.Clone");
    Turn = source->Turn;
    EnemyTeam = CloneRefList(source->EnemyTeam);
    LocalTeam = CloneRefList(source->LocalTeam);
    // Shooting info belongs to the source turn alone; any the target held is dropped as well.
    LocalShootingInfo = std::nullopt;
    EnemyShootingInfo = std::nullopt;
    Skills = CloneRefList(source->Skills);
    LastTurn = source->LastTurn;
    LocalVictory = source->LocalVictory;
}

void CombatTurn::DeepClone(const CombatTurn* source) {
    Engine::Debug::Log("Deep Clone!");
    Clone(source);
    // Clone returns normally on a null source, so the check is needed again before the totals are
    // read.
    if (!source) return;
    LocalHP = source->LocalHP;
    EnemyHP = source->EnemyHP;
    MaxLocalHP = source->MaxLocalHP;
    MaxEnemyHP = source->MaxEnemyHP;
    LocalATK = source->LocalATK;
    EnemyATK = source->EnemyATK;
}

void CombatTurn::DecreaseModsTurns() {
    DropExpiredMods(LocalTeam);
    DropExpiredMods(EnemyTeam);
}

// The deltas printed here are meaningful only after CalculateDeltas has run; null combatants are
// left out.
std::string CombatTurn::ToString() const {
    std::string text = fmt::format("Turn [{0}]", Turn);
    text += "\nLocal:";
    AppendTeam(text, LocalTeam);
    text += "\nEnemy:";
    AppendTeam(text, EnemyTeam);
    return text;
}

}  // namespace DV::Model
