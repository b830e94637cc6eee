/*
 * Advances tweens and sequences from one list, once per frame. TweenManager::Tick gives each
 * top-level tween its delta; Tween::Advance uses up the delay, captures the start value and passes
 * the new time to Goto, which turns it into a loop index and eased progress for the virtual Apply.
 * A sequence implements Apply by seeking its children through the same Goto, bypassing their
 * Advance. Kill only marks a tween, and Tick removes marked ones after its loop, so code that
 * reads the lists has to check the flags.
 */
#include "platform/anim/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Engine {
namespace {
// Seconds by which a clock summed from frame deltas may fall short and still count as arrived;
// without it rounding could cost an extra frame.
constexpr double kEndTolerance = 1e-6;
}

Tween::Tween(float duration) : m_Duration(std::max(0.0f, duration)) {}

Tween* Tween::SetEase(Ease ease) {
    m_Ease = ease;
    // EasedProgress prefers a curve over the ease, so an old curve must go for the new ease to
    // take effect.
    m_Curve.reset();
    return this;
}

Tween* Tween::SetEase(AnimationCurve curve) {
    m_Curve = std::move(curve);
    return this;
}

Tween* Tween::SetDelay(float seconds) {
    m_Delay = std::max(0.0f, seconds);
    return this;
}

Tween* Tween::SetLoops(int loops, LoopType type) {
    // Any negative count means endless, and 0 is raised to 1.
    m_Loops = loops < 0 ? -1 : std::max(1, loops);
    m_LoopType = type;
    return this;
}

Tween* Tween::SetUnscaled(bool unscaled) {
    m_Unscaled = unscaled;
    return this;
}

Tween* Tween::SetLink(const Object* owner) {
    // Kept apart from the reference, so that a null owner means no link and not a link to
    // something already destroyed.
    m_Linked = owner != nullptr;
    m_Link = RefBase(owner);
    return this;
}

Tween* Tween::SetTarget(const void* target) {
    m_Target = target;
    return this;
}

Tween* Tween::From() {
    m_From = true;
    return this;
}

Tween* Tween::SetRelative(bool relative) {
    m_Relative = relative;
    return this;
}

Tween* Tween::OnStart(std::function<void()> callback) {
    m_OnStart = std::move(callback);
    return this;
}
Tween* Tween::OnUpdate(std::function<void()> callback) {
    m_OnUpdate = std::move(callback);
    return this;
}
Tween* Tween::OnStepComplete(std::function<void()> callback) {
    m_OnStepComplete = std::move(callback);
    return this;
}
Tween* Tween::OnComplete(std::function<void()> callback) {
    m_OnComplete = std::move(callback);
    return this;
}
Tween* Tween::OnKill(std::function<void()> callback) {
    m_OnKill = std::move(callback);
    return this;
}

// Endless loops give infinity whatever the duration; Span and Sequence::Apply test for that and
// fall back to a single loop.
float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return m_Duration;
    if (m_Loops < 0) return std::numeric_limits<float>::infinity();
    return m_Duration * static_cast<float>(m_Loops);
}

float Tween::EasedProgress(float t) const { return m_Curve ? m_Curve->Evaluate(t) : EaseValue(m_Ease, t); }

void Tween::Start() {
    m_Started = true;
    // Captured before OnStart runs, so a callback that moves the target does not change the start
    // value.
    Capture();
    if (m_OnStart) m_OnStart();
}

void Tween::Advance(double dt) {
    if (m_Killed || m_Paused || m_Complete) return;
    // Keep the tween alive through its callbacks, which may drop the last outside handle.
    const TweenHandle keep = shared_from_this();
    if (!m_Started) {
        m_DelayElapsed += dt;
        if (m_DelayElapsed + kEndTolerance < m_Delay) return;
        // Time beyond the delay is carried into the tween: a delay of 0.1 and a first step of 0.25
        // leave 0.15 to play.
        dt = std::max(0.0, m_DelayElapsed - m_Delay);
        Start();
        if (m_Killed) return;
    }
    Goto(m_Elapsed + dt, true);
}

