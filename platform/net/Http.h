#pragma once
// HTTP requests for the game: a request is started at once and completes later; its owner checks
// IsDone() once per frame and then reads the status, the body and the error. Transports (the
// libcurl one, the scripted fake of the tests) are pumped once per frame by the frame loop.
//
//   auto request = Engine::Net::Transport().Send({.method = HttpMethod::Post, .url = url,
//       .headers = {{"Content-Type", "application/json"}}, .body = "{}", .timeout = 30s});
//   ... each frame: if (request->IsDone()) { request->Status(); request->Body(); request->TransferFailed(); }
//
// Main thread only. Request headers are never logged; neither are bodies of sensitive requests.

#include "platform/core/ExternalWork.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Net {

enum class HttpMethod { Get, Put, Post, Delete };
std::string_view MethodName(HttpMethod method);

struct HttpHeader {
    std::string name;
    std::string value;
    bool operator==(const HttpHeader&) const = default;
};

struct HttpRequestSpec {
    HttpMethod method = HttpMethod::Get;
    std::string url;                  // https only
    std::vector<HttpHeader> headers;  // sent in this order, after the protocol's own (Host)
    std::string body;                 // UTF-8 bytes; sent with PUT and POST (empty: a zero-length body)
    std::optional<std::chrono::milliseconds> timeout;  // for the whole exchange; none: no limit
    std::size_t maxResponseBytes = 0;                  // a larger answer fails the transfer; 0: no cap
    bool sensitive = false;                            // the body never reaches a log
    // Game actions change server state and must reach the server at most once per send. libcurl
    // silently sends a request again when a kept-alive connection dies before the answer; the
    // transport refuses that second send unless sending twice is harmless (downloads).
    bool repeatable = false;
};

class HttpRequest {
public:
    explicit HttpRequest(HttpRequestSpec outgoing) : m_Spec(std::move(outgoing)) {}

    const HttpRequestSpec& Spec() const { return m_Spec; }

    bool IsDone() const { return m_Done; }
    // The HTTP status of the answer; 0 when no answer arrived (no connection, time-out, aborted).
    long Status() const { return m_Status; }
    // The answer's body text, also for error statuses.
    const std::string& Body() const { return m_Body; }
    // True unless a whole answer arrived with a status below 400: a connection, TLS, time-out,
    // receive or size failure, a refused redirect, or an error status.
    bool TransferFailed() const { return m_Failed; }
    // Why the transfer failed ("HTTP 404", "Timeout was reached", ...); empty on success.
    const std::string& Error() const { return m_Error; }
    bool Succeeded() const { return m_Done && !m_Failed; }
    // The answer was cut off at the request's maxResponseBytes (a failed transfer, Body() holds what came).
    bool AnswerTooLarge() const { return m_TooLarge; }
    const std::vector<HttpHeader>& ResponseHeaders() const { return m_ResponseHeaders; }
    std::optional<std::string> ResponseHeader(std::string_view name) const;
    // The exact request bytes that went out (request line, headers in order, body), every hop.
    const std::string& SentBytes() const { return m_Sent; }
    // True once the request went out on a connection: a failure after that may have reached the
    // server (the answer was lost); false when it never left (refused, unresolved, bad certificate).
    bool LeftClient() const { return m_LeftClient || !m_Sent.empty(); }

    // Ends the request now as failed (status 0, "Aborted"); no effect once done.
    void Abort();
    bool AbortRequested() const { return m_AbortRequested; }

    // For transports.
    void Complete(long status, std::string body, std::vector<HttpHeader> responseHeaders, bool failed,
                  std::string error);
    void AppendSent(std::string_view bytes) { m_Sent.append(bytes); }
    // Before Complete: the answer went beyond the cap.
    void MarkAnswerTooLarge() { m_TooLarge = true; }
    void MarkLeftClient() { m_LeftClient = true; }

private:
    HttpRequestSpec m_Spec;
    bool m_Done = false;
    bool m_AbortRequested = false;
    long m_Status = 0;
    std::string m_Body;
    bool m_Failed = false;
    bool m_TooLarge = false;
    std::string m_Error;
    std::vector<HttpHeader> m_ResponseHeaders;
    std::string m_Sent;
    bool m_LeftClient = false;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

// A source of HTTP requests, pumped by the frame loop. A request whose last handle is dropped by its
// owner is aborted and released at the next poll.
class HttpTransport : public ExternalWork {
public:
    virtual HttpRequestPtr Send(HttpRequestSpec outgoing) = 0;
};

// The transport the game's HTTP client uses; the application (or a test) installs it.
// Null until one is installed.
HttpTransport* CurrentTransport();
void SetCurrentTransport(HttpTransport* transport);

// Installs a transport for a scope and puts the previous one back after.
class ScopedTransport {
public:
    explicit ScopedTransport(HttpTransport& transport) : m_Previous(CurrentTransport()) {
        SetCurrentTransport(&transport);
    }
    ~ScopedTransport() { SetCurrentTransport(m_Previous); }
    ScopedTransport(const ScopedTransport&) = delete;
    ScopedTransport& operator=(const ScopedTransport&) = delete;

private:
    HttpTransport* m_Previous;
};

// Checks what a transport may put on the wire: header names are tokens, values carry no line breaks.
bool IsValidHeader(const HttpHeader& header);
// Why a request may not be sent (not https, no host, a header that is not valid); none when it may.
std::optional<std::string> CheckRequest(const HttpRequestSpec& outgoing);

}  // namespace Engine::Net
