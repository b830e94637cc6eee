/*
 * Builds an elliptic-curve certificate authority and one server certificate signed by it, all in
 * memory. Generate drives the helpers: NewCertificate fills the fields both certificates share,
 * AddExtension adds what sets them apart, and the signature comes last because it covers
 * everything before it. The authority has to be finished first, since the server certificate takes
 * its issuer name, key identifier and signature from it. The four raw OpenSSL pointers belong to
 * TestAuthority, which frees them in its destructor and at the start of each new Generate.
 */
#include "tools/devserver/Certificates.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace DevServer {

namespace {

// Reports the oldest entry of this thread's OpenSSL error queue after the given text, then empties
// the queue so that a later failure does not show a stale reason.
std::string OpenSslError(const char* what) {
    std::string text = what;
    unsigned long code = ERR_get_error();
    if (code != 0) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        text += ": ";
        text += buffer;
    }
    ERR_clear_error();
    return text;
}

// The context names both certificates because some values are computed from them: "hash" reads the
// key of cert, "keyid:always" the key identifier of issuer. Those must be set before the call.
// X509_add_ext stores a copy, so the extension is freed on success and failure alike.
bool AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (ext == nullptr) return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

bool RandomSerial(X509* cert) {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return false;
    // With the top bit clear the number has at most 127 bits and encodes in 16 bytes; a first byte
    // of 0xff becomes 0x7f.
    bytes[0] &= 0x7f;  // positive
    BIGNUM* bn = BN_bin2bn(bytes, sizeof bytes, nullptr);
    if (bn == nullptr) return false;
    const bool ok = BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert)) != nullptr;
    BN_free(bn);
    return ok;
}

// Subject, validity (an hour back for clock skew, thirty days ahead) and public key.
X509* NewCertificate(EVP_PKEY* key, const char* commonName) {
    X509* cert = X509_new();
    if (cert == nullptr) return nullptr;
    X509_NAME* name = X509_NAME_new();
    // Version numbers count from zero, so 2 means X.509 version 3, the one that allows extensions.
    // The chain stops at the first failing step. The certificate copies the name and takes its own
    // reference to the key, so the caller still owns the key afterwards.
    bool ok = cert && name && X509_set_version(cert, 2) == 1 && RandomSerial(cert) &&
              X509_gmtime_adj(X509_getm_notBefore(cert), -3600) != nullptr &&
              X509_gmtime_adj(X509_getm_notAfter(cert), 30L * 24 * 3600) != nullptr &&
              X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                         reinterpret_cast<const unsigned char*>("devserver"), -1, -1, 0) == 1 &&
              X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                         reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0) == 1 &&
              X509_set_subject_name(cert, name) == 1 && X509_set_pubkey(cert, key) == 1;
    X509_NAME_free(name);
    if (!ok) {
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

// Gives an empty text on failure, which Generate turns into an error. The data pointer belongs to
// the memory BIO, so the text is copied before the BIO is freed.
std::string ToPem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    if (bio == nullptr) return {};
    std::string pem;
    if (PEM_write_bio_X509(bio, cert) == 1) {
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        pem.assign(data, static_cast<size_t>(size));
    }
    BIO_free(bio);
    return pem;
}

}  // namespace

TestAuthority::TestAuthority() = default;

TestAuthority::~TestAuthority() {
    X509_free(m_ServerCert);
    EVP_PKEY_free(m_ServerKey);
    X509_free(m_AuthorityCert);
    EVP_PKEY_free(m_AuthorityKey);
}

const std::vector<std::string>& TestAuthority::DefaultHostNames() {
    static const std::vector<std::string> names = {"prod.localhost", "stag.localhost", "dev.localhost", "localhost"};
    return names;
}

bool TestAuthority::Generate(const std::vector<std::string>& hostNames, std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = OpenSslError(what);
        return false;
    };
    // Frees the result of an earlier call, so pointers obtained from ServerCertificate or
    // ServerKey end here. The fields are set to null at once: if a later step fails, the
    // destructor must not free them a second time. The free functions accept null on the first
    // call.
    X509_free(m_ServerCert);
    EVP_PKEY_free(m_ServerKey);
    X509_free(m_AuthorityCert);
    EVP_PKEY_free(m_AuthorityKey);
    m_ServerCert = m_AuthorityCert = nullptr;
    m_ServerKey = m_AuthorityKey = nullptr;
    if (hostNames.empty()) {
        if (error) *error = "no host names for the server certificate";
        return false;
    }

    m_AuthorityKey = EVP_EC_gen("P-256");
    if (m_AuthorityKey == nullptr) return fail("authority key");
    m_AuthorityCert = NewCertificate(m_AuthorityKey, "devserver throw-away authority");
    if (m_AuthorityCert == nullptr) return fail("authority certificate");
    // The authority is its own issuer. The path length of 0 lets it sign end certificates but no
    // further authority. Its subject key identifier must exist before the server certificate
    // refers to it. X509_sign returns the signature's size, so 0 is the failure.
    if (X509_set_issuer_name(m_AuthorityCert, X509_get_subject_name(m_AuthorityCert)) != 1 ||
        !AddExtension(m_AuthorityCert, m_AuthorityCert, NID_basic_constraints, "critical,CA:TRUE,pathlen:0") ||
        !AddExtension(m_AuthorityCert, m_AuthorityCert, NID_key_usage, "critical,keyCertSign,cRLSign") ||
        !AddExtension(m_AuthorityCert, m_AuthorityCert, NID_subject_key_identifier, "hash") ||
        X509_sign(m_AuthorityCert, m_AuthorityKey, EVP_sha256()) == 0)
        return fail("authority signature");

    m_ServerKey = EVP_EC_gen("P-256");
    if (m_ServerKey == nullptr) return fail("server key");
    m_ServerCert = NewCertificate(m_ServerKey, hostNames.front().c_str());
    if (m_ServerCert == nullptr) return fail("server certificate");
    // Each host becomes a DNS entry, parted by commas: {"a", "b"} gives "DNS:a,DNS:b". The first
    // host is also the common name, but clients match against this list.
    std::string altNames;
    for (const auto& host : hostNames) {
        if (!altNames.empty()) altNames += ",";
        altNames += "DNS:" + host;
    }
    // The issuer name must equal the authority's subject name, and the signature uses the
    // authority's key rather than the server's own; otherwise a client cannot build the chain.
    if (X509_set_issuer_name(m_ServerCert, X509_get_subject_name(m_AuthorityCert)) != 1 ||
        !AddExtension(m_ServerCert, m_AuthorityCert, NID_basic_constraints, "critical,CA:FALSE") ||
        !AddExtension(m_ServerCert, m_AuthorityCert, NID_key_usage, "critical,digitalSignature,keyEncipherment") ||
        !AddExtension(m_ServerCert, m_AuthorityCert, NID_ext_key_usage, "serverAuth") ||
        !AddExtension(m_ServerCert, m_AuthorityCert, NID_subject_alt_name, altNames) ||
        !AddExtension(m_ServerCert, m_AuthorityCert, NID_authority_key_identifier, "keyid:always") ||
        X509_sign(m_ServerCert, m_AuthorityKey, EVP_sha256()) == 0)
        return fail("server signature");

    m_AuthorityPem = ToPem(m_AuthorityCert);
    m_ServerPem = ToPem(m_ServerCert);
    if (m_AuthorityPem.empty() || m_ServerPem.empty()) return fail("PEM encoding");
    return true;
}

}  // namespace DevServer
