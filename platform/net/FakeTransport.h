#pragma once
// A scripted transport for tests: records every request (method, address, ordered headers, body)
// and plays the replies it was given. A reply completes at a poll, never inside Send: with no delay
// at the next poll, with a delay of N frames N polls later. A time-out reply completes once the
// request's own time-out has passed on the injected clock (the manual clock in tests).
//
// Replies are chosen in this order: the first queued reply whose route matches the request, then
// the first reply queued for any request, then the default reply (a connection failure that names
// the unscripted request, unless a test sets another).

#include "platform/net/Http.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Net {

struct FakeReply {
    enum class Kind { Answer, NoAnswer, Timeout, Failure };
    Kind kind = Kind::Answer;
    long status = 200;
    std::string body;
    std::vector<HttpHeader> headers;
    std::string error;  // the failure's text
    int delayFrames = 0;
    bool leftClient = true;  // whether the request counts as sent (false: it never left the client)

    static FakeReply Status(long status, std::string body = {});
    // Never completes (until aborted).
    static FakeReply NoAnswer();
    // Completes as a time-out once the request's time-out has passed; never if it has none.
    static FakeReply TimedOut();
    // Completes as a transfer that got no answer (status 0); the request never left the client.
    static FakeReply ConnectionFailure(std::string error = "Couldn't connect to server");
    // Completes with status 0 after the request went out: the connection closed before the answer.
    static FakeReply Dropped(std::string error = "Connection died before the answer");

    FakeReply&& AfterFrames(int frames) && {
        delayFrames = frames;
        return std::move(*this);
    }
    FakeReply&& WithHeader(std::string name, std::string value) && {
        headers.push_back({std::move(name), std::move(value)});
        return std::move(*this);
    }
};

struct FakeRecord {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<HttpHeader> headers;
    std::string body;
    std::optional<std::chrono::milliseconds> timeout;
    bool sensitive = false;
};

class FakeTransport : public HttpTransport {
public:
    using Now = std::function<std::chrono::nanoseconds()>;
    // `now` reads the clock that time-outs run on; empty: the engine's UTC clock (manual in tests).
    explicit FakeTransport(Now now = {});

    HttpRequestPtr Send(HttpRequestSpec outgoing) override;

    // The next reply for any request.
    void Enqueue(FakeReply reply);
    // The next reply for a request with this method whose address ends with `urlEnd`
    // (the whole address, or the address without its query).
    void Enqueue(HttpMethod method, std::string urlEnd, FakeReply reply);
    void SetDefaultReply(FakeReply reply) { m_Default = std::move(reply); }

    const std::vector<FakeRecord>& Requests() const { return m_Records; }
    const FakeRecord* LastRequest() const { return m_Records.empty() ? nullptr : &m_Records.back(); }
    void ClearRequests() { m_Records.clear(); }
    size_t InFlight() const { return m_Pending.size(); }
    size_t QueuedReplies() const { return m_Routed.size() + m_Any.size(); }

    void Poll() override;
    // True while a reply is due after more frames; silent and time-out replies wait on time, not frames.
    bool HasPendingWork() const override;
    void WaitForActivity(std::chrono::milliseconds) override {}

private:
    struct Routed {
        HttpMethod method;
        std::string urlEnd;
        FakeReply reply;
    };
    struct Pending {
        HttpRequestPtr request;
        FakeReply reply;
        long long dueFrame;
        std::chrono::nanoseconds sentAt;
    };

    FakeReply Choose(const HttpRequestSpec& outgoing);

    Now m_Now;
    std::deque<Routed> m_Routed;
    std::deque<FakeReply> m_Any;
    std::optional<FakeReply> m_Default;
    std::vector<FakeRecord> m_Records;
    std::vector<Pending> m_Pending;
    long long m_Frame = 0;
};

}  // namespace Engine::Net
