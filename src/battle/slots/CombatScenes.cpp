/*
 * Turns scene values and mesh indexes into names and scenes through two fixed tables read by
 * position, with the bounds checked before each read.
 */
#include "src/battle/slots/CombatScenes.h"

#include <array>

std::string_view CombatSceneName(CombatScenes scene) {
    // Entry i must name value i: value 3 gives "CombatEnv_Bsn_Almc". A new scene goes to the same
    // place in both.
    static constexpr std::array<std::string_view, kCombatSceneCount> kNames{
        "CombatEnv_Boss",          "CombatEnv_Gate",         "CombatEnv_Bank",        "CombatEnv_Bsn_Almc",
        "CombatEnv_Bsn_CarShop",   "CombatEnv_Bsn_Hospital", "CombatEnv_Bsn_Jewelry", "CombatEnv_Bsn_PawnShop",
        "CombatEnv_Bsn_RestMexicano", "CombatEnv_Bsn_RestItaliano", "CombatEnv_Bsn_Table"};
    // A negative value becomes a huge size_t, so the one upper check catches it too and gives an
    // empty view.
    const auto index = static_cast<size_t>(scene);
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

CombatScenes BusinessSceneForMesh(int32_t meshIndex) {
    static constexpr std::array<CombatScenes, 7> kByMesh{
        CombatScenes::CombatEnv_Bsn_Table,        CombatScenes::CombatEnv_Bsn_Hospital,
        CombatScenes::CombatEnv_Bsn_CarShop,      CombatScenes::CombatEnv_Bsn_Jewelry,
        CombatScenes::CombatEnv_Bsn_PawnShop,     CombatScenes::CombatEnv_Bsn_RestItaliano,
        CombatScenes::CombatEnv_Bsn_RestMexicano};
    if (meshIndex < 0 || meshIndex >= static_cast<int32_t>(kByMesh.size())) return CombatScenes::CombatEnv_Bsn_Almc;
    return kByMesh[static_cast<size_t>(meshIndex)];
}
