/*
 * Enters the widget component types into the engine's ComponentRegistry, each under a string equal
 * to its class name without the namespace. One function does all the work and keeps its own
 * run-once flag, so several start-up paths may call it. It creates no widgets and only ties names
 * to types.
 */
#include "src/ui/widgets/WidgetsContent.h"

#include "platform/content/Content.h"
#include "src/ui/widgets/ButtonDim.h"
#include "src/ui/widgets/ButtonPressedNotify.h"
#include "src/ui/widgets/ButtonReactions.h"
#include "src/ui/widgets/FlexibleLayoutGroup.h"
#include "src/ui/widgets/GlobeTooltip.h"
#include "src/ui/widgets/LookupTables.h"
#include "src/ui/widgets/ProgressBar.h"
#include "src/ui/widgets/ScreenAdapters.h"
#include "src/ui/widgets/ScrollWatchers.h"
#include "src/ui/widgets/TimerProgressBar.h"
#include "src/ui/widgets/UIReference.h"

namespace DV::UI {

void RegisterWidgetsContent() {
    // A local static, so the flag lasts for the whole process and there is no way to register
    // again. It is set before the first registration, so a call nested inside the registrations
    // would return at once.
    static bool registered = false;
    if (registered) return;
    registered = true;
    using Engine::ComponentRegistry;
    // The key is written out rather than derived from the type, so renaming a class does not
    // change the name it is found under.
    ComponentRegistry::Register<ProgressBar>("ProgressBar");
    ComponentRegistry::Register<TimerProgressBar>("TimerProgressBar");
    ComponentRegistry::Register<GlobeTooltip>("GlobeTooltip");
    ComponentRegistry::Register<FlexibleLayoutGroup>("FlexibleLayoutGroup");
    ComponentRegistry::Register<LayoutClamp>("LayoutClamp");
    ComponentRegistry::Register<UIAdjustSafeArea>("UIAdjustSafeArea");
    ComponentRegistry::Register<UIScaleWithResolution>("UIScaleWithResolution");
    ComponentRegistry::Register<UIOverlap>("UIOverlap");
    ComponentRegistry::Register<UIReference>("UIReference");
    ComponentRegistry::Register<UIReferenceElement>("UIReferenceElement");
    ComponentRegistry::Register<DisableIfNotVisible>("DisableIfNotVisible");
    ComponentRegistry::Register<ButtonReaction>("ButtonReaction");
    ComponentRegistry::Register<ButtonReactionWithAlpha>("ButtonReactionWithAlpha");
    ComponentRegistry::Register<ButtonDim>("ButtonDim");
    // The key leaves out the ViewController qualifier, so this name must stay unique among the
    // bare names used here.
    ComponentRegistry::Register<ViewController::ButtonPressedNotify>("ButtonPressedNotify");
    ComponentRegistry::Register<ButtonDimController>("ButtonDimController");
    ComponentRegistry::Register<TypeTileImageDictionary>("TypeTileImageDictionary");
    ComponentRegistry::Register<TypeWeaponDictionary>("TypeWeaponDictionary");
    ComponentRegistry::Register<TypeRoleColorDictionary>("TypeRoleColorDictionary");
    ComponentRegistry::Register<TypeCapoBackgroundDictionary>("TypeCapoBackgroundDictionary");
    ComponentRegistry::Register<TypeCurrencyIconDictionary>("TypeCurrencyIconDictionary");
    ComponentRegistry::Register<MissionTypeSpriteDictionary>("MissionTypeSpriteDictionary");
    ComponentRegistry::Register<TutorialSampleSpriteDictionary>("TutorialSampleSpriteDictionary");
}

}  // namespace DV::UI
