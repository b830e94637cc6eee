#pragma once
// What the reward reveal uses of pieces built elsewhere, as narrow interfaces: the reveal pop-up as
// the controller drives it, the purchase-in-progress pop-up, the card data and the large card view
// (cards), the capo portrait widget of the shard cells and the capo icon provider (capos). The real
// ones plug in through RewardRevealNeighbours() or, for the widgets, by implementing the component
// interface in the authored templates. Absent: no card is known (its reward gets no cell), a shard
// cell shows no portrait.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Texture.h"
#include "src/core/model/SharedRecords.h"

namespace DV::ViewController {

// The reveal pop-up: shows one reward list; reports back once when it has closed. Reclaim is the
// controller's OnReclaim followed by Close.
class IRewardRevealView {
public:
    virtual ~IRewardRevealView() = default;
    virtual void Show(const std::string& visualId, const std::vector<DV::Model::RewardData>& rewards,
                      std::function<void()> closed) = 0;
    virtual void Close() = 0;
};

class IPurchaseInProgress {
public:
    virtual ~IPurchaseInProgress() = default;
    virtual void HidePopup() = 0;  // PurchaseInProgressController.HidePopup
};

// A card's visuals (CardData's card info).
struct CardInfo {
    std::string id;
    std::shared_ptr<Engine::Sprite> spriteCard, spriteIconCorner, spriteIconCenterCard;
    int AmountCard = 0;
};

class ICardData {
public:
    virtual ~ICardData() = default;
    // CardData.GetCardInfo: null when the id is not in the card data.
    virtual const CardInfo* GetCardInfo(const std::string& cardId) = 0;
};

// The large card view (Card_Component).
class ICardComponent : public Engine::Component {
public:
    virtual void FillData(const CardInfo& card) = 0;
};

// A capo's icon data (CapoIconProvider.GetCapoVisuals).
struct CapoVisuals {
    std::shared_ptr<Engine::Sprite> portrait;  // the loading picture until the real one arrives
    std::shared_ptr<Engine::Sprite> spriteBackground;
};

class ICapoIconProvider {
public:
    virtual ~ICapoIconProvider() = default;
    // The visuals now; `loaded` is called with the portrait when it arrives.
    virtual CapoVisuals GetCapoVisuals(const std::string& capoId,
                                       std::function<void(std::shared_ptr<Engine::Sprite>)> loaded) = 0;
};

// The capo portrait widget (CapoIconComponent) as a shard cell of the reveal.
class ICapoIconCell : public Engine::Component {
public:
    virtual void FillData(const std::string& capoId, int amount) = 0;
    virtual void PlayParticle(bool legendary) = 0;
    virtual void StopParticles() = 0;
};

struct RewardRevealNeighbourSet {
    IRewardRevealView* view = nullptr;  // used when the controller has no authored reveal
    IPurchaseInProgress* purchase = nullptr;
    ICardData* cards = nullptr;
    ICapoIconProvider* capoIcons = nullptr;
};

RewardRevealNeighbourSet& RewardRevealNeighbours();

}  // namespace DV::ViewController
