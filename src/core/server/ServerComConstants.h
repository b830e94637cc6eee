#pragma once
// Names and tags shared by every game-server request: the game headers, the environment tags and
// the environment tests, and the two build settings the addresses are made of.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace DV::ServerCom {

class ServerComConstants {
public:
    static constexpr std::string_view head_GameVersion = "x-tolmarine-game-version";
    static constexpr std::string_view head_BundleID = "x-tolmarine-bundle-id";
    static constexpr std::string_view head_GameUser = "x-tolmarine-game-user-id-token";
    static constexpr std::string_view head_ABSegment = "x-tolmarine-ab-segment";
    static constexpr std::string_view head_Environment = "x-tolmarine-env";
    static constexpr std::string_view head_ServiceAccount = "x-tolmarine-service-account-key";
    static constexpr std::string_view head_Admin_BundleID = "X-Velko-Bundle-Id";

    static constexpr std::string_view tag_Environment_Prod = "prod";
    static constexpr std::string_view tag_Environment_Stag = "stag";
    static constexpr std::string_view tag_Environment_Dev = "dev";

    static constexpr std::string_view DEFAULT_ABSegment = "no_segment";

    // The build settings: the environment tag ("prod", "stag" or "dev"; "prod" by default) and the
    // game-services host that follows it in every address ("localhost:PORT" for the stand-in server).
    static constexpr std::string_view SETTING_Environment = "server.environment";
    static constexpr std::string_view SETTING_GameServicesHost = "server.host";
    // The largest game answer read, in bytes; a larger one is unreadable.
    static constexpr std::string_view SETTING_MaxAnswerBytes = "server.maxAnswerBytes";
    static constexpr int64_t DEFAULT_MaxAnswerBytes = 32 << 20;

    // The current environment tag. A setting that is not one of the three tags is logged as an error
    // and read as "prod".
    static std::string CurrentEnvironment();
    // The game-services host; empty when the build sets none.
    static std::string GameServicesHost();
    // The server.maxAnswerBytes setting (its default when it is not above 0).
    static size_t MaxAnswerBytes();

    // The first label of the game-server address, of the user-id service address, and the value of
    // the environment header: all the current tag.
    static std::string DVAPI_URL() { return CurrentEnvironment(); }
    static std::string AuthAPI_URL() { return CurrentEnvironment(); }
    static std::string AuthAPI_Header() { return CurrentEnvironment(); }

    static bool InProdEnv() { return CurrentEnvironment() == tag_Environment_Prod; }
    static bool InStagEnv() { return CurrentEnvironment() == tag_Environment_Stag; }
    static bool InDevEnv() { return CurrentEnvironment() == tag_Environment_Dev; }

    // Declares the two settings with their build defaults (done on first use; call it before
    // describing or overriding settings from a command line).
    static void DeclareSettings();
};

}  // namespace DV::ServerCom
