/*
 * Holds constant tables of what a booted gameplay scene and its content catalogues must contain,
 * and does no checking itself. The singleton and pipeline tables carry function pointers made from
 * two small templates, so a row's type is fixed at compile time while the scene is searched only
 * when the row is called. Those calls therefore need the client booted and the scene loaded first,
 * whereas the catalogue and button tables are plain text that can be read at any time. Each
 * accessor builds its table on its first call and hands out the same constant vector from then on.
 */
#pragma once
// The gameplay scene's inventory, as tables the inventory test (GameplayInventoryTests.cpp) checks
// against the client booted through its own set-up. A subsystem that is built adds its rows here:
// - Singletons(): every scene singleton its Parts name (each must exist exactly once; one made on its
//   first use at most once);
// - PipelineControllers(): every controller of the load pipeline's three lists, with its live
//   instance once built (its hooks must then be the controller's own) or none while not built (it
//   must then register nothing: no stand-in takes its place);
// - Catalogues(): every catalogue holding its content, with one item of it (it must be reachable from
//   the client's root catalogue);
// - ButtonsWithoutHandler(): the few buttons of the gameplay scene allowed no press handler, and why
//   (every other button must have one).

#include <cstddef>
#include <string_view>
#include <vector>

#include "src/raid/bar/RaidBarPlayerRaidedInfo.h"
#include "src/raid/lobby/RaidPassController.h"
#include "src/raid/board/BoardControllerRaid.h"
#include "src/raid/dice/DiceControllerRaid.h"
#include "src/raid/result/RaidResultView_Controller.h"
#include "platform/core/Object.h"
#include "src/board/buildings/Bank.h"
#include "src/board/buildings/Business.h"
#include "src/board/buildings/CommonBuildings.h"
#include "src/board/buildings/Housing.h"
#include "src/board/boss/BoardBossController.h"
#include "src/board/cameras/CameraController.h"
#include "src/board/completion/BoardCompletedController.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/analytics/AnalyticsMediationService.h"
#include "src/analytics/NotificationsMediationService.h"
#include "src/battle/hud/CombatantUIManager.h"
#include "src/battle/hud/HPDeltas.h"
#include "src/board/construction/BoardCreator.h"
#include "src/board/construction/SpawnerGenericObject.h"
#include "src/board/dicepanel/DiceController.h"
#include "src/board/effects/BoardEffects.h"
#include "src/board/elements/PresenterController.h"
#include "src/board/reset/BoardReset.h"
#include "src/board/tapinfo/TileInfoController.h"
#include "src/board/tasks/TaskController.h"
#include "src/board/tiles/HollowController.h"
#include "src/board/tiles/TileController.h"
#include "src/board/token/TokenController.h"
#include "src/board/tricksters/TricksterViewController.h"
#include "src/board/turn/BoardController.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/profile/ProfileController.h"
#include "src/startup/reset/ResetManager.h"
#include "src/startup/settings/SettingsController.h"
#include "src/tutorial/FTUEMediationService.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/canvas/CanvasController.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/battle/capos/CapoCollection.h"
#include "src/battle/results/BattleResultsUI.h"
#include "src/battle/system/TriggerBattle.h"
#include "src/ads/controller/AdsController.h"
#include "src/store/shortcuts/BundleComponents_Controller.h"
#include "src/store/window/StoreController.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/dialogs/CustomMessageService.h"
#include "src/ui/flights/MasterParticleAttractor.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/menu/MenuController.h"
#include "src/raid/defense/DefenseController.h"
#include "src/raid/defense/GateController.h"
#include "src/ui/popups/BackgroundCurtain.h"
#include "src/ui/popups/WindowController.h"
#include "src/ui/queue/ContextQueueService.h"
#include "src/cards/draw/CardsSystem.h"
#include "src/cards/hand/CardsHandController.h"
#include "src/ui/rewards/ObtainRewardsController.h"
#include "src/events/service/EventService.h"
#include "src/events/window/EventsController.h"

