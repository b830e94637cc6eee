#pragma once
// The developer tools' admin calls. Each starts its request and returns at once; the completion runs
// later on the main thread (may be null: then it is not called). They act only in the development
// environment, with a non-empty user id and key; a refused call sends nothing and completes with a
// failed error record (the write) or an empty text (the token, the event). A status of 0 or 400 and
// above is a failure. No admin header, key, body of the token call or token reaches the log.

#include <functional>
#include <string>

#include "src/core/server/ServerError.h"
#include "src/debug/admin/Debug_GameStateBody.h"

namespace DV::DevDebug {

class CheatsServerComAPI {
public:
    // Replaces the development server's game state of the user with the copy (its two version members
    // are set here).
    static void PutPlayerGameState(const std::string& userId, Debug_GameStateBody gameState, const std::string& key,
                                   std::function<void(ServerCom::ServerError)> completion);
    // Deletes it; the completion runs whatever the outcome, with the outcome for callers that want it.
    static void DelPlayerGameState(const std::string& userId, const std::string& key,
                                   std::function<void(ServerCom::ServerError)> completion);
    // A game user token for the user; an empty text when the call failed.
    static void GetTokenFromUserId(const std::string& userId, const std::string& apiKey, const std::string& projectId,
                                   std::function<void(std::string)> completion);
    // Starts an event from a template in the named environment ("dev", "stag" or "prod" exactly); the
    // completion gets the answer's text (empty on failure).
    static void StartFirstEvent(const std::string& templateId, const std::string& theme, const std::string& startDate,
                                const std::string& key, const std::string& environment,
                                std::function<void(std::string)> completion);

    // The outcome of a finished admin request: its error record with the outcome code set from the
    // status when the body gave none.
    static ServerCom::ServerError Outcome(ServerCom::ServerError error);
};

}  // namespace DV::DevDebug
