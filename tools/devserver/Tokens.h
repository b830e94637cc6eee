#pragma once
// Identity tokens the stand-in server issued. Only these are accepted; a test can expire or revoke
// one to see how the client handles a refused token.

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace DevServer {

enum class TokenState { Valid, Unknown, Expired, Revoked };

class TokenRegistry {
public:
    // A fresh random token bound to `userId`.
    std::string Mint(const std::string& userId);
    void Expire(const std::string& token);
    void Revoke(const std::string& token);

    TokenState Check(const std::string& token) const;
    // The user a valid token was minted for.
    std::optional<std::string> UserOf(const std::string& token) const;

private:
    struct Entry {
        std::string userId;
        TokenState state = TokenState::Valid;
    };
    mutable std::mutex m_Mutex;
    std::unordered_map<std::string, Entry> m_Tokens;
};

}  // namespace DevServer
