#pragma once
// The ads in the running client: the in-process ad-mediation stand-in (its settings record carries the
// application key of the secret setting "ads.appKey", empty by default: the SDK is then not started),
// the components that authored scenes name, the ads controller in the board's load pipeline (its
// out-of-dice rig built with the board, its start and clean hooks, the dice panel's out-of-dice event)
// and the neighbours it presents through (store, cards, analytics).

#include "platform/sdk/ads/AdMediationStandIn.h"
#include "src/board/reset/BoardReset.h"

namespace DV::AdsWiring {

constexpr const char* kAppKeySetting = "ads.appKey";
constexpr const char* kAdsRig = "ads/AdsRig";
constexpr const char* kAdvert = "ads/Advert";
// How long the windowed stand-in advert counts down before its reward is earned.
constexpr double kWindowedAdSeconds = 5.0;

// Registers the ad components of authored scenes and templates.
void RegisterAdsContent();
// Installs the stand-in (once) and gives it its settings record; the installed stand-in.
Engine::Ads::AdMediationStandIn* InstallAds();
Engine::Ads::AdMediationStandIn* StandIn();
// Fills the seams: the extra features' ads, the ads controller's neighbours.
void PlugAds();
void RegisterAdsHooks(Pipeline::BoardReset& reset);
// Unplugs the seams and uninstalls the stand-in.
void Clear();

}  // namespace DV::AdsWiring
