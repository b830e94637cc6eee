/*
 * Works out the stat preview in two passes over one list of entries. The first builds a state for
 * each capo from its configuration and level, collects its unlocked passive skills and, on the
 * player's side, adds the boost. The second lets each entry cast those skills on the whole list,
 * which needs all the states to exist already. Percentages are taken from MaxATK and MaxHP, which
 * casting never changes, so mods don't compound and the casting order only decides their order in
 * the list.
 */
#include "src/battle/preview/CombatantStatsSimulator.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "src/battle/figures/SkillEffect.h"
#include "src/core/model/configs/CapoConfigs.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/services/ConfigMediationService.h"

namespace {

using DV::Model::CombatantMod;
using DV::Model::CombatantState;
using DV::Model::Ref;

enum class EffectTarget { self, adjacent, roleTag };

// Matches the exact spelling, case included. Other text gives no target, and ApplySkill then logs
// it and drops the skill.
std::optional<EffectTarget> ParseTarget(std::string_view text) {
    if (text == "self") return EffectTarget::self;
    if (text == "adjacent") return EffectTarget::adjacent;
    if (text == "roleTag") return EffectTarget::roleTag;
    return std::nullopt;
}

// The state is shared, so mods added through an entry end up in the returned result. The cell is
// kept beside it for the adjacency test.
struct Entry {
    Ref<CombatantState> state;
    Engine::Vector2Int cell;
};

// The amount of a mod on a receiver whose stat is `base`; flat or percent, rounded up.
int32_t ModAmount(const DV::Model::SkillEffectConfig& effect, int32_t base) {
    // Every amount type other than "flat", an empty one included, counts as a percentage of
    // `base`.
    const bool flat = DV::Model::TextOrEmpty(effect.amountType) == "flat";
    const double amount = flat ? static_cast<double>(effect.amount) : static_cast<double>(effect.amount) * base * 0.01;
    // 15 percent of 130 is 19.5 and becomes 20. The small subtraction keeps floating-point noise
    // from adding a point: 20.00001 stays 20, while 20.3 still becomes 21.
    return static_cast<int32_t>(std::ceil(amount - 1e-4));
}

// Mods are never merged: attack buffs of 5 and 3 stay two entries, each with its own turns.
void AddMod(CombatantState& receiver, const char* stat, int32_t turns, int32_t amount) {
    if (!receiver.Mods) receiver.Mods.emplace();
    auto mod = std::make_shared<CombatantMod>();
    mod->stat = stat;
    mod->turns = turns;
    mod->amount = amount;
    receiver.Mods->push_back(std::move(mod));
}

void ApplySkill(const DV::Model::SkillConfig& skill, const Entry& caster, std::vector<Entry>& all) {
    const DV::Model::SkillEffectConfig* effect = skill.EffectConfig.get();
    if (!effect) return;
    const std::string_view targetName = DV::Model::TextOrEmpty(effect->target);
    const std::optional<EffectTarget> target = ParseTarget(targetName);
    if (!target) {
        Engine::Debug::Log(fmt::format("COMSTATS-> Trying to apply an unsupported skill effect target: {}", targetName));
        return;
    }
    const std::string_view typeName = DV::Model::TextOrEmpty(effect->type);
    const std::optional<SkillEffect> type = ParseSkillEffect(typeName);
    const bool supported = type && (*type == SkillEffect::atkBuff || *type == SkillEffect::hpBuff ||
                                    *type == SkillEffect::atkAndHpBuff || *type == SkillEffect::shield ||
                                    *type == SkillEffect::debuff);
    // An unsupported type is logged but doesn't end the skill; the receivers are still worked out
    // below.
    if (!supported) Engine::Debug::Log(fmt::format("COMSTATS-> Trying to apply an unsupported mod type: {}", typeName));
    const std::string_view casterRole =
        caster.state->CachedCapoConfig ? DV::Model::TextOrEmpty(caster.state->CachedCapoConfig->Role) : std::string_view();
    for (Entry& receiver : all) {
        bool hit = false;
        switch (*target) {
            // Compares the pointers, not the contents, so two capos with equal stats are still
            // told apart.
            case EffectTarget::self: hit = receiver.state == caster.state; break;
            case EffectTarget::adjacent:
                // Neighbours are left and right in the same row: a caster at (2, 1) reaches (1, 1)
                // and (3, 1), but not (2, 2) or itself.
                hit = receiver.state != caster.state && receiver.cell.y == caster.cell.y && std::abs(receiver.cell.x - caster.cell.x) == 1;
                break;
            case EffectTarget::roleTag:
                // The caster shares its own role and so is hit too. An empty role matches other
                // empty ones.
                hit = receiver.state->CachedCapoConfig && DV::Model::TextOrEmpty(receiver.state->CachedCapoConfig->Role) == casterRole;
                break;
        }
        if (!hit) continue;
        CombatantState& state = *receiver.state;
        // Done before the support check, so a receiver hit by an unsupported effect ends up with
        // an empty list instead of none.
        if (!state.Mods) state.Mods.emplace();
        if (!supported) continue;
        switch (*type) {
            // The base is the receiver's stat, not the caster's: a 10 percent buff gives 8 to a
            // capo with MaxATK 80 and 20 to one with 200.
            case SkillEffect::atkBuff: AddMod(state, "atk", effect->turns, ModAmount(*effect, state.MaxATK)); break;
            case SkillEffect::hpBuff: AddMod(state, "hp", effect->turns, ModAmount(*effect, state.MaxHP)); break;
            case SkillEffect::atkAndHpBuff:
                AddMod(state, "atk", effect->turns, ModAmount(*effect, state.MaxATK));
                AddMod(state, "hp", effect->turns, ModAmount(*effect, state.MaxHP));
                break;
            case SkillEffect::shield:
                // A shield is an absolute amount whatever the amount type says, rounded up like
                // the others: 2.5 gives 3.
                AddMod(state, "shield", effect->turns, static_cast<int32_t>(std::ceil(effect->amount - 1e-4f)));
                break;
            default: break;  // a debuff adds nothing to the preview
        }
    }
}

}  // namespace

