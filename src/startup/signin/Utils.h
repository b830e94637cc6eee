#pragma once
// The text and crypto helpers of the OAuth 2.0 client with PKCE (RFC 7636, method S256).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DV::Auth {

class Utils {
public:
    // base64url(SHA-256(verifier)) without padding.
    static std::string CreateCodeChallenge(std::string_view verifier);
    // The SHA-256 digest of the text's bytes (a verifier is ASCII by construction).
    static std::vector<uint8_t> SHA256ASCII(std::string_view text);
    // Standard base64 with "+" → "-", "/" → "_" and no "=".
    static std::string Base64UrlEncodeNoPadding(const std::vector<uint8_t>& bytes);
    // Every "key=value" match of the pattern (\w+)=([^&]+) anywhere in the text, the value
    // URI-unescaped; the first of repeated keys wins.
    static std::map<std::string, std::string> ParseQueryString(std::string_view text);

    // Percent-encodes everything but the unreserved characters (letters, digits, "-._~").
    static std::string EscapeUri(std::string_view text);
    // Decodes "%XX" sequences; a malformed one stays as it is.
    static std::string UnescapeUri(std::string_view text);

    // `count` bytes from the operating system's secure random source; none when it fails.
    static std::optional<std::vector<uint8_t>> SecureRandomBytes(size_t count);
    // A random GUID in its 36-character hyphenated form (version 4); empty when no random bytes.
    static std::string NewGuid();
    // A code verifier: 43 unreserved characters from 32 random bytes; empty when no random bytes.
    static std::string NewCodeVerifier();
};

}  // namespace DV::Auth
