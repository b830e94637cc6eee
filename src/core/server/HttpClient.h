#pragma once
// The JSON request client: sends one request through the platform transport, waits for it frame by
// frame, and reads its answer or its error body. One client serves one request; nothing is thrown to
// the caller: every failure ends as an absent answer with the reason in the error record.
//
//   Utils::HttpClient client(std::make_shared<Utils::JsonSerializationOption>());
//   std::shared_ptr<Model::RaidLobbyState> answer;
//   co_await client.GET(url, headers, answer);
//   ServerCom::ServerError error = client.GetServerError();

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/Http.h"
#include "platform/routines/Routine.h"
#include "src/core/server/SerializationOption.h"
#include "src/core/server/ServerError.h"
#include "src/core/server/ServerRequest.h"

namespace DV::Utils {

class HttpClient {
public:
    static constexpr int TIMEOUT_IN_SECS = 30;
    using Headers = ServerCom::RequestHeaders;

    // A sensitive client's request is marked so for the transport, and its option is expected to be
    // sensitive too: neither its body nor its answer reaches the log. The error record starts all zero.
    explicit HttpClient(std::shared_ptr<ISerializationOption> serializationOption, Sensitivity sensitivity = Sensitivity::Normal);

    // Each operation clears the error record (its outcome code stays), sends, and completes with the
    // answer (absent on failure, and when a success has no body or an unreadable one).
    template <class T>
    Engine::Routine GET(std::string url, Headers headers, std::shared_ptr<T>& answer);
    // The body goes out as its UTF-8 bytes.
    template <class T>
    Engine::Routine PUT(std::string url, std::string body, Headers headers, std::shared_ptr<T>& answer);
    template <class T>
    Engine::Routine POST(std::string url, std::string body, Headers headers, std::shared_ptr<T>& answer);
    // A DELETE with the same time-out; its answer text is dropped.
    Engine::Routine DEL(std::string url, Headers headers);

    // "host: reason" of the last request of any client that got no answer (status 0); empty until one
    // does. Main thread.
    static const std::string& LastNoAnswer();

    // A copy of the error record of the last request.
    ServerCom::ServerError GetServerError() const { return m_Error; }
    ServerCom::ServerECode ECode() const { return m_Error.eCode; }
    void SetECode(ServerCom::ServerECode eCode) { m_Error.eCode = eCode; }

    // The time-out of GET, PUT and POST: TIMEOUT_IN_SECS unless a test shortened it.
    static std::chrono::milliseconds RequestTimeout();
    // Tests only: a shorter time-out for GET, PUT and POST (none: back to TIMEOUT_IN_SECS).
    static void OverrideRequestTimeout(std::optional<std::chrono::milliseconds> timeout);

private:
    template <class T>
    Engine::Routine Send(Engine::Net::HttpMethod method, std::string url, std::string body, Headers headers,
                         std::shared_ptr<T>& answer);
    // Sends with "Content-Type" first and waits until the request is done. Sets the status, and on a
    // failed transfer with a body replaces the whole error record with the body read as one. Gives the
    // body text of a successful transfer when there is one.
    Engine::Routine SendRequest(Engine::Net::HttpRequestSpec outgoing, std::optional<std::string>& successBody);

    std::shared_ptr<ISerializationOption> m_SerializationOption;
    ServerCom::ServerError m_Error;
    Sensitivity m_Sensitivity;
};

template <class T>
Engine::Routine HttpClient::GET(std::string url, Headers headers, std::shared_ptr<T>& answer) {
    return Send(Engine::Net::HttpMethod::Get, std::move(url), std::string(), std::move(headers), answer);
}

template <class T>
Engine::Routine HttpClient::PUT(std::string url, std::string body, Headers headers, std::shared_ptr<T>& answer) {
    return Send(Engine::Net::HttpMethod::Put, std::move(url), std::move(body), std::move(headers), answer);
}

template <class T>
Engine::Routine HttpClient::POST(std::string url, std::string body, Headers headers, std::shared_ptr<T>& answer) {
    return Send(Engine::Net::HttpMethod::Post, std::move(url), std::move(body), std::move(headers), answer);
}

template <class T>
Engine::Routine HttpClient::Send(Engine::Net::HttpMethod method, std::string url, std::string body, Headers headers,
                                 std::shared_ptr<T>& answer) {
    m_Error.Clear();
    answer = nullptr;
    Engine::Net::HttpRequestSpec outgoing;
    outgoing.method = method;
    outgoing.url = std::move(url);
    outgoing.headers = std::move(headers);
    outgoing.body = std::move(body);
    outgoing.timeout = RequestTimeout();
    std::optional<std::string> successBody;
    co_await SendRequest(std::move(outgoing), successBody);
    if (successBody) answer = m_SerializationOption->INJDeserialize<std::shared_ptr<T>>(*successBody);
}

}  // namespace DV::Utils
