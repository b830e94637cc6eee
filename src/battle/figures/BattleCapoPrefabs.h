#pragma once
// Where the arena finds a capo's fetched battle figure. The capo asset fetcher will answer this; until
// it does, the battle capos that the content containers already hold answer it.

#include <string_view>

#include "platform/core/GameObject.h"

class IBattleCapoPrefabs {
public:
    virtual ~IBattleCapoPrefabs() = default;
    // The battle template of the first fetched battle asset of the capo; null while none is fetched.
    virtual Engine::GameObject* GetFetchedCapoPrefab(std::string_view capoId) = 0;
};

// The battle capos held by the content containers; a capo they do not hold yet is taken from the
// content catalogue's battle entry of that capo ("capos/battle/<id>").
class ContainerBattleCapoPrefabs : public IBattleCapoPrefabs {
public:
    Engine::GameObject* GetFetchedCapoPrefab(std::string_view capoId) override;
};
