#pragma once
// Request descriptors: the full address and the ordered header list of one request.

#include <string>
#include <string_view>
#include <vector>

#include "platform/net/Http.h"

namespace DV::ServerCom {

using RequestHeaders = std::vector<Engine::Net::HttpHeader>;

class ServerRequest {
public:
    virtual ~ServerRequest() = default;

    std::string url;         // the full request address
    RequestHeaders headers;  // sent in this order, after "Content-Type"
};

// The base of every game-API descriptor: "https://" + environment tag + "." + game-services host +
// "/dunvarro/v1/" + endpoint, with the four game headers.
class ClientServerRequest : public ServerRequest {
public:
    // `endpoint` is a path relative to the game-server base, with its own query text where it has one.
    virtual void Initialize(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment,
                            std::string_view endpoint);
};

// A path segment made from an outside value: every byte but the unreserved ones (letters, digits,
// "-", ".", "_", "~") percent-encoded, and a segment of dots alone encoded whole, so that the value
// can neither add a segment, a query or a fragment, nor climb the path. Known ids pass unchanged.
std::string EncodePathSegment(std::string_view value);

}  // namespace DV::ServerCom
