/*
 * Lets outside code change a battle's setup: the minimum number of attackers, instant placement of
 * capos, and whether figures may be dragged or replaced. The minimum goes to the formation and the
 * rest to the arena; a call does nothing when the object it needs is absent.
 */
#include "src/battle/results/BattleModifier.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/battle/formation/BattleFormation.h"

namespace {
// The start button follows the minimum at once.
void RefreshStart(BattleFormation& formation) {
    // Without an arena there is no list of placed capos to pass on, so the formation isn't
    // notified.
    if (!CapoArenaSystem::IsAlive()) return;
    std::vector<std::string> ids;
    for (const auto& [capoId, cell] : CapoArenaSystem::Instance()->PlayerCaposInArena()) ids.push_back(capoId);
    formation.OnArenaChange(ids);
}
}  // namespace

// Searched for on first use and again whenever the kept reference is empty.
BattleFormation* BattleModifier::Formation() {
    if (!m_Formation) m_Formation = Engine::Object::FindObjectOfType<BattleFormation>(true);
    return m_Formation.Get();
}

void BattleModifier::SetMinAttackers(int n) {
    BattleFormation* formation = Formation();
    if (!formation) return;
    formation->OverwriteMinAttackerValue(n);
    // Comes after the new minimum is stored, so the formation handles the notification with that
    // value.
    RefreshStart(*formation);
}

void BattleModifier::ResetMinAttackers() {
    BattleFormation* formation = Formation();
    if (!formation) return;
    formation->ResetMinAttackerValue();
    RefreshStart(*formation);
}

void BattleModifier::SpawnInstantCapos(const std::vector<std::string>& ids, const std::vector<Engine::Vector2Int>& cells) {
    if (!Formation() || !CapoArenaSystem::IsAlive()) return;
    if (ids.size() != cells.size())
        Engine::Debug::LogWarning(fmt::format("[MODIFIER] {} attackers for {} cells: the extra ones are left out", ids.size(), cells.size()));
    // Ids and cells pair up by index, and the shorter list sets the count: 3 ids with 2 cells
    // spawn the first two.
    const size_t count = std::min(ids.size(), cells.size());
    for (size_t i = 0; i < count; ++i) CapoArenaSystem::Instance()->SpawnAttackerInPosition(ids[i], cells[i]);
}

void BattleModifier::SetDrag(bool allowed) {
    if (CapoArenaSystem::IsAlive()) CapoArenaSystem::Instance()->AllowCapo3DDrag = allowed;
}

void BattleModifier::SetReplace(bool allowed) {
    if (CapoArenaSystem::IsAlive()) CapoArenaSystem::Instance()->AllowCapoReplace = allowed;
}
