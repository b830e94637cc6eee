#pragma once
// Battle records that travel in the battle requests and answers: the combatants sent, the turns
// answered and the answer of the local and boss battles.

#include <cstdint>

#include "platform/json/JsonRules.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/SharedRecords.h"

namespace DV::Model {

// One combatant of a battle request; the requests send their combatants as a bare JSON array.
struct CombatantData {
    Text capoId;
    Ref<CombatPosition> position;
};
DV_RECORD(CombatantData, capoId, position)

// A timed modifier of a combatant.
struct CombatantMod {
    Text stat;  // a SkillModType name
    int32_t amount = 0;
};
DV_RECORD(CombatantMod, stat, amount)

// One combatant at the end of a turn.
struct CombatantState {
    Text CapoId;
    int32_t CurrentHP = 0;
    int32_t MaxHP = 0;
    int32_t MaxATK = 0;
    RefList<CombatantMod> Mods;  // may be absent
};
DV_RECORD(CombatantState, CapoId, CurrentHP, MaxHP, MaxATK, Mods)
DV_JSON_RULES(CombatantState, DV_MEMBER(CapoId).Name("capoId"), DV_MEMBER(CurrentHP).Name("curHp"), DV_MEMBER(MaxHP).Name("maxHp"),
              DV_MEMBER(MaxATK).Name("maxAtk"), DV_MEMBER(Mods).Name("mods"))

// One turn of a battle.
struct CombatTurn {
    RefList<CombatantState> EnemyTeam;
    RefList<CombatantState> LocalTeam;
    // Client-side team totals and outcome.
    int32_t LocalHP = 0;
    int32_t EnemyHP = 0;
    int32_t LocalATK = 0;
    int32_t EnemyATK = 0;
    bool LocalVictory = false;
};
DV_RECORD(CombatTurn, EnemyTeam, LocalTeam, LocalHP, EnemyHP, LocalATK, EnemyATK, LocalVictory)
DV_JSON_RULES(CombatTurn, DV_MEMBER(EnemyTeam).Name("defenseTeam"), DV_MEMBER(LocalTeam).Name("attackTeam"), DV_MEMBER(LocalHP).ClientOnly(),
              DV_MEMBER(EnemyHP).ClientOnly(), DV_MEMBER(LocalATK).ClientOnly(), DV_MEMBER(EnemyATK).ClientOnly(),
              DV_MEMBER(LocalVictory).ClientOnly())

// Answer of the local battle and of the boss battle.
struct CombatResponse {
    int32_t combatResult = 0;  // 1 Win, 0 Lose
    RefList<CapoState> capos;
    RefList<CombatTurn> combatTurns;
    Ref<BoardTasksState> boardTasks;
    Ref<CurrencyState> currencies;
};
DV_RECORD(CombatResponse, combatResult, capos, combatTurns, boardTasks, currencies)

}  // namespace DV::Model
