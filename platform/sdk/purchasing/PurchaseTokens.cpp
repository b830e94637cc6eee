/*
 * Makes and checks purchase tokens under one secret key, and shortens secrets for log lines. Sign
 * joins the product id with a random part and appends an HMAC of all the text before it; Verify
 * splits the token, recomputes that HMAC and hands out the product only on a match. Tokens carry
 * no expiry and Verify keeps no record, so its verdict rests on the text and the key alone.
 */
#include "platform/sdk/purchasing/PurchaseTokens.h"

#include <openssl/crypto.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>


#include "platform/core/HexText.h"
#include "platform/core/OwnerOnlyFile.h"

namespace Engine::Purchasing {

namespace {

constexpr size_t kKeyBytes = 32;
constexpr size_t kNonceBytes = 16;

bool RandomBytes(std::string& out, size_t count) {
    out.assign(count, '\0');
    return RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) == 1;
}

}  // namespace

std::optional<PurchaseKey> PurchaseKey::ReadFile(const std::string& path, std::string* error) {
    auto read = Engine::ReadOwnerOnlyFile(path, "the purchase key file", error);
    if (!read) return std::nullopt;
    std::string& text = *read;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    const auto bytes = Engine::HexDecode(text);
    if (!bytes || bytes->size() < 16) {
        if (error) *error = "the purchase key file " + path + " holds no key (hex, at least 16 bytes)";
        return std::nullopt;
    }
    return PurchaseKey(*bytes);
}

std::optional<PurchaseKey> PurchaseKey::ReadOrCreateFile(const std::string& path, std::string* error) {
    std::string raw;
    // A failed random source ends the call here, before the file is touched, even when a usable
    // key file exists.
    if (!RandomBytes(raw, kKeyBytes)) {
        if (error) *error = "no secure random bytes for a purchase key";
        return std::nullopt;
    }
    // Created exclusively: an existing file (or a link) is read, never replaced.
    switch (Engine::CreateOwnerOnlyFile(path, Engine::HexEncode(raw) + "\n", "the purchase key file", error)) {
        case Engine::OwnerOnlyCreate::Exists: return ReadFile(path, error);
        case Engine::OwnerOnlyCreate::Failed: return std::nullopt;
        case Engine::OwnerOnlyCreate::Created: break;
    }
    return PurchaseKey(raw);
}

std::string PurchaseKey::Mac(std::string_view message) const {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), m_Key.data(), static_cast<int>(m_Key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), digest, &length);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string PurchaseKey::Sign(std::string_view productId) const {
    std::string nonce;
    // The empty string is the only sign of failure, so callers must test for it before using the
    // token.
    if (!RandomBytes(nonce, kNonceBytes)) return {};
    const std::string body = std::string(Prefix) + Engine::HexEncode(productId) + "." + Engine::HexEncode(nonce);
    return body + "." + Engine::HexEncode(Mac(body));
}

PurchaseKey::Verdict PurchaseKey::Verify(std::string_view token, std::string* productId) const {
    if (!token.starts_with(Prefix)) return Verdict::Malformed;
    const size_t last = token.rfind('.');
    if (last == std::string_view::npos || last <= Prefix.size()) return Verdict::Malformed;
    // A product id of 5 bytes gives 10 hex digits, so middle is 14, the 32 nonce digits follow,
    // last is 47 and the whole token has 112 characters.
    const size_t middle = token.rfind('.', last - 1);
    if (middle == std::string_view::npos || middle < Prefix.size()) return Verdict::Malformed;
    const auto product = Engine::HexDecode(token.substr(Prefix.size(), middle - Prefix.size()));
    const auto nonce = Engine::HexDecode(token.substr(middle + 1, last - middle - 1));
    const auto mac = Engine::HexDecode(token.substr(last + 1));
    // The nonce must have exactly the length Sign uses, and an empty product id is refused even if
    // it was signed.
    if (!product || product->empty() || !nonce || nonce->size() != kNonceBytes || !mac) return Verdict::Malformed;
    const std::string expected = Mac(token.substr(0, last));
    // CRYPTO_memcmp reads the same count from both buffers, so the sizes must be compared first.
    // Its running time does not depend on where the bytes differ.
    if (mac->size() != expected.size() || CRYPTO_memcmp(mac->data(), expected.data(), expected.size()) != 0)
        return Verdict::BadSignature;
    if (productId) *productId = *product;
    return Verdict::Valid;
}

std::string MaskSecret(std::string_view secret) {
    if (secret.empty()) return "<empty>";
    // A secret of 13 characters shows its last 4; one of 12 or fewer shows only its length, as a
    // tail would reveal too much of it.
    const std::string_view tail = secret.size() > 12 ? secret.substr(secret.size() - 4) : std::string_view{};
    return "<" + std::to_string(secret.size()) + " chars" + (tail.empty() ? std::string() : ", …" + std::string(tail)) + ">";
}

}  // namespace Engine::Purchasing
