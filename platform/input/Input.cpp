/*
 * Turns raw mouse, touch and keyboard events into a snapshot of input that stays the same for a
 * whole frame. The Queue functions hook NewFrame into the current Player and append to one queue;
 * NewFrame then moves that queue into a batch, applies what fits into the frame and puts the rest
 * back at the head of the queue. The reading functions look at the resulting state in S() and
 * change nothing. One-frame flags are cleared at the start of NewFrame, so readers must run after
 * it to see this frame's presses and releases.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <memory>

#include "platform/core/Player.h"
#include <set>

namespace Engine {
namespace {

constexpr int kButtons = 3;
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

struct RawEvent {
    enum class Kind { MouseMove, MouseButton, Wheel, Touch, Key } kind;
    // Stored as a plain int whatever the kind, so NewFrame checks buttons and keys for range
    // before it uses them as an index.
    int code = 0;  // button, finger id or key
    bool down = false;
    // For a wheel event this holds the scroll delta, not a place on the screen.
    glm::vec2 position{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// As the largest size_t it lies beyond every batch index, so the test `i >= mouseCut` is false for
// the whole batch when no cut was found.
constexpr size_t kNone = static_cast<size_t>(-1);

// One finger's look-ahead over a frame's batch (see NewFrame).
struct FingerScan {
    int id = 0;
    bool down = false;      // down after the batch so far
    bool changed = false;   // began or ended already in this batch
    // Batch index of this finger's accepted begin or end; a later cut is placed just behind it.
    size_t lastApplied = kNone;
    size_t cut = kNone;     // where the next frame begins for this finger
};

struct InputState {
    std::vector<RawEvent> queue;
    // Working buffers of NewFrame, kept so that a frame's input costs no allocation once warm.
    std::vector<RawEvent> batch, deferred;
    std::vector<FingerScan> fingerScan;
    glm::vec2 mouse{0.0f};
    glm::vec2 wheel{0.0f};
    // `held` carries over from frame to frame, while `down` and `up` are cleared by each NewFrame.
    std::array<bool, kButtons> held{}, down{}, up{};
    std::vector<Touch> touches;
    std::set<int> ignoredFingers;  // fingers refused while multi-touch was off
    std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
    bool multiTouch = true;
    uint64_t frames = 0;
};

// The hook on the current Player; expires when that Player (and its hooks) are gone.
struct Installation {
    // The hook's lambda keeps the owning pointer, so this expires once the hook is destroyed.
    // Comparing Player addresses alone would not do, since a new Player may be placed at the
    // address of an old one.
    std::weak_ptr<int> alive;
    Player* player = nullptr;
};
Installation& Installed() {
    static Installation installation;
    return installation;
}

InputState& S() {
    static InputState state;
    return state;
}

bool ValidButton(int b) { return b >= 0 && b < kButtons; }
size_t KeyIndex(KeyCode k) { return static_cast<size_t>(k); }
// Rejects None as well as Count and beyond, so a key that passes can index the key arrays.
bool ValidKey(KeyCode k) { return k != KeyCode::None && KeyIndex(k) < kKeys; }

// The pointer leads into the `touches` vector and is good only until a touch is added or removed.
Touch* FindTouch(int fingerId) {
    auto& t = S().touches;
    auto it = std::find_if(t.begin(), t.end(), [&](const Touch& x) { return x.fingerId == fingerId; });
    return it == t.end() ? nullptr : &*it;
}

}  // namespace

glm::vec2 Input::mousePosition() { return S().mouse; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && S().held[b]; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && S().down[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && S().up[b]; }
glm::vec2 Input::mouseScrollDelta() { return S().wheel; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) return Touch{};
    return S().touches[static_cast<size_t>(index)];
}
// Refers to the live list, which the next NewFrame or Reset changes; copy it to keep a frame's
// touches.
const std::vector<Touch>& Input::touches() { return S().touches; }

bool Input::GetKey(KeyCode k) { return ValidKey(k) && S().keyHeld[KeyIndex(k)]; }
bool Input::GetKeyDown(KeyCode k) { return ValidKey(k) && S().keyDown[KeyIndex(k)]; }
bool Input::GetKeyUp(KeyCode k) { return ValidKey(k) && S().keyUp[KeyIndex(k)]; }

// Touches stay in the order they began, so the front one is the oldest. While any touch is listed,
// including the frame in which it reads Ended, the mouse button is not consulted.
bool Input::PrimaryPressedThisFrame() {
    if (!S().touches.empty()) return S().touches.front().phase == TouchPhase::Began;
    return S().down[0];
}
bool Input::PrimaryReleasedThisFrame() {
    if (!S().touches.empty()) {
        const auto phase = S().touches.front().phase;
        return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
    }
    return S().up[0];
}
// False already in the frame that reports the release, so held and released do not overlap.
bool Input::PrimaryHeld() {
    if (!S().touches.empty()) {
        const auto phase = S().touches.front().phase;
        return phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
    }
    return S().held[0];
}
glm::vec2 Input::PrimaryPosition() {
    if (!S().touches.empty()) return S().touches.front().position;
    return S().mouse;
}

bool Input::multiTouchEnabled() { return S().multiTouch; }
// Looked at only when a finger begins: touches already listed carry on after multi-touch is
// switched off.
void Input::SetMultiTouchEnabled(bool enabled) { S().multiTouch = enabled; }

void Input::EnsureInstalled() {
    Player* player = Player::Current();
    auto& installed = Installed();
    // Without a Player nothing is hooked, yet the caller's event is still queued; the next call
    // tries again.
    if (!player || (!installed.alive.expired() && installed.player == player)) return;
    auto alive = std::make_shared<int>(0);
    installed.alive = alive;
    installed.player = player;
    player->AddInputHook([alive] { Input::NewFrame(); });
}

namespace {
// Queued input is applied in the next frame: an idle loop runs that frame now.
void Push(const RawEvent& event) {
    S().queue.push_back(event);
    Player::Wake();
}
}  // namespace

void Input::QueueMouseMove(glm::vec2 position) {
    EnsureInstalled();
    Push({RawEvent::Kind::MouseMove, 0, false, position, {}});
}
void Input::QueueMouseButton(int button, bool down) {
    EnsureInstalled();
    Push({RawEvent::Kind::MouseButton, button, down, {}, {}});
}
void Input::QueueMouseButton(int button, bool down, glm::vec2 position) {
    QueueMouseMove(position);
    QueueMouseButton(button, down);
}
void Input::QueueWheel(glm::vec2 delta) {
    EnsureInstalled();
    Push({RawEvent::Kind::Wheel, 0, false, delta, {}});
}
void Input::QueueTouch(int fingerId, TouchPhase phase, glm::vec2 position) {
    EnsureInstalled();
    Push({RawEvent::Kind::Touch, fingerId, false, position, phase});
}
void Input::QueueKey(KeyCode key, bool down) {
    EnsureInstalled();
    Push({RawEvent::Kind::Key, static_cast<int>(key), down, {}, {}});
}

void Input::NewFrame() {
    auto& s = S();
    ++s.frames;
    s.down.fill(false);
    s.up.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.wheel = glm::vec2(0.0f);
    // Ended touches were readable for one frame and go now. This must precede the scan below,
    // which counts every listed touch as down.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }

    // Devices whose state already changed in this batch: their later events wait for the next frame.
    // A pre-pass finds, per mouse and per finger, where the next frame begins: right after the last
    // state change that fits in this frame, so moves that lead up to a later press or lift travel with it.
    auto& queue = s.batch;
    queue.swap(s.queue);
    // After the swap this holds the previous frame's batch, already dealt with; left in place, it
    // would be applied again.
    s.queue.clear();
    size_t mouseCut = kNone;
    auto& fingers = s.fingerScan;
    fingers.clear();
    auto scanOf = [&fingers](int id) -> FingerScan* {
        for (auto& f : fingers)
            if (f.id == id) return &f;
        return nullptr;
    };
    {
        // The scan works on a copy of the held buttons, since the real state must still be
        // unchanged when the second pass applies the same events.
        std::array<bool, kButtons> held = s.held, changed{};
        size_t lastApplied = kNone;
        auto scan = [&](int id) -> FingerScan& {
            if (FingerScan* f = scanOf(id)) return *f;
            // Adding an entry may move the others, so a reference from `scan` must not be used
            // after the next call to it.
            fingers.push_back(FingerScan{id});
            return fingers.back();
        };
        for (const auto& t : s.touches) scan(t.fingerId).down = true;
        for (size_t i = 0; i < queue.size(); ++i) {
            const auto& e = queue[i];
            if (e.kind == RawEvent::Kind::MouseButton && mouseCut == kNone && ValidButton(e.code)) {
                const auto b = static_cast<size_t>(e.code);
                if (e.down == held[b]) continue;
                // One cut serves all buttons and the pointer position. With press, move, release
                // at 0, 1, 2 the press is applied, the release sets the cut to 1, and the move
                // waits together with the release.
                if (changed[b]) { mouseCut = lastApplied == kNone ? 0 : lastApplied + 1; continue; }
                held[b] = e.down;
                changed[b] = true;
                lastApplied = i;
            } else if (e.kind == RawEvent::Kind::Touch) {
                const bool ending = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
                const bool began = e.phase == TouchPhase::Began;
                if (!ending && !began) continue;
                FingerScan& f = scan(e.code);
                if (f.cut != kNone) continue;
                // A begin for a finger that is down, or an end for one that is not, changes
                // nothing and so cannot cause a cut.
                if (began == f.down) continue;  // no change (ignored later)
                if (f.changed) {
                    f.cut = f.lastApplied == kNone ? 0 : f.lastApplied + 1;
                    continue;
                }
                f.down = began;
                f.changed = true;
                f.lastApplied = i;
            }
        }
    }
    // Cuts are per finger: one finger's waiting events do not hold back those of another.
    auto deferFinger = [&](int finger, size_t i) {
        const FingerScan* f = scanOf(finger);
        return f && f->cut != kNone && i >= f->cut;
    };

    std::array<bool, kButtons> buttonChanged{};
    std::array<bool, kKeys> keyChanged{}, keyDeferred{};
    auto& deferred = s.deferred;
    deferred.clear();

    for (size_t i = 0; i < queue.size(); ++i) {
        const auto& e = queue[i];
        switch (e.kind) {
        case RawEvent::Kind::MouseMove:
            if (i >= mouseCut) { deferred.push_back(e); break; }
            s.mouse = e.position;
            break;
        case RawEvent::Kind::Wheel:
            // Wheel deltas add up and are not deferred, even behind the mouse cut.
            s.wheel += e.position;
            break;
        case RawEvent::Kind::MouseButton: {
            if (!ValidButton(e.code)) break;
            if (i >= mouseCut) { deferred.push_back(e); break; }
            const auto b = static_cast<size_t>(e.code);
            if (e.down == s.held[b]) break;  // no change
            s.held[b] = e.down;
            (e.down ? s.down : s.up)[b] = true;
            buttonChanged[b] = true;
            break;
        }
        case RawEvent::Kind::Key: {
            const auto key = static_cast<KeyCode>(e.code);
            if (!ValidKey(key)) break;
            const size_t k = KeyIndex(key);
            // Keys carry no position, so they need no look-ahead. Once a key has changed, its
            // later events all wait, in order: press, release, press takes three frames.
            if (keyDeferred[k] || keyChanged[k]) { keyDeferred[k] = true; deferred.push_back(e); break; }
            if (e.down == s.keyHeld[k]) break;
            s.keyHeld[k] = e.down;
            (e.down ? s.keyDown : s.keyUp)[k] = true;
            keyChanged[k] = true;
            break;
        }
        case RawEvent::Kind::Touch: {
            if (deferFinger(e.code, i)) { deferred.push_back(e); break; }
            const bool ending = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
            // A refused finger stays refused until its own end arrives, even if the first finger
            // lifts earlier.
            if (s.ignoredFingers.count(e.code)) {
                if (ending) s.ignoredFingers.erase(e.code);
                break;
            }
            Touch* t = FindTouch(e.code);
            if (e.phase == TouchPhase::Began) {
                if (t) break;  // already down
                if (!s.multiTouch && !s.touches.empty()) {
                    s.ignoredFingers.insert(e.code);
                    break;
                }
                s.touches.push_back(Touch{e.code, e.position, glm::vec2(0.0f), TouchPhase::Began});
                break;
            }
            if (!t) break;  // a finger we never saw begin
            // Moves within one frame add up: from x = 10 to 14 to 19 gives a delta of 9. A touch
            // that began this frame follows the position but keeps a zero delta and the Began
            // phase.
            if (t->phase != TouchPhase::Began) t->deltaPosition += e.position - t->position;
            t->position = e.position;
            if (ending) {
                // Does not overwrite a Began from this frame, because the scan has deferred an end
                // that follows a begin in the same batch.
                t->phase = e.phase;
            } else if (t->phase != TouchPhase::Began && e.phase == TouchPhase::Moved) {
                t->phase = TouchPhase::Moved;
            }
            break;
        }
        }
    }
    // Events queued while applying (none today) stay after the deferred ones.
    deferred.insert(deferred.end(), s.queue.begin(), s.queue.end());
    // Deferred events now head the queue, ahead of whatever is pushed before the next frame, so
    // each device's events keep their order.
    s.queue.swap(deferred);
}

// Leaves the Player hook installed, since that record is kept outside InputState.
void Input::Reset() { S() = InputState{}; }

uint64_t Input::frameCount() { return S().frames; }

}  // namespace Engine
