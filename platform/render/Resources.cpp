/*
 * Runs the registered unload handlers a frame after a request and reports their total through a
 * shared operation. The routine holds the operation while it waits, then RunHandlers fills in the
 * result; g_Pending lets later requests find an operation still under way.
 */
#include "platform/render/Resources.h"

#include <utility>
#include <vector>

#include "platform/routines/Routine.h"
#include "platform/routines/Wait.h"

namespace Engine {
namespace {

std::vector<std::pair<int, std::function<size_t()>>>& Handlers() {
    static std::vector<std::pair<int, std::function<size_t()>>> handlers;
    return handlers;
}

int g_NextHandler = 0;
// Weak, so this record alone does not keep a finished operation alive.
std::weak_ptr<AssetOperation> g_Pending;

// RunHandlers is private to Resources, so its address is passed in by UnloadUnusedAssets, which
// may name it.
Routine UnloadAfterAFrame(std::shared_ptr<AssetOperation> operation, void (*run)(AssetOperation&)) {
    co_await Wait::Frame();
    run(*operation);
}

}  // namespace

std::shared_ptr<AssetOperation> Resources::UnloadUnusedAssets() {
    if (auto pending = g_Pending.lock(); pending && !pending->isDone()) return pending;
    auto operation = std::make_shared<AssetOperation>();
    g_Pending = operation;
    Routines::Start(UnloadAfterAFrame(operation, &Resources::RunHandlers));
    return operation;
}

void Resources::RunHandlers(AssetOperation& operation) {
    // Copy: a handler may add or remove handlers.
    const auto handlers = Handlers();
    size_t released = 0;
    // Being a copy, this list still calls a handler that an earlier one has just removed.
    for (const auto& [token, handler] : handlers) released += handler();
    operation.m_Released = released;
    operation.m_Done = true;
}

int Resources::AddUnloadHandler(std::function<size_t()> handler) {
    const int token = ++g_NextHandler;
    Handlers().emplace_back(token, std::move(handler));
    return token;
}

void Resources::RemoveUnloadHandler(int token) {
    std::erase_if(Handlers(), [token](const auto& h) { return h.first == token; });
}

}  // namespace Engine
