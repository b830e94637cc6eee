#pragma once
// What the capo detail pop-up uses of pieces built elsewhere, as narrow interfaces plugged through
// CapoDetailNeighbours(): the day's shard offers (the store), the raid team (raids) and the
// virtual-purchase report (analytics). Absent: every purchase time counts as outside the safe
// zone (nothing is bought), there is no raid team (raid openings show the player's own capo), and
// no report is sent.

#include <functional>
#include <string>
#include <vector>

#include "src/core/model/Answers.h"
#include "src/core/model/RaidRecords.h"
#include "src/core/model/ServiceStateRecords.h"

namespace DV::Capos {

class IDailyOfferSource {
public:
    virtual ~IDailyOfferSource() = default;
    // More than the safety margin is left before the offers renew.
    virtual bool IsPurchaseSafeZone() const = 0;
    // The offer's cost in its currency (by the capo's rarity); -1 for an ad-priced offer.
    virtual int32_t GetDailyOfferCost(int32_t order) const = 0;
    // Buys the offer through the server; `done` gets the answer (not called on a failure).
    virtual void PurchaseDailyOffer(int32_t order, std::function<void(Model::Ref<Model::PurchaseDailyOfferResponse>)> done) = 0;
};

class IRaidTeam {
public:
    virtual ~IRaidTeam() = default;
    virtual std::vector<Model::RaidCapoState> CapoStates() const = 0;
};

class ICapoDetailAnalytics {
public:
    virtual ~ICapoDetailAnalytics() = default;
    virtual void CreateAndSend_VPGameCurrency(const std::string& actionId, const std::string& costCurrency, int32_t costAmount,
                                              const std::string& creditId, int32_t creditAmount) = 0;
};

struct CapoDetailNeighbourSet {
    IDailyOfferSource* dailyOffers = nullptr;
    IRaidTeam* raid = nullptr;
    ICapoDetailAnalytics* analytics = nullptr;
};

CapoDetailNeighbourSet& CapoDetailNeighbours();

}  // namespace DV::Capos
