#pragma once
// How the board asks for its capo figures' views (bank guardians, the boss): through the plugged
// fetcher (the capos' asset fetcher in the client), else straight through the content queue. The
// figures attach a view once it is loaded.

#include <functional>
#include <string>
#include <vector>

namespace DV::ViewController {

using CapoViewFetcher = std::function<void(const std::vector<std::string>& capoIds)>;

// Empty unplugs.
void SetCapoViewFetcher(CapoViewFetcher fetcher);
void FetchCapoViews(const std::vector<std::string>& capoIds);

}  // namespace DV::ViewController
