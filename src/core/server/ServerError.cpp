/*
 * Resets an error record to status -1, which matches no named status constant.
 */
#include "src/core/server/ServerError.h"

namespace DV::ServerCom {

void ServerError::Clear() {
    type = std::string();
    title = std::string();
    detail = std::string();
    status = -1;
    code = -1;
    answerLost = false;
}

}  // namespace DV::ServerCom
