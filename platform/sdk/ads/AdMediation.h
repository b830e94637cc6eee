#pragma once
// The ad-mediation SDK as the game sees it: a settings record by name, privacy meta-data, the start
// with the application key, rewarded videos and interstitials, the pause mode, placements, and the
// events of both ad kinds. Every event is raised on the main thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Event.h"

namespace Engine::Ads {

// The SDK's settings asset.
struct AdSettings {
    bool allowStartFromCode = true;
    std::string androidAppKey;  // a setting; never logged
    bool adapterDebug = false;
    bool integrationCheck = false;
};

struct Placement {
    std::string name;
};

// What the SDK reports of one shown ad.
struct Impression {
    std::string adNetwork;
    std::optional<double> revenue;  // none when the network gives none
    std::string instanceId;
    std::string instanceName;
    std::string auctionId;
    std::string adUnit;
    std::string encryptedCPM;
};

struct Error {
    int code = 0;
    std::string description;
};

struct RewardedEvents {
    Event<const Placement&, const Impression&> Rewarded;
    Event<const Error&, const Impression&> ShowFailed;
    Event<const Impression&> Closed;
    Event<const Impression&> Opened;
    Event<const Placement&, const Impression&> Clicked;
    Event<const Impression&> Available;
    Event<> Unavailable;
};

struct InterstitialEvents {
    Event<const Error&> LoadFailed;
    Event<const Error&, const Impression&> ShowFailed;
    Event<const Impression&> ShowSucceeded;
    Event<const Impression&> Closed;
    Event<const Impression&> Ready;
    Event<const Impression&> Opened;
    Event<const Impression&> Clicked;
};

class IAdMediation {
public:
    virtual ~IAdMediation() = default;

    virtual std::optional<AdSettings> LoadSettings(std::string_view name) const = 0;
    virtual void SetMetaData(const std::string& key, const std::string& value) = 0;
    virtual void Init(const std::string& appKey) = 0;
    virtual void SetAdaptersDebug(bool enabled) = 0;
    virtual void ValidateIntegration() = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;
    // A mode: while on, a showing ad pauses the game's time and sound until that ad closes.
    virtual void SetPauseGame(bool pause) = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;

    virtual std::optional<Placement> GetPlacementInfo(std::string_view name) const = 0;

    RewardedEvents rewarded;
    InterstitialEvents interstitial;

    // Expires with the SDK: subscribers that may outlive it check it before unsubscribing.
    std::weak_ptr<const bool> Alive() const { return m_Alive; }

private:
    std::shared_ptr<const bool> m_Alive = std::make_shared<const bool>(true);
};

// The SDK the game uses; null until a run or a test installs one.
IAdMediation* DefaultInstance();
void SetDefaultInstance(IAdMediation* mediation);

}  // namespace Engine::Ads
