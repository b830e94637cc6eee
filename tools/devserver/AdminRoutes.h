#pragma once
// The admin calls of the developer tools: the kept player's game state replaced or deleted on the
// service-account key, and game-user tokens minted for a user on an API key and project id. The keys
// come from an owner-only file shared with the local run, lines of "name=value" (serviceKey, apiKey,
// projectId); without a service key every admin call is refused, without an API key and project id
// every token call. An admin event call starts a live event from a template of the configuration, on the
// service-account key as well.

#include <optional>
#include <string>
#include <string_view>

#include "tools/devserver/Reply.h"
#include "tools/devserver/Tokens.h"
#include "tools/devserver/play/LiveEvents.h"
#include "tools/devserver/play/PlayConfig.h"
#include "tools/devserver/play/PlayState.h"

namespace DevServer {

struct AdminKeys {
    std::string serviceKey;
    std::string apiKey;
    std::string projectId;

    // Reads the file; false with *error set when it cannot be read or others may read it.
    static bool ReadFile(const std::string& path, AdminKeys& keys, std::string* error);
};

class AdminRoutes {
public:
    static constexpr std::string_view GameStatePrefix = "/dunvarro/v1/admin/player/game-state/";
    static constexpr std::string_view TokenPath = "/auth-client/v1/users/actions/get-id-tokens";
    static constexpr std::string_view EventPath = "/dunvarro/v1/admin/event";

    // What the event call needs: the running events, the configuration (null when unreadable) and the clock.
    struct EventSide {
        LiveEvents* events = nullptr;
        const PlayConfig* config = nullptr;
        SystemTime now{};
    };

    AdminRoutes(const AdminKeys& keys, PlayStore& store, TokenRegistry& tokens, std::string bundleId, EventSide events)
        : m_Keys(keys), m_Store(store), m_Tokens(tokens), m_BundleId(std::move(bundleId)), m_Events(events) {}

    // True for the paths answered here (they carry no identity token).
    static bool IsAdminPath(std::string_view path);
    Reply Answer(const RecordedRequest& request) const;

private:
    Reply GameState(const RecordedRequest& request) const;
    Reply Token(const RecordedRequest& request) const;
    Reply Event(const RecordedRequest& request) const;
    // The refusal of a call without the configured service-account key or the expected bundle id.
    std::optional<Reply> RefusedServiceCall(const RecordedRequest& request) const;

    const AdminKeys& m_Keys;
    PlayStore& m_Store;
    TokenRegistry& m_Tokens;
    std::string m_BundleId;
    EventSide m_Events;
};

}  // namespace DevServer
