/*
 * Connects the start-up chain's abstract neighbours to the screens' singletons. Three stateless
 * adapters live as file-level objects, and PlugScreenServices stores their addresses in the shared
 * StartupNeighbours record. From then on a call through that record reaches an adapter, which
 * fetches the singleton and forwards the call. UnplugScreenServices takes the pointers out again.
 */
#include "src/startup/wiring/StartupWiring.h"

#include "src/startup/coordinators/StartupSeams.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::Startup {

namespace {

// Mapped by name, so the two enums need not share numeric values; a value outside the four cases
// ends as undefined.
GameContext ToGameContext(StartupContext context) {
    switch (context) {
        case StartupContext::undefined: return GameContext::undefined;
        case StartupContext::intro: return GameContext::intro;
        case StartupContext::board: return GameContext::board;
        case StartupContext::raid: return GameContext::raid;
    }
    return GameContext::undefined;
}

class Transitions final : public ITransitions {
public:
    void CleanActivities() override { TransitionController::Instance()->CleanActivities(); }
    void SubscribeActivity(std::string_view key, float weight) override {
        // The cast drops the fraction of the weight: 2.9 is passed on as 2, and 0.5 as 0.
        TransitionController::Instance()->SubscribeActivity(std::string(key), static_cast<int>(weight));
    }
    void CompleteActivity(std::string_view key) override { TransitionController::Instance()->CompleteActivity(key); }
    void RaiseLoadingCurtain(StartupContext context) override {
        TransitionController::Instance()->GameContextTransition(ToGameContext(context), TransitionStyle::Loading, {},
                                                                [] { return false; }, PhaseTransition::defaultPhase);
    }
    void OverrideGameContext(StartupContext context) override {
        TransitionController::Instance()->OverrideGameContext(ToGameContext(context));
    }
};

class Audio final : public IStartupAudio {
public:
    void PlayLoadingMusic() override {
        QRV::Audio::AudioManager::Instance()->PlayMusic(QRV::Audio::MusicID::Loop_Loading, false, false, false, 0, 1.0f);
    }
    void PlayButtonClick() override {
        QRV::Audio::AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::UI_BUTTON_CLICK_IN, 1.0f);
    }
};

class Language final : public ILanguageSetup {
public:
    void InitializeWithConfig(const Model::RefList<Model::TranslationConfig>& translations) override {
        LanguageService::Instance()->InitializeWithConfig(translations);
    }
};

// Static storage keeps these addresses valid after PlugScreenServices returns.
Transitions g_Transitions;
Audio g_Audio;
Language g_Language;

}  // namespace

void PlugScreenServices() {
    Neighbours& n = StartupNeighbours();
    n.transitions = &g_Transitions;
    n.audio = &g_Audio;
    n.language = &g_Language;
    // This is the service itself, fetched once here, whereas the adapters ask for their singleton
    // at each call.
    n.localisation = LanguageService::Instance();
}

void UnplugScreenServices() {
    Neighbours& n = StartupNeighbours();
    // An adapter is taken out only while it is still the one plugged in, so a replacement set by
    // other code stays.
    if (n.transitions == &g_Transitions) n.transitions = nullptr;
    if (n.audio == &g_Audio) n.audio = nullptr;
    if (n.language == &g_Language) n.language = nullptr;
    n.localisation = nullptr;
}

}  // namespace DV::Startup
