// The platform user-id service: which platform user and which A/B segments belong to the identity.
#include "tools/devserver/play/PlayRoutes.h"

#include <boost/json.hpp>

namespace DevServer {

void RegisterUsersId(PlayRoutes& routes) {
    routes.Add("GET", "/tq-auth/v1/users/id", [](PlayEnvironment& env, const PlayRequest& request) {
        const PlayState player = env.store.Get();
        boost::json::object answer;
        answer["id"] = request.userId;
        boost::json::array segments;
        // The kept player carries its segments; any other user minted by a test has none.
        if (request.userId == player.userId)
            for (const auto& segment : player.segments) segments.emplace_back(segment);
        answer["segments"] = std::move(segments);
        return Reply::Json(200, boost::json::serialize(answer));
    });
}

}  // namespace DevServer
