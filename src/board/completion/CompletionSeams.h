#pragma once
// What the board end asks of the store, which lives elsewhere: new bundles and daily offers once the
// next board is loaded. Plugged by the client; unplugged, nothing is told.

namespace DV::ViewController {

class INextBoardListener {
public:
    virtual ~INextBoardListener() = default;
    virtual void OnNextBoardLoaded() = 0;
};

// Must outlive their plugging; null unplugs.
void SetBundleService(INextBoardListener* bundles);
void SetDailyOfferService(INextBoardListener* dailyOffers);
INextBoardListener* BundleService();
INextBoardListener* DailyOfferService();

}  // namespace DV::ViewController
