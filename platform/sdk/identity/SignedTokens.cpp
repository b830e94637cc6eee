/*
 * Makes and checks signed identity tokens with one secret key held in memory. The key comes from a
 * hex file that is read, or created from random bytes when absent. Sign and Verify both run the
 * token text before its last dot through Mac, so a token passes only under the key that signed it.
 */
#include "platform/sdk/identity/SignedTokens.h"

#include <openssl/crypto.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <fstream>
#include <sstream>

#include "platform/core/HexText.h"
#include "platform/core/OwnerOnlyFile.h"

namespace Engine::Identity {

namespace {

constexpr size_t kKeyBytes = 32;

// Trailing line ends and spaces are cut first, since ReadOrCreateFile ends the hex with a newline.
// The minimum of 16 bytes means 32 hex digits; a created key has 64.
std::optional<SigningKey> Parse(const std::string& path, const std::string& text, std::string* error) {
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    const auto bytes = Engine::HexDecode(line, true);
    if (!bytes || bytes->size() < 16) {
        if (error) *error = "the key file " + path + " holds no key (hex, at least 16 bytes)";
        return std::nullopt;
    }
    return SigningKey::FromBytes(*bytes);
}

}  // namespace

std::optional<SigningKey> SigningKey::ReadFile(const std::string& path, std::string* error) {
    const auto text = Engine::ReadOwnerOnlyFile(path, "the key file", error);
    return text ? Parse(path, *text, error) : std::nullopt;
}

std::optional<SigningKey> SigningKey::ReadOrCreateFile(const std::string& path, std::string* error) {
    // Creation and content go in one call, so the key is drawn first; if the file already exists,
    // these bytes are dropped.
    std::string raw(kKeyBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(raw.size())) != 1) {
        if (error) *error = "no secure random bytes for a key";
        return std::nullopt;
    }
    // Created exclusively: an existing file (or a link) is read, never replaced.
    switch (Engine::CreateOwnerOnlyFile(path, Engine::HexEncode(raw) + "\n", "the key file", error)) {
        case Engine::OwnerOnlyCreate::Exists: return ReadFile(path, error);
        case Engine::OwnerOnlyCreate::Failed: return std::nullopt;
        case Engine::OwnerOnlyCreate::Created: break;
    }
    return SigningKey(raw);
}

std::string SigningKey::Mac(std::string_view message) const {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), m_Key.data(), static_cast<int>(m_Key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), digest, &length);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string SigningKey::Sign(std::string_view userId, int64_t expiresAt) const {
    const std::string body = std::string(Prefix) + Engine::HexEncode(userId) + "." + std::to_string(expiresAt);
    return body + "." + Engine::HexEncode(Mac(body));
}

SigningKey::Verdict SigningKey::Verify(std::string_view token, int64_t now, std::string* userId) const {
    if (!token.starts_with(Prefix)) return Verdict::Malformed;
    const size_t last = token.rfind('.');
    if (last == std::string_view::npos || last < Prefix.size()) return Verdict::Malformed;
    // Hex holds no dots, so the last two dots bound the expiry. In "dvs.6162.100.ff" last is 12
    // and middle is 8, which gives the user hex "6162" and the expiry "100".
    const size_t middle = token.rfind('.', last - 1);
    if (middle == std::string_view::npos || middle < Prefix.size()) return Verdict::Malformed;
    const std::string_view body = token.substr(0, last);
    const auto mac = Engine::HexDecode(token.substr(last + 1), true);
    const auto user = Engine::HexDecode(token.substr(Prefix.size(), middle - Prefix.size()), true);
    const std::string expiry(token.substr(middle + 1, last - middle - 1));
    // Eighteen digits fit a 64-bit integer, so std::stoll below cannot overflow. A minus sign is
    // refused here, so a token signed with a negative expiry is Malformed.
    if (!mac || !user || user->empty() || expiry.empty() || expiry.find_first_not_of("0123456789") != std::string::npos ||
        expiry.size() > 18)
        return Verdict::Malformed;
    const std::string expected = Mac(body);
    if (mac->size() != expected.size() || CRYPTO_memcmp(mac->data(), expected.data(), expected.size()) != 0)
        return Verdict::BadSignature;
    // Tested after the signature, so Expired is said only of a token this key signed. An expiry of
    // 100 is valid at 99 and expired at 100.
    if (std::stoll(expiry) <= now) return Verdict::Expired;
    if (userId) *userId = *user;
    return Verdict::Valid;
}

}  // namespace Engine::Identity
