/*
 * Sends the two event actions through SendOrdinary, each with its own slot; a caller whose request
 * is dropped hears null and has to ask again.
 */
#include "src/core/server/ServerComModule_Events.h"

namespace DV::ServerCom {

void ServerComModule_Events::Events(AnswerCallback<Model::EventsResponse> callback) {
    m_Requests.SendOrdinary(eventsCommand, std::make_shared<EventsCommand>(nullptr), std::move(callback), AfterResync::Null());
}

// A retry executes this same command again, so the event, premium flag and milestone stay as given
// here.
void ServerComModule_Events::CollectEventReward(Model::Text eventId, bool premium, int32_t milestoneId,
                                                AnswerCallback<Model::CollectEventRewardResponse> callback) {
    m_Requests.SendOrdinary(collectEventRewardCommand,
                            std::make_shared<CollectEventRewardCommand>(std::move(eventId), premium, milestoneId, nullptr),
                            std::move(callback), AfterResync::Null());
}

}  // namespace DV::ServerCom
