// Play mode's profile: a PUT stores the player's avatar, titles and social face and answers the stored
// profile, keeping the server's level; a body that is not a profile is refused and changes nothing.

#include "tests/tools/devserver/PlayFixture.h"

namespace PlayTest {
namespace {

class PlayProfileTest : public PlayServerTest {};

TEST_F(PlayProfileTest, PutStoresTheProfileAndKeepsTheLevel) {
    Start(Options());
    const json::object before = Get("player/game-state").Object().at("profile").as_object();
    const Answer put = Put("player/profile",
                           R"({"avatar":"capo_02","title1":"Title1_02","title2":"Title2_03","title3":"Title3_04",)"
                           R"("pictureUri":"","socialName":"","displaySocialData":false,"level":99})");
    ASSERT_EQ(200, put.status);
    const json::object answered = put.Object();
    EXPECT_EQ("capo_02", answered.at("avatar").as_string());
    EXPECT_EQ("Title2_03", answered.at("title2").as_string());
    EXPECT_FALSE(answered.at("displaySocialData").as_bool());
    EXPECT_EQ(before.at("level"), answered.at("level")) << "the level is the server's";
    EXPECT_EQ(json::value(answered), Get("player/game-state").Object().at("profile"));

    for (const char* body : {"[]", R"({"avatar":7})", R"({"displaySocialData":"yes"})"}) {
        EXPECT_EQ(400, Put("player/profile", body).status) << body;
        EXPECT_EQ(json::value(answered), Get("player/game-state").Object().at("profile")) << body;
    }
}

}  // namespace
}  // namespace PlayTest
