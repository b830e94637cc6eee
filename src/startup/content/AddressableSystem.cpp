/*
 * Runs the loading pipelines, which all end in one flush of the shared load queue. The initial and
 * raid pipelines first find a board id and request that board's layout and default skin from the
 * catalogue collection; the others flush what is already queued. Requests therefore have to come
 * before the flush. Progress and end callbacks are moved along to the queue manager.
 */
#include "src/startup/content/AddressableSystem.h"

#include "platform/core/Debug.h"
#include "src/core/rules/IRaidStateSource.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/content/AddressablesCollection.h"
#include "src/startup/content/AddressablesQueueManager.h"

namespace DV::AddressableSystem {

using ContentDelivery::AddressablesCollection;
using ContentDelivery::AddressablesQueueManager;

void AddressableSystem::InitialLoadPipeline(Progress progress, End end) {
    // Without a game state the id is a null text, which LoadBoard reports as a missing board id.
    auto* gameState = ServerMediation::GameStateService::Instance()->GameState();
    LoadBoard(gameState ? gameState->CurrentBoardID : Model::Text(), "InitialLoadPipeline", std::move(progress),
              std::move(end));
}

void AddressableSystem::RaidPipeline(Progress progress, End end) {
    // Stays null unless there is both a source and a raid state, so LoadBoard logs the error
    // instead of using the player's own board.
    Model::Text boardId;
    if (const auto* source = ServerMediation::RaidStateSource::Get()) {
        if (auto raid = source->RaidState()) boardId = raid->CurrentBoardID;
    }
    LoadBoard(boardId, "RaidPipeline", std::move(progress), std::move(end));
}

void AddressableSystem::LoadBoard(const Model::Text& boardId, const char* pipeline, Progress progress, End end) {
    if (!boardId || boardId->empty()) {
        Engine::Debug::LogError(std::string("[ADDRESSABLE] -> ") + pipeline + ": no current board id");
    } else {
        auto* collection = AddressablesCollection::Instance();
        // The layout is requested before the config is looked up, so a board without a config or
        // default skin still gets its layout; only the skin is skipped, with an error.
        collection->SetBoardLayout(*boardId);
        auto config = ServerMediation::ConfigMediationService::Instance()->GetBoardConfig(boardId);
        if (config && config->DefaultSkinID && !config->DefaultSkinID->empty()) {
            collection->SetBoardSkin(*config->DefaultSkinID);
        } else {
            Engine::Debug::LogError(std::string("[ADDRESSABLE] -> ") + pipeline + ": no default skin for board \"" +
                                    *boardId + "\"");
        }
    }
    // Reached on the error paths too: a missing id or skin doesn't stop the pipeline, and the
    // callbacks still go to the queue along with whatever else is waiting.
    Flush(std::move(progress), std::move(end));
}

void AddressableSystem::Flush(Progress progress, End end) {
    AddressablesQueueManager::Instance()->LoadQueuedAssets(nullptr, std::move(progress), std::move(end));
}

// These six request nothing themselves, so whatever they should load must be queued before the
// call.
void AddressableSystem::AdditionalLoadPipeline(Progress progress, End end) { Flush(std::move(progress), std::move(end)); }
void AddressableSystem::ReturnToBoardPipeline(Progress progress, End end) { Flush(std::move(progress), std::move(end)); }
void AddressableSystem::ChangeSkinPipeline(Progress progress, End end) { Flush(std::move(progress), std::move(end)); }
void AddressableSystem::ChangeTokenPipeline(Progress progress, End end) { Flush(std::move(progress), std::move(end)); }
void AddressableSystem::ObtainCapoPipeline(Progress progress, End end) { Flush(std::move(progress), std::move(end)); }
void AddressableSystem::CapoBattlePipeline(Progress progress, End end) { Flush(std::move(progress), std::move(end)); }

}  // namespace DV::AddressableSystem
