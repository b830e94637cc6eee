#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

namespace Engine {
namespace {

enum class Channel { PositionX, PositionY, PositionZ, EulerX, EulerY, EulerZ, ScaleX, ScaleY, ScaleZ, Active, Custom };

Channel ParseChannel(std::string_view property) {
    static constexpr std::array<std::pair<std::string_view, Channel>, 10> kNames{{
        {"localPosition.x", Channel::PositionX}, {"localPosition.y", Channel::PositionY},
        {"localPosition.z", Channel::PositionZ}, {"localEulerAngles.x", Channel::EulerX},
        {"localEulerAngles.y", Channel::EulerY}, {"localEulerAngles.z", Channel::EulerZ},
        {"localScale.x", Channel::ScaleX},       {"localScale.y", Channel::ScaleY},
        {"localScale.z", Channel::ScaleZ},       {"active", Channel::Active},
    }};
    for (const auto& [name, channel] : kNames)
        if (name == property) return channel;
    return Channel::Custom;
}

// Vector properties are written once per object, after every axis of the clip has been sampled,
// so that Euler angles never go through a read-back of the rotation.
struct PendingVector {
    GameObject* target;
    int kind;  // 0 position, 1 euler, 2 scale
    glm::vec3 value;
    std::array<bool, 3> set;
};

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromData(const AnimationClipData& data) {
    auto clip = std::make_shared<AnimationClip>(data.name, 0.0f);
    clip->wrapMode = data.wrapMode;
    for (const auto& binding : data.curves) clip->SetCurve(binding.path, binding.property, binding.curve);
    if (data.length > 0.0f) clip->m_Length = data.length;
    clip->SetEvents(data.events);
    return clip;
}

void AnimationClip::AddEvent(AnimationEvent event) {
    auto pos = std::upper_bound(m_Events.begin(), m_Events.end(), event.time,
                                [](float t, const AnimationEvent& e) { return t < e.time; });
    m_Events.insert(pos, std::move(event));
}

void AnimationClip::SetEvents(std::vector<AnimationEvent> events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    m_Events = std::move(events);
}

void AnimationClip::SetCurve(std::string path, std::string property, AnimationCurve curve) {
    if (!curve.keys.empty()) m_Length = std::max(m_Length, curve.keys.back().time);
    for (auto& binding : m_Curves) {
        if (binding.path == path && binding.property == property) {
            binding.curve = std::move(curve);
            return;
        }
    }
    m_Curves.push_back(AnimationBinding{std::move(path), std::move(property), std::move(curve)});
}

void AnimationClip::SampleAnimation(GameObject* root, float time) const {
    if (!root || m_Curves.empty()) return;
    thread_local std::vector<PendingVector> pending;
    pending.clear();
    for (const auto& binding : m_Curves) {
        GameObject* target = root;
        if (!binding.path.empty()) {
            Transform* found = root->GetTransform()->Find(binding.path);
            if (!found) continue;
            target = found->GetGameObject();
        }
        const float value = binding.curve.Evaluate(time);
        const Channel channel = ParseChannel(binding.property);
        if (channel == Channel::Active) {
            target->SetActive(value > 0.5f);
            continue;
        }
        if (channel == Channel::Custom) {
            // Indexed over the live list: no copy of it per sampled value.
            const auto& components = target->Components();
            for (size_t i = 0; i < components.size(); ++i) {
                auto* receiver = dynamic_cast<AnimatedPropertyReceiver*>(components[i].get());
                if (receiver && receiver->SetAnimatedProperty(binding.property, value)) break;
            }
            continue;
        }
        const int index = static_cast<int>(channel);
        const int kind = index / 3;
        const int axis = index % 3;
        auto it = std::find_if(pending.begin(), pending.end(),
                               [&](const PendingVector& p) { return p.target == target && p.kind == kind; });
        if (it == pending.end()) {
            pending.push_back(PendingVector{target, kind, glm::vec3(0.0f), {false, false, false}});
            it = pending.end() - 1;
        }
        it->value[axis] = value;
        it->set[static_cast<size_t>(axis)] = true;
    }
    for (auto& p : pending) {
        Transform* t = p.target->GetTransform();
        glm::vec3 current = p.kind == 0 ? t->GetLocalPosition() : p.kind == 1 ? t->GetLocalEulerAngles() : t->GetLocalScale();
        for (int axis = 0; axis < 3; ++axis)
            if (p.set[static_cast<size_t>(axis)]) current[axis] = p.value[axis];
        if (p.kind == 0) t->SetLocalPosition(current);
        else if (p.kind == 1) t->SetLocalEulerAngles(current);
        else t->SetLocalScale(current);
    }
}

void CollectPassedEvents(const AnimationClip& clip, WrapMode mode, double from, double to, bool includeFrom,
                         std::vector<size_t>& out) {
    const auto& events = clip.events();
    if (events.empty()) return;
    struct Occurrence {
        double time;
        size_t index;
        size_t order = 0;
    };
    thread_local std::vector<Occurrence> found;
    found.clear();
    const double length = clip.length();
    const bool wraps = (mode == WrapMode::Loop || mode == WrapMode::PingPong) && length > 0.0;
    double lo = std::min(from, to);
    const double hi = std::max(from, to);
    if (!wraps) {
        for (size_t i = 0; i < events.size(); ++i) found.push_back({events[i].time, i});
    } else {
        const double period = mode == WrapMode::PingPong ? 2.0 * length : length;
        constexpr double kMaxCycles = 1000.0;
        if ((hi - lo) / period > kMaxCycles) lo = hi - kMaxCycles * period;
        // Cycles touched by the step, widened by the tolerance used below.
        const auto first = static_cast<int64_t>(std::floor((lo - 1e-6) / period));
        const auto last = static_cast<int64_t>(std::floor((hi + 1e-6) / period));
        for (int64_t k = first; k <= last; ++k) {
            const double base = static_cast<double>(k) * period;
            for (size_t i = 0; i < events.size(); ++i) {
                const double e = std::clamp(static_cast<double>(events[i].time), 0.0, length);
                found.push_back({base + e, i});
                // The way back of a ping-pong cycle passes the events again, except at the turning points.
                if (mode == WrapMode::PingPong && e > 0.0 && e < length) found.push_back({base + 2.0 * length - e, i});
            }
        }
    }
    // Event times are floats and play heads sums of frame steps: both ends of a step are moved on by
    // a hair, so an event a rounding error past the end of one step fires in that step, never twice.
    constexpr double kTouch = 1e-6;
    const bool forward = to >= from;
    std::erase_if(found, [&](const Occurrence& o) {
        if (forward) {
            const bool inside = o.time > from + kTouch && o.time <= to + kTouch;
            const bool atStart = includeFrom && o.time >= from - kTouch && o.time <= to + kTouch;
            return !(inside || atStart);
        }
        const bool inside = o.time < from - kTouch && o.time >= to - kTouch;
        const bool atStart = includeFrom && o.time <= from + kTouch && o.time >= to - kTouch;
        return !(inside || atStart);
    });
    // In passing order, equal times in the order found; a plain sort on (time, place found) needs no
    // temporary buffer, as a stable sort would.
    for (size_t i = 0; i < found.size(); ++i) found[i].order = i;
    std::sort(found.begin(), found.end(), [forward](const Occurrence& a, const Occurrence& b) {
        if (a.time != b.time) return forward ? a.time < b.time : a.time > b.time;
        return a.order < b.order;
    });
    for (const auto& o : found) out.push_back(o.index);
}

void SendAnimationEvent(GameObject* target, const AnimationEvent& event, std::string_view clipName) {
    if (!target) return;
    // The receivers are gathered first (a handler may add or remove components), into a buffer kept
    // per nesting depth (a handler may fire events of its own), so a warm dispatch allocates nothing.
    thread_local std::deque<std::vector<AnimationEventReceiver*>> buffers;
    thread_local size_t depth = 0;
    if (buffers.size() <= depth) buffers.emplace_back();
    std::vector<AnimationEventReceiver*>& receivers = buffers[depth];
    receivers.clear();
    for (const auto& component : target->Components())
        if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(component.get())) receivers.push_back(receiver);
    struct Nesting {
        size_t& depth;
        explicit Nesting(size_t& d) : depth(d) { ++depth; }
        ~Nesting() { --depth; }
    } nesting(depth);
    bool taken = false;
    for (auto* receiver : receivers) {
        if (receiver->ReceiveAnimationEvent(event)) taken = true;
    }
    if (!taken) {
        Debug::LogError("[ANIM] clip event '" + event.functionName + "' of clip '" + std::string(clipName) +
                        "' has no receiver on '" + target->GetName() + "'");
    }
}

}  // namespace Engine
