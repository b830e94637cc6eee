/*
 * Hands the engine's registry the localisation types under the names that content refers to them
 * by, after the engine's own component types.
 */
#include "src/ui/localization/LocalizationComponents.h"

#include "platform/content/Content.h"
#include "src/ui/localization/LanguageComp.h"
#include "src/ui/localization/LanguageDynamicService.h"
#include "src/ui/localization/LanguageRefreshComp.h"
#include "src/ui/localization/LanguageService.h"

void RegisterLocalizationComponents() {
    // A function-local static keeps its value between calls, so a second call returns before it
    // registers anything twice.
    static bool done = false;
    if (done) return;
    done = true;
    Engine::ComponentRegistry::RegisterEngineComponents();
    Engine::ComponentRegistry::Register<LanguageService>("LanguageService");
    Engine::ComponentRegistry::Register<LanguageComp>("LanguageComp");
    Engine::ComponentRegistry::Register<LanguageRefreshTask>("LanguageRefreshTask");
    Engine::ComponentRegistry::Register<DV::Utils::LanguageDynamicService>("LanguageDynamicService");
}
