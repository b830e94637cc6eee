/*
 * Waits on a loopback TCP port for one browser request and hands back its query string. Open sets
 * up the listening socket; the caller then calls Poll repeatedly, which accepts what is queued,
 * lets Serve read and judge the connections in turn, and closes everything once one brings the
 * answer. Serve keeps partial input in the connection between polls and leaves closing the
 * descriptor to Poll. Open, Poll and the destructor share Close, which puts the object back in its
 * unopened state.
 */
#include "platform/sdk/browser/LoopbackRedirect.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Engine::Browser {

namespace {

constexpr const char* kPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Sign-in</title></head>"
    "<body><p>The sign-in is back in the game. You can close this page.</p></body></html>";

void Answer(int fd, const char* status, const std::string& body) {
    const std::string reply = std::string("HTTP/1.1 ") + status + "\r\nContent-Type: text/html; charset=utf-8\r\n" +
                              "Content-Length: " + std::to_string(body.size()) +
                              "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
    size_t sent = 0;
    while (sent < reply.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE
        // could end the process.
        const ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0) break;  // a short answer fits the socket's buffer; a peer that went away gets no more
        sent += static_cast<size_t>(n);
    }
}

}  // namespace

LoopbackRedirect::~LoopbackRedirect() { Close(); }

bool LoopbackRedirect::Open(std::string* error) {
    Close();
    // strerror must read errno before Close runs, since the ::close calls there may overwrite it.
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + std::strerror(errno);
        Close();
        return false;
    };
    m_Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_Listener < 0) return fail("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // the system's choice
    if (::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return fail("bind 127.0.0.1");
    if (::listen(m_Listener, static_cast<int>(kMaxConnections)) != 0) return fail("listen");
    socklen_t length = sizeof address;
    if (::getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) return fail("getsockname");
    // The port arrives in network order: 49152 is stored as bytes C0 00, which a little-endian
    // host would read as 192 without ntohs.
    m_Port = ntohs(address.sin_port);
    return true;
}

std::string LoopbackRedirect::RedirectUri() const {
    return IsOpen() ? "http://127.0.0.1:" + std::to_string(m_Port) + "/" : std::string();
}

void LoopbackRedirect::Close() {
    for (Connection& connection : m_Connections) ::close(connection.fd);
    m_Connections.clear();
    if (m_Listener >= 0) ::close(m_Listener);
    m_Listener = -1;
    m_Port = 0;
}

std::optional<std::string> LoopbackRedirect::Poll() {
    if (!IsOpen()) return std::nullopt;
    const auto now = std::chrono::steady_clock::now();
    for (;;) {
        const int fd = ::accept4(m_Listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        // With 8 connections held, a ninth is closed unanswered, and the loop goes on so that the
        // queue is still drained.
        if (m_Connections.size() >= kMaxConnections) {
            ::close(fd);
            continue;
        }
        // The time limit counts from this accept, so bytes that trickle in later do not extend it.
        m_Connections.push_back(Connection{fd, {}, now});
    }
    // The index stays put after an erase because the next connection slides into its place: with
    // three held, dropping index 1 leaves the former index 2 to be served there.
    for (size_t i = 0; i < m_Connections.size();) {
        bool finished = false;
        std::optional<std::string> query = Serve(m_Connections[i], finished);
        if (query) {
            Close();
            return query;
        }
        if (finished) {
            ::close(m_Connections[i].fd);
            m_Connections.erase(m_Connections.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return std::nullopt;
}

std::optional<std::string> LoopbackRedirect::Serve(Connection& connection, bool& finished) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(connection.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            connection.received.append(buffer, static_cast<size_t>(n));
            // Checked after each append, so received holds at most 16384 + 4096 = 20480 bytes.
            if (connection.received.size() > kMaxRequestBytes) break;
            continue;
        }
        // A peer that has stopped sending after a whole head still gets its answer below.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            // Gone before its request was complete.
            if (connection.received.find("\r\n\r\n") == std::string::npos) {
                finished = true;
                return std::nullopt;
            }
        }
        break;
    }
    const size_t head = connection.received.find("\r\n\r\n");
    if (head == std::string::npos) {
        const bool late = std::chrono::steady_clock::now() - connection.since > std::chrono::seconds(kRequestSeconds);
        if (connection.received.size() > kMaxRequestBytes || late) {
            Answer(connection.fd, "400 Bad Request", {});
            finished = true;
        }
        return std::nullopt;
    }
    finished = true;
    // "GET <target> HTTP/1.x"
    const std::string line = connection.received.substr(0, connection.received.find("\r\n"));
    const size_t first = line.find(' ');
    const size_t second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
    // For "GET /?code=a HTTP/1.1" the spaces are at 3 and 12, so the target is the 8 characters
    // "/?code=a", the path is "/" and the query is "code=a".
    if (second == std::string::npos || line.compare(second + 1, 5, "HTTP/") != 0) {
        Answer(connection.fd, "400 Bad Request", {});
        return std::nullopt;
    }
    const std::string method = line.substr(0, first);
    const std::string target = line.substr(first + 1, second - first - 1);
    const size_t mark = target.find('?');
    const std::string path = target.substr(0, mark);
    if (path != "/") {
        Answer(connection.fd, "404 Not Found", {});
        return std::nullopt;
    }
    if (method != "GET") {
        Answer(connection.fd, "405 Method Not Allowed", {});
        return std::nullopt;
    }
    Answer(connection.fd, "200 OK", kPage);
    // Both "/" and "/?" give an empty string, not nullopt, so Poll still takes them as the answer
    // and closes.
    return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

}  // namespace Engine::Browser
