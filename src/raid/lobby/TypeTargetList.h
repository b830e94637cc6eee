#pragma once
// The lobby's tabs, and the raid type each reports to analytics.

#include <cstdint>

#include "platform/json/JsonRules.h"
#include "src/core/model/Enums.h"

namespace DV::ViewController {

enum class TypeTargetList : int32_t { Vendetta = 0, Random = 1, Friends = 2 };
DV_ENUM(TypeTargetList, Vendetta, Random, Friends)

inline Model::RaidType RaidTypeOf(TypeTargetList tab) {
    switch (tab) {
        case TypeTargetList::Vendetta: return Model::RaidType::Vendetta;
        case TypeTargetList::Friends: return Model::RaidType::Social;
        case TypeTargetList::Random: break;
    }
    return Model::RaidType::Matchmaking;
}

}  // namespace DV::ViewController
