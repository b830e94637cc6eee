/*
 * Runs https requests on one libcurl multi handle, advanced by the caller through repeated
 * polling. Send checks a request, gives it an easy handle and a Transfer record, and Start sets
 * the options; the callbacks then fill the record while Poll drives libcurl, and Finish hands the
 * result to the request or starts the next hop of a redirect. TLS trust comes from one store,
 * loaded on its own thread and awaited at first use. A Transfer stays in the map, at a fixed
 * address, until Release or the destructor frees its libcurl resources.
 */
#include "platform/net/CurlTransport.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <mutex>
#include <sstream>

namespace Engine::Net {

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What two URLs must share for a redirect to be followed. Scheme and host are held in lower case,
// so the plain member comparison ignores their case.
struct Origin {
    std::string scheme, host, port;
    bool operator==(const Origin&) const = default;
};

// Empty if the URL does not parse or lacks one of the three parts. The default port is filled in,
// so an https URL without a port and one with :443 have equal origins.
std::optional<Origin> OriginOf(const std::string& url) {
    CURLU* u = curl_url();
    if (u == nullptr) return std::nullopt;
    std::optional<Origin> origin;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            Origin o{scheme, host, port};
            std::transform(o.scheme.begin(), o.scheme.end(), o.scheme.begin(), [](unsigned char c) { return std::tolower(c); });
            std::transform(o.host.begin(), o.host.end(), o.host.begin(), [](unsigned char c) { return std::tolower(c); });
            origin = o;
        }
        // These are libcurl's allocations, already copied into the strings. After a failed get
        // some are still null, which curl_free ignores.
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(u);
    return origin;
}

// Header names match without regard to case. The sizes are compared first because this form of
// std::equal takes no end for the second range.
bool HasHeader(const std::vector<HttpHeader>& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [&](const HttpHeader& h) {
        return h.name.size() == name.size() &&
               std::equal(h.name.begin(), h.name.end(), name.begin(),
                          [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
    });
}

// Reads the certificates of a PEM text in order. The caller owns the returned pointers and must
// free each with X509_free.
std::vector<X509*> ReadCertificates(const std::string& pem) {
    std::vector<X509*> certs;
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (bio == nullptr) return certs;
    while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) certs.push_back(cert);
    ERR_clear_error();  // the end of the text reads as an error
    BIO_free(bio);
    return certs;
}

// The bundle libcurl was built to trust (the system's).
std::string SystemBundlePath() {
    // The default can be read only through an easy handle, so one is made just for the question.
    // The path stays empty when libcurl names no bundle, and ReadTrustStore then skips that step.
    std::string path;
    if (CURL* probe = curl_easy_init()) {
        char* info = nullptr;
        if (curl_easy_getinfo(probe, CURLINFO_CAINFO, &info) == CURLE_OK && info != nullptr) path = info;
        curl_easy_cleanup(probe);
    }
    return path;
}

// One store with the system's authorities and the extra ones. Runs on its own thread.
X509_STORE* ReadTrustStore(const std::string& bundle, const std::vector<X509*>& extra) {
    X509_STORE* store = X509_STORE_new();
    if (store == nullptr) return nullptr;
    // A missing system bundle leaves the extra authorities only: fewer hosts trusted, never more.
    if (!bundle.empty()) X509_STORE_load_file(store, bundle.c_str());
    // The store takes its own reference to each certificate; the caller's references remain and
    // are freed separately.
    for (X509* cert : extra) X509_STORE_add_cert(store, cert);
    ERR_clear_error();
    return store;
}

}  // namespace

// The state of one request from Send to its release. libcurl holds raw pointers to this object,
// its headers and its error buffer, so it must not move and must outlive the easy handle.
struct CurlTransport::Transfer {
    HttpRequestPtr request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // The address and method of the current hop. A redirect changes these, while the request's
    // Spec keeps what the caller asked for.
    std::string url;
    HttpMethod method = HttpMethod::Get;
    int redirects = 0;
    // Set once in Send and not renewed by a redirect, so the timeout covers the whole chain.
    std::chrono::steady_clock::time_point started;
    std::string body;
    std::vector<HttpHeader> responseHeaders;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CurlTransport* transport = nullptr;
    int sendAttempts = 0;      // times libcurl was about to put the request on the wire
    bool resendRefused = false;
};