// The enemy preview takes levels from the bot list and never includes the boost.
CombatantStatsSimulator::States CombatantStatsSimulator::SimulateMods(const CellMap& capos,
                                                                      const DV::Model::RefList<DV::Model::CombatBotInfo>& enemies) const {
    return Simulate(capos, false, &enemies, nullptr);
}

// The player's preview takes levels from the owned capos and includes the boost if one is active.
CombatantStatsSimulator::States CombatantStatsSimulator::SimulateMods(const CellMap& capos,
                                                                      const DV::Model::RefList<DV::Model::CapoState>& owned) const {
    return Simulate(capos, true, nullptr, &owned);
}

CombatantStatsSimulator::States CombatantStatsSimulator::Simulate(const CellMap& capos, bool playerSide,
                                                                  const DV::Model::RefList<DV::Model::CombatBotInfo>* enemies,
                                                                  const DV::Model::RefList<DV::Model::CapoState>* owned) const {
    Engine::Debug::Log("COMSTATS-> RecalculateModsInLocalTeam STARTED ");
    auto* configs = DV::ServerMediation::ConfigMediationService::Instance();
    Ref<DV::Model::CombatBoostData> boost;
    if (playerSide && m_Boost && m_Boost->BoostActive()) boost = m_Boost->CacheBoostData();

    std::vector<Entry> entries;
    entries.reserve(capos.size());
    for (const auto& [capoId, cell] : capos) {
        Ref<DV::Model::CapoConfig> config = configs->GetCapoConfig(capoId);
        Ref<DV::Model::CombatBotInfo> bot;
        int32_t level = 0;
        bool found = false;
        // Only one of the two lists is passed in, and the first entry with the capo's id sets the
        // level. If that list is empty or absent, `found` stays false and each capo is logged and
        // skipped below.
        if (enemies && *enemies) {
            for (const auto& entry : **enemies) {
                if (entry && DV::Model::TextOrEmpty(entry->CapoId) == capoId) {
                    bot = entry;
                    level = entry->Level;
                    found = true;
                    break;
                }
            }
        } else if (owned && *owned) {
            for (const auto& entry : **owned) {
                if (entry && DV::Model::TextOrEmpty(entry->CapoID) == capoId) {
                    level = entry->Level;
                    found = true;
                    break;
                }
            }
        }
        if (!config || !found) {
            Engine::Debug::LogError(fmt::format("COMSTATS-> {} has no {}; it is left out of the preview", capoId,
                                                config ? "level" : "configuration"));
            continue;
        }
        Ref<CombatantState> state = DV::ServerMediation::FormulaService::BuildCombatantState(level, config.get());
        if (!state) continue;
        // An enemy already has an info record, which is handed on as it is. The player's capo has
        // none, so one is made from its id, level and cell on the map.
        if (!playerSide) {
            state->SetCombatantInfo(bot);
        } else {
            auto info = std::make_shared<DV::Model::CombatBotInfo>();
            info->CapoId = capoId;
            info->Level = level;
            info->Position = std::make_shared<DV::Model::CombatPosition>(cell);
            state->SetCombatantInfo(info);
        }
        state->CachedCapoConfig = config;
        // Created even when no skill qualifies, because the casting loop dereferences it without a
        // check.
        state->CachedPassiveSkills.emplace();
        if (config->SkillInfo) {
            // Looks at the first two skill slots only. A skill with activation level 5 is skipped
            // at level 4 and taken at level 5, and only if its configuration is marked passive.
            for (size_t i = 0; i < config->SkillInfo->size() && i < 2; ++i) {
                const auto& info = (*config->SkillInfo)[i];
                if (!info || level < info->activationLevel) continue;
                Ref<DV::Model::SkillConfig> skill = configs->GetSkillConfig(info->id);
                if (skill && skill->PassiveMode) state->CachedPassiveSkills->push_back(skill);
            }
        }
        // Added before any skill is cast, so the boost comes ahead of the skills' mods. Its amount
        // is used as it stands, with no percentage or rounding.
        if (boost && !DV::Model::TextOrEmpty(boost->stat).empty()) {
            AddMod(*state, std::string(DV::Model::TextOrEmpty(boost->stat)).c_str(), boost->turns, boost->amount);
        }
        entries.push_back({std::move(state), cell});
    }
    // A separate loop, so that a caster also reaches capos that come after it in the map.
    for (const Entry& caster : entries) {
        for (const auto& skill : *caster.state->CachedPassiveSkills) {
            Engine::Debug::Log(fmt::format("COMSTATS-> applying skill ID:[{}] Effect:[{}]", DV::Model::TextOrEmpty(skill->ID),
                                           skill->EffectConfig ? skill->EffectConfig->ToString() : std::string()));
            ApplySkill(*skill, caster, entries);
        }
    }
    Engine::Debug::Log("COMSTATS-> RecalculateModsInLocalTeam COMPLETED ");
    States states;
    states.reserve(entries.size());
    // The entries give up their states here and must not be used afterwards. Skipped capos leave
    // no gap, so the result can be shorter than the map and its indexes needn't match.
    for (Entry& entry : entries) states.push_back(std::move(entry.state));
    return states;
}
