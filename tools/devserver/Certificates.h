#pragma once
// A throw-away certificate authority and a server certificate signed by it, made in memory at
// start. The server certificate names prod.localhost, stag.localhost, dev.localhost and localhost
// (no wildcard); the client trusts the authority through its extra certificate-authority file.

#include <memory>
#include <string>
#include <vector>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace DevServer {

class TestAuthority {
public:
    TestAuthority();
    ~TestAuthority();
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    // Makes the authority key and certificate, then the server key and certificate for `hostNames`.
    bool Generate(const std::vector<std::string>& hostNames, std::string* error);

    // The authority's certificate in PEM form: what a client adds to its trusted authorities.
    const std::string& AuthorityPem() const { return m_AuthorityPem; }
    // The server certificate in PEM form (for inspection in tests).
    const std::string& ServerPem() const { return m_ServerPem; }

    X509* ServerCertificate() const { return m_ServerCert; }
    EVP_PKEY* ServerKey() const { return m_ServerKey; }

    static const std::vector<std::string>& DefaultHostNames();

private:
    EVP_PKEY* m_AuthorityKey = nullptr;
    X509* m_AuthorityCert = nullptr;
    EVP_PKEY* m_ServerKey = nullptr;
    X509* m_ServerCert = nullptr;
    std::string m_AuthorityPem;
    std::string m_ServerPem;
};

}  // namespace DevServer