namespace {

using Transfer = CurlTransport::Transfer;

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // A limit of 0 means no limit, and a body of exactly the limit passes. With a limit of 1000
    // and 900 bytes held, a piece of 200 is refused whole; the 900 stay and are handed over with
    // the error.
    const size_t cap = t->request->Spec().maxResponseBytes;
    if (cap != 0 && t->body.size() + bytes > cap) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->body.append(data, bytes);
    return bytes;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // Keeps the headers of the last answer only: after a 100 and then a 200, those of the 200
    // remain. The blank line that ends the headers has no colon and is passed over.
    if (line.substr(0, 5) == "HTTP/") {
        t->responseHeaders.clear();  // a new status line: an interim answer came before
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        t->responseHeaders.push_back({std::string(line.substr(0, colon)), std::string(value)});
    }
    return bytes;
}

// Records the outgoing headers and body as libcurl sends them, including those of later hops.
// Incoming data and libcurl's own remarks are ignored.
int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* t = static_cast<Transfer*>(user);
    if (type == CURLINFO_HEADER_OUT || type == CURLINFO_DATA_OUT) t->request->AppendSent(std::string_view(data, size));
    return 0;
}

// Every TLS context verifies against the transport's one store (shared, never re-read).
CURLcode OnSslContext(CURL*, void* sslContext, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // May block the first handshake until the loading thread is done. Without a store the transfer
    // fails here instead of going on with other trust settings.
    X509_STORE* store = t->transport->TrustStore();
    if (store == nullptr) return CURLE_SSL_CACERT_BADFILE;
    // set1 adds a reference, so freeing this context leaves the transport's store alive for the
    // next connection.
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslContext), store);
    return CURLE_OK;
}

