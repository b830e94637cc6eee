/*
 * Plays scripted replies to HTTP requests without a network. Send records the request, checks it,
 * has Choose pick a reply and parks both in m_Pending with the frame the reply falls due. Poll
 * advances m_Frame, completes the parked requests whose frame or time has come, and drops those
 * that are finished or abandoned. Replies must be queued before the Send they are meant for,
 * because the choice is made there and not at the poll.
 */
#include "platform/net/FakeTransport.h"

#include "platform/core/Clock.h"

#include <algorithm>

namespace Engine::Net {

namespace {

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool Matches(const std::string& url, const std::string& urlEnd) {
    if (EndsWith(url, urlEnd)) return true;
    const auto query = url.find('?');
    return query != std::string::npos && EndsWith(std::string_view(url).substr(0, query), urlEnd);
}

}  // namespace

FakeReply FakeReply::Status(long status, std::string body) {
    FakeReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

FakeReply FakeReply::NoAnswer() {
    FakeReply reply;
    reply.kind = Kind::NoAnswer;
    reply.status = 0;
    return reply;
}

FakeReply FakeReply::TimedOut() {
    FakeReply reply;
    reply.kind = Kind::Timeout;
    reply.status = 0;
    reply.error = "Timeout was reached";
    return reply;
}

FakeReply FakeReply::ConnectionFailure(std::string error) {
    FakeReply reply;
    reply.kind = Kind::Failure;
    reply.status = 0;
    reply.error = std::move(error);
    reply.leftClient = false;
    return reply;
}

FakeReply FakeReply::Dropped(std::string error) {
    FakeReply reply;
    reply.kind = Kind::Failure;
    reply.status = 0;
    reply.error = std::move(error);
    return reply;
}

FakeTransport::FakeTransport(Now now) : m_Now(std::move(now)) {
    // Poll only subtracts one reading from another, so the clock's starting point does not matter,
    // but all readings must come from the same clock.
    if (!m_Now) m_Now = [] { return std::chrono::nanoseconds(Clock::UtcNow().time_since_epoch()); };
}

void FakeTransport::Enqueue(FakeReply reply) { m_Any.push_back(std::move(reply)); }

void FakeTransport::Enqueue(HttpMethod method, std::string urlEnd, FakeReply reply) {
    m_Routed.push_back(Routed{method, std::move(urlEnd), std::move(reply)});
}

// A queued reply is used up by the request it answers, so a route needed twice must be queued
// twice. Among routes that match, the oldest wins.
FakeReply FakeTransport::Choose(const HttpRequestSpec& outgoing) {
    for (auto it = m_Routed.begin(); it != m_Routed.end(); ++it) {
        if (it->method == outgoing.method && Matches(outgoing.url, it->urlEnd)) {
            // Moved out before the erase, which destroys the queue entry.
            FakeReply reply = std::move(it->reply);
            m_Routed.erase(it);
            return reply;
        }
    }
    if (!m_Any.empty()) {
        FakeReply reply = std::move(m_Any.front());
        m_Any.pop_front();
        return reply;
    }
    // Copied rather than moved, so the default can answer any number of requests.
    if (m_Default) return *m_Default;
    return FakeReply::ConnectionFailure("No reply scripted for " + std::string(MethodName(outgoing.method)) + " " + outgoing.url);
}

HttpRequestPtr FakeTransport::Send(HttpRequestSpec outgoing) {
    auto request = std::make_shared<HttpRequest>(std::move(outgoing));
    // The spec was moved into the request, so from here on it is read back from there.
    const HttpRequestSpec& s = request->Spec();
    // Recorded before the check, so a refused request also shows up in Requests().
    m_Records.push_back(FakeRecord{s.method, s.url, s.headers, s.body, s.timeout, s.sensitive});
    // Refused as the real transport refuses it, without using up a scripted reply.
    if (auto refused = CheckRequest(s)) {
        // Completed inside Send and never parked: the caller gets back a request that is already
        // done.
        request->Complete(0, {}, {}, true, *refused);
        return request;
    }
    FakeReply reply = Choose(s);
    // Marked at the send rather than at completion, so a request aborted while it waits still
    // reports that it went out.
    if (reply.leftClient) request->MarkLeftClient();
    // Sent at frame 5 with no delay, a reply is due at frame 6, which the next Poll reaches; with
    // a delay of 2 it is due at frame 8. A negative delay counts as none.
    const long long due = m_Frame + 1 + std::max(0, reply.delayFrames);
    m_Pending.push_back(Pending{request, std::move(reply), due, m_Now()});
    return request;
}

void FakeTransport::Poll() {
    ++m_Frame;
    const auto now = m_Now();
    for (auto it = m_Pending.begin(); it != m_Pending.end();) {
        HttpRequest& request = *it->request;
        const FakeReply& reply = it->reply;
        // A use count of 1 means that only this list still holds the request, so nobody can read
        // the result and it is dropped without being completed. A request that is already done
        // here was ended by its owner through Abort.
        bool finished = request.IsDone() || it->request.use_count() == 1;
        if (!finished) {
            switch (reply.kind) {
                case FakeReply::Kind::Answer:
                    if (m_Frame >= it->dueFrame) {
                        // The size cap as the real transport keeps it: what came up to the cap, failed.
                        const size_t cap = request.Spec().maxResponseBytes;
                        // With a cap of 10, a body of 10 bytes passes whole; one of 11 fails and
                        // keeps its first 10.
                        if (cap != 0 && reply.body.size() > cap) {
                            request.MarkAnswerTooLarge();
                            request.Complete(reply.status, reply.body.substr(0, cap), reply.headers, true,
                                             "The answer is larger than " + std::to_string(cap) + " bytes");
                            finished = true;
                            break;
                        }
                        const bool failed = reply.status >= 400 || reply.status == 0;
                        request.Complete(reply.status, reply.body, reply.headers, failed,
                                         failed ? "HTTP " + std::to_string(reply.status) : std::string());
                        finished = true;
                    }
                    break;
                case FakeReply::Kind::Failure:
                    if (m_Frame >= it->dueFrame) {
                        request.Complete(0, {}, {}, true, reply.error);
                        finished = true;
                    }
                    break;
                case FakeReply::Kind::Timeout: {
                    const auto& timeout = request.Spec().timeout;
                    // Both conditions must hold: the due frame is reached and the time since Send
                    // is at least the time-out. Without a time-out the request stays parked until
                    // it is aborted or dropped.
                    if (timeout && m_Frame >= it->dueFrame && now - it->sentAt >= *timeout) {
                        request.Complete(0, {}, {}, true, reply.error);
                        finished = true;
                    }
                    break;
                }
                case FakeReply::Kind::NoAnswer: break;
            }
        }
        // Erasing returns the next entry, so the iterator is not advanced a second time. It also
        // destroys the entry that `request` and `reply` refer to, so neither may be used after
        // this.
        it = finished ? m_Pending.erase(it) : it + 1;
    }
}

bool FakeTransport::HasPendingWork() const {
    return std::any_of(m_Pending.begin(), m_Pending.end(), [](const Pending& p) {
        return !p.request->IsDone() &&
               (p.reply.kind == FakeReply::Kind::Answer || p.reply.kind == FakeReply::Kind::Failure);
    });
}

}  // namespace Engine::Net
