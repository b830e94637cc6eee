#pragma once
// The error record of one request: the outcome code, and the HTTP status or the server's
// problem-details body {type, title, detail, status, code}. A value, copied whole wherever it goes.

#include <cstdint>
#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/server/ServerECode.h"

namespace DV::ServerCom {

struct ServerError {
    static constexpr int64_t STATUS_NOCONNECTION = 0;    // no answer arrived
    static constexpr int64_t STATUS_SUCCESS = 200;
    static constexpr int64_t STATUS_SUCCESS_AUX = 201;
    static constexpr int64_t STATUS_SUPPORT = 400;       // the code tells maintenance or a too-old client
    static constexpr int64_t STATUS_TOKENEXPIRED = 403;  // the identity token is no longer accepted
    static constexpr int64_t STATUS_INTERNAL = 422;      // refused by the game rules; the code tells why
    static constexpr int64_t ECODE_MAINTENANCE = 40099;
    static constexpr int64_t ECODE_UPDATE_CLIENT = 40004;
    static constexpr int64_t ECODE_MISSING_RAIDSTATE = 42261;
    static constexpr int64_t ECODE_BANK_IS_FULL = 42276;
    static constexpr int64_t ECODE_IAP_RECEIPT_ALREADY_USED = 42282;

    // A new record is all zero: Success, texts absent, status 0, code 0 (also what an unreadable
    // error body gives).
    ServerECode eCode = ServerECode::Success;
    Model::Text type;
    Model::Text title;
    Model::Text detail;
    int64_t status = 0;
    int64_t code = 0;
    // The client's own: the request went out but no answer came back (the connection closed after
    // sending, or the time-out ran out), so the server may have applied it.
    bool answerLost = false;

    // Empty texts, status and code -1, no lost answer; the outcome code stays.
    void Clear();
    bool IsSuccessful() const { return eCode == ServerECode::Success; }

    bool operator==(const ServerError&) const = default;
};
DV_RECORD(ServerError, eCode, type, title, detail, status, code, answerLost)
// The outcome code is the client's own: an error body never sets it.
DV_JSON_RULES(ServerError, DV_MEMBER(eCode).ClientOnly(), DV_MEMBER(answerLost).ClientOnly())

}  // namespace DV::ServerCom
