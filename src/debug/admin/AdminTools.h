#pragma once
// The authored admin-tools asset: an event start typed by a developer, run by its commands.

#include <string>

#include "platform/json/JsonRules.h"
#include "src/debug/admin/AdminBodies.h"

namespace DV::DevDebug {

struct AdminTools {
    std::shared_ptr<StartFirstEventBody> startFirstEventBody;
    std::string serviceKey;
    std::string environment;  // an environment tag
    std::string utcNow;       // written by "PRINT DATE FORMAT (UTC NOW)"

    // "PRINT DATE FORMAT (UTC NOW)": the current UTC time in the server's date format.
    void PrintDateFormat();
    // "START FIRST EVENT": sends the event start only when the key, the three texts of the body and an
    // exact environment tag are all there; otherwise nothing. True when it was sent.
    bool StartFirstEvent();
};
DV_RECORD(AdminTools, startFirstEventBody, serviceKey, environment, utcNow)

}  // namespace DV::DevDebug