// Seeks to a time counted over all loops, without the delay. With fire set it raises the callbacks
// of everything it passes; without it, it only places the value, which is how a sequence rewinds
// its children.
void Tween::Goto(double elapsed, bool fire) {
    const bool infinite = m_Loops < 0;
    const int loops = infinite ? std::numeric_limits<int>::max() : m_Loops;
    const double d = m_Duration;
    bool done;
    int loop;
    float local;
    if (d <= 0.0) {
        // A zero duration plays every loop at once (an endless one counts as one).
        done = true;
        loop = infinite ? 0 : loops - 1;
        local = 1.0f;
        elapsed = 0.0;
    } else {
        const double total = d * static_cast<double>(loops);
        done = !infinite && elapsed >= total - kEndTolerance;
        if (done) elapsed = total;
        elapsed = std::max(0.0, elapsed);
        // The cap keeps the exact end inside the last loop. With a duration of 2 and three loops,
        // a time of 5 falls in loop 2 at local 0.5; a time of 6 stays in loop 2 with local 1.
        loop = static_cast<int>(std::min<double>(loops - 1, std::floor(elapsed / d)));
        local = done ? 1.0f : static_cast<float>((elapsed - loop * d) / d);
    }
    if (fire && d > 0.0) {
        // Every loop this step passes is finished first: its values at their end, its step callback,
        // then (but for Yoyo) a rewind to the start before the next loop moves.
        while (m_CompletedLoops < loop && !m_Killed) {
            const int ending = m_CompletedLoops;
            m_Elapsed = d * static_cast<double>(ending + 1);
            // Odd Yoyo loops run backwards, so they finish at the start value.
            const float endT = (m_LoopType == LoopType::Yoyo && ending % 2 == 1) ? 0.0f : 1.0f;
            Apply(EasedProgress(endT), ending);
            ++m_CompletedLoops;
            if (m_OnStepComplete) m_OnStepComplete();
            if (m_Killed) return;
            if (m_LoopType != LoopType::Yoyo) RewindLoop();
        }
    }
    if (elapsed < m_Elapsed) {
        // Moving back (a sequence looping): forget the loops and the end already passed.
        m_Complete = false;
        m_CompletedLoops = std::min(m_CompletedLoops, loop);
    }
    m_Elapsed = elapsed;
    // Mirrored before easing, so the way back retraces the same eased path.
    const float t = (m_LoopType == LoopType::Yoyo && loop % 2 == 1) ? 1.0f - local : local;
    Apply(EasedProgress(t), loop);
    if (!fire) {
        // Loops skipped silently count as completed, or the next firing step would raise their
        // callbacks after all.
        m_CompletedLoops = done ? loops : loop;
        return;
    }
    if (m_OnUpdate) m_OnUpdate();
    // Raises what the loop above left: the final loop when done, or all of them for a zero
    // duration, where SetLoops(3) gives three step callbacks in one call.
    const int completed = done ? (infinite ? 1 : loops) : loop;
    while (m_CompletedLoops < completed && !m_Killed) {
        ++m_CompletedLoops;
        if (m_OnStepComplete) m_OnStepComplete();
    }
    // A sequence keeps seeking a finished child to its end; the m_Complete test stops OnComplete
    // from being raised each time.
    if (done && !m_Killed && !m_Complete) Finish();
}

void Tween::Finish() {
    m_Complete = true;
    if (m_OnComplete) m_OnComplete();
    // A child of a sequence stays alive so that the next loop can rewind and replay it. The
    // m_Killed test covers an OnComplete that killed the tween itself, in which case OnKill has
    // already run.
    if (m_InSequence || m_Killed) return;
    m_Killed = true;
    if (m_OnKill) m_OnKill();
}

void Tween::GoToEnd() {
    // A tween still in its delay has no start value yet, and its end may depend on it.
    if (!m_Started) Start();
    if (m_Killed) return;
    if (m_Loops < 0) {
        // An endless tween ends at the end of the loop it is in.
        const double d = m_Duration;
        const double loopEnd = d > 0.0 ? (std::floor(m_Elapsed / d) + 1.0) * d : 0.0;
        // Stops just short of the boundary, because the boundary itself already belongs to the
        // next loop. With a duration of 2 and 3 seconds elapsed, loopEnd is 4 and the tween rests
        // just below it.
        Goto(loopEnd - kEndTolerance * 0.5, true);
        // With a positive duration Goto never reports an endless tween as done, so it is finished
        // here.
        if (!m_Killed && !m_Complete) Finish();
        return;
    }
    Goto(static_cast<double>(m_Duration) * m_Loops, true);
}

void Tween::Kill(bool complete) {
    if (m_Killed) return;
    const TweenHandle keep = shared_from_this();
    if (complete && !m_Complete) {
        const bool inSequence = m_InSequence;
        m_InSequence = false;  // Complete on a tween inside a sequence still ends it for good
        GoToEnd();
        m_InSequence = inSequence;
        // Finish has already raised OnKill on this path.
        if (m_Killed) return;
    }
    m_Killed = true;
    if (m_OnKill) m_OnKill();
}

