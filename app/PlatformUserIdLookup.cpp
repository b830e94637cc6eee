/*
 * Sends one GET request when the component starts and keeps the user id and segment from its JSON
 * answer. Lookup sets m_Finished as soon as the request is done and does not suspend again, so the
 * result is settled in the same step. Finished without succeeded means that the lookup was
 * skipped, failed or got an unreadable answer.
 */
#include "app/PlatformUserIdLookup.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"

#include <boost/json.hpp>

using namespace std::chrono_literals;

Engine::Net::HttpRequestSpec PlatformUserIdLookup::BuildRequest(const Settings& settings) {
    Engine::Net::HttpRequestSpec spec;
    spec.method = Engine::Net::HttpMethod::Get;
    spec.url = "https://" + settings.environment + "." + settings.host + "/tq-auth/v1/users/id";
    spec.headers = {{"Content-Type", "application/json"},
                    {"x-tolmarine-game-version", Engine::Application::Version()},
                    {"x-tolmarine-bundle-id", Engine::Application::Identifier()},
                    {"x-tolmarine-game-user-id-token", settings.token},
                    {"x-tolmarine-env", settings.environment}};
    spec.timeout = 30s;
    return spec;
}

void PlatformUserIdLookup::Start() { StartRoutine(Lookup()); }

Engine::Routine PlatformUserIdLookup::Lookup() {
    Engine::Net::HttpTransport* transport = Engine::Net::CurrentTransport();
    if (transport == nullptr || m_Settings.host.empty()) {
        Engine::Debug::LogWarning("Platform user-id lookup skipped: no game-services host is set");
        // Set on this way out too, so that code waiting for IsFinished() does not wait for a
        // request that was never sent.
        m_Finished = true;
        co_return;
    }
    const auto request = transport->Send(BuildRequest(m_Settings));
    // A named wait: g++ 12 destroys the captures of a lambda inside a co_await operand twice.
    auto answered = Engine::Wait::Until([request] { return request->IsDone(); });
    co_await answered;
    m_Finished = true;

    if (request->TransferFailed()) {
        Engine::Debug::LogError("Platform user-id request failed: status " + std::to_string(request->Status()) +
                                ", " + request->Error());
        co_return;
    }
    boost::system::error_code ec;
    // With the error code overload malformed JSON does not throw. It ends as a null object, just
    // like valid JSON that is not an object.
    const boost::json::value answer = boost::json::parse(request->Body(), ec);
    const boost::json::object* object = ec ? nullptr : answer.if_object();
    const boost::json::value* id = object ? object->if_contains("id") : nullptr;
    // The id has to be a JSON string: "12" is accepted, the number 12 is not.
    if (id == nullptr || !id->is_string()) {
        Engine::Debug::LogError("Platform user-id answer is not readable: status " + std::to_string(request->Status()));
        co_return;
    }
    m_UserId = std::string(id->as_string());
    // Segments are optional. A missing or empty list, or a first entry that is no string, keeps
    // "no_segment" and the lookup still succeeds; of ["a", "b"] only a is kept.
    if (const auto* segments = object->if_contains("segments"); segments && segments->is_array()) {
        const auto& list = segments->as_array();
        if (!list.empty() && list.front().is_string()) m_Segment = std::string(list.front().as_string());
    }
    m_Succeeded = true;
    Engine::Debug::Log("Platform user id: " + m_UserId + ", segment: " + m_Segment);
}
