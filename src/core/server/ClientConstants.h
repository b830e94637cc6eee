#pragma once
// Names of the start-up loading activities, localisation keys of the error and warning dialogs and
// their buttons, two key prefixes, and the Google sign-in's client id and redirect scheme.

#include <string>
#include <string_view>

namespace DV::Utils {

class ClientConstants {
public:
    static constexpr std::string_view ACTIVITY_AUTH = "Anonymous Auth";
    static constexpr std::string_view ACTIVITY_CONFIG = "GET Configs";
    static constexpr std::string_view ACTIVITY_GAMESTATE = "GET Game State";
    static constexpr std::string_view ACTIVITY_RAIDSTATE = "GET Raid State";
    static constexpr std::string_view ACTIVITY_ADDRESSABLES = "Load Addressables";
    static constexpr std::string_view ACTIVITY_CREATEBOARD = "Create Board";

    static constexpr std::string_view ERR_HEADER_UNKAUTH = "ERR_UnkAuth_Header";
    static constexpr std::string_view ERR_CONTENT_UNKAUTH = "ERR_UnkAuth_Details";
    static constexpr std::string_view ERR_HEADER_CIUAUTH = "ERR_CIUAuth_Header";
    static constexpr std::string_view ERR_CONTENT_CIUAUTH = "ERR_CIUAuth_Details";
    static constexpr std::string_view ERR_HEADER_AL2PAUTH = "ERR_AL2PAuth_Header";
    static constexpr std::string_view ERR_CONTENT_AL2PAUTH = "ERR_AL2PAuth_Details";
    static constexpr std::string_view ERR_HEADER_MAINTENANCE = "ERR_Main_Header";
    static constexpr std::string_view ERR_CONTENT_MAINTENANCE = "ERR_Main_Details";
    static constexpr std::string_view ERR_HEADER_COMMUNICATION = "ERR_Comm_Header";
    static constexpr std::string_view ERR_CONTENT_COMMUNICATION = "ERR_Comm_Details";
    static constexpr std::string_view ERR_HEADER_OUTDATEDCLIENT = "ERR_Client_Header";
    static constexpr std::string_view ERR_CONTENT_OUTDATEDCLIENT = "ERR_Client_Details";
    static constexpr std::string_view ERR_HEADER_FATAL = "ERR_Fatal_Header";
    static constexpr std::string_view ERR_CONTENT_FATAL = "ERR_Fatal_Details";  // used as a format
    static constexpr std::string_view ERR_HEADER_SYNC = "ERR_Sync_Header";
    static constexpr std::string_view ERR_CONTENT_SYNC = "ERR_Sync_Details";
    static constexpr std::string_view ERR_HEADER_BANKALREADYFULL = "ERR_BankFull_Header";
    static constexpr std::string_view ERR_CONTENT_BANKALREADYFULL = "ERR_BankFull_Details";
    static constexpr std::string_view WAR_HEADER_LOGOUT = "WAR_Logout_Header";
    static constexpr std::string_view WAR_CONTENT_LOGOUT = "WAR_Logout_Details";

    static constexpr std::string_view BTN_CLOSE = "Btn_Close";
    static constexpr std::string_view BTN_CONTINUE = "Btn_Continue";
    static constexpr std::string_view BTN_APPLY = "Btn_Apply";
    static constexpr std::string_view BTN_CANCEL = "Btn_Cancel";
    static constexpr std::string_view BTN_RETRY = "Btn_Retry";
    static constexpr std::string_view BTN_RETURN = "Btn_Return";
    static constexpr std::string_view BTN_GOTOSTORE = "Btn_GoToStore";
    static constexpr std::string_view BTN_SIGNIN = "Btn_SignIn";
    static constexpr std::string_view BTN_LOGOUT = "Btn_Logout";

    static constexpr std::string_view TXT_VERSION = "Txt_Version";
    static constexpr std::string_view TXT_GUARDIANS_HEADER = "Txt_Guardians_Header";
    static constexpr std::string_view TXT_GUARDIANS_TITLE = "Txt_Guardians_Title";
    static constexpr std::string_view TXT_GUARDIANS_DESC = "Txt_Guardians_Desc";

    // + the capo rarity's (role's) name gives its localisation key.
    static constexpr std::string_view PREFIX_CAPO_RARITY = "CapoRarity_";
    static constexpr std::string_view PREFIX_CAPO_ROLE = "CapoRole_";

    // The deep-link scheme on which the Google sign-in's redirect comes back (a scheme, not a secret).
    static constexpr std::string_view WEB_APP_SECRET_KEY = "google.auth";

    // The OAuth 2.0 client id of the game's web application, chosen for the deployment: the setting
    // SETTING_WebAppClientId, empty unless the build sets it.
    static constexpr std::string_view SETTING_WebAppClientId = "google.webAppClientId";
    static std::string WEB_APP_CLIENT_ID();
};

}  // namespace DV::Utils
