#pragma once
// A developer's scene component that drives a few ordinary game requests by hand: one capo level more
// for one of the first three capos, the capo shard roster, and the purchase of one of its first six
// entries. Everything goes through the game's own services, so the server applies its usual rules.
// The store is reached through IShardRosterStore; without one (or before the roster is loaded) the
// roster commands log and do nothing.

#include <cstddef>
#include <optional>
#include <vector>

#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/Answers.h"

namespace DV::ServerMediation {

class IShardRosterStore {
public:
    virtual ~IShardRosterStore() = default;
    virtual void GetShardRoster() = 0;
    // The number of entries of the loaded roster; absent before one was loaded.
    virtual std::optional<size_t> RosterSize() const = 0;
    // Buys the roster entry at `index` in the roster's current rotation.
    virtual void PurchaseShardFromRoster(size_t index) = 0;
};

class CheatsMediationService : public SingletonAsComponent<CheatsMediationService> {
public:
    Model::GameStateResponse m_GameState;  // "GAME STATE": shown to the developer only

    static void SetStore(IShardRosterStore* store);

    void SendUpgradeCapo(int index);
    void SendShardRoster();
    void SendPurchaseShardRoster(int index);

    // The commands: "SEND -> UPGRADE CAPO - 0".."2", "SEND -> SHARD ROSTER",
    // "SEND -> PURCHASE SHARD ROSTER [0]".."[5]".
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<int> m_Commands;
};

}  // namespace DV::ServerMediation
