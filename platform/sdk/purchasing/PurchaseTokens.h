#pragma once
// Purchase tokens of the stand-in store, bound to their product by a signature under a key that the
// stand-in store and a game server share through a key file (owner-only, hex on one line):
//   "dvp." + hex(product id) + "." + hex(16 random bytes) + "." + hex(HMAC-SHA256 of the first two parts)
// The random part comes from the operating system's secure source, so every token is new.

#include <optional>
#include <string>
#include <string_view>

namespace Engine::Purchasing {

class PurchaseKey {
public:
    // Reads the key file; none with *error set when it is missing, unsafe or holds no key.
    static std::optional<PurchaseKey> ReadFile(const std::string& path, std::string* error);
    // Reads the key file, or creates it (mode 0600) with a fresh random key when it does not exist.
    static std::optional<PurchaseKey> ReadOrCreateFile(const std::string& path, std::string* error);
    static PurchaseKey FromBytes(std::string bytes) { return PurchaseKey(std::move(bytes)); }

    enum class Verdict { Valid, Malformed, BadSignature };

    // A fresh token for the product; empty when the secure random source fails.
    std::string Sign(std::string_view productId) const;
    // Checks a token; the product of a valid one goes to *productId.
    Verdict Verify(std::string_view token, std::string* productId) const;

    static constexpr std::string_view Prefix = "dvp.";

private:
    explicit PurchaseKey(std::string bytes) : m_Key(std::move(bytes)) {}
    std::string Mac(std::string_view message) const;
    std::string m_Key;
};

// A text safe for a log line in place of a token or receipt: its length and last four characters.
std::string MaskSecret(std::string_view secret);

}  // namespace Engine::Purchasing
