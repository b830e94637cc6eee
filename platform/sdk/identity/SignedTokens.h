#pragma once
// Identity tokens signed with a key that the identity stand-in and a game server share through a
// key file, so a server running as another process can check what the stand-in issued. A token
// names its user and its expiry and carries an HMAC-SHA256 of both:
//   "dvs." + hex(user id) + "." + expiry (seconds since the epoch) + "." + hex(HMAC)
// The key file holds the key as hex on one line; it is created owner-only and read only when it is a
// regular file of this user that others cannot read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Identity {

class SigningKey {
public:
    // Reads the key file; none with *error set when it is missing, unsafe or holds no key.
    static std::optional<SigningKey> ReadFile(const std::string& path, std::string* error);
    // Reads the key file, or creates it with a fresh random key when it does not exist.
    static std::optional<SigningKey> ReadOrCreateFile(const std::string& path, std::string* error);
    // A key from its bytes (tests).
    static SigningKey FromBytes(std::string bytes) { return SigningKey(std::move(bytes)); }

    enum class Verdict { Valid, Malformed, BadSignature, Expired };

    // A token for `userId` that expires at `expiresAt` (seconds since the epoch).
    std::string Sign(std::string_view userId, int64_t expiresAt) const;
    // Checks a token at `now`; the user id of a valid one goes to *userId.
    Verdict Verify(std::string_view token, int64_t now, std::string* userId) const;

    static constexpr std::string_view Prefix = "dvs.";

private:
    explicit SigningKey(std::string bytes) : m_Key(std::move(bytes)) {}
    std::string Mac(std::string_view message) const;
    std::string m_Key;
};

}  // namespace Engine::Identity
