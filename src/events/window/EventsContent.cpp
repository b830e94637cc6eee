/*
 * Ties the events window's component types to the names by which authored templates refer to them,
 * and declares the countdown text's field for PromiseView. The cells, rows, modules, pop-ups and
 * controller are all registered in one call.
 */
#include "src/events/window/EventsContent.h"

#include "platform/content/Content.h"
#include "src/core/foundation/PromiseView.h"
#include "src/events/window/EventPopupsViewController.h"
#include "src/events/window/EventsController.h"
#include "src/events/window/EventsSpritesProvider.h"
#include "src/events/window/PopupEventInfo.h"

// The countdown text's authored field.
DV_RECORD(PromiseView, txtTimer)

namespace DV::ViewController {

void RegisterEventsWindowContent() {
    using Engine::ComponentRegistry;
    // The string is the lookup key and here equals the class name. Renaming a class does not
    // change its key, but changing the string would cut off templates that use the old one. A new
    // component of this window needs its own line here.
    ComponentRegistry::Register<PromiseView>("PromiseView");
    ComponentRegistry::Register<EventsController>("EventsController");
    ComponentRegistry::Register<EventsUI>("EventsUI");
    ComponentRegistry::Register<EventsInfoModule>("EventsInfoModule");
    ComponentRegistry::Register<EventsRewardsModule>("EventsRewardsModule");
    ComponentRegistry::Register<EventRewardsStageRow>("EventRewardsStageRow");
    ComponentRegistry::Register<EventRewardItem>("EventRewardItem");
    ComponentRegistry::Register<EventsSpritesProvider>("EventsSpritesProvider");
    ComponentRegistry::Register<EventPopupsViewController>("EventPopupsViewController");
    ComponentRegistry::Register<EventResultsPopUp>("EventResultsPopUp");
    ComponentRegistry::Register<EventPurchasePremiumPopUp>("EventPurchasePremiumPopUp");
    ComponentRegistry::Register<PopupEventInfo>("PopupEventInfo");
    ComponentRegistry::Register<RewardDataShowcase>("RewardDataShowcase");
    ComponentRegistry::Register<RewardShowcaseItem>("RewardShowcaseItem");
}

}  // namespace DV::ViewController
