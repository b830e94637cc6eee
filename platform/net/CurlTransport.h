#pragma once
// The real transport: libcurl's multi interface, advanced once per frame by Poll on the main thread.
// TLS certificates and host names are always verified; only https is spoken; a redirect is followed
// only to the same scheme, host and port (the identity headers never go to another host). HTTP/1.1,
// no "Expect: 100-continue", no "Accept" or default content type added to what the caller sends.
//
// Trust: the system's certificate authorities (the bundle libcurl was built to use) and the extra
// file's, read once into one store on a thread of their own when the transport is made, so no
// frame pays for reading them; a handshake that comes before the store is ready waits for it.
//
// Connections are kept alive and TLS sessions resumed across requests. A request that is not
// repeatable goes on the wire at most once per send: when a reused connection dies after the request
// went out, libcurl would silently send it again on a new one; the transport refuses that second
// attempt, and the request fails as a dropped connection does.

#include "platform/net/Http.h"

#include <chrono>
#include <future>
#include <map>
#include <string>
#include <vector>

typedef void CURLM;
typedef void CURL;
typedef void CURLSH;
typedef struct x509_st X509;
typedef struct x509_store_st X509_STORE;

namespace Engine::Net {

struct CurlTransportOptions {
    // A PEM file of certificate authorities trusted besides the system's (the stand-in server's
    // throw-away authority in tests and local runs). Empty: the system's only.
    std::string extraCaFile;
    // Same-origin redirects followed before the answer counts as failed.
    int maxRedirects = 5;
    // A connection idle longer than this is not reused (keep it below the server's idle time-out, or
    // requests meet connections the server has already closed). 0: never reuse a connection.
    std::chrono::seconds maxIdle{4};
};

class CurlTransport : public HttpTransport {
public:
    explicit CurlTransport(CurlTransportOptions options = {});
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    HttpRequestPtr Send(HttpRequestSpec outgoing) override;

    void Poll() override;
    bool HasPendingWork() const override { return !m_Transfers.empty(); }
    void WaitForActivity(std::chrono::milliseconds max) override;
    void InterruptWait() override;

    size_t InFlight() const { return m_Transfers.size(); }
    // New connections opened so far (a reused connection counts once).
    long ConnectionsOpened() const { return m_ConnectionsOpened; }
    // Why the extra authority file could not be used; empty when it was (or none was given).
    const std::string& ConfigurationError() const { return m_ConfigError; }
    // The store every handshake verifies against (waits until it is read). Null only when no store
    // could be made at all.
    X509_STORE* TrustStore();
    // Authorities in the trust store, and the system bundle it was read from (diagnostics, tests).
    size_t TrustedAuthorities();
    const std::string& SystemBundle() const { return m_SystemBundle; }

    struct Transfer;

private:
    bool Start(Transfer& transfer, std::string& error);
    void Finish(CURL* easy, int result);
    void Release(CURL* easy);

    CurlTransportOptions m_Options;
    std::vector<X509*> m_ExtraCertificates;  // parsed at once, so a bad file is reported at start
    std::string m_ConfigError;
    std::string m_SystemBundle;
    std::shared_future<X509_STORE*> m_TrustStore;  // read on its own thread
    CURLM* m_Multi = nullptr;
    CURLSH* m_Share = nullptr;  // TLS sessions and resolved names, shared by every transfer
    long m_ConnectionsOpened = 0;
    std::map<CURL*, std::unique_ptr<Transfer>> m_Transfers;
};

}  // namespace Engine::Net
