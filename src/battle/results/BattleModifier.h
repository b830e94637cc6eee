#pragma once
// The tutorial's hold on the formation: the minimum number of attackers, attackers placed on given
// cells, and locks on dragging figures and on replacing a placed capo. The parameterless forms use
// the authored values (also buttons of the development tools).

#include <string>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/json/Vector2Int.h"
#include "src/core/foundation/SingletonAsComponent.h"

class BattleFormation;

class BattleModifier : public SingletonAsComponent<BattleModifier> {
public:
    Engine::Ref<BattleFormation> m_Formation;  // found in the scene when not set
    int minAttackers = 1;
    std::vector<std::string> m_Attackers;
    std::vector<Engine::Vector2Int> m_Positions;

    void SetMinAttackers(int n);
    void SetMinAttackers() { SetMinAttackers(minAttackers); }
    void ResetMinAttackers();
    // Places ids[i] on cells[i]; ids without a cell are left out.
    void SpawnInstantCapos(const std::vector<std::string>& ids, const std::vector<Engine::Vector2Int>& cells);
    void SpawnInstantCapos() { SpawnInstantCapos(m_Attackers, m_Positions); }
    void CapoDragLock() { SetDrag(false); }
    void CapoDragUnlock() { SetDrag(true); }
    void CapoReplaceLock() { SetReplace(false); }
    void CapoReplaceUnlock() { SetReplace(true); }

private:
    BattleFormation* Formation();
    static void SetDrag(bool allowed);
    static void SetReplace(bool allowed);
};
DV_RECORD(BattleModifier, m_Formation, minAttackers, m_Attackers, m_Positions)
