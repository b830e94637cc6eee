#pragma once
// What the new-capo presentation uses of pieces built elsewhere, as narrow interfaces plugged through
// CapoUnlockNeighbours(). Absent: no analytics are sent, the capo fetcher counts as ready and
// delivers no picture (the loading picture stays), skills show no icon and their buttons log, and no
// reward reveal counts as showing.

#include <functional>
#include <memory>
#include <string>

#include "platform/render/Texture.h"
#include "src/core/model/Enums.h"
#include "src/core/model/configs/CapoConfigs.h"

namespace DV::ViewController {

class ICapoUnlockAnalytics {
public:
    virtual ~ICapoUnlockAnalytics() = default;
    // AnalyticsMediationService.Event_CapoUnlocked
    virtual void Event_CapoUnlocked(const std::string& capoId, const std::string& rarity, const std::string& source) = 0;
};

// CapoFetchController: the capos' pictures, fetched on demand.
class ICapoFetch {
public:
    virtual ~ICapoFetch() = default;
    virtual bool ready() const = 0;  // false while a fetch runs
    // GetUICapoData: `delivered` gets the full-body picture, at once when it is fetched already.
    virtual void GetUICapoData(const std::string& capoId, std::function<void(std::shared_ptr<Engine::Sprite>)> delivered) = 0;
    virtual std::shared_ptr<Engine::Sprite> dummySpriteLoading() const = 0;
};

// CapoSkillsProvider: the authored skill data's icon.
class ICapoSkills {
public:
    virtual ~ICapoSkills() = default;
    virtual std::shared_ptr<Engine::Sprite> GetSkillIcon(const std::string& skillId) = 0;
};

// CapoManagementController's skill information pop-up.
class ICapoManagement {
public:
    virtual ~ICapoManagement() = default;
    virtual void OpenPopUpSkillInfo(const DV::Model::CapoConfig& capo, DV::Model::SkillIndex skill, bool particles) = 0;
};

class IRewardRevealState {
public:
    virtual ~IRewardRevealState() = default;
    virtual bool DisplayingRewardShard() const = 0;  // ObtainRewardsController
};

struct CapoUnlockNeighbourSet {
    ICapoUnlockAnalytics* analytics = nullptr;
    ICapoFetch* fetch = nullptr;
    IRewardRevealState* rewards = nullptr;
    ICapoSkills* skills = nullptr;
    ICapoManagement* management = nullptr;
};

CapoUnlockNeighbourSet& CapoUnlockNeighbours();

}  // namespace DV::ViewController
