/*
 * Trades a played raid battle for one server request. Simulate_Combat stores the callback, picks a
 * capo and sends it, and the answer arrives later in a lambda that updates the raid state before
 * it runs the callback. The callback, the chosen capo and the answered flag are members, so they
 * describe one request at a time.
 */
#include "src/battle/system/InstaWin.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/core/server/ServerComService.h"

using DV::Model::Ref;

Ref<DV::Model::RaidCapoState> InstaWin::ChooseCapo(const DV::Model::RefList<DV::Model::RaidCapoState>& capos) {
    if (!capos) return nullptr;
    std::vector<Ref<DV::Model::RaidCapoState>> ordered;
    for (const auto& capo : *capos)
        if (capo) ordered.push_back(capo);
    // Energies 90 (dead), 40 and 70 (both alive) sort to 70, 40, 90, so 70 is sent.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        if (a->Dead != b->Dead) return !a->Dead;
        return a->Energy > b->Energy;
    });
    return ordered.empty() ? nullptr : ordered.front();
}

void InstaWin::Simulate_Combat(IBattleRaid* raid, DV::Model::PlaceType place, Done done) {
    callback = std::move(done);
    // Cleared before the request, so the callback can't read the flag of an earlier one.
    answered = false;
    capoSelected = ChooseCapo(raid ? raid->RaidCapos() : DV::Model::RefList<DV::Model::RaidCapoState>());
    DV::Model::RefList<DV::Model::CombatantData> combatants;
    combatants.emplace();
    if (capoSelected) {
        auto entry = std::make_shared<DV::Model::CombatantData>();
        entry->capoId = capoSelected->CapoID;
        entry->position = std::make_shared<DV::Model::CombatPosition>();
        combatants->push_back(std::move(entry));
    } else {
        // The server rules on an empty team.
        Engine::Debug::LogWarning("[BATTLE] the raid holds no capo: the instant win is sent without one");
    }
    DV::ServerCom::ServerComService::Instance()->RaidCombat(
        place, std::move(combatants), [this, raid, life = std::weak_ptr<bool>(m_Life)](Ref<DV::Model::RaidCombatResponse> answer) {
            // The token expires with the component. After that, no member may be touched and the
            // callback is not run.
            if (life.expired()) return;
            if (answer) {
                answered = true;
                // Another result is only logged: it still counts as answered and still reaches the
                // raid state.
                if (answer->combatResult != 1)
                    Engine::Debug::LogWarning(fmt::format("[BATTLE] the instant win was answered with the result {}", answer->combatResult));
                if (raid) raid->UpdateRaidState(*answer);
            } else {
                Engine::Debug::LogError("[BATTLE] the instant win had no answer: nothing is won");
            }
            // Moved to a local first, so a request begun inside the callback can store its own.
            if (Done done = std::move(callback)) done(nullptr);
        });
}
