/*
 * Shows the player the raids they suffered. Raid events from the game-state container, or results
 * still held when a board is created, start one routine that merges the batch, opens and fills the
 * pop-up, waits for it to close and then has the service dispose of the results. CustomStart makes
 * the subscriptions and may run again, because each one is compared with what is already held. The
 * container and the board event are kept as raw pointers and are used for removal only after their
 * owner is seen to hold them still.
 */
#include "src/raid/suffered/RaidedNotifications.h"

#include <any>

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "src/core/foundation/Notifier.h"
#include "src/core/services/GameStateContainer.h"
#include "src/core/services/GameStateService.h"
#include "src/board/turn/BoardController.h"
#include "src/ui/blocker/ButtonProtectorController.h"

namespace DV::ViewController {

namespace {

using ServerMediation::GameStateService;

GameStateService* Service() { return GameStateService::IsAlive() ? GameStateService::Instance() : nullptr; }

}  // namespace

Model::RaidResult RaidedNotifications::Merge(const std::vector<Model::Ref<Model::RaidResult>>& raidResults) {
    Model::RaidResult merged;
    // Both lists start present but empty, so the summary has something to count even when the
    // batch holds only null entries.
    merged.housesDestroyed = std::vector<int32_t>{};
    merged.businessesTaken = std::vector<int32_t>{};
    for (const auto& result : raidResults)
        if (result) merged.Collapse(result.get());
    return merged;
}

void RaidedNotifications::CustomStart() {
    if (!uiRaided) uiRaided = Engine::Object::FindObjectOfType<PopupHasBeenRaided>(true);
    allowInteraction = true;
    if (PopupHasBeenRaided* popup = uiRaided.Get()) {
        popup->allowInteraction = true;
        // Marks the notification done at the moment of the confirm press, ahead of the routine,
        // which notices the closing later.
        popup->Initialize([this] { m_DoneRaw = true; });
    }
    Subscribe();
    // A board that offers the same event as before keeps its subscription. For a different event,
    // Clean must run first, since it needs the old pointer and token to remove the old handler.
    if (BoardController::IsAlive())
        if (Engine::Event<>* created = BoardController::Instance()->GetNeighbours().BoardCreated; created && created != m_BoardCreated) {
            Clean();
            m_BoardCreated = created;
            m_Created = created->Add(this, [this] { OnBoardCreated(); });
        }
}

void RaidedNotifications::Subscribe() {
    GameStateService* service = Service();
    ServerMediation::GameStateContainer* container = service ? service->Container() : nullptr;
    // Same container and a live token: nothing to do, so a repeated start does not show each raid
    // twice.
    if (container == m_Container && m_Raided) return;
    Unsubscribe();
    if (!container) return;
    m_Container = container;
    m_Raided = container->OnPlayerRaided.Add(this, [this](const auto& results) { OnPlayerRaided(results); });
    m_RaidedWhileRaiding = container->OnPlayerRaidedWhileRaiding.Add(this, [this](const auto& results) { OnPlayerRaided(results); });
}

void RaidedNotifications::Unsubscribe() {
    GameStateService* service = Service();
    // A container the service no longer holds is gone with its subscriptions.
    if (m_Container && service && service->Container() == m_Container) {
        m_Container->OnPlayerRaided.Remove(m_Raided);
        m_Container->OnPlayerRaidedWhileRaiding.Remove(m_RaidedWhileRaiding);
    }
    m_Container = nullptr;
    // Cleared even when nothing could be removed; a token left over would make Subscribe believe
    // it is still subscribed.
    m_Raided = m_RaidedWhileRaiding = 0;
}

void RaidedNotifications::Clean() {
    // Only through a board that still holds the event.
    if (m_BoardCreated && m_Created && BoardController::IsAlive() && BoardController::Instance()->GetNeighbours().BoardCreated == m_BoardCreated)
        m_BoardCreated->Remove(m_Created);
    m_BoardCreated = nullptr;
    m_Created = 0;
}

void RaidedNotifications::OnDestroy() {
    Unsubscribe();
    Clean();
    SingletonAsComponent::OnDestroy();
}

bool RaidedNotifications::IsClosed() const {
    const PopupHasBeenRaided* popup = uiRaided.Get();
    // A pop-up waiting in the queue is not closed, so the routine goes on waiting for it. A
    // missing pop-up counts as closed, which lets the routine finish.
    return !popup || (!popup->shown && !popup->IsQueued());
}

void RaidedNotifications::SetPopUpRaidedInteractions(bool allow) {
    allowInteraction = allow;
    if (PopupHasBeenRaided* popup = uiRaided.Get()) {
        // The pop-up's own flag is set along with the button, because Confirm tests that flag.
        popup->allowInteraction = allow;
        popup->SetInteractions(allow);
    }
}

void RaidedNotifications::OnBoardCreated() {
    const GameStateService* service = Service();
    const Model::GameState* state = service ? service->GameState() : nullptr;
    if (state && state->RaidResults) OnPlayerRaided(*state->RaidResults);
}

void RaidedNotifications::OnPlayerRaided(const std::vector<Model::Ref<Model::RaidResult>>& raidResults) {
    m_DoneRaw = false;
    // During the tutorial the only raids are its script's, shown as any other.
    if (raidResults.empty()) return;
    // Replace gives up the routine of an earlier batch, so only the latest one waits for the
    // closing and disposes of the results.
    m_Notification.Run(this, SpawnRaidNotifications(this, raidResults), Engine::RoutineMode::Replace);
}

// The batch is taken by value because a coroutine outlives the call that made it, while the
// caller's vector can be the state's own list, which this routine later has disposed of.
Engine::Routine RaidedNotifications::SpawnRaidNotifications(RaidedNotifications* self, std::vector<Model::Ref<Model::RaidResult>> raidResults) {
    self->m_AllDisplayed = false;
    self->m_Merged = Merge(raidResults);
    PopupHasBeenRaided* popup = self->uiRaided.Get();
    if (!popup) {
        Engine::Debug::LogError("RaidedNotifications: no raided pop-up in the content");
    } else {
        // A pop-up already open or queued is not opened again; it only gets the new summary below.
        if (popup->IsClosed() && !popup->IsQueued()) {
            popup->SkipQueueInNextOpen();
            popup->Open();
        }
        popup->FillData(self->m_Merged);
    }
    if (ButtonProtectorController::IsAlive()) ButtonProtectorController::Instance()->Unprotect();
    {
        Notifier notifier;
        notifier.Notify("OnRaided", NotificationArgs{std::any(std::string("G_FirstTimeRaided"))});
    }
    // Gives the opening a frame before the test: a pop-up neither shown nor queued reads as
    // closed, and the wait would end at once.
    co_await Engine::Wait::Frame();
    co_await Engine::Wait::Until([self] { return self->IsClosed(); });
    co_await Engine::Wait::Frames(2);
    self->m_AllDisplayed = true;
    // The results stay in the state until the pop-up has closed, so a board built in the meantime
    // can show them again.
    if (GameStateService* service = Service()) service->DisposeRaidResults();
    // After a confirm press this is already true; with no pop-up, this is the line that sets it.
    self->m_DoneRaw = true;
}

}  // namespace DV::ViewController
