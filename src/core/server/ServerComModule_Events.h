#pragma once
// The server actions of the live events: the event list and the collection of a milestone's reward.
// Both are dropped (null) when a resynchronisation ran before them.

#include <cstdint>
#include <memory>

#include "src/core/model/Answers.h"
#include "src/core/server/EventCommands.h"
#include "src/core/server/ServerComModule.h"

namespace DV::ServerCom {

class ServerComModule_Events : public ServerComModule {
public:
    using ServerComModule::ServerComModule;

    void Events(AnswerCallback<Model::EventsResponse> callback);
    void CollectEventReward(Model::Text eventId, bool premium, int32_t milestoneId, AnswerCallback<Model::CollectEventRewardResponse> callback);

    std::shared_ptr<EventsCommand> eventsCommand;
    std::shared_ptr<CollectEventRewardCommand> collectEventRewardCommand;
};

}  // namespace DV::ServerCom