void Tween::Complete() { Kill(true); }

// ---- Sequence ----

Sequence::Sequence() : Tween(0.0f) { SetEase(Ease::Linear); }

// Only lengthens the timeline; an item that ends earlier leaves it unchanged.
void Sequence::Grow(float end) { SetDuration(std::max(Duration(false), end)); }

namespace {
// The room a tween takes on the timeline: a delay of 0.1 and two loops of 0.3 need 0.7. An endless
// tween counts as one loop.
float Span(const Tween& t) {
    const float body = std::isinf(t.Duration(true)) ? t.Duration(false) : t.Duration(true);
    return t.Delay() + body;
}
}  // namespace

// The flag makes the manager skip the tween and drop it at its next tick. The length is read once,
// here, so delay and loops should be set before the tween is added.
void Sequence::Add(float start, TweenHandle tween) {
    tween->m_InSequence = true;
    Grow(start + Span(*tween));
    m_Items.push_back(Item{start, std::move(tween), {}});
}

Sequence* Sequence::Append(TweenHandle tween) {
    if (!tween || tween.get() == this) return this;
    // Taken before Add extends the timeline, so it is the old end, and a following Join lines up
    // with this tween. Two appended tweens of 0.1 start at 0 and 0.1.
    m_LastStart = Duration(false);
    Add(m_LastStart, std::move(tween));
    return this;
}

Sequence* Sequence::Join(TweenHandle tween) {
    if (!tween || tween.get() == this) return this;
    Add(m_LastStart, std::move(tween));
    return this;
}

// Leaves m_LastStart alone, so a later Join still goes with the last appended or prepended tween.
Sequence* Sequence::Insert(float time, TweenHandle tween) {
    if (!tween || tween.get() == this) return this;
    Add(std::max(0.0f, time), std::move(tween));
    return this;
}

Sequence* Sequence::Prepend(TweenHandle tween) {
    if (!tween || tween.get() == this) return this;
    const float span = Span(*tween);
    for (auto& item : m_Items) item.start += span;
    SetDuration(Duration(false) + span);
    m_LastStart = 0.0f;
    tween->m_InSequence = true;
    // Goes to the front of the list and not through Add, because Apply visits items in list order
    // and that order decides which one wins where they overlap.
    m_Items.insert(m_Items.begin(), Item{0.0f, std::move(tween), {}});
    return this;
}

// Adds no item; the gap exists only because the next Append starts at the longer end.
Sequence* Sequence::AppendInterval(float seconds) {
    SetDuration(Duration(false) + std::max(0.0f, seconds));
    return this;
}

Sequence* Sequence::PrependInterval(float seconds) {
    seconds = std::max(0.0f, seconds);
    for (auto& item : m_Items) item.start += seconds;
    SetDuration(Duration(false) + seconds);
    return this;
}

Sequence* Sequence::AppendCallback(std::function<void()> callback) {
    m_Items.push_back(Item{Duration(false), nullptr, std::move(callback)});
    return this;
}

Sequence* Sequence::InsertCallback(float time, std::function<void()> callback) {
    time = std::max(0.0f, time);
    // The position never passes the duration unless the ease overshoots, so the timeline must
    // reach the callback for it to run.
    Grow(time);
    m_Items.push_back(Item{time, nullptr, std::move(callback)});
    return this;
}

void Sequence::RewindLoop() {
    // Later items first, so that where items overlap the earliest start pose wins.
    for (size_t i = m_Items.size(); i-- > 0;) {
        Tween* child = m_Items[i].tween.get();
        if (child && child->m_Started && !child->m_Killed && !child->LinkBroken()) child->Goto(0.0, false);
    }
    // Back to the unplayed state, so that callbacks at time 0 run again in the next loop.
    m_Position = -1.0f;
}