namespace GameplayInventory {

// Turns a type into a plain function: every instantiation has the signature size_t(), so counts of
// unrelated classes fit in one column of SingletonRow. Taking the address, as in
// &CountOf<TileController>, searches nothing; the search happens at each call, so two calls can
// differ when an object was made or destroyed between them.
template <class T>
size_t CountOf() {
    // The whole list is gathered, not just the first match, because a second instance must show up
    // as 2; a lookup of one object could not tell one from two. The argument is the same true that
    // FindOne passes, so both helpers search on the same terms.
    return Engine::Object::FindObjectsOfType<T>(true).size();
}
// The counterpart of CountOf for the pipeline table: it yields an instance instead of a number.
// The common return type Engine::Component* lets one column hold lookups for different classes,
// and a caller that needs the concrete class has to cast back.
template <class T>
Engine::Component* FindOne() {
    // The found T* converts implicitly to its base here, so T must derive from Engine::Component
    // and its header must be included above; a forward declaration would not compile. With two
    // instances in the scene this still returns a single pointer, so duplicates are noticed only
    // through a CountOf row. The pointer is borrowed from the scene and must not be deleted or
    // kept past the object's life.
    return Engine::Object::FindObjectOfType<T>(true);
}

// `onDemand`: made by its first use (the scene holds at most one until then).
struct SingletonRow {
    // A view, not a copy: the rows use string literals, which live as long as the program. A name
    // taken from a temporary std::string would dangle once the row was built.
    std::string_view name;
    // A bare function pointer, so a row carries no state. A lambda without captures would also
    // fit, one with captures would not.
    size_t (*count)();
    // Decides which counts are acceptable. With false, as for TileController, 0 and 2 are both
    // wrong and only 1 is right; with true, as for ContextQueueService, 0 and 1 are right and 2 is
    // still wrong. Rows that leave the value out get the strict rule.
    bool onDemand = false;
};

// The using directive stays inside the function so that files including this header do not inherit
// it. Class names written without a qualifier are found globally or in DV::ViewController; a name
// declared as a different class in both would be ambiguous and stop the build, so such a row needs
// its full qualification.
inline const std::vector<SingletonRow>& Singletons() {
    using namespace DV::ViewController;
    // A local static in an inline function is one object for the whole program, however many
    // source files include the header, and its first construction is thread-safe. Values are
    // matched to fields by position: name, count, then the optional onDemand, so reordering the
    // struct's fields means rewriting the rows.
    static const std::vector<SingletonRow> rows = {
        // Game state and server protocol
        {"GameStateService", &CountOf<DV::ServerMediation::GameStateService>},
        {"ConfigMediationService", &CountOf<DV::ServerMediation::ConfigMediationService>},
        {"ClientAPIService", &CountOf<DV::ServerMediation::ClientAPIService>, true},
        {"ServerComService", &CountOf<DV::ServerCom::ServerComService>},
        // Screens, UI toolkit, localisation and audio
        {"TransitionController", &CountOf<TransitionController>},
        {"ContextQueueService", &CountOf<ContextQueueService>, true},
        {"WindowController", &CountOf<WindowController>},
        {"BackgroundCurtainController", &CountOf<BackgroundCurtainController>, true},
        {"ButtonProtectorController", &CountOf<ButtonProtectorController>, true},
        {"CustomMessageService", &CountOf<CustomMessageService>, true},
        {"LanguageService", &CountOf<LanguageService>},
        {"AudioManager", &CountOf<QRV::Audio::AudioManager>},
        {"MasterParticleAttractor", &CountOf<MasterParticleAttractor>},
        {"CanvasController", &CountOf<CanvasController>},
        {"CurrencyController", &CountOf<CurrencyController>},
        {"MenuController", &CountOf<MenuController>},
        {"DefenseController", &CountOf<DefenseController>},
        {"GateController", &CountOf<GateController>},
        {"ObtainRewardsController", &CountOf<ObtainRewardsController>},
        {"CapoUnlockController", &CountOf<CapoUnlockController>},
        // Start-up, sign-in, content loading and profile
        {"ResetManager", &CountOf<DV::Startup::ResetManager>},
        {"ProfileController", &CountOf<DV::Startup::ProfileController>},
        {"SettingsController", &CountOf<DV::Startup::SettingsController>},
        {"FTUEMediationService", &CountOf<DV::Tutorial::FTUEMediationService>},
        // Analytics
        {"AnalyticsMediationService", &CountOf<DV::ServerMediation::AnalyticsMediationService>},
        {"NotificationsMediationService", &CountOf<DV::ServerMediation::NotificationsMediationService>},
        // Board and turn loop
        {"BoardReset", &CountOf<DV::Pipeline::BoardReset>},
        {"BoardCreator", &CountOf<DV::Construction::BoardCreator>},
        {"SpawnerGenericObject", &CountOf<DV::Construction::SpawnerGenericObject>},
        {"TileController", &CountOf<TileController>},
        {"HollowController", &CountOf<HollowController>},
        {"TokenController", &CountOf<DV::Token::TokenController>},
        {"BoardController", &CountOf<BoardController>},
        {"DiceController", &CountOf<DiceController>},
        {"CameraController", &CountOf<DV::Cameras::CameraController>},
        {"UIParticleOnPassController", &CountOf<DV::Effects::UIParticleOnPassController>},
        {"UIParticleOnLandController", &CountOf<DV::Effects::UIParticleOnLandController>},
        {"HousingsController", &CountOf<HousingsController>},
        {"BusinessController", &CountOf<BusinessController>},
        {"BankController", &CountOf<BankController>},
        {"CommonBuildingController", &CountOf<CommonBuildingController>},
        {"PresenterController", &CountOf<PresenterController>},
        {"BoardPopUpsController", &CountOf<BoardPopUpsController>},
        {"TileInfoController", &CountOf<TileInfoController>},
        {"TricksterViewController", &CountOf<TricksterViewController>},
        {"TaskController", &CountOf<TaskController>},
        {"BoardCompletedController", &CountOf<BoardCompletedController>},
        {"CardsSystem", &CountOf<DV::Cards::CardsSystem>},
        {"BoardBossController", &CountOf<BoardBossController>, true},
        {"CapoArenaSystem", &CountOf<CapoArenaSystem>},
        {"CombatantUIManager", &CountOf<CombatantUIManager>},
        {"HPDeltas", &CountOf<HPDeltas>},
        {"EventService", &CountOf<DV::ServerMediation::EventService>},
    };
    // Returned by reference to a vector that nothing changes after construction, so callers may
    // keep the reference or pointers to rows while the tests run.
    return rows;
}

// `live`: the controller in the scene once built; null while it is not built.
struct PipelineRow {
    // A label held apart from the type: nothing ties the text to the template argument beside it,
    // so renaming a class means changing both.
    std::string_view name;
    // Null can arise at two levels: the pointer itself may be null, and a valid function returns
    // null when the scene has no such object. A reader has to test the pointer before calling it,
    // then test the result.
    Engine::Component* (*live)();
};

// Overlaps with Singletons() but does not replace it. TileController stands in both, because its
// number and its pipeline hooks are separate questions; StoreController stands only here and
// WindowController only there. A new class that is both a scene singleton and a pipeline
// controller needs a row in each table.
inline const std::vector<PipelineRow>& PipelineControllers() {
    using namespace DV::ViewController;
    // The function addresses are stored without being called, so the table may be built before the
    // scene exists. Each lookup sees the scene as it is at the time of the call.
    static const std::vector<PipelineRow> rows = {
        {"HousingsController", &FindOne<HousingsController>},
        {"CommonBuildingController", &FindOne<CommonBuildingController>},
        {"CameraController", &FindOne<DV::Cameras::CameraController>},
        {"BoardCompletedController", &FindOne<BoardCompletedController>},
        {"TaskController", &FindOne<TaskController>},
        {"TileController", &FindOne<TileController>},
        {"TokenController", &FindOne<DV::Token::TokenController>},
        {"BoardController", &FindOne<BoardController>},
        {"CanvasController", &FindOne<CanvasController>},
        {"BusinessController", &FindOne<BusinessController>},
        {"BankController", &FindOne<BankController>},
        {"CurrencyController", &FindOne<CurrencyController>},
        {"DiceController", &FindOne<DiceController>},
        {"UIParticleOnPassController", &FindOne<DV::Effects::UIParticleOnPassController>},
        {"UIParticleOnLandController", &FindOne<DV::Effects::UIParticleOnLandController>},
        {"MenuController", &FindOne<MenuController>},
        {"HollowController", &FindOne<HollowController>},
        {"PresenterController", &FindOne<PresenterController>},
        {"BoardCreator", &FindOne<DV::Construction::BoardCreator>},
        {"CapoUnlockController", &FindOne<CapoUnlockController>},
        {"ProfileController", &FindOne<DV::Startup::ProfileController>},
        {"BoardPopUpsController", &FindOne<BoardPopUpsController>},
        {"TileInfoController", &FindOne<TileInfoController>},
        {"CapoCollectionController", &FindOne<DV::Capos::CapoCollectionController>},
        {"CardsWorldController", &FindOne<DV::Cards::CardsWorldController>},
        {"EventsController", &FindOne<DV::ViewController::EventsController>},
        {"CardsHandController", &FindOne<DV::Cards::CardsHandController>},
        {"StoreController", &FindOne<DV::Store::StoreController>},
        {"AdsController", &FindOne<DV::Ads::AdsController>},
        {"BattleResultsUI", &FindOne<BattleResultsUI>},
        {"TriggerBattle", &FindOne<TriggerBattle>},
        {"BundleComponents_Controller", &FindOne<DV::Store::BundleComponents_Controller>},
        {"GateController", &FindOne<GateController>},
        {"BoardControllerRaid", &FindOne<DV::ViewController::BoardControllerRaid>},
        {"DiceControllerRaid", &FindOne<DV::ViewController::DiceControllerRaid>},
        {"RaidBarPlayerRaidedInfo", &FindOne<DV::ViewController::RaidBarPlayerRaidedInfo>},
        {"RaidResultView_Controller", &FindOne<DV::ViewController::RaidResultView_Controller>},
        {"RaidPassController", &FindOne<DV::ViewController::RaidPassController>},
        {"EventsController", nullptr},
    };
    return rows;
}

// `section` and `item`: one entry of the catalogue's. `pendingOn`: the work that makes the catalogue
// reachable, not merged yet; such a row is reported, and fails once the catalogue has become reachable
// (then its mark goes).
struct CatalogueRow {
    // Not unique within the table: "cards" has one row for its templates and one for its data.
    // Code that indexes the rows by catalogue alone would lose some of them.
    std::string_view catalogue;
    // Names the part of the catalogue that holds the item. The rows use layers, data, templates,
    // scenes, animSyncData and tweenSettings, and the spelling must match the content exactly.
    std::string_view section;
    // Written out in full because it cannot be derived from the catalogue's name:
    // "battle/formation" holds "battle/BattleFormation", and "engine" holds plain "TileInfo" with
    // no prefix.
    std::string_view item;
    // A pointer, so that null can mean no mark at all. Left out of a row it is null, and the
    // catalogue must then be reachable now.
    const char* pendingOn = nullptr;
};

// One row stands for a section through a single sample item, so removing or renaming that item in
// the content breaks the row even when the rest of the section is intact. Choose an item that is
// likely to stay.
inline const std::vector<CatalogueRow>& Catalogues() {
    // No row here sets the fourth value, so none of these catalogues is excused from being
    // reachable. "capos" has two rows in the same section, for the View and the Battle template of
    // capo_01, so only catalogue, section and item together identify a row.
    static const std::vector<CatalogueRow> rows = {
        {"engine", "layers", "TileInfo"},
        {"rules", "data", "rules/ResourceContainer"},
        {"ui/localization", "data", "ui/localization/LanguageService"},
        {"ui/contexts", "templates", "ui/contexts/Transitions"},
        {"ui/dialogs", "templates", "ui/dialogs/MessageDialogs"},
        {"ui/blocker", "templates", "ui/blocker/ButtonProtector"},
        {"ui/audio", "templates", "ui/audio/AudioManager"},
        {"ui/hud", "templates", "ui/hud/CurrencyHUD"},
        {"ui/menu", "templates", "ui/menu/MenuBar"},
        {"ui/rewards", "templates", "ui/rewards/RewardReveal"},
        {"ui/capounlock", "templates", "ui/capounlock/CapoUnlock"},
        {"ui/popups", "templates", "ui/popups/BackgroundCurtain"},
        {"ui/dicepanel", "templates", "ui/dicepanel/DicePanel"},
        {"ui/tasks", "templates", "ui/tasks/TaskHUD"},
        {"ui/worldpopups", "templates", "ui/worldpopups/WorldPopUps"},
        {"ui/completion", "templates", "ui/completion/BoardEnd"},
        {"ui/tricksters", "templates", "ui/tricksters/TricksterView"},
        {"cards", "templates", "cards/CardsSystem"},
        {"store", "templates", "store/Store"},
        {"cards", "data", "cards/CardData"},
        {"art", "templates", "art/Token"},
        {"boards", "data", "boards/TileLook"},
        {"capos", "templates", "capos/capo_01/View"},
        {"boardscene", "templates", "boardscene/OnPassLabelSC"},
        {"startup", "scenes", "Gameplay"},
        {"startup/profile", "templates", "startup/profile/Profile"},
        {"startup/settings", "templates", "startup/settings/Settings"},
        {"tutorial", "data", "tutorial/Steps"},
        // The widget templates (press reactions, timer bars, layout groups) and the UI animation's
        // AnimSync and UITween settings.
        {"ui/widgets", "templates", "ui/widgets/Buttons"},
        {"ui/animation", "animSyncData", "ui/animation/badge"},
        {"ui/animation", "tweenSettings", "ui/animation/tweens"},
        {"ui/canvas", "templates", "ui/canvas/Canvases"},
        {"battle", "templates", "battle/CapoArena"},
        {"battle/formation", "templates", "battle/BattleFormation"},
        {"raid/defense", "templates", "raid/GuardiansManagement"},
        {"battle", "scenes", "CombatEnv_Bsn_Table"},
        {"capos", "templates", "capos/capo_01/Battle"},
    };
    return rows;
}

// Buttons whose press is handled elsewhere than by a listener of their own, by path from the scene
// root (a prefix matches a whole subtree).
struct ButtonExemption {
    // Because a prefix covers a subtree, a short path exempts every button below it, including
    // ones added later. Keep it as long as the case allows; an empty path is a prefix of every
    // path.
    std::string_view path;
    // Meant for the reader: it should say where the press is handled instead, since the path alone
    // does not show it.
    std::string_view why;
};

// Works in the opposite direction to the other tables: a row here relaxes a requirement, while a
// row in the others adds one.
inline const std::vector<ButtonExemption>& ButtonsWithoutHandler() {
    // Empty, so no button is exempt at present and a loop over the rows does nothing. Callers must
    // not assume a first row.
    static const std::vector<ButtonExemption> rows = {};
    return rows;
}

}  // namespace GameplayInventory
