/*
 * Builds the address and the game headers that a request descriptor carries, and encodes outside
 * values for use in its path. Initialize appends the endpoint exactly as given, so the caller has
 * to encode such a value before putting it there.
 */
#include "src/core/server/ServerRequest.h"

#include "platform/core/Application.h"
#include "src/core/server/ServerComConstants.h"

namespace DV::ServerCom {

void ClientServerRequest::Initialize(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment,
                                     std::string_view endpoint) {
    url = "https://" + ServerComConstants::DVAPI_URL() + "." + ServerComConstants::GameServicesHost() + "/dunvarro/v1/";
    url += endpoint;
    headers = {
        {std::string(ServerComConstants::head_GameVersion), Engine::Application::Version()},
        {std::string(ServerComConstants::head_BundleID), std::string(bundleID)},
        {std::string(ServerComConstants::head_GameUser), std::string(tokenID)},
        {std::string(ServerComConstants::head_ABSegment), std::string(abSegment)},
    };
}

std::string EncodePathSegment(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Plain dots alone would climb the path, so ".." becomes "%2E%2E", while "a.b" keeps its dot.
    const bool onlyDots = !value.empty() && value.find_first_not_of('.') == std::string_view::npos;
    std::string encoded;
    encoded.reserve(value.size());
    for (const char ch : value) {
        // Unsigned, because a negative char would give a negative index into kHex below; byte 0xC3
        // becomes "%C3".
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                                c == '_' || c == '~' || (c == '.' && !onlyDots);
        if (unreserved) {
            encoded += ch;
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}

}  // namespace DV::ServerCom
