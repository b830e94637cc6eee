/*
 * Sends the admin calls for the developer tools. Each public method checks its input, serialises a
 * body where the call has one, builds the request and starts a routine that waits for the answer.
 * A refused call runs its completion before the method returns, while a sent one runs it later
 * from the routine. The put and delete calls report a ServerError; the token and event calls
 * report a text that is empty on failure.
 */
#include "src/debug/admin/CheatsServerComAPI.h"

#include <memory>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/routines/Routine.h"
#include "src/core/server/HttpClient.h"
#include "src/core/server/JsonSerializationOption.h"
#include "src/core/server/ServerComConstants.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/debug/admin/AdminBodies.h"
#include "src/debug/admin/AdminRequests.h"

namespace DV::DevDebug {

using ServerCom::ServerComConstants;
using ServerCom::ServerECode;
using ServerCom::ServerError;
using Utils::HttpClient;
using Utils::JsonSerializationOption;
using Utils::Sensitivity;

namespace {

// Sent with the put, delete and event calls; the token call has no segment header.
const std::string kNoSegment(ServerComConstants::DEFAULT_ABSegment);

// Logs the reason and wraps it in an error. The token and event calls use it only for the log,
// since their completions take a text.
ServerError Refused(const std::string& why) {
    Engine::Debug::LogWarning("Admin call refused: " + why);
    ServerError error;
    error.Clear();
    error.eCode = ServerECode::UnknownError;
    error.detail = why;
    return error;
}

// Why a call to the development server may not go out; empty when it may.
std::string DevGuard(const std::string& userId) {
    // The environment is tested first, so outside development that is the reason given even when
    // the user id is empty too.
    if (!ServerComConstants::InDevEnv()) return "admin calls work only in the development environment";
    if (userId.empty()) return "no user id";
    return {};
}

// Parameters are taken by value because the routine goes on after its caller has returned;
// references would dangle once it waits. The other Send routines follow the same rule.
Engine::Routine SendPut(std::string url, std::string body, ServerCom::RequestHeaders headers,
                        std::function<void(ServerError)> completion) {
    HttpClient client(std::make_shared<JsonSerializationOption>());
    // The PUT call needs somewhere to put its answer, but the content is not used: only the
    // outcome is reported.
    std::shared_ptr<boost::json::value> answer;
    co_await client.PUT(std::move(url), std::move(body), std::move(headers), answer);
    const ServerError outcome = CheatsServerComAPI::Outcome(client.GetServerError());
    if (completion) completion(outcome);
}

Engine::Routine SendDelete(std::string url, ServerCom::RequestHeaders headers, std::function<void(ServerError)> completion) {
    HttpClient client(std::make_shared<JsonSerializationOption>());
    co_await client.DEL(std::move(url), std::move(headers));
    const ServerError outcome = CheatsServerComAPI::Outcome(client.GetServerError());
    if (completion) completion(outcome);
}

Engine::Routine SendToken(std::string url, std::string body, ServerCom::RequestHeaders headers,
                          std::function<void(std::string)> completion) {
    // The body carries an API key and the answer carries tokens, so both the serialiser and the
    // client are marked sensitive.
    HttpClient client(std::make_shared<JsonSerializationOption>(Sensitivity::Sensitive), Sensitivity::Sensitive);
    std::shared_ptr<AdminTokenResponse> answer;
    co_await client.POST(std::move(url), std::move(body), std::move(headers), answer);
    const ServerError outcome = CheatsServerComAPI::Outcome(client.GetServerError());
    std::string token;
    // The token stays empty when the call failed, the answer could not be read or it held no
    // game-user token. The completion cannot tell these cases apart.
    if (outcome.IsSuccessful() && answer && answer->gameUserToken) token = *answer->gameUserToken;
    // Logs the status alone, so neither the key nor a token reaches the log.
    if (!outcome.IsSuccessful()) Engine::Debug::LogWarning("The admin token call failed with status " + std::to_string(outcome.status));
    if (completion) completion(std::move(token));
}

Engine::Routine SendEvent(std::string url, std::string body, ServerCom::RequestHeaders headers,
                          std::function<void(std::string)> completion) {
    HttpClient client(std::make_shared<JsonSerializationOption>());
    std::shared_ptr<boost::json::value> answer;
    co_await client.POST(std::move(url), std::move(body), std::move(headers), answer);
    const ServerError outcome = CheatsServerComAPI::Outcome(client.GetServerError());
    std::string text;
    // Turns the parsed answer back into JSON text for the completion.
    if (outcome.IsSuccessful() && answer) text = Engine::Json::Write(*answer);
    if (completion) completion(std::move(text));
}

}  // namespace

// Makes sure a failed call does not report Success as its code. A 404 that still has Success
// becomes DataNotFound and a 403 becomes UnknownError, while a code that is already an error is
// kept and a status of 200 changes nothing.
ServerError CheatsServerComAPI::Outcome(ServerError error) {
    const bool failed = error.status == ServerError::STATUS_NOCONNECTION || error.status >= 400;
    if (failed && error.eCode == ServerECode::Success) {
        if (error.status == ServerError::STATUS_NOCONNECTION) error.eCode = ServerECode::CommunicationError;
        else if (error.status == 404) error.eCode = ServerECode::DataNotFound;
        else if (error.status == ServerError::STATUS_INTERNAL) error.eCode = ServerECode::InternalError;
        else error.eCode = ServerECode::UnknownError;
    }
    return error;
}

void CheatsServerComAPI::PutPlayerGameState(const std::string& userId, Debug_GameStateBody gameState, const std::string& key,
                                            std::function<void(ServerError)> completion) {
    std::string why = DevGuard(userId);
    // Tested only when the guard found nothing, so the first reason is the one reported.
    if (why.empty() && key.empty()) why = "no service key";
    if (!why.empty()) {
        if (completion) completion(Refused(why));
        return;
    }
    // Overwrites what the caller filled in, but only in this method's own copy of the state.
    gameState.lastClientVersion = Engine::Application::Version();
    using ServerMediation::ConfigMediationService;
    // When the service or its game configuration is missing, the caller's lastConfigVersion is
    // sent unchanged.
    if (ConfigMediationService::IsAlive())
        if (auto config = ConfigMediationService::Instance()->GameConfig()) gameState.lastConfigVersion = config->Version;
    std::string body = JsonSerializationOption::Serialize(gameState);
    if (body.empty()) {
        // An empty body would wipe the player's state.
        if (completion) completion(Refused("the game state could not be serialised"));
        return;
    }
    PUT_PlayerGameState request(Engine::Application::Identifier(), userId, key, kNoSegment);
    // The url and headers are moved into the routine because the request is destroyed when this
    // method returns, while the routine may still be waiting.
    Engine::Routines::Start(SendPut(std::move(request.url), std::move(body), std::move(request.headers), std::move(completion)));
}

void CheatsServerComAPI::DelPlayerGameState(const std::string& userId, const std::string& key,
                                            std::function<void(ServerError)> completion) {
    std::string why = DevGuard(userId);
    if (why.empty() && key.empty()) why = "no service key";
    if (!why.empty()) {
        if (completion) completion(Refused(why));
        return;
    }
    DEL_PlayerGameState request(Engine::Application::Identifier(), userId, key, kNoSegment);
    Engine::Routines::Start(SendDelete(std::move(request.url), std::move(request.headers), std::move(completion)));
}

void CheatsServerComAPI::GetTokenFromUserId(const std::string& userId, const std::string& apiKey, const std::string& projectId,
                                            std::function<void(std::string)> completion) {
    // POST_UserToken always addresses the development host, so this call needs the same guard as
    // the put and delete.
    std::string why = DevGuard(userId);
    if (why.empty() && (apiKey.empty() || projectId.empty())) why = "no API key or project id";
    std::string body;
    if (why.empty()) {
        // The three texts fill the record by position, so they must stay in the order uid, apiKey,
        // projectId; a swap would still compile.
        body = JsonSerializationOption::Serialize(AdminTokenBody{userId, apiKey, projectId}, Sensitivity::Sensitive);
        if (body.empty()) why = "the token request could not be serialised";
    }
    if (!why.empty()) {
        Refused(why);
        if (completion) completion(std::string());
        return;
    }
    POST_UserToken request(Engine::Application::Identifier());
    Engine::Routines::Start(SendToken(std::move(request.url), std::move(body), std::move(request.headers), std::move(completion)));
}

void CheatsServerComAPI::StartFirstEvent(const std::string& templateId, const std::string& theme, const std::string& startDate,
                                         const std::string& key, const std::string& environment,
                                         std::function<void(std::string)> completion) {
    std::string why;
    // The target comes from the argument, not from the environment the game runs in, so this tag
    // test takes the place of DevGuard.
    if (!IsEnvironmentTag(environment)) why = "the environment must be dev, stag or prod";
    else if (key.empty()) why = "no service key";
    std::string body;
    if (why.empty()) {
        // Template, theme and date go out as given; AdminTools tests them for empty texts before
        // it calls.
        body = JsonSerializationOption::Serialize(StartFirstEventBody{templateId, theme, startDate});
        if (body.empty()) why = "the event body could not be serialised";
    }
    if (!why.empty()) {
        Refused(why);
        // The empty text matches what SendEvent reports for a failed call, so a caller handles
        // both in one way.
        if (completion) completion(std::string());
        return;
    }
    POST_StartFirstEvent request(Engine::Application::Identifier(), key, environment, kNoSegment);
    Engine::Routines::Start(SendEvent(std::move(request.url), std::move(body), std::move(request.headers), std::move(completion)));
}

}  // namespace DV::DevDebug
