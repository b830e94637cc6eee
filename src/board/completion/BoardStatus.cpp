/*
 * Turns the current game state into the board's two weighted progress values, two counts and the
 * fill of the progress bar. Start subscribes Recompute to the state container and also runs it
 * once, so the values do not wait for the first change. Recompute collects housing levels and
 * business ownership and leaves the arithmetic to ComputeBoardProgress. OnDestroy needs the token
 * kept by Start to end the subscription.
 */
#include "src/board/completion/BoardStatus.h"

#include <algorithm>

#include "src/board/completion/CompletionRules.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"

namespace DV::ViewController {

using ServerMediation::GameStateService;

void BoardStatus::Start() {
    if (GameStateService::IsAlive() && GameStateService::Instance()->Container()) {
        m_Subscription = GameStateService::Instance()->Container()->OnGameStateChanged.Add([this] { Recompute(); });
        m_Subscribed = true;
    }
    Recompute();
}

void BoardStatus::OnDestroy() {
    // At shutdown the service can be gone before this component, so the token is handed back only
    // while the service and its container can be reached.
    if (m_Subscribed && GameStateService::IsAlive() && GameStateService::Instance()->Container())
        GameStateService::Instance()->Container()->OnGameStateChanged.Remove(m_Subscription);
    m_Subscribed = false;
    SingletonAsComponent::OnDestroy();
}

void BoardStatus::Recompute() {
    const Model::GameState* state = GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
    // Without a state, a board id or its configuration, the last values and the bar stay as they
    // are.
    if (!state || !state->CurrentBoardID) return;
    auto board = ServerMediation::ConfigMediationService::Instance()->GetBoardConfig(*state->CurrentBoardID);
    if (!board) return;
    std::vector<int32_t> levels;
    if (state->HousingsState) {
        for (const auto& housing : *state->HousingsState) {
            if (housing) levels.push_back(housing->Level);
        }
    }
    int32_t businesses = 0, owned = 0;
    if (state->BusinessesState) {
        for (const auto& business : *state->BusinessesState) {
            if (!business) continue;
            ++businesses;
            owned += business->OwnedStatus == Model::OwnedStatus::Owned;
        }
    }
    const int32_t maxLevel =
        levels.empty() || !board->HouseConfigID ? 0 : ServerMediation::FormulaService::GetMaxHousingLevel(*board->HouseConfigID);
    const BoardProgress progress = ComputeBoardProgress(levels, maxLevel, businesses, owned, housingsPercentage, businessPercentage);
    housingsProgress = progress.housingsProgress;
    businessProgress = progress.businessProgress;
    numberOfHousings = static_cast<int>(levels.size());
    numberOfBusinesses = businesses;
    // The two weights need not add up to 1, so the sum is clamped: 0.5 and 0.25 fill the bar to
    // 0.75, 0.9 and 0.4 fill it to 1.
    if (Engine::Image* bar = progressBar.Get()) bar->SetFillAmount(static_cast<float>(std::clamp(housingsProgress + businessProgress, 0.0, 1.0)));
}

}  // namespace DV::ViewController
