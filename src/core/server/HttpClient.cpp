#include "src/core/server/HttpClient.h"

#include <exception>

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "src/core/server/JsonSerializationOption.h"
#include "src/core/server/ServerComConstants.h"

namespace DV::Utils {

namespace {

std::optional<std::chrono::milliseconds> g_TimeoutOverride;
std::string g_LastNoAnswer;

// The host (and port) of an address, for log lines: never its path or query.
std::string_view HostOf(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
    url = url.substr(0, url.find_first_of("/?#"));
    // Credentials in the authority never reach a log.
    const size_t at = url.rfind('@');
    if (at != std::string_view::npos) url.remove_prefix(at + 1);
    return url;
}

}  // namespace

HttpClient::HttpClient(std::shared_ptr<ISerializationOption> serializationOption, Sensitivity sensitivity)
    : m_SerializationOption(std::move(serializationOption)), m_Sensitivity(sensitivity) {
    if (!m_SerializationOption) m_SerializationOption = std::make_shared<JsonSerializationOption>(sensitivity);
}

std::chrono::milliseconds HttpClient::RequestTimeout() {
    if (g_TimeoutOverride) return *g_TimeoutOverride;
    return std::chrono::seconds(TIMEOUT_IN_SECS);
}

const std::string& HttpClient::LastNoAnswer() { return g_LastNoAnswer; }

void HttpClient::OverrideRequestTimeout(std::optional<std::chrono::milliseconds> timeout) { g_TimeoutOverride = timeout; }

Engine::Routine HttpClient::DEL(std::string url, Headers headers) {
    m_Error.Clear();
    Engine::Net::HttpRequestSpec outgoing;
    outgoing.method = Engine::Net::HttpMethod::Delete;
    outgoing.url = std::move(url);
    outgoing.headers = std::move(headers);
    // The time-out of the other calls, so that a silent server never leaves its caller waiting.
    outgoing.timeout = RequestTimeout();
    std::optional<std::string> dropped;
    co_await SendRequest(std::move(outgoing), dropped);
}

Engine::Routine HttpClient::SendRequest(Engine::Net::HttpRequestSpec outgoing, std::optional<std::string>& successBody) {
    successBody.reset();
    Engine::Net::HttpRequestPtr request;
    try {
        outgoing.headers.insert(outgoing.headers.begin(), Engine::Net::HttpHeader{"Content-Type", "application/json"});
        outgoing.sensitive = m_Sensitivity == Sensitivity::Sensitive;
        outgoing.maxResponseBytes = ServerCom::ServerComConstants::MaxAnswerBytes();
        Engine::Net::HttpTransport* transport = Engine::Net::CurrentTransport();
        if (transport != nullptr) request = transport->Send(std::move(outgoing));
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("HttpClient could not start the request. ") + e.what());
        co_return;
    }
    if (!request) {
        // Nothing can answer: reported as no connection.
        Engine::Debug::LogError("HttpClient: no HTTP transport is installed; the request was not sent");
        m_Error.status = ServerCom::ServerError::STATUS_NOCONNECTION;
        co_return;
    }

    // Resumed once per frame until the transport reports the request done. The wait is named: g++ 12
    // destroys the captures of a lambda inside a co_await operand twice.
    auto done = Engine::Wait::Until([request] { return request->IsDone(); });
    co_await done;

    m_Error.status = request->Status();
    if (request->AnswerTooLarge()) {
        // Read no further: the answer is unreadable, whatever its status said.
        Engine::Debug::LogError("HttpClient: the answer from " + std::string(HostOf(request->Spec().url)) + " is larger than " +
                                std::to_string(request->Spec().maxResponseBytes) + " bytes (" +
                                std::string(ServerCom::ServerComConstants::SETTING_MaxAnswerBytes) + "); it is unreadable");
        co_return;
    }
    if (request->Status() == 0) {
        // The error record only says 0; the log says why and where.
        const std::string reason = request->Error().empty() ? std::string("no answer") : request->Error();
        g_LastNoAnswer = std::string(HostOf(request->Spec().url)) + ": " + reason;
        Engine::Debug::LogWarning("HttpClient: no answer from " + g_LastNoAnswer);
    }
    try {
        const std::string& body = request->Body();
        if (!request->TransferFailed()) {
            if (!body.empty()) successBody = body;
        } else if (!body.empty()) {
            // Every member, the status included, now comes from the body; an unreadable body gives the
            // all-zero record.
            m_Error = m_SerializationOption->INJDeserialize<ServerCom::ServerError>(body);
        }
    } catch (const std::exception& e) {
        successBody.reset();
        Engine::Debug::LogError(std::string("HttpClient could not read the answer. ") + e.what());
    }
    // No usable answer (none, cut off, or an error body that cannot be read) to a request that went out.
    if (m_Error.status == 0) m_Error.answerLost = request->LeftClient();
}

}  // namespace DV::Utils
