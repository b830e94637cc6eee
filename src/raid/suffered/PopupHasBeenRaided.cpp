/*
 * Fills and runs the pop-up that sums up the raids a player suffered. Initialize hooks the confirm
 * button and stores the owner's callback, FillData writes the counts against the player's own
 * totals, and Confirm closes the pop-up and then calls back. The shown flag, set by the two
 * visuals methods, is what decides whether a press counts and whether the pop-up is closed.
 */
#include "src/raid/suffered/PopupHasBeenRaided.h"

#include <fmt/format.h>

#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"

namespace DV::ViewController {

namespace {

void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (Engine::Text* live = text.Get()) live->SetText(value);
}

// An absent list counts as 0, the same as an empty one.
int Count(const std::optional<std::vector<int32_t>>& list) { return list ? static_cast<int>(list->size()) : 0; }

}  // namespace

// With two houses destroyed out of 5, no business taken out of 3, the bank beaten and 1 trickster
// of 4, the texts are "2 / 5", "0 / 3", "1 / 1" and "1/4".
RaidedTexts PopupHasBeenRaided::Texts(const Model::RaidResult& result, int housings, int businesses, int maxTricksters) {
    return {fmt::format("{} / {}", Count(result.housesDestroyed), housings), fmt::format("{} / {}", Count(result.businessesTaken), businesses),
            fmt::format("{} / 1", result.bankDefeated ? 1 : 0), fmt::format("{}/{}", result.trickstersActivated, maxTricksters)};
}

void PopupHasBeenRaided::Initialize(std::function<void()> completionCallback) {
    m_OnClose = std::move(completionCallback);
    // The kept token stops a second Initialize from adding a second handler; only the callback is
    // replaced then.
    if (Engine::Button* button = btnConfirm.Get(); button && !*m_Press) *m_Press = button->onClick.Add(this, [this] { Confirm(); });
    // A pop-up that is already showing stays visible when it is initialized again.
    if (Engine::GameObject* live = panel.Get(); live && !shown) live->SetActive(false);
}

void PopupHasBeenRaided::OnDestroy() {
    if (Engine::Button* button = btnConfirm.Get(); button && *m_Press) button->onClick.Remove(*m_Press);
}

void PopupHasBeenRaided::Confirm() {
    // Checked here as well as on the button, so a direct call to Confirm is also ignored while
    // hidden or locked.
    if (!shown || !allowInteraction) return;
    Close();
    if (m_OnClose) m_OnClose();
}

void PopupHasBeenRaided::SetInteractions(bool interactable) {
    if (Engine::Button* button = btnConfirm.Get()) button->SetInteractable(interactable);
}

void PopupHasBeenRaided::FillData(const Model::RaidResult& result) {
    const Model::GameState* state =
        ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
    // Without a player state or a list the total is 0; the text is still written.
    const int housings = state && state->HousingsState ? static_cast<int>(state->HousingsState->size()) : 0;
    const int businesses = state && state->BusinessesState ? static_cast<int>(state->BusinessesState->size()) : 0;
    int maxTricksters = 0;
    if (ServerMediation::ConfigMediationService::IsAlive())
        if (auto game = ServerMediation::ConfigMediationService::Instance()->GetGameConfig()) maxTricksters = game->MaxTricksterCharges;
    const RaidedTexts texts = Texts(result, housings, businesses, maxTricksters);
    SetText(txtHousesDestroyed, texts.housesDestroyed);
    SetText(txtBusinessTaken, texts.businessTaken);
    SetText(txtBankDestroyed, texts.bankDestroyed);
    SetText(txtTricksters, texts.tricksters);
}

void PopupHasBeenRaided::PopInVisuals() {
    shown = true;
    if (Engine::GameObject* live = panel.Get()) live->SetActive(true);
}

void PopupHasBeenRaided::PopOutVisuals() {
    shown = false;
    if (Engine::GameObject* live = panel.Get()) live->SetActive(false);
}

}  // namespace DV::ViewController
