/*
 * Holds one process-wide pointer to the ad SDK without owning it; starts null.
 */
#include "platform/sdk/ads/AdMediation.h"

namespace Engine::Ads {

namespace {
IAdMediation* g_Default = nullptr;
}

IAdMediation* DefaultInstance() { return g_Default; }
void SetDefaultInstance(IAdMediation* mediation) { g_Default = mediation; }

}  // namespace Engine::Ads
