// The player's public profile: the avatar, the three title keywords, the social name and picture
// address and whether the social face is shown are taken from the body; the level stays the
// server's. Answers the stored profile.
#include "tools/devserver/play/PlayRules.h"

namespace DevServer {

void RegisterPlayerProfile(PlayRoutes& routes) {
    routes.Add("PUT", "/dunvarro/v1/player/profile", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto body = BodyObject(request);
        if (!body) return BadRequest("the body is not a profile object");
        for (const char* key : {"avatar", "title1", "title2", "title3", "pictureUri", "socialName"}) {
            const json::value* value = body->if_contains(key);
            if (value && !value->is_string() && !value->is_null())
                return BadRequest(std::string("the profile member ") + key + " is not a text");
        }
        if (const json::value* shown = body->if_contains("displaySocialData"); shown && !shown->is_bool())
            return BadRequest("the profile member displaySocialData is not a boolean");
        return PlayAction(env, request, [&body](PlayTurn& turn) {
            json::value* stored = turn.state.if_contains("profile");
            if (!stored || !stored->is_object()) stored = &Set(turn.state, "profile", json::object{});
            json::object& profile = stored->as_object();
            for (const char* key : {"avatar", "title1", "title2", "title3", "pictureUri", "socialName"}) {
                const json::value* value = body->if_contains(key);
                Set(profile, key, value && value->is_string() ? *value : json::value(""));
            }
            const json::value* shown = body->if_contains("displaySocialData");
            Set(profile, "displaySocialData", shown && shown->as_bool());
            if (!profile.contains("level")) Set(profile, "level", 0);
            return JsonReply(200, profile);
        });
    });
}

}  // namespace DevServer
