/*
 * Runs the asset's two commands: one stores the current time as text, the other checks the typed
 * fields and hands them to CheatsServerComAPI.
 */
#include "src/debug/admin/AdminTools.h"

#include "platform/core/Clock.h"
#include "src/core/rules/FormulaService.h"
#include "src/debug/admin/AdminRequests.h"
#include "src/debug/admin/CheatsServerComAPI.h"

namespace DV::DevDebug {

void AdminTools::PrintDateFormat() { utcNow = ServerMediation::FormulaService::ToServerDateFormat(Engine::Clock::UtcNow()); }

bool AdminTools::StartFirstEvent() {
    if (serviceKey.empty() || !startFirstEventBody) return false;
    const StartFirstEventBody& body = *startFirstEventBody;
    if (body.template_.empty() || body.theme.empty() || body.startDate.empty()) return false;
    if (!IsEnvironmentTag(environment)) return false;
    // No completion is passed, so true means the values were handed over, not that the server
    // accepted them.
    CheatsServerComAPI::StartFirstEvent(body.template_, body.theme, body.startDate, serviceKey, environment, nullptr);
    return true;
}

}  // namespace DV::DevDebug
