#pragma once
// The arena's environment scenes, loaded by the name of their value.

#include <cstdint>
#include <string_view>

#include "platform/json/JsonRules.h"

enum class CombatScenes : int32_t {
    CombatEnv_Boss = 0,
    CombatEnv_Gate = 1,
    CombatEnv_Bank = 2,
    CombatEnv_Bsn_Almc = 3,
    CombatEnv_Bsn_CarShop = 4,
    CombatEnv_Bsn_Hospital = 5,
    CombatEnv_Bsn_Jewelry = 6,
    CombatEnv_Bsn_PawnShop = 7,
    CombatEnv_Bsn_RestMexicano = 8,
    CombatEnv_Bsn_RestItaliano = 9,
    CombatEnv_Bsn_Table = 10,
};
DV_ENUM(CombatScenes, CombatEnv_Boss, CombatEnv_Gate, CombatEnv_Bank, CombatEnv_Bsn_Almc, CombatEnv_Bsn_CarShop,
        CombatEnv_Bsn_Hospital, CombatEnv_Bsn_Jewelry, CombatEnv_Bsn_PawnShop, CombatEnv_Bsn_RestMexicano,
        CombatEnv_Bsn_RestItaliano, CombatEnv_Bsn_Table)

inline constexpr int kCombatSceneCount = 11;

// The scene's name (the name its environment scene is registered under).
std::string_view CombatSceneName(CombatScenes scene);
// The business arena of a combat tile's mesh index; indexes outside 0..6 give CombatEnv_Bsn_Almc.
CombatScenes BusinessSceneForMesh(int32_t meshIndex);
