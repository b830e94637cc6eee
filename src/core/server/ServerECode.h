#pragma once
// The outcome code of a finished game-server request, worked out from its HTTP status and the
// server's error code.

#include <cstdint>

#include "platform/json/JsonRules.h"

namespace DV::ServerCom {

enum class ServerECode : int32_t {
    Success = 0,
    Maintenance = 1,
    UpdateClient = 2,
    InternalError = 3,
    DataNotFound = 4,
    DataAlreadyExist = 5,
    CommunicationError = 6,
    UnknownError = 7,
    MissingRaidState = 8,
    BankIsAlreadyFull = 9,
    TokenExpired = 10,
    ReceiptAlreadyUsed = 11,
    MAX = 12,  // no mapping produces it
};
DV_ENUM(ServerECode, Success, Maintenance, UpdateClient, InternalError, DataNotFound, DataAlreadyExist, CommunicationError,
        UnknownError, MissingRaidState, BankIsAlreadyFull, TokenExpired, ReceiptAlreadyUsed, MAX)

}  // namespace DV::ServerCom