// Called each time libcurl is about to send the request on a connection, new or reused. A second
// call within one transfer is libcurl's silent retry after a reused connection died: refused unless
// the request may be sent twice.
int OnBeforeSend(void* user, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(user);
    if (++t->sendAttempts > 1 && !t->request->Spec().repeatable) {
        // Finish reads this flag to give the real reason, since the result code tells only that a
        // callback aborted.
        t->resendRefused = true;
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

}  // namespace

CurlTransport::CurlTransport(CurlTransportOptions options) : m_Options(std::move(options)) {
    // Must come before the first libcurl handle is made; later transports pass through without a
    // second initialization.
    GlobalInit();
    m_Multi = curl_multi_init();
    // Main thread only, so the share needs no lock callbacks.
    m_Share = curl_share_init();
    // Each request has a new easy handle, so TLS sessions and resolved names are kept in the
    // share, where later handles find them.
    curl_share_setopt(m_Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(m_Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    if (!m_Options.extraCaFile.empty()) {
        std::ifstream in(m_Options.extraCaFile, std::ios::binary);
        std::ostringstream text;
        if (in) text << in.rdbuf();
        // A problem with this file does not stop construction: the reason is kept, and each later
        // Send that reaches that check fails with it.
        m_ExtraCertificates = ReadCertificates(text.str());
        if (!in)
            m_ConfigError = "the extra certificate authority file cannot be read";
        else if (m_ExtraCertificates.empty())
            m_ConfigError = "the extra certificate authority file holds no PEM certificate";
    }
    m_SystemBundle = SystemBundlePath();
    // The thread gets copies of the path and of the pointer list, but not of the certificates,
    // which must therefore live until the future is ready.
    m_TrustStore = std::async(std::launch::async, ReadTrustStore, m_SystemBundle, m_ExtraCertificates).share();
}

// Waits for the loading thread if it is still busy. The future is shared, so repeated calls give
// the same pointer, still owned by the transport.
X509_STORE* CurlTransport::TrustStore() { return m_TrustStore.valid() ? m_TrustStore.get() : nullptr; }

size_t CurlTransport::TrustedAuthorities() {
    X509_STORE* store = TrustStore();
    if (store == nullptr) return 0;
    size_t count = 0;
    // The list is borrowed from the store and is not freed here. It can also hold revocation
    // lists, so only the certificates are counted.
    STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(store);
    for (int i = 0; i < sk_X509_OBJECT_num(objects); ++i) {
        if (X509_OBJECT_get_type(sk_X509_OBJECT_value(objects, i)) == X509_LU_X509) ++count;
    }
    return count;
}

// Order matters: the easy handles go before the multi handle and the share they use. TrustStore()
// then waits for the loading thread, and only after that may the certificates it reads be freed.
CurlTransport::~CurlTransport() {
    for (auto& [easy, transfer] : m_Transfers) {
        transfer->request->Complete(0, {}, {}, true, "Transport closed");
        curl_multi_remove_handle(m_Multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(transfer->headers);
    }
    m_Transfers.clear();
    curl_multi_cleanup(m_Multi);
    curl_share_cleanup(m_Share);
    if (X509_STORE* store = TrustStore()) X509_STORE_free(store);
    for (X509* cert : m_ExtraCertificates) X509_free(cert);
}

// Returns a request on every path; one that is refused comes back already completed with its
// error, so callers look for failures in one place.
HttpRequestPtr CurlTransport::Send(HttpRequestSpec outgoing) {
    auto request = std::make_shared<HttpRequest>(std::move(outgoing));
    const HttpRequestSpec& s = request->Spec();

    if (auto refused = CheckRequest(s)) {
        request->Complete(0, {}, {}, true, *refused);
        return request;
    }
    const auto origin = OriginOf(s.url);
    if (!origin || origin->scheme != "https" || origin->host.empty()) {
        request->Complete(0, {}, {}, true, "Only https addresses are allowed");
        return request;
    }
    if (!m_ConfigError.empty()) {
        request->Complete(0, {}, {}, true, m_ConfigError);
        return request;
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->url = s.url;
    transfer->method = s.method;
    transfer->started = std::chrono::steady_clock::now();
    transfer->transport = this;
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr) {
        request->Complete(0, {}, {}, true, "Out of memory");
        return request;
    }

    // Sent in the caller's order; the blank entries remove what libcurl would add by itself.
    for (const auto& header : s.headers) {
        // libcurl reads "Name:" as an order to drop the header, and "Name;" as a header to send
        // with an empty value. A caller's empty value therefore needs the semicolon.
        const std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    for (const char* own : {"Expect", "Accept", "Content-Type"}) {
        if (!HasHeader(s.headers, own)) transfer->headers = curl_slist_append(transfer->headers, (std::string(own) + ":").c_str());
    }

    std::string error;
    CURL* easy = transfer->easy;
    // Taken before the pointer moves into the map; the object itself stays where it is. The entry
    // must exist before Start, because Release finds what to free through the map.
    Transfer& ref = *transfer;
    m_Transfers.emplace(easy, std::move(transfer));
    if (!Start(ref, error)) {
        request->Complete(0, {}, {}, true, error);
        Release(easy);
        return request;
    }
    // Ends a running or the next WaitForActivity at once, so that the new transfer is soon driven
    // by Poll.
    curl_multi_wakeup(m_Multi);
    return request;
}

// Prepares one hop: called by Send for the first and by Finish for each redirect, on the same
// handle, which must not be in the multi handle at that time. On false the caller completes and
// releases the transfer.
bool CurlTransport::Start(Transfer& t, std::string& error) {
    CURL* e = t.easy;
    const HttpRequestSpec& s = t.request->Spec();
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // libcurl hands redirects back instead of following them, so that Finish can compare origins,
    // count hops and choose the method.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SHARE, m_Share);
    const long maxIdle = static_cast<long>(m_Options.maxIdle.count());
    // With maxIdle at zero or below, each transfer opens a new connection and closes it
    // afterwards; otherwise a connection idle for longer than maxIdle is not reused.
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, maxIdle <= 0 ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, maxIdle <= 0 ? 1L : 0L);
    if (maxIdle > 0) curl_easy_setopt(e, CURLOPT_MAXAGE_CONN, maxIdle);
    // At most one send per transfer for actions (see OnBeforeSend).
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, OnBeforeSend);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &t);
    // Trust comes from the transport's store alone (OnSslContext): libcurl reads no file of its own.
    curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    // Loopback never goes through a proxy.
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,.localhost,127.0.0.1,::1");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, OnDebug);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, &t);
    // libcurl calls the debug function only in verbose mode; without this line OnDebug would
    // record nothing.
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, OnSslContext);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &t);

    // The handle may still carry the previous hop's settings, so each case sets both the kind of
    // request and the custom word. A PUT turned into a GET would otherwise still be sent as PUT.
    switch (t.method) {
        case HttpMethod::Get:
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, nullptr);
            break;
        case HttpMethod::Delete:
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
        case HttpMethod::Put:
        case HttpMethod::Post:
            // libcurl keeps this pointer without copying the body; the transfer's hold on the
            // request keeps it valid. The explicit size lets the body contain zero bytes.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, s.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.body.size()));
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.method == HttpMethod::Put ? "PUT" : nullptr);
            break;
    }

    long timeoutMs = 0;
    if (s.timeout) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t.started);
        // With a timeout of 10000 ms, a hop started after 4000 ms gets 6000. One started after
        // 12000 ms gets 1, not -2000 or 0, since 0 tells libcurl to wait without limit.
        timeoutMs = std::max<long>(1, static_cast<long>((*s.timeout - elapsed).count()));
    }
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);

    // Drops what the redirect answer left behind, so the request receives only the final answer's
    // body and headers.
    t.body.clear();
    t.responseHeaders.clear();
    t.errorBuffer[0] = '\0';
    t.sendAttempts = 0;  // a followed redirect is a new send
    if (curl_multi_add_handle(m_Multi, e) != CURLM_OK) {
        error = "The transfer could not be started";
        return false;
    }
    return true;
}

