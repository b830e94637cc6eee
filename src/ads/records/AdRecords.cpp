/*
 * Flattens the SDK's placement and impression into one ad record; a missing revenue becomes 0, and
 * location and type stay empty for the caller.
 */
#include "src/ads/records/AdRecords.h"

namespace DV::Ads {

AdInfo::AdInfo(const Engine::Ads::Placement& sdkPlacement, const Engine::Ads::Impression& impression)
    : adNetwork(impression.adNetwork),
      revenue(impression.revenue.value_or(0)),
      instanceId(impression.instanceId),
      instanceName(impression.instanceName),
      auctionId(impression.auctionId),
      placement(sdkPlacement.name),
      adUnit(impression.adUnit),
      eCPM(impression.encryptedCPM) {}

}  // namespace DV::Ads
