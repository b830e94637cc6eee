/*
 * Transforms bytes and text for the OAuth exchange and draws its random values. The code challenge
 * and the code verifier pass through the same base64url encoder, so both can stand in a URL
 * without escaping. The functions share no state; a failed digest or random draw shows as an empty
 * result or nullopt, which the caller has to test.
 */
#include "src/startup/signin/Utils.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>

namespace DV::Auth {

std::vector<uint8_t> Utils::SHA256ASCII(std::string_view text) {
    // The buffer has room for the largest digest OpenSSL knows and is then cut to the length
    // written, 32 bytes for SHA-256.
    std::vector<uint8_t> digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) return {};
    digest.resize(length);
    return digest;
}

std::string Utils::Base64UrlEncodeNoPadding(const std::vector<uint8_t>& bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    // Rounds 4n/3 up to the exact output length: 32 bytes give (128 + 2) / 3 = 43 characters.
    out.reserve((bytes.size() * 4 + 2) / 3);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Three bytes form 24 bits, read as four 6-bit indices: 0x4D 0x61 0x6E becomes "TWFu".
        const uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    // One byte left over gives two characters and two give three, the missing low bits being zero:
    // a single 0xFF becomes "_w".
    if (i + 1 == bytes.size()) {
        const uint32_t n = bytes[i] << 16;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
    } else if (i + 2 == bytes.size()) {
        const uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
    }
    return out;
}

std::string Utils::CreateCodeChallenge(std::string_view verifier) {
    return Base64UrlEncodeNoPadding(SHA256ASCII(verifier));
}

// Matches of (\w+)=([^&]+) from left to right, as a regular-expression search would find them.
std::map<std::string, std::string> Utils::ParseQueryString(std::string_view text) {
    // The cast matters: std::isalnum is undefined for the negative values a plain char can hold.
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::map<std::string, std::string> parameters;
    size_t i = 0;
    while (i < text.size()) {
        if (!word(text[i])) {
            ++i;
            continue;
        }
        size_t keyEnd = i;
        while (keyEnd < text.size() && word(text[keyEnd])) ++keyEnd;
        // A value needs at least one character, so "a=&b=2" yields only b. It runs to the next "&"
        // and may contain "=": "a=b=c" gives a the value "b=c".
        if (keyEnd + 1 < text.size() && text[keyEnd] == '=' && text[keyEnd + 1] != '&') {
            size_t valueEnd = keyEnd + 1;
            while (valueEnd < text.size() && text[valueEnd] != '&') ++valueEnd;
            // emplace keeps the first of repeated keys
            parameters.emplace(std::string(text.substr(i, keyEnd - i)),
                               UnescapeUri(text.substr(keyEnd + 1, valueEnd - keyEnd - 1)));
            i = valueEnd;
        } else {
            i = keyEnd;
        }
    }
    return parameters;
}

std::string Utils::EscapeUri(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // Works byte by byte and unsigned, so that `c >> 4` stays within 0 to 15; the UTF-8 letter é
    // (C3 A9) becomes "%C3%A9".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string Utils::UnescapeUri(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%41" becomes "A", while a final "%4" is copied as
        // it is. A "+" is not turned into a space.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = digit(text[i + 1]), low = digit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::optional<std::vector<uint8_t>> Utils::SecureRandomBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    // RAND_bytes takes an int, so `count` must fit in one.
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) return std::nullopt;
    return bytes;
}

std::string Utils::NewGuid() {
    auto bytes = SecureRandomBytes(16);
    // The masks below fix the version and variant bits and keep the rest random: 0xAB in byte 6
    // becomes 0x4B, and byte 8 starts with 8, 9, a or b.
    if (!bytes) return {};
    (*bytes)[6] = static_cast<uint8_t>(((*bytes)[6] & 0x0F) | 0x40);
    (*bytes)[8] = static_cast<uint8_t>(((*bytes)[8] & 0x3F) | 0x80);
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < 16; ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 group the digits 8-4-4-4-12.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += hex[(*bytes)[i] >> 4];
        text += hex[(*bytes)[i] & 15];
    }
    return text;
}

std::string Utils::NewCodeVerifier() {
    // 32 bytes encode to 43 characters, the shortest verifier RFC 7636 allows, so the count must
    // not go down.
    auto bytes = SecureRandomBytes(32);
    return bytes ? Base64UrlEncodeNoPadding(*bytes) : std::string();
}

}  // namespace DV::Auth
