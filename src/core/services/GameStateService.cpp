/*
 * Keeps the one game-state container and makes small local changes to its state between server
 * answers. The dice, energy and bank steps write their new values first and raise the container's
 * matching event last, so a handler reads finished values. The container is built on a pointer to
 * the service's neighbour table, so a neighbour plugged in later still reaches it.
 * SwitchToSocialMode leaves the state alone and sends a changed copy of the profile through the
 * plugged-in updater.
 */
#include "src/core/services/GameStateService.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "platform/core/Clock.h"
#include "platform/core/Debug.h"
#include "src/core/model/DateText.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/services/ConfigMediationService.h"

namespace DV::ServerMediation {

namespace {

// Margins added to the local timers' next times, so the client never runs ahead of the server.
constexpr std::chrono::seconds EnergyMargin{5};
constexpr std::chrono::seconds SegmentMargin{2};

// Turns a delay into the text of an absolute UTC time. A recovery time of 10 minutes with the
// energy margin gives a time 605 seconds from now.
std::string RoundTripIn(std::chrono::seconds fromNow) { return Model::FormatRoundTrip(Engine::Clock::UtcNow() + fromNow); }

}  // namespace

GameStateService::GameStateService() = default;
GameStateService::~GameStateService() = default;

void GameStateService::Awake() {
    SingletonAsComponent::Awake();
    // The configuration service may not exist yet at this point. InitializeService registers the
    // source again, which covers that order of start-up.
    if (ConfigMediationService::IsAlive()) ConfigMediationService::Instance()->SetFTUEStateSource(this);
}

void GameStateService::OnDestroy() {
    SingletonAsComponent::OnDestroy();
    // Takes back the pointer given in Awake and InitializeService, so the configuration service
    // cannot ask a destroyed object for InFTUE.
    if (ConfigMediationService::IsAlive()) ConfigMediationService::Instance()->SetFTUEStateSource(nullptr);
}

void GameStateService::InitializeService(ServiceReadyCallback _serviceReadyCallback) {
    // This assignment destroys the container retired by the call before, so at most two exist at
    // once. It must come before the new container is made, or the current one would be destroyed
    // instead of retired.
    m_RetiredContainer = std::move(container);
    container = std::make_unique<GameStateContainer>(&m_Neighbours);
    ConfigMediationService::Instance()->SetFTUEStateSource(this);
    // Set before the callback runs, so code started from it already finds IsReady true and the new
    // container in place.
    m_IsReady = true;
    if (_serviceReadyCallback) _serviceReadyCallback();
}

bool GameStateService::InFTUE() const { return container && container->gameState.InFTUE; }

void GameStateService::SetDirty() {
    if (container) container->OnGameStateChanged();
}

void GameStateService::DEBUG_ForceOnGameStateChangeEvent() {
    if (container) container->OnGameStateChanged();
}

void GameStateService::DisposeRaidResults() {
    // Raises no event; a caller that wants listeners to refresh calls SetDirty afterwards.
    if (container) container->gameState.RaidResults.reset();
}

void GameStateService::AddDices(int32_t amount, bool clamped) {
    if (!container) {
        Engine::Debug::LogError("GameStateService.AddDices: the service is not initialised");
        return;
    }
    Model::GameState& state = container->gameState;
    // Summed in 64 bits, so a large stock plus a large amount cannot overflow before the limits
    // below apply.
    int64_t dice = static_cast<int64_t>(state.DiceAmount) + amount;
    if (clamped) {
        const auto game = ConfigMediationService::Instance()->GetGameConfig();
        if (!game) {
            Engine::Debug::LogError("GameStateService.AddDices: no game configuration");
            return;
        }
        // The inner max keeps the upper limit at 0 or more, because std::clamp needs its low bound
        // not to exceed its high one. With a limit of 50, 48 dice plus 5 become 50 when clamped
        // and 53 when not.
        dice = std::clamp<int64_t>(dice, 0, std::max(0, game->MaxRefillableDiceStack));
    }
    state.DiceAmount =
        static_cast<int32_t>(std::clamp<int64_t>(dice, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    container->OnGameStateChanged();
}

void GameStateService::RefillEnergy(std::string_view capoId, int32_t amount) {
    if (!container) return;
    const auto capo = container->gameState.GetCapoState(capoId);
    if (!capo) return;
    const auto game = ConfigMediationService::Instance()->GetGameConfig();
    if (!game || !game->CapoEnergyCaps || game->CapoEnergyCaps->empty()) {
        Engine::Debug::LogError("GameStateService.RefillEnergy: no energy caps in the game configuration");
        return;
    }
    // Level 1 reads the first entry; a level beyond the table reads the last one.
    const auto& caps = *game->CapoEnergyCaps;
    // With three caps, level 1 reads entry 0, level 5 reads entry 2 and level 0 reads entry 0. The
    // test for an empty table above keeps the last index from being negative.
    const size_t entry = static_cast<size_t>(std::clamp<int64_t>(static_cast<int64_t>(capo->Level) - 1, 0, static_cast<int64_t>(caps.size()) - 1));
    const int32_t cap = caps[entry];
    const int64_t refilled = static_cast<int64_t>(capo->Energy) + amount;
    capo->Energy = static_cast<int32_t>(std::min<int64_t>(refilled, cap));
    // Compares the sum before it was cut to the cap. With a cap of 10, energy 8 plus 1 gives 9 and
    // a new time, while 8 plus 5 gives 10 and an empty time, since no further point is due.
    if (refilled < cap) {
        capo->NextEnergyAtStr = RoundTripIn(std::chrono::seconds(static_cast<int64_t>(game->CapoEnergyRecoveryTimeMins) * 60) + EnergyMargin);
    } else {
        capo->NextEnergyAtStr = std::string();
    }
    container->OnEnergyChanged();
}

void GameStateService::FillSegmentToBank(Model::BankState* state, const Model::BankConfig* config) {
    if (!state) {
        Engine::Debug::LogError("GameStateService.FillSegmentToBank: no bank state");
        return;
    }
    // Counted before the test below, so the new segment is part of it. With 5 segments, 1 broken
    // and 3 full before the call, 5 - 4 - 1 = 0 leaves nothing to fill and clears the time; with 2
    // full before, one is left and a new time is set.
    state->SegmentsFull += 1;
    const int32_t segments = FormulaService::GetBankSegmentsAtLevel(config, state->Level);
    if (static_cast<int64_t>(segments) - state->SegmentsFull - state->SegmentsBroken <= 0) {
        state->FillSegmentAtStr = std::string();
    } else {
        const int32_t minutes = FormulaService::GetIncomeTimerAtLevel(config, state->Level);
        state->FillSegmentAtStr = RoundTripIn(std::chrono::seconds(static_cast<int64_t>(minutes) * 60) + SegmentMargin);
    }
    if (container) container->OnBankStateChanged();
}

void GameStateService::SwitchToSocialMode() {
    Model::GameState* state = GameState();
    if (!state || !state->PlayerProfile) {
        Engine::Debug::LogError("GameStateService.SwitchToSocialMode: no player profile");
        return;
    }
    const Model::PlayerProfile& profile = *state->PlayerProfile;
    // A social profile without a picture passes this test, so a later call can still bring the
    // picture in.
    if (profile.displaySocialData && !Model::IsNullOrEmpty(profile.pictureUri)) return;

    if (!m_Neighbours.SocialProfiles) return;
    const auto social = m_Neighbours.SocialProfiles->GetSocialProfile();
    if (!social) return;
    if (!m_Neighbours.ProfileUpdater) {
        Engine::Debug::LogError("GameStateService.SwitchToSocialMode: no profile update is plugged in");
        return;
    }

    // The changes go into a clone, so the player state keeps its old profile until the updater
    // applies the server's answer.
    Model::PlayerProfile update;
    update.Clone(&profile);
    update.displaySocialData = true;
    update.socialName = social->name;
    update.pictureUri = social->uri;
    // The callback owns a copy of what was sent, because the local record is gone once this method
    // returns. That copy is logged when the answer comes back null.
    m_Neighbours.ProfileUpdater->UpdatePlayerProfile(update, [sent = update](Model::Ref<Model::PlayerProfile> updated) {
        const Model::PlayerProfile& shown = updated ? *updated : sent;
        Engine::Debug::Log("[FB img] Player profile updated: " + shown.socialName.value_or(std::string()) + " " +
                           shown.pictureUri.value_or(std::string()));
    });
}

}  // namespace DV::ServerMediation