// One step of all transfers: first drops the abandoned ones, then lets libcurl move data without
// blocking, then finishes those that are done. Nothing advances between calls.
void CurlTransport::Poll() {
    if (m_Transfers.empty()) return;
    // Owners that aborted or let go of their request.
    for (auto it = m_Transfers.begin(); it != m_Transfers.end();) {
        auto& t = *it->second;
        // A use count of 1 means that the transfer itself holds the last reference, so nobody is
        // left to read the answer.
        if (t.request->AbortRequested() || t.request.use_count() == 1) {
            CURL* easy = it->first;
            // Step on first: Release erases this entry, which makes its iterator invalid.
            ++it;
            Release(easy);
        } else {
            ++it;
        }
    }
    int running = 0;
    curl_multi_perform(m_Multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_Multi, &left)) {
        // Both values are passed by copy because the message is no longer valid once Finish
        // removes the handle.
        if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
    }
}

void CurlTransport::WaitForActivity(std::chrono::milliseconds max) {
    if (m_Transfers.empty() || max.count() <= 0) return;
    // Capped at a day, 86400000 ms, so that the cast to int cannot overflow.
    const auto ms = std::min<std::chrono::milliseconds::rep>(max.count(), 24 * 3600 * 1000);
    curl_multi_poll(m_Multi, nullptr, 0, static_cast<int>(ms), nullptr);
}

// curl_multi_wakeup may be called from another thread, and a call made just before the wait begins
// still ends it.
void CurlTransport::InterruptWait() { curl_multi_wakeup(m_Multi); }

