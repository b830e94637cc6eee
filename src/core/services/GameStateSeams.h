#pragma once
// The neighbours the game-state store tells about what an answer did. Each is owned by a later part of
// the game (the dice panel, the event service, analytics, the new-capo presentation, the task texts,
// the sign-in service, the core game API) and plugs itself in on the game-state service; a neighbour that
// is not plugged in is skipped. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/model/Answers.h"
#include "src/core/model/Enums.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/SharedRecords.h"

namespace DV::ServerMediation {

// The dice panel: a move that lands on a Pub tells it to skip its next refresh.
class IDicePanelRefresh {
public:
    virtual ~IDicePanelRefresh() = default;
    virtual void SkipNextUpdate() = 0;
};

// The live-event service: a reward of type "eventPremium" turns premium on for the player's state of the
// active live event whose template is `eventTemplateId`.
class IEventPremiumActivator {
public:
    virtual ~IEventPremiumActivator() = default;
    virtual void ActivatePremium(std::string_view eventTemplateId) = 0;
};

// The analytics reports the store makes. Plugged in only while the analytics service exists.
class IGameStateAnalytics {
public:
    virtual ~IGameStateAnalytics() = default;
    // A task layer became active; `tasksCompleted` is the board's completed task count.
    virtual void Event_TaskActivated(const Model::TaskLayerState& layer, int32_t tasksCompleted) = 0;
    // A pub landing gave rewards from the pack `gachaId`; `newCapos` tells whether any shard names a capo not owned.
    virtual void Event_PUBRewardCollected(const std::vector<Model::Ref<Model::RewardData>>& rewards, std::string_view gachaId,
                                          bool newCapos) = 0;
    // The housing as the state now holds it.
    virtual void Event_HousingUpgrade(const Model::HousingState& housing) = 0;
    virtual void Event_HousingFixed(const Model::HousingState& housing) = 0;
    // `previous` is the owned capo before the upgrade (null when not owned), `upgraded` the answer's capo.
    virtual void Event_CapoUpgraded(const Model::CapoState* previous, const Model::CapoState& upgraded) = 0;
    // The end of a raid; `rewards` may be absent.
    virtual void Event_RaidFinished(bool success, const Model::RefList<Model::RewardData>& rewards, int32_t extraLaps,
                                    int32_t tricksters) = 0;
};

// The new-capo presentation: a shard grant made the player own a capo they did not own; it keeps the
// grant's source for its presentation.
class INewCapoPresenter {
public:
    virtual ~INewCapoPresenter() = default;
    virtual void SetCacheSource(Model::RewardDataSource source) = 0;
};

// The composed task texts: the localised description of task `taskId` with its goal and target.
class ITaskDescriptionComposer {
public:
    virtual ~ITaskDescriptionComposer() = default;
    virtual std::string GetTaskDescription(std::string_view taskId, int32_t goal, std::string_view target) = 0;
};

// The social identity of the signed-in account: its name and picture address (may be empty).
struct SocialProfile {
    std::string name;
    std::string uri;
};

// The sign-in service: the social profile of the account; none when it has none.
class ISocialProfileSource {
public:
    virtual ~ISocialProfileSource() = default;
    virtual std::optional<SocialProfile> GetSocialProfile() = 0;
};

// The core game API's profile update: sends the profile, applies the answer to the state, then calls
// `done` with the profile the server answered (null when the answer was made obsolete). A failed request
// is settled elsewhere and never calls `done`.
class IPlayerProfileUpdater {
public:
    virtual ~IPlayerProfileUpdater() = default;
    virtual void UpdatePlayerProfile(const Model::PlayerProfile& profile, std::function<void(Model::Ref<Model::PlayerProfile>)> done) = 0;
};

// The neighbours plugged in on the service; each must outlive its plugging (pass null to unplug).
struct GameStateNeighbours {
    IDicePanelRefresh* DicePanel = nullptr;
    IEventPremiumActivator* EventPremium = nullptr;
    IGameStateAnalytics* Analytics = nullptr;
    INewCapoPresenter* NewCapoPresenter = nullptr;
    ITaskDescriptionComposer* TaskDescriptions = nullptr;
    ISocialProfileSource* SocialProfiles = nullptr;
    IPlayerProfileUpdater* ProfileUpdater = nullptr;
};

}  // namespace DV::ServerMediation
