#pragma once
// The loopback redirect of a browser sign-in on the desktop: a listener on 127.0.0.1 only, at a port
// the system picks, waiting for the one answer the browser brings to "http://127.0.0.1:<port>/".
// A GET of exactly that path is answered with a short page, its query is kept and the listener
// closes; any other path or method is refused (404 or 405) and changes nothing. A request whose head
// is not complete within kRequestSeconds, or is larger than kMaxRequestBytes, is dropped.
//
// Polled from the main thread; nothing blocks.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Browser {

class LoopbackRedirect {
public:
    static constexpr size_t kMaxRequestBytes = 16 * 1024;
    static constexpr int kRequestSeconds = 10;
    static constexpr size_t kMaxConnections = 8;

    LoopbackRedirect() = default;
    ~LoopbackRedirect();
    LoopbackRedirect(const LoopbackRedirect&) = delete;
    LoopbackRedirect& operator=(const LoopbackRedirect&) = delete;

    // Binds and listens; false with *error when the system refuses.
    bool Open(std::string* error = nullptr);
    bool IsOpen() const { return m_Listener >= 0; }
    uint16_t Port() const { return m_Port; }
    // "http://127.0.0.1:<port>/" while open.
    std::string RedirectUri() const;

    // Serves what has arrived. Once the answer came: its query (the text after "?", possibly empty),
    // and the listener is closed.
    std::optional<std::string> Poll();
    void Close();

private:
    struct Connection {
        int fd = -1;
        std::string received;
        std::chrono::steady_clock::time_point since;
    };
    // The query when this connection brought the answer.
    std::optional<std::string> Serve(Connection& connection, bool& finished);

    int m_Listener = -1;
    uint16_t m_Port = 0;
    std::vector<Connection> m_Connections;
};

}  // namespace Engine::Browser
