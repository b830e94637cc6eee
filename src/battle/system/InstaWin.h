#pragma once
// The win of a raid place without guardians: the raid's best capo (alive first, then most energy)
// is sent alone at (0, 0) in a raid combat request; a present answer goes to the raid state. The
// caller always hears back, with null.

#include <functional>

#include "src/battle/system/BattleSeams.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/CombatRecords.h"

class InstaWin : public SingletonAsComponent<InstaWin> {
public:
    using Done = std::function<void(DV::Model::Ref<DV::Model::CombatTurn>)>;
    Done callback;
    DV::Model::Ref<DV::Model::RaidCapoState> capoSelected;
    bool answered = false;  // the last request had a present answer

    void Simulate_Combat(IBattleRaid* raid, DV::Model::PlaceType place, Done done);

    // The capo sent: the first living one with the most energy, in list order among equals; null when none.
    static DV::Model::Ref<DV::Model::RaidCapoState> ChooseCapo(const DV::Model::RefList<DV::Model::RaidCapoState>& capos);

private:
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};