// Turns progress within one loop into a timeline position, then runs the callbacks between the
// last position and this one and seeks the children. Sequences start with a linear ease, so the
// position follows time evenly unless another ease is set.
void Sequence::Apply(float t, int loop) {
    const float duration = Duration(false);
    const float position = t * duration;
    float previous = m_Position;
    if (loop != m_LastLoop && m_LoopType != LoopType::Yoyo) previous = -1.0f;  // a new loop starts over
    m_LastLoop = loop;
    const bool forward = position >= previous;
    const TweenHandle keep = shared_from_this();
    auto visit = [&](Item& item) {
        if (!item.tween) {
            // One end of the step is open, so a callback on the border of two steps runs once.
            // Going from 0.4 to 0.6 runs those at 0.5 and 0.6 but not at 0.4; going back runs 0.5
            // and 0.4 but not 0.6.
            const bool crossed = forward ? (item.start > previous && item.start <= position) ||
                                               (previous < 0.0f && item.start == 0.0f)
                                         : (item.start < previous && item.start >= position);
            if (crossed && item.callback) item.callback();
            return;
        }
        Tween& child = *item.tween;
        if (child.m_Killed || child.LinkBroken()) return;
        // The child's delay is taken off here because its own Advance is not used: start 1, delay
        // 0.5 and position 1.7 give 0.2.
        const double local = static_cast<double>(position) - item.start - child.m_Delay;
        if (local < 0.0) {
            // Not reached (yet, or any more): a child already started goes back to its start pose.
            if (child.m_Started && !forward) child.Goto(0.0, false);
            return;
        }
        // Started only when reached, so it captures the values that earlier items have left
        // behind.
        if (!child.m_Started) child.Start();
        const double span = std::isinf(child.Duration(true)) ? child.Duration(false) : child.Duration(true);
        // The cap holds a child at its span once the position has moved past it.
        child.Goto(std::min(local, span), true);
    };
    // Forward, later items are applied last; backward, earlier ones are, so the right pose wins.
    if (forward) {
        // A callback may kill the sequence, which must stop the remaining items.
        for (size_t i = 0; i < m_Items.size() && IsActive(); ++i) visit(m_Items[i]);
    } else {
        for (size_t i = m_Items.size(); i-- > 0 && IsActive();) visit(m_Items[i]);
    }
    m_Position = position;
}

// ---- Manager ----

TweenManager& TweenManager::Get() {
    static TweenManager manager;
    return manager;
}

namespace {
// Clears the manager when the player whose frame loop drove it goes away.
struct DriverGuard {
    ~DriverGuard() { TweenManager::Get().Clear(); }
};
}  // namespace

