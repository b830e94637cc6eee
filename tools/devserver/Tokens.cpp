/*
 * Keeps identity tokens in a mutex-guarded map from token text to user id and state. Minting adds
 * an entry, and expiring or revoking only changes its state; entries are not erased, so a refused
 * token stays distinct from an unknown one.
 */
#include "tools/devserver/Tokens.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace DevServer {

namespace {

std::string RandomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(raw.size())) != 1)
        throw std::runtime_error("no secure random bytes");
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes * 2);
    for (unsigned char c : raw) {
        // High half first: byte 0xA7 becomes "a7".
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

}  // namespace

std::string TokenRegistry::Mint(const std::string& userId) {
    // 24 bytes give 48 hex digits after the prefix. Drawn before locking, so a throw leaves the
    // map unchanged.
    std::string token = "dvt." + RandomHex(24);
    std::lock_guard lock(m_Mutex);
    m_Tokens[token] = Entry{userId, TokenState::Valid};
    return token;
}

void TokenRegistry::Expire(const std::string& token) {
    std::lock_guard lock(m_Mutex);
    auto it = m_Tokens.find(token);
    // A revoked token stays revoked; an unknown one is ignored.
    if (it != m_Tokens.end() && it->second.state == TokenState::Valid) it->second.state = TokenState::Expired;
}

void TokenRegistry::Revoke(const std::string& token) {
    std::lock_guard lock(m_Mutex);
    auto it = m_Tokens.find(token);
    // Overrides the expired state too.
    if (it != m_Tokens.end()) it->second.state = TokenState::Revoked;
}

TokenState TokenRegistry::Check(const std::string& token) const {
    std::lock_guard lock(m_Mutex);
    auto it = m_Tokens.find(token);
    return it == m_Tokens.end() ? TokenState::Unknown : it->second.state;
}

std::optional<std::string> TokenRegistry::UserOf(const std::string& token) const {
    std::lock_guard lock(m_Mutex);
    auto it = m_Tokens.find(token);
    // Expired and revoked tokens yield no user, although their entries still hold one.
    if (it == m_Tokens.end() || it->second.state != TokenState::Valid) return std::nullopt;
    return it->second.userId;
}

}  // namespace DevServer
