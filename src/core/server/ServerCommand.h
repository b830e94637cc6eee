#pragma once
// A server command: a small re-runnable object that performs one game-server request. Each run builds
// a fresh descriptor and client, reads the identity token at its start, sends, works out the outcome
// code and hands the answer and the error record to the completion callback. Nothing is kept between
// runs; several runs of one command may be in flight at once and each calls back on its own.
//
// Commands run while held by a std::shared_ptr (the run keeps its command alive until it ends):
//   auto command = std::make_shared<PlayerNextMoveCommand>(12, [](auto answer, ServerError error) { ... });
//   command->Execute();

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/net/Http.h"
#include "platform/routines/Routine.h"
#include "src/core/server/CommandEnvironment.h"
#include "src/core/server/HttpClient.h"
#include "src/core/server/JsonSerializationOption.h"
#include "src/core/server/ServerComConstants.h"
#include "src/core/server/ServerError.h"
#include "src/core/server/ServerRequest.h"

namespace DV::ServerCom {

class ICommand : public std::enable_shared_from_this<ICommand> {
public:
    virtual ~ICommand() = default;
    // Starts one complete, independent send and returns while it is under way.
    virtual void Execute() = 0;
    // A request that only reads: sending it twice is harmless. Actions that change the player state
    // are never sent again once their answer was lost.
    virtual bool IsReading() const { return false; }
};

// The outcome mapping every command starts from: the developer switches (outside production), the
// log line "### CODE: {code} STATUS: {status}", then the status and the server's code.
ServerECode BaseECode(const ServerError& error);

// P names what the command sends, R is the answer record (absent when the request failed, or when a
// success had no body or an unreadable one).
template <class P, class R>
class ServerCommand : public ICommand {
public:
    using PayloadType = P;
    using AnswerType = R;
    using Callback = std::function<void(std::shared_ptr<R> answer, ServerError error)>;

    // The body of a POST or PUT that carries no payload.
    static constexpr std::string_view EMPTY_BODY = "{}";

    // Called on the main thread once per run, with the outcome code already set in the error.
    Callback OnCommandResponse;

    void Execute() override;
    virtual void OnServerResponse(std::shared_ptr<R> answer, ServerError error) {
        if (OnCommandResponse) OnCommandResponse(std::move(answer), std::move(error));
    }
    virtual ServerECode GetECode(const ServerError& error) const { return BaseECode(error); }

    Engine::Net::HttpMethod Verb() const { return m_Verb; }

protected:
    ServerCommand(Engine::Net::HttpMethod verb, Callback callback) : OnCommandResponse(std::move(callback)), m_Verb(verb) {}

    // The descriptor of one run, built with the identity read at its start.
    virtual std::unique_ptr<ServerRequest> CreateRequest(const std::string& tokenID, const std::string& bundleID) const = 0;
    // The body text of a POST or PUT: the payload as JSON, or EMPTY_BODY when the command has none.
    virtual std::string SerializeBody() const { return std::string(EMPTY_BODY); }
    // Sensitive commands (purchase acknowledgements) never log their bodies or answers.
    virtual Utils::Sensitivity BodySensitivity() const { return Utils::Sensitivity::Normal; }

    // The payload as JSON text, logged as the command's sensitivity allows.
    template <class T>
    std::string Serialize(const T& payload) const {
        return Utils::JsonSerializationOption::Serialize(payload, BodySensitivity());
    }

private:
    static Engine::Routine SendCommand(std::shared_ptr<ServerCommand> self);

    Engine::Net::HttpMethod m_Verb;
};

template <class P, class R>
void ServerCommand<P, R>::Execute() {
    auto self = std::static_pointer_cast<ServerCommand>(weak_from_this().lock());
    if (!self) {
        Engine::Debug::LogError("A server command runs only while a std::shared_ptr holds it; nothing was sent");
        return;
    }
    Engine::Routines::Start(SendCommand(std::move(self)));
}

template <class P, class R>
Engine::Routine ServerCommand<P, R>::SendCommand(std::shared_ptr<ServerCommand> self) {
    // 1. A new option and a new client for this run.
    const Utils::Sensitivity sensitivity = self->BodySensitivity();
    Utils::HttpClient client(std::make_shared<Utils::JsonSerializationOption>(sensitivity), sensitivity);

    // 2. The identity token and the application identifier, as they are now.
    const std::string tokenID = ReadTokenID();
    const std::string bundleID = Engine::Application::Identifier();

    // 3. The descriptor.
    const std::unique_ptr<ServerRequest> request = self->CreateRequest(tokenID, bundleID);

    // 4. Send with the command's verb and wait for the answer.
    std::shared_ptr<R> answer;
    switch (self->m_Verb) {
        case Engine::Net::HttpMethod::Get:
            co_await client.GET(request->url, request->headers, answer);
            break;
        case Engine::Net::HttpMethod::Put:
            co_await client.PUT(request->url, self->SerializeBody(), request->headers, answer);
            break;
        case Engine::Net::HttpMethod::Post:
            co_await client.POST(request->url, self->SerializeBody(), request->headers, answer);
            break;
        case Engine::Net::HttpMethod::Delete:
            co_await client.DEL(request->url, request->headers);
            break;
    }

    // 5. The outcome code.
    client.SetECode(self->GetECode(client.GetServerError()));

    // 6. The answer and a copy of the error record to the callback; nothing else looks into the answer.
    self->OnServerResponse(std::move(answer), client.GetServerError());
}

}  // namespace DV::ServerCom