// Hooks the manager to the current player. The hooks own the token and m_Hooked only watches it,
// so once they are gone the next Add installs new ones. With no current player the tween is still
// stored and a later Add tries again.
void TweenManager::EnsureDriven() {
    if (!m_Hooked.expired()) return;
    Player* player = Player::Current();
    if (!player) return;
    auto token = std::make_shared<int>(0);
    // Owned by the input hook, so its destructor clears the manager when the last copy of that
    // hook is destroyed.
    auto guard = std::make_shared<DriverGuard>();
    m_Hooked = token;
    player->AddInputHook([token, guard] { TweenManager::Get().Tick(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
    player->AddDueSource([token]() -> std::optional<double> {
        const TweenManager& manager = TweenManager::Get();
        if (!manager.m_Added.empty()) return 0.0;
        // Paused tweens request no frames.
        for (const auto& t : manager.m_Tweens)
            if (!t->m_Killed && !t->m_Paused) return 0.0;
        return std::nullopt;
    });
}

void TweenManager::Add(TweenHandle tween) {
    if (!tween) return;
    EnsureDriven();
    // Adding to m_Tweens during a tick would let the new tween move in the same frame.
    if (m_Ticking) m_Added.push_back(std::move(tween));
    else m_Tweens.push_back(std::move(tween));
}

void TweenManager::Tick(float scaledDt, float unscaledDt) {
    m_Ticking = true;
    for (size_t i = 0; i < m_Tweens.size(); ++i) {
        // A copy of the handle, since a callback may clear the list while this tween runs. The
        // size is read again on each pass for the same reason.
        const TweenHandle tween = m_Tweens[i];
        if (tween->m_Killed || tween->m_InSequence) continue;
        if (tween->LinkBroken()) {
            // Set directly and not through Kill, so that OnKill stays silent.
            tween->m_Killed = true;
            continue;
        }
        tween->Advance(tween->m_Unscaled ? unscaledDt : scaledDt);
    }
    m_Ticking = false;
    std::erase_if(m_Tweens, [](const TweenHandle& t) { return t->m_Killed || t->m_InSequence; });
    for (auto& t : m_Added) m_Tweens.push_back(std::move(t));
    m_Added.clear();
}

// Matches by address and leaves tweens inside sequences alone. A null target matches the tweens
// that were given none.
int TweenManager::Kill(const void* target, bool complete) {
    int count = 0;
    auto killIn = [&](std::vector<TweenHandle>& list) {
        // Copy: callbacks of killed tweens may add or kill others.
        const auto snapshot = list;
        for (const auto& t : snapshot) {
            // Checked per tween, because the callbacks of one kill may already have killed another
            // in the copy.
            if (!t->m_Killed && !t->m_InSequence && t->m_Target == target) {
                t->Kill(complete);
                ++count;
            }
        }
    };
    killIn(m_Tweens);
    killIn(m_Added);
    return count;
}

void TweenManager::KillAll(bool complete) {
    const auto snapshot = m_Tweens;
    for (const auto& t : snapshot)
        if (!t->m_InSequence) t->Kill(complete);
    const auto added = m_Added;
    for (const auto& t : added)
        if (!t->m_InSequence) t->Kill(complete);
}

void TweenManager::Clear() {
    // Move out first: destroying a tween may run code that touches the manager.
    auto tweens = std::move(m_Tweens);
    auto added = std::move(m_Added);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
    m_Tweens.clear();
    m_Added.clear();
    // Handles held elsewhere must see the tween as inactive, although no callback runs.
    for (auto& t : tweens) t->m_Killed = true;
    for (auto& t : added) t->m_Killed = true;
}

size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (const auto& t : m_Tweens) n += (!t->m_Killed && !t->m_InSequence) ? 1 : 0;
    for (const auto& t : m_Added) n += (!t->m_Killed && !t->m_InSequence) ? 1 : 0;
    return n;
}

// Tweens that are paused or still in their delay count as well.
bool TweenManager::IsTweening(const void* target) const {
    auto match = [target](const TweenHandle& t) { return !t->m_Killed && !t->m_InSequence && t->m_Target == target; };
    return std::any_of(m_Tweens.begin(), m_Tweens.end(), match) || std::any_of(m_Added.begin(), m_Added.end(), match);
}

// ---- Shortcuts ----

namespace Tweens {

// Like the shortcuts below, it only supplies the accessors: Bound adds the tween to the manager,
// links it to the transform and uses the transform as its key for Kill.
std::shared_ptr<ValueTween<glm::vec3>> Position(Transform* transform, glm::vec3 end, float duration) {
    return Detail::Bound<glm::vec3>(transform, end, duration, [](Transform& t) { return t.GetPosition(); },
                                    [](Transform& t, const glm::vec3& v) { t.SetPosition(v); });
}

std::shared_ptr<ValueTween<glm::vec3>> LocalPosition(Transform* transform, glm::vec3 end, float duration) {
    return Detail::Bound<glm::vec3>(transform, end, duration, [](Transform& t) { return t.GetLocalPosition(); },
                                    [](Transform& t, const glm::vec3& v) { t.SetLocalPosition(v); });
}

std::shared_ptr<ValueTween<glm::vec3>> Scale(Transform* transform, glm::vec3 end, float duration) {
    return Detail::Bound<glm::vec3>(transform, end, duration, [](Transform& t) { return t.GetLocalScale(); },
                                    [](Transform& t, const glm::vec3& v) { t.SetLocalScale(v); });
}

std::shared_ptr<ValueTween<glm::vec3>> Scale(Transform* transform, float end, float duration) {
    return Scale(transform, glm::vec3(end), duration);
}

// Rotations are mixed with slerp, unlike the component-wise mix of the vector shortcuts.
std::shared_ptr<ValueTween<glm::quat>> Rotation(Transform* transform, glm::quat end, float duration) {
    return Detail::Bound<glm::quat>(transform, end, duration, [](Transform& t) { return t.GetRotation(); },
                                    [](Transform& t, const glm::quat& v) { t.SetRotation(v); });
}

std::shared_ptr<ValueTween<glm::quat>> LocalRotation(Transform* transform, glm::quat end, float duration) {
    return Detail::Bound<glm::quat>(transform, end, duration, [](Transform& t) { return t.GetLocalRotation(); },
                                    [](Transform& t, const glm::quat& v) { t.SetLocalRotation(v); });
}

std::shared_ptr<Engine::Sequence> Sequence() {
    auto sequence = std::make_shared<Engine::Sequence>();
    // Registered while still empty. It must be filled before the manager's next tick, since a
    // sequence of zero duration completes there and is removed.
    TweenManager::Get().Add(sequence);
    return sequence;
}

// The wait is the tween's duration and not its delay, so OnComplete comes at its end and a
// sequence reserves the time for it. Zero or negative seconds complete at the first tick.
TweenHandle Delay(float seconds, std::function<void()> onComplete) {
    auto tween = To<float>([] { return 0.0f; }, [](const float&) {}, 0.0f, seconds);
    tween->SetEase(Ease::Linear);
    if (onComplete) tween->OnComplete(std::move(onComplete));
    return tween;
}

}  // namespace Tweens

}  // namespace Engine
