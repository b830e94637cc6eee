#pragma once
// Asks the platform user-id service which platform user and A/B segments belong to the identity
// token, once at start, and logs the answer. The token and the request headers are never logged.

#include "platform/core/Component.h"
#include "platform/net/Http.h"

#include <string>

class PlatformUserIdLookup : public Engine::Component {
public:
    struct Settings {
        std::string environment = "prod";  // the address's first label and the env header
        std::string host;                  // the game-services host ("localhost:PORT" locally)
        std::string token;
    };

    void Configure(Settings settings) { m_Settings = std::move(settings); }

    bool IsFinished() const { return m_Finished; }
    bool Succeeded() const { return m_Succeeded; }
    const std::string& UserId() const { return m_UserId; }
    // The player's A/B segment: the first of the answer's segments, or "no_segment".
    const std::string& Segment() const { return m_Segment; }

    static Engine::Net::HttpRequestSpec BuildRequest(const Settings& settings);

protected:
    void Start() override;

private:
    Engine::Routine Lookup();

    Settings m_Settings;
    bool m_Finished = false;
    bool m_Succeeded = false;
    std::string m_UserId;
    std::string m_Segment = "no_segment";
};
