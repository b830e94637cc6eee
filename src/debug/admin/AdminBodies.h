/*
 * Plain records for two admin calls. DV_RECORD lists the members the JSON layer handles, and
 * DV_JSON_RULES gives a member another key where its C++ name cannot match.
 */
#pragma once
// The bodies and answers of the token call and the event start.

#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/model/ModelTypes.h"

namespace DV::DevDebug {

struct AdminTokenBody {
    std::string uid;
    std::string apiKey;
    std::string projectId;
};
DV_RECORD(AdminTokenBody, uid, apiKey, projectId)

struct AdminTokenResponse {
    // Either token can be missing from an answer, so test it before reading its value.
    Model::Text crossAppUserToken;
    Model::Text gameUserToken;
};
DV_RECORD(AdminTokenResponse, crossAppUserToken, gameUserToken)
DV_JSON_RULES(AdminTokenResponse, DV_MEMBER(crossAppUserToken).Name("X-Velko-Cross-App-User-Id-Token"),
              DV_MEMBER(gameUserToken).Name("X-Velko-Game-User-Id-Token"))

struct StartFirstEventBody {
    // Ends in an underscore because "template" is a C++ keyword; the rule below restores the plain
    // key.
    std::string template_;
    std::string theme;
    std::string startDate;
};
DV_RECORD(StartFirstEventBody, template_, theme, startDate)
DV_JSON_RULES(StartFirstEventBody, DV_MEMBER(template_).Name("template"))

}  // namespace DV::DevDebug