// Ends a transfer or sends it on to its next hop. After Release the reference t is dangling, so
// each branch returns right after it.
void CurlTransport::Finish(CURL* easy, int resultCode) {
    auto it = m_Transfers.find(easy);
    if (it == m_Transfers.end()) return;
    Transfer& t = *it->second;
    const auto result = static_cast<CURLcode>(resultCode);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    long connects = 0;
    // Counts the connections this hop opened; a hop on a reused connection adds 0.
    if (curl_easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &connects) == CURLE_OK) m_ConnectionsOpened += connects;

    if (result != CURLE_OK) {
        std::string error;
        // The transport's own reasons come first, because libcurl would report them merely as an
        // aborted callback or a write error.
        if (t.resendRefused)
            error = "The connection closed before the answer (the request is not sent twice)";
        else if (t.tooLarge) {
            error = "The answer is larger than " + std::to_string(t.request->Spec().maxResponseBytes) + " bytes";
            t.request->MarkAnswerTooLarge();
        }
        else {
            error = curl_easy_strerror(result);
            if (t.errorBuffer[0] != '\0' && error != t.errorBuffer) error += std::string(": ") + t.errorBuffer;
        }
        t.request->Complete(status, std::move(t.body), std::move(t.responseHeaders), true, std::move(error));
        Release(easy);
        return;
    }

    // Other 3xx codes, such as 304, are ordinary answers here. So is a redirect code without a
    // location: it falls through and completes without an error.
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (redirect) {
        char* location = nullptr;
        // libcurl gives the full address here, with a relative Location already resolved against
        // the current URL.
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
        if (location != nullptr) {
            // Copied because the text belongs to the handle, which is about to be reused or freed.
            const std::string target = location;
            const auto from = OriginOf(t.url);
            const auto to = OriginOf(target);
            // The next hop would carry the caller's headers again, so scheme, host and port must
            // all match; another port on the same host is refused too.
            if (!from || !to || !(*from == *to)) {
                t.request->Complete(status, std::move(t.body), std::move(t.responseHeaders), true,
                                    "A redirect to another host was not followed");
                Release(easy);
                return;
            }
            // With maxRedirects at 3, three redirects are followed and the fourth ends the request
            // with an error.
            if (t.redirects >= m_Options.maxRedirects) {
                t.request->Complete(status, std::move(t.body), std::move(t.responseHeaders), true,
                                    "Too many redirects");
                Release(easy);
                return;
            }
            // The multi handle refuses a handle it already holds, so it is taken out before Start
            // adds it again.
            curl_multi_remove_handle(m_Multi, easy);
            ++t.redirects;
            // Start reads the address and method from the transfer. After 307 or 308 the method
            // and body stay as they were, and a PUT or DELETE also stays after 301 or 302.
            t.url = target;
            // 303 asks for a GET; so do 301 and 302 after a POST, as browsers do.
            if (status == 303 || ((status == 301 || status == 302) && t.method == HttpMethod::Post))
                t.method = HttpMethod::Get;
            std::string error;
            if (!Start(t, error)) {
                t.request->Complete(0, {}, {}, true, error);
                Release(easy);
            }
            return;
        }
    }

    // A 404 fails with "HTTP 404", yet its body and headers are still handed over for the caller
    // to read.
    const bool failed = status >= 400 || status == 0;
    std::string error = failed ? "HTTP " + std::to_string(status) : std::string();
    t.request->Complete(status, std::move(t.body), std::move(t.responseHeaders), failed, std::move(error));
    Release(easy);
}

// Frees a transfer without completing its request. The handle leaves the multi handle before
// cleanup, and the header list and record go last because the handle points to them. An unknown
// handle is ignored.
void CurlTransport::Release(CURL* easy) {
    auto it = m_Transfers.find(easy);
    if (it == m_Transfers.end()) return;
    curl_multi_remove_handle(m_Multi, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(it->second->headers);
    m_Transfers.erase(it);
}

}  // namespace Engine::Net
