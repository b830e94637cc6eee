/*
 * Holds what the transports share: completing a request, the pointer to the installed transport,
 * and the checks made before sending. Complete is the single place where a result is stored, and
 * Abort goes through it too.
 */
#include "platform/net/Http.h"

#include <strings.h>

namespace Engine::Net {

namespace {
// Not owned: whoever installs a transport must keep it alive until another, or null, is set.
HttpTransport* g_Transport = nullptr;
}

std::string_view MethodName(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get: return "GET";
        case HttpMethod::Put: return "PUT";
        case HttpMethod::Post: return "POST";
        case HttpMethod::Delete: return "DELETE";
    }
    return "GET";
}

std::optional<std::string> HttpRequest::ResponseHeader(std::string_view name) const {
    for (const auto& header : m_ResponseHeaders) {
        // The sizes are compared first because strncasecmp looks only at the given number of
        // characters and would accept a mere prefix. When a header occurs twice, the first is
        // returned.
        if (header.name.size() == name.size() && strncasecmp(header.name.data(), name.data(), name.size()) == 0)
            return header.value;
    }
    return std::nullopt;
}

void HttpRequest::Abort() {
    if (m_Done) return;
    m_AbortRequested = true;
    Complete(0, {}, {}, true, "Aborted");
}

void HttpRequest::Complete(long status, std::string body, std::vector<HttpHeader> responseHeaders, bool failed,
                           std::string error) {
    // The first result stands. An answer that a transport delivers after Abort is discarded, and
    // the request stays "Aborted".
    if (m_Done) return;
    m_Done = true;
    m_Status = status;
    m_Body = std::move(body);
    m_ResponseHeaders = std::move(responseHeaders);
    m_Failed = failed;
    m_Error = std::move(error);
}

HttpTransport* CurrentTransport() { return g_Transport; }

void SetCurrentTransport(HttpTransport* transport) { g_Transport = transport; }

bool IsValidHeader(const HttpHeader& header) {
    if (header.name.empty()) return false;
    // RFC 9110 token characters.
    static constexpr std::string_view tokenExtras = "!#$%&'*+-.^_`|~";
    for (unsigned char c : header.name) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum && tokenExtras.find(static_cast<char>(c)) == std::string_view::npos) return false;
    }
    // A line break inside a value would end the header line and let the rest be read as another
    // header.
    for (unsigned char c : header.value) {
        if (c == '\r' || c == '\n' || c == '\0') return false;
    }
    return true;
}

std::optional<std::string> CheckRequest(const HttpRequestSpec& outgoing) {
    constexpr std::string_view scheme = "https://";
    const std::string_view url = outgoing.url;
    const bool https = url.size() > scheme.size() && strncasecmp(url.data(), scheme.data(), scheme.size()) == 0;
    if (!https || url[scheme.size()] == '/' || url[scheme.size()] == ':' || url[scheme.size()] == '?')
        return std::string("Only https addresses are allowed");
    for (const auto& header : outgoing.headers) {
        if (!IsValidHeader(header)) return std::string("A request header is not valid");
    }
    return std::nullopt;
}

}  // namespace Engine::Net
