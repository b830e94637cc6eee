#include "src/core/server/ServerCommand.h"

#include <string>

namespace DV::ServerCom {

ServerECode BaseECode(const ServerError& error) {
    // The developer switches, outside production only.
    if (!ServerComConstants::InProdEnv()) {
        const ServerComDebugSwitches& switches = DebugSwitches();
        if (switches.DEBUG_Force_Maintenance) return ServerECode::Maintenance;
        if (switches.DEBUG_Forced_ClientUpdate) return ServerECode::UpdateClient;
        if (switches.DEBUG_Forced_CommError) return ServerECode::CommunicationError;
    }

    // Every outcome is logged with its code and status (a success only in the verbose log).
    const std::string codeLine = "### CODE: " + std::to_string(error.code) + " STATUS: " + std::to_string(error.status);
    if (error.status == ServerError::STATUS_SUCCESS || error.status == ServerError::STATUS_SUCCESS_AUX) Engine::Debug::LogVerbose(codeLine);
    else Engine::Debug::Log(codeLine);

    // No answer.
    if (error.status == ServerError::STATUS_NOCONNECTION) return ServerECode::CommunicationError;
    // Both success statuses.
    if (error.status == ServerError::STATUS_SUCCESS || error.status == ServerError::STATUS_SUCCESS_AUX) return ServerECode::Success;
    // Refused for support reasons; other codes go on.
    if (error.status == ServerError::STATUS_SUPPORT) {
        if (error.code == ServerError::ECODE_MAINTENANCE) return ServerECode::Maintenance;
        if (error.code == ServerError::ECODE_UPDATE_CLIENT) return ServerECode::UpdateClient;
    }
    // Refused by the game rules.
    if (error.status == ServerError::STATUS_INTERNAL) {
        switch (error.code) {
            case ServerError::ECODE_MISSING_RAIDSTATE: return ServerECode::MissingRaidState;
            case ServerError::ECODE_BANK_IS_FULL: return ServerECode::BankIsAlreadyFull;
            case ServerError::ECODE_IAP_RECEIPT_ALREADY_USED: return ServerECode::ReceiptAlreadyUsed;
            default: return ServerECode::InternalError;
        }
    }
    // The identity token has expired.
    if (error.status == ServerError::STATUS_TOKENEXPIRED) return ServerECode::TokenExpired;
    // Any other status, 400 with an unlisted code, and -1 left by a run that failed before a status was read.
    return ServerECode::UnknownError;
}

}  // namespace DV::ServerCom
