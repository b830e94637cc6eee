/*
 * Routes a request for capo views either to the plugged fetcher or to the content queue, never to
 * both.
 */
#include "src/board/figures/CapoViewFetch.h"

#include "src/startup/containers/AssetContainers.h"
#include "src/startup/content/AddressableSystem.h"
#include "src/startup/content/AddressablesCollection.h"

namespace DV::ViewController {

namespace {
CapoViewFetcher& Plugged() {
    // A static inside the function is built on first use, so plugging a fetcher works whatever the
    // order in which other statics are set up.
    static CapoViewFetcher fetcher;
    return fetcher;
}
}  // namespace

void SetCapoViewFetcher(CapoViewFetcher fetcher) { Plugged() = std::move(fetcher); }

void FetchCapoViews(const std::vector<std::string>& capoIds) {
    if (capoIds.empty()) return;
    if (Plugged()) {
        Plugged()(capoIds);
        return;
    }
    Containers::CapoViewsContainer::Instance();  // keeps the views once they are loaded
    // The ids are handed over before the capo pipeline is asked for.
    ContentDelivery::AddressablesCollection::Instance()->LoadCapoViews(capoIds);
    AddressableSystem::AddressableSystem::Instance()->ObtainCapoPipeline(nullptr, nullptr);
}

}  // namespace DV::ViewController
