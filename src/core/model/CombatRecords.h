#pragma once
// Battle records that travel in the battle requests and answers: the combatants sent, the turns
// answered with their skills and shots, the answer of the local and boss battles, and the battle the
// combat service keeps. The values the client adds to a turn (totals, deltas, identities) are never
// read from or written to JSON.

#include <cstdint>
#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/model/Enums.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/SharedRecords.h"

namespace DV::Model {

struct CapoConfig;
struct SkillConfig;
struct RaidCapoState;

// One combatant of a battle request; the requests send their combatants as a bare JSON array.
struct CombatantData {
    Text capoId;
    Ref<CombatPosition> position;
};
DV_RECORD(CombatantData, capoId, position)

// A timed modifier of a combatant: "atk" adds to its attack, "shield" cuts incoming damage by a
// percentage, "hp" is an extra pool that absorbs damage, "stun" marks it stunned.
struct CombatantMod {
    Text stat;  // a SkillModType name
    int32_t turns = 0;  // turns left
    int32_t amount = 0;
};
DV_RECORD(CombatantMod, stat, turns, amount)

// One combatant at the end of a turn.
struct CombatantState {
    Text CapoId;
    int32_t CurrentHP = 0;  // 0 or less: fainted
    int32_t MaxHP = 0;
    int32_t MaxATK = 0;
    RefList<CombatantMod> Mods;  // may be absent
    // Client-side.
    int32_t DeltaHP = 0;  // against the same combatant in the previous turn
    Ref<CombatBotInfo> CombatantInfo;
    bool StartedAliveThisTurn = false;
    Ref<Model::DefenseData> DefenseData;  // the placed guardian it stands for
    // Filled by the formation preview; not part of the record's description.
    RefList<SkillConfig> CachedPassiveSkills;
    Ref<CapoConfig> CachedCapoConfig;

    // Id, HP, attack, a new mod list holding the same mods, the identity and guardian references.
    void Clone(const CombatantState* source);
    void SetCombatantInfo(Ref<CombatBotInfo> info);
    void SetCombatantInfo(Ref<Model::DefenseData> defense);
    void SetCombatantInfo(const CapoState& capo, Engine::Vector2Int cell);
    void SetCombatantInfo(const RaidCapoState& capo, Engine::Vector2Int cell);
    // Some mod of that stat with turns left.
    bool HasModActive(SkillModType stat) const;
};
DV_RECORD(CombatantState, CapoId, CurrentHP, MaxHP, MaxATK, Mods, DeltaHP, CombatantInfo, StartedAliveThisTurn, DefenseData)
DV_JSON_RULES(CombatantState, DV_MEMBER(CapoId).Name("capoId"), DV_MEMBER(CurrentHP).Name("curHp"), DV_MEMBER(MaxHP).Name("maxHp"),
              DV_MEMBER(MaxATK).Name("maxAtk"), DV_MEMBER(Mods).Name("mods"), DV_MEMBER(DeltaHP).ClientOnly(),
              DV_MEMBER(CombatantInfo).ClientOnly(), DV_MEMBER(StartedAliveThisTurn).ClientOnly(), DV_MEMBER(DefenseData).ClientOnly())

// One effect of a skill on one target.
struct SkillEffectState {
    Text capoId;  // target
    Text type;    // a SkillEffect name
    int32_t turns = 0;
    int32_t amount = 0;
};
DV_RECORD(SkillEffectState, capoId, type, turns, amount)

// One skill of a turn.
struct SkillState {
    Text capoId;  // caster
    Text skillId;
    bool activated = false;
    int32_t cooldown = 0;
    int32_t order = 0;
    Text team;        // "attack" (the player's side) or "defense"
    Text targetTeam;  // the side the effects land on
    RefList<SkillEffectState> effects;  // may be absent

    // Every field; a new effect list holding the same effects.
    void Clone(const SkillState* source);
};
DV_RECORD(SkillState, capoId, skillId, activated, cooldown, order, team, targetTeam, effects)

// One basic shot.
struct ShootingInfo {
    Text capoId;  // shooter
    Text target;  // on the other side
    int32_t dmg = 0;
};
DV_RECORD(ShootingInfo, capoId, target, dmg)

// One turn of a battle: both teams as they stand after it, its skills and its shots. Combatants are
// matched between turns by their position in the team arrays.
struct CombatTurn {
    int32_t Turn = 0;  // 1, 2, 3 ... from the server; 0 is the opening state the client builds
    RefList<CombatantState> EnemyTeam;
    RefList<CombatantState> LocalTeam;
    RefList<ShootingInfo> LocalShootingInfo;
    RefList<ShootingInfo> EnemyShootingInfo;
    RefList<SkillState> Skills;
    // Client-side team totals and outcome.
    int32_t LocalHP = 0;
    int32_t EnemyHP = 0;
    int32_t MaxLocalHP = 0;
    int32_t MaxEnemyHP = 0;
    int32_t LocalATK = 0;  // attack of the living, mods left out
    int32_t EnemyATK = 0;
    bool LastTurn = false;
    bool LocalVictory = false;  // on the last turn only

    // HP deltas and StartedAliveThisTurn against the previous turn (against full HP without one), and
    // the team totals.
    void CalculateDeltas(const CombatTurn* previous);
    // The identity of each combatant by index.
    void SetupCombatantsInfo(const RefList<CombatBotInfo>& local, const RefList<CombatBotInfo>& enemy);
    // Turn, new combatants and skills, the outcome; no shots, the totals left as they were.
    void Clone(const CombatTurn* source);
    // Clone and the totals.
    void DeepClone(const CombatTurn* source);
    // Drops the mods with fewer than two turns left.
    void DecreaseModsTurns();
    std::string ToString() const;
};
DV_RECORD(CombatTurn, Turn, EnemyTeam, LocalTeam, LocalShootingInfo, EnemyShootingInfo, Skills, LocalHP, EnemyHP, MaxLocalHP,
          MaxEnemyHP, LocalATK, EnemyATK, LastTurn, LocalVictory)
DV_JSON_RULES(CombatTurn, DV_MEMBER(Turn).Name("turn"), DV_MEMBER(EnemyTeam).Name("defenseTeam"), DV_MEMBER(LocalTeam).Name("attackTeam"),
              DV_MEMBER(LocalShootingInfo).Name("attackShooting"), DV_MEMBER(EnemyShootingInfo).Name("defenseShooting"),
              DV_MEMBER(Skills).Name("skills"), DV_MEMBER(LocalHP).ClientOnly(), DV_MEMBER(EnemyHP).ClientOnly(),
              DV_MEMBER(MaxLocalHP).ClientOnly(), DV_MEMBER(MaxEnemyHP).ClientOnly(), DV_MEMBER(LocalATK).ClientOnly(),
              DV_MEMBER(EnemyATK).ClientOnly(), DV_MEMBER(LastTurn).ClientOnly(), DV_MEMBER(LocalVictory).ClientOnly())

// Answer of the local battle and of the boss battle.
struct CombatResponse {
    int32_t combatResult = 0;  // 1 Win, 0 Lose
    RefList<CapoState> capos;
    RefList<CombatTurn> combatTurns;
    Ref<BoardTasksState> boardTasks;
    Ref<CurrencyState> currencies;
};
DV_RECORD(CombatResponse, combatResult, capos, combatTurns, boardTasks, currencies)

// The battle the combat service keeps: the result and the turns.
struct CombatData {
    int32_t combatResult = 0;
    RefList<CombatTurn> combatTurns;
};
DV_RECORD(CombatData, combatResult, combatTurns)

}  // namespace DV::Model
