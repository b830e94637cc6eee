#pragma once
// The records of a shown or failed ad, and the names ads travel by.

#include <cstdint>
#include <string>

#include "platform/json/JsonRules.h"
#include "platform/sdk/ads/AdMediation.h"

namespace DV::Ads {

// Where an ad was offered; travels as its name.
enum class AdLocation : int32_t { Store = 0, DiceRoll = 1, Board = 2, Raid = 3, Battle = 4 };
DV_ENUM(AdLocation, Store, DiceRoll, Board, Raid, Battle)

// MAX counts the kinds; it is never a kind.
enum class AdType : int32_t { RewardedVideo = 0, MAX = 1 };
DV_ENUM(AdType, RewardedVideo, MAX)

// What an ad button rewards.
enum class TypeReward : int32_t { SC = 0, Dices = 1, StoreHc = 2, Shard = 3, Card = 4, BoardHc = 5 };
DV_ENUM(TypeReward, SC, Dices, StoreHc, Shard, Card, BoardHc)

// One impression, handed to the callers and to analytics.
struct AdInfo {
    std::string adNetwork;
    double revenue = 0;
    std::string instanceId;
    std::string instanceName;
    std::string auctionId;
    std::string placement;
    std::string adUnit;
    std::string location;  // an AdLocation name, set by the caller
    std::string type;      // an AdType name, set by the caller
    std::string eCPM;

    AdInfo() = default;
    AdInfo(const Engine::Ads::Placement& sdkPlacement, const Engine::Ads::Impression& impression);
};

struct AdError {
    static constexpr int NoVideoCode = 422;
    static constexpr const char* NoVideoDescription = "No video available, try again later!";

    std::string description;
    int code = 0;

    explicit AdError(const Engine::Ads::Error& error) : description(error.description), code(error.code) {}
    AdError(int errorCode, std::string text) : description(std::move(text)), code(errorCode) {}
    static AdError NoVideo() { return AdError(NoVideoCode, NoVideoDescription); }
};

}  // namespace DV::Ads
