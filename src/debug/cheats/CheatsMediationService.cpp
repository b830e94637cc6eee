/*
 * Registers labelled developer commands when the component wakes and turns each into a call on the
 * game's services. The tokens returned at registration are kept so that the same commands can be
 * withdrawn on destruction. Capo upgrades read the current game state and go out through the
 * client API, while the roster commands go through a store pointer shared by the whole process and
 * set from outside.
 */
#include "src/debug/cheats/CheatsMediationService.h"

#include "platform/core/Debug.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/GameStateService.h"
#include "src/debug/cheats/DeveloperCommands.h"

namespace DV::ServerMediation {

namespace {

// Not owned: nothing here deletes it. While it is null, the roster commands have no effect.
IShardRosterStore* g_Store = nullptr;
constexpr const char* kOwner = "CheatsMediationService";

}  // namespace

void CheatsMediationService::SetStore(IShardRosterStore* store) { g_Store = store; }

void CheatsMediationService::Awake() {
    SingletonAsComponent::Awake();
    using DevDebug::DeveloperCommands;
    // The index is captured by value, so each command keeps its own number after the loop ends.
    for (int i = 0; i < 3; ++i)
        m_Commands.push_back(DeveloperCommands::Add(kOwner, "SEND -> UPGRADE CAPO - " + std::to_string(i), [this, i] { SendUpgradeCapo(i); }));
    m_Commands.push_back(DeveloperCommands::Add(kOwner, "SEND -> SHARD ROSTER", [this] { SendShardRoster(); }));
    for (int i = 0; i < 6; ++i)
        m_Commands.push_back(DeveloperCommands::Add(kOwner, "SEND -> PURCHASE SHARD ROSTER [" + std::to_string(i) + "]",
                                                    [this, i] { SendPurchaseShardRoster(i); }));
}

void CheatsMediationService::OnDestroy() {
    // The registered callbacks hold this component's pointer, so they must leave the shared list
    // before the component goes away.
    for (int token : m_Commands) DevDebug::DeveloperCommands::Remove(token);
    m_Commands.clear();
    SingletonAsComponent::OnDestroy();
}

void CheatsMediationService::SendUpgradeCapo(int index) {
    const Model::GameState* state = GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
    // The order matters: each test guards the dereference that follows it. With two capos, index 2
    // ends here with a warning.
    if (!state || !state->CapoStates || index < 0 || static_cast<size_t>(index) >= state->CapoStates->size() ||
        !(*state->CapoStates)[static_cast<size_t>(index)]) {
        Engine::Debug::LogWarning("CHEATS: no capo at index " + std::to_string(index) + "; nothing sent");
        return;
    }
    const Model::CapoState& capo = *(*state->CapoStates)[static_cast<size_t>(index)];
    // The request names the level wanted, so a capo at level 4 asks for 5. The answer is ignored
    // here.
    ClientAPIService::Instance()->UpgradeCapo(capo, capo.Level + 1, [](Model::Ref<Model::UpgradeCapoResponse>) {});
}

void CheatsMediationService::SendShardRoster() {
    if (!g_Store) {
        Engine::Debug::LogWarning("CHEATS: no store service; the shard roster is not loaded");
        return;
    }
    g_Store->GetShardRoster();
}

void CheatsMediationService::SendPurchaseShardRoster(int index) {
    if (!g_Store || index < 0) return;
    const std::optional<size_t> size = g_Store->RosterSize();
    // An absent size means no roster has been loaded. With four entries, indices 4 and 5 return
    // here without a log line.
    if (!size || static_cast<size_t>(index) >= *size) return;
    g_Store->PurchaseShardFromRoster(static_cast<size_t>(index));
}

}  // namespace DV::ServerMediation
