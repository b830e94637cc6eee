#pragma once
// The board's world pop-ups: opens the pop-up of the tile the token lands on (also in the tutorial)
// and of a revealed tile the player taps (not in the tutorial), never in raid mode; keeps the last one
// opened, which closes when another opens, when a tap hits no tile, when a card is played and when
// one of the HUD buttons is pressed outside the tutorial.
//
// A tile's pop-up, its arguments and its anchor follow its tile information kind (OpenPanel); a
// building without a state opens nothing. A scene singleton; main thread only.

#include <vector>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "src/board/elements/BoardElementBase.h"
#include "src/board/elements/TileInfoComp.h"
#include "src/board/worldpopup/WorldPopUp.h"
#include "src/core/foundation/Notifier.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/ui/widgets/LookupKeys.h"

namespace DV::ViewController {

// The kind of tile information of a tile type, by name (MobHit, Patrol and Casino have none).
TileInfoType TileInfoTypeOf(Model::TileType type);

// Where the token is and when it lands: the token controller's.
class ITokenLandings {
public:
    virtual ~ITokenLandings() = default;
    virtual Engine::Event<>& OnLand() = 0;
    virtual int TokenPlayerTileIndex() const = 0;
};

class BoardPopUpsController : public SingletonAsComponent<BoardPopUpsController> {
public:
    // --- Authored ---
    Engine::Ref<WorldPopUp> popUpTileInfo, popUpBusiness, popUpHousing, popUpBank;

    std::vector<Engine::Ref<WorldPopUp>> popUpsInBoard;
    Engine::Ref<WorldPopUp> lastPopUpOpened;

    WorldPopUp* LastPopUpOpened() const { return lastPopUpOpened.Get(); }
    void LastPopUpOpened(WorldPopUp* popUp) { lastPopUpOpened = Engine::Ref<WorldPopUp>(popUp); }

    // Must outlive its plugging; null unplugs. Plug in before CustomStart.
    void SetTokenLandings(ITokenLandings* token) { m_Token = token; }
    // The tap source: TileInfoController's OnColliderHit reports the tapped tile's box.
    Engine::Event<TileInfoComp*>* tapSource = nullptr;

    void CustomStart();
    void Clean();
    void AddPopUpItem(WorldPopUp* item);
    void CloseLastPop();
    void CloseAll();

    // The landing and tap handlers.
    void AutoOpenPanelHandler();
    void ColliderOpenPanelHandler(TileInfoComp* tileInfo);

    // The arguments of the tile information pop-up, in their order.
    static PopUpArgs TileInfoArgs(TileInfoType type, bool icon, int tileIndex, int amount);
    void OpenPanel(BoardElementBase* element, TileInfoType type);

private:
    void OpenPopUp(WorldPopUp* popUp, Engine::Transform* anchor, const PopUpArgs& args);
    void OnClickedButtonHandler(const NotificationArgs& args);
    Engine::Routine HideBankWhenReady();

    // Its subscriptions on the bus; a copy of the controller starts without one.
    struct NotifierSlot {
        std::unique_ptr<Notifier> notifier;
        NotifierSlot() = default;
        NotifierSlot(const NotifierSlot&) {}
        NotifierSlot& operator=(const NotifierSlot&) { return *this; }
    } m_Notifier;
    ITokenLandings* m_Token = nullptr;
    Engine::EventToken m_LandToken = 0, m_TapToken = 0;
    Engine::Event<>* m_LandEvent = nullptr;
    Engine::Event<TileInfoComp*>* m_TapEvent = nullptr;
};
DV_RECORD(BoardPopUpsController, popUpTileInfo, popUpBusiness, popUpHousing, popUpBank)

}  // namespace DV::ViewController
