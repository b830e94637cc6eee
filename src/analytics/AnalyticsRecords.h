#pragma once
// The analytics' own records: the battle being tracked, the raid being tracked (kept on the device as
// JSON), and what the purchase, ad and tutorial reports are made from.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/analytics/Backends.h"
#include "src/core/model/Enums.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/RaidRecords.h"

namespace DV::Model {

// The battle record, in memory only.
struct CacheCombatData {
    std::string m_UID;
    std::string m_Type;
    std::vector<CapoState> m_Capos;
    double m_StartTime = 0.0;
    bool m_Victory = false;
    double m_AlliesCount = 0.0;
    double m_EnemiesCount = 0.0;
    double m_DurationInSec = 0.0;
    bool m_boosted = false;
};

// The raid record; its fields are also its JSON keys.
struct CacheRaidData {
    static constexpr const char* PREF_TAG = "cacheRaidData";

    std::string m_UID;
    std::string m_Type;
    std::vector<RaidCapoState> m_Capos;
    int32_t battles = 0;

    CacheRaidData() = default;
    CacheRaidData(std::string uid, const std::vector<RaidCapoState>& capos, RaidType type);

    std::string ToJson() const;
    // Null when the text is no raid record.
    static std::optional<CacheRaidData> FromJson(const std::string& text);
};

}  // namespace DV::Model

namespace DV::Analytics {

// One impression of an advert, as the ad mediation reports it.
struct AdInfo {
    std::string instanceId;
    std::string instanceName;
    std::string type;
    std::string adNetwork;
    std::string location;
    std::string placement;
    std::string auctionId;
    std::string adUnit;
    double revenue = 0.0;
    double eCPM = 0.0;
};

// A phone-store purchase's outcome. The receipt only tells whether there is one: it is never reported.
struct IAPResult {
    Engine::Analytics::PurchasedProduct product;
    std::string receipt;
    bool success = false;
    bool serverCommErr = false;
};

// One tutorial step as the tutorial service reports it.
struct TutorialAnalytics {
    std::string tutorialName;
    std::string stepId;
    int32_t stepNumber = 0;
    int32_t version = 0;
    bool optional = false;
};

}  // namespace DV::Analytics
