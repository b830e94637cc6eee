/*
 * Finds newly owned capos by comparing the live list with lastCapos, queues their configurations
 * in unlockedCapos, and presents the queue in one routine. CustomStart must run first, since it
 * loads the configurations and takes the starting list as known. For each capo, Present fills and
 * opens the window, waits for Continue to set checkContinue, then closes it. lastCapos is brought
 * up to date only when the whole queue has been shown.
 */
#include "src/ui/capounlock/CapoUnlockController.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/capounlock/CapoUnlockSeams.h"
#include "src/ui/capounlock/CapoVoicesProvider.h"
#include "src/ui/menu/MenuController.h"

namespace DV::ViewController {

namespace {
std::string Id(const DV::Model::Text& text) { return text.value_or(""); }
}  // namespace

// Returns copies, so a kept list does not change with the game state. Null entries are left out,
// and a missing service, state or list gives an empty result.
std::vector<DV::Model::CapoState> CapoUnlockController::LiveCapos() const {
    std::vector<DV::Model::CapoState> capos;
    auto* service = DV::ServerMediation::GameStateService::Instance();
    if (auto* state = service ? service->GameState() : nullptr)
        if (state->CapoStates)
            for (const auto& capo : *state->CapoStates)
                if (capo) capos.push_back(*capo);
    return capos;
}

// The pointer leads into capoConfigs and holds only until CustomStart refills it; null means no
// match.
const DV::Model::CapoConfig* CapoUnlockController::ConfigOf(const std::string& capoId) const {
    for (const auto& config : capoConfigs)
        if (config.CapoId == capoId) return &config;
    return nullptr;
}

void CapoUnlockController::Awake() {
    SingletonAsComponent::Awake();
    // The game reaches the presentation through the singleton: an authored one is the one it means.
    if (!IsAlive()) _Instance(this);
}

void CapoUnlockController::CustomStart() {
    capoConfigs.clear();
    const auto& configs = DV::ServerMediation::ConfigMediationService::Instance()->CapoConfig();
    if (configs)
        for (const auto& config : *configs)
            if (config) capoConfigs.push_back(*config);
    // Capos owned at this point count as known; with an empty list the first check would treat
    // every one as new.
    lastCapos = LiveCapos();
}

void CapoUnlockController::CheckForNewCapos(Window* back) {
    Engine::Debug::Log("[Chest] CheckForNewCapos");
    // The flag skips exactly one check and is used up by it.
    if (nextCheckManually) {
        nextCheckManually = false;
        return;
    }
    done = false;
    currentCapos = LiveCapos();
    // Only the counts are compared here: 3 known and 4 live goes on to the search by id, while 4
    // and 4 ends the check.
    if (lastCapos.size() == currentCapos.size()) {
        newCapo = false;
        return;
    }
    backWindow = back;
    newCapo = true;
    for (const auto& capo : currentCapos) {
        const bool known = std::any_of(lastCapos.begin(), lastCapos.end(),
                                       [&](const auto& last) { return last.CapoID == capo.CapoID; });
        if (known) continue;
        const auto* config = ConfigOf(Id(capo.CapoID));
        if (!config) {
            // Nothing to present; taken as known when the presentation ends.
            Engine::Debug::LogError("[Chest] no configuration for the new capo " + Id(capo.CapoID));
            continue;
        }
        unlockedCapos.push_back(*config);
        // The event goes out when the capo is queued, before its window opens.
        if (auto* analytics = CapoUnlockNeighbours().analytics)
            analytics->Event_CapoUnlocked(Id(capo.CapoID),
                                          DV::Model::EnumName(static_cast<DV::Model::CapoRaritiesIds>(config->Rarity)),
                                          DV::Model::EnumName(CacheSource));
    }
    // One presentation at a time: a running one presents what was appended.
    if (!presentation.IsRunning()) presentation = StartRoutine(Present());
}

// Forgets one known capo so that the check finds it again: with 4 known and 4 live, erasing it
// leaves 3 against 4, and the search by id picks out that one. No back window is passed.
void CapoUnlockController::ShowSpecificCapoUnlock(const std::string& capoId) {
    auto it = std::find_if(lastCapos.begin(), lastCapos.end(), [&](const auto& c) { return c.CapoID == capoId; });
    if (it != lastCapos.end()) lastCapos.erase(it);
    CheckForNewCapos(nullptr);
}

// Rarities 1 to 3 have authored colours; any other value, 0 included, logs an error and gives
// opaque black.
Engine::Color CapoUnlockController::GetRarityColor(int rarity) const {
    switch (rarity) {
    case 1: return colorUncommon;
    case 2: return colorRare;
    case 3: return coloraEpic;
    default:
        Engine::Debug::LogError("Rarity Unknown to set particle color ");
        return Engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
    }
}

ICapoUnlockView* CapoUnlockController::View() const {
    if (CapoUnlockUI* authored = capoUnlockUI.Get()) return authored;
    return unlockView;
}

Engine::Routine CapoUnlockController::Present() {
    Engine::Debug::Log("[Chest] _Open");
    co_await Engine::Wait::Until([this] { return !needPause; });
    co_await Engine::Wait::Frame();
    co_await Engine::Wait::Until([] {
        auto* rewards = CapoUnlockNeighbours().rewards;
        return !rewards || !rewards->DisplayingRewardShard();
    });
    MenuController::Instance()->SetInteraction_AllMenuBtns(false);
    // The size is read again on each pass, so capos queued during the waits below are presented
    // too.
    for (size_t i = 0; i < unlockedCapos.size(); ++i) {
        // A copy is needed: a check made during a wait can append to unlockedCapos and move its
        // storage, which would leave a reference dangling.
        const DV::Model::CapoConfig capo = unlockedCapos[i];
        if (ICapoUnlockView* view = View()) {
            // The view is asked for anew on each test, since an authored window may be destroyed
            // during the wait; without one the wait ends.
            co_await Engine::Wait::Until([this] { return !View() || View()->IsClosed(); });
            if ((view = View())) {
                view->InjectData(capo);
                view->OpenCapoUnlock(backWindow.Get());
            }
        }
        // The wait follows InjectData because that is where the pictures are requested. After 5
        // seconds of frame time the reveal goes ahead even if the fetch still runs.
        double waited = 0.0;
        while (waited < FetchWaitSeconds) {
            auto* fetch = CapoUnlockNeighbours().fetch;
            if (!fetch || fetch->ready()) break;
            co_await Engine::Wait::Frame();
            waited += Engine::Time::DeltaTime();
        }
        co_await Engine::Wait::Seconds(RevealDelaySeconds);
        QRV::Audio::AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::NEW_CAPO);
        // Cleared just before the wait, so a press for the previous capo or during the reveal
        // delay does not skip this one.
        checkContinue = false;
        CapoVoicesProvider::PlayCapoVoice(Id(capo.CapoId));
        // Rarity 3 plays the epic particles, 2 the rare ones, and every other value the common
        // ones.
        auto* particles = capo.Rarity == 3 ? epicParticles.Get() : capo.Rarity == 2 ? rareParticles.Get() : commonParticles.Get();
        if (particles) particles->Play();
        co_await Engine::Wait::Until([this] { return checkContinue; });
        for (auto* p : {rareParticles.Get(), commonParticles.Get(), epicParticles.Get()})
            if (p) p->Stop();
        if (ICapoUnlockView* view = View()) {
            view->Close();
            // The next capo, or the unlocking of the menu, has to wait until the closing animation
            // has ended.
            co_await Engine::Wait::Until([this] { return !View() || View()->IsClosed(); });
        }
    }
    MenuController::Instance()->SetInteraction_AllMenuBtns(true);
    done = true;
    lastCapos = LiveCapos();
    // No wait lies between the loop's last size check and this line, so nothing queued is cleared
    // unseen.
    unlockedCapos.clear();
    newCapo = false;
}

}  // namespace DV::ViewController
