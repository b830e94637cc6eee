/*
 * Turns a JSON list into feedbacks on a player in two steps. ReadFeedbacks clears the player and
 * reads the entries in order; each one creates its feedback, fills its fields and queues its
 * target path in the ReadState, because the target object may not exist yet. The queued callbacks
 * bind the targets later through raw feedback pointers, so the feedbacks must stay in the player
 * until then. The sound feedback defined here settles its audio source in Initialization, before
 * it can play.
 */
#include "platform/content/AuthoredFeedbacks.h"

#include <set>

#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

// ---- SoundFeedback ----

void SoundFeedback::Initialization(FeedbackPlayer& owner) {
    // A source already set, such as an authored target, wins; otherwise the owner's own source is
    // used, and one is added only when it has none.
    if (m_Source) return;
    AudioSource* source = owner.GetComponent<AudioSource>();
    if (!source) source = owner.GetGameObject()->AddComponent<AudioSource>();
    m_Source = source;
}

void SoundFeedback::OnPlay() {
    AudioSource* source = m_Source.Get();
    // With no clip, or no living source, the feedback plays nothing and raises no error.
    if (!source || !clip) return;
    // Clip and volume are set on every play because feedbacks may share one source, and the last
    // to play decides what it holds.
    source->SetClip(clip);
    source->SetVolume(volume);
    source->Play();
}

// ---- Reading ----

namespace ContentDetail {
namespace {

// Reads member `key` of `entry` into `out` when present.
template <class T>
bool Member(const boost::json::object& entry, std::string_view key, T& out, ReadState& state) {
    const auto* value = entry.if_contains(key);
    // An absent member is not an error: the feedback keeps its default value.
    if (!value) return true;
    const std::string saved = state.where;
    state.where += "." + std::string(key);
    // On failure the extended path stays in state.where, so it still names the member that could
    // not be read.
    if (!ReadField(*value, out, state)) return false;
    state.where = saved;
    return true;
}

// A start or end scale: a number (uniform) or a vector.
bool ScaleMember(const boost::json::object& entry, std::string_view key, glm::vec3& out, ReadState& state) {
    const auto* value = entry.if_contains(key);
    if (value && value->is_number()) {
        // A plain number fills all three axes: 0.8 gives (0.8, 0.8, 0.8).
        out = glm::vec3(static_cast<float>(value->to_number<double>()));
        return true;
    }
    return Member(entry, key, out, state);
}

// The target path, resolved once the whole document exists.
bool Target(const boost::json::object& entry, ReadState& state, bool required, std::string typeName,
            std::function<bool(GameObject*)> assign) {
    const auto* value = entry.if_contains("target");
    if (!value) return required ? state.Fail("a feedback of this kind needs a \"target\"") : true;
    if (!value->is_string()) return state.Fail("\"target\" is a path");
    // The path is stored with its own location, since state.where will have moved on when it is
    // resolved. The callback returns false when the object is missing or lacks the needed
    // component.
    state.pending.push_back(PendingRef{state.where + ".target", *value, std::move(assign), std::move(typeName)});
    return true;
}

// The feedback joins the player before its fields are read, so a failed entry leaves a partly
// filled one behind.
bool ReadFeedback(FeedbackPlayer& player, const boost::json::object& entry, ReadState& state) {
    const auto* kindValue = entry.if_contains("kind");
    if (!kindValue || !kindValue->is_string()) return state.Fail("a feedback needs a \"kind\"");
    const std::string kind(kindValue->get_string());
    static const std::set<std::string, std::less<>> common = {"kind", "label", "active", "initialDelay", "duration", "target"};
    std::set<std::string, std::less<>> allowed;
    Feedback* feedback = nullptr;

    if (kind == "Position") {
        auto* f = player.AddFeedback<PositionFeedback>();
        feedback = f;
        allowed = {"space", "startPosition", "destinationPosition", "curveX", "curveY", "curveZ"};
        if (!Member(entry, "startPosition", f->startPosition, state) ||
            !Member(entry, "destinationPosition", f->destinationPosition, state) || !Member(entry, "curveX", f->curveX, state) ||
            !Member(entry, "curveY", f->curveY, state) || !Member(entry, "curveZ", f->curveZ, state)) {
            return false;
        }
        std::string space = "world";
        if (!Member(entry, "space", space, state)) return false;
        if (space != "world" && space != "local" && space != "anchored") {
            return state.Fail("\"space\" is \"world\", \"local\" or \"anchored\"");
        }
        if (space == "anchored") {
            if (!Target(entry, state, true, "RectTransform", [f](GameObject* o) {
                    auto* rect = o ? o->GetComponent<RectTransform>() : nullptr;
                    // Anchored positions are two-dimensional, so z is dropped before the rectangle
                    // is written.
                    if (rect) f->SetTarget<RectTransform>(rect, [](RectTransform& r, glm::vec3 p) { r.SetAnchoredPosition(glm::vec2(p)); });
                    return rect != nullptr;
                })) {
                return false;
            }
        } else if (!Target(entry, state, true, "Transform", [f, local = space == "local"](GameObject* o) {
                       if (!o) return false;
                       if (local) {
                           f->SetTarget<Transform>(o->GetTransform(), [](Transform& t, glm::vec3 p) { t.SetLocalPosition(p); });
                       } else {
                           f->SetTarget(o->GetTransform());
                       }
                       return true;
                   })) {
            return false;
        }
    } else if (kind == "Alpha") {
        auto* f = player.AddFeedback<FloatFeedback>();
        feedback = f;
        allowed = {"start", "end", "curve"};
        if (!Member(entry, "start", f->start, state) || !Member(entry, "end", f->end, state) ||
            !Member(entry, "curve", f->curve, state)) {
            return false;
        }
        if (!Target(entry, state, true, "CanvasGroup or Graphic", [f](GameObject* o) {
                if (!o) return false;
                // The group is tried first, so an object with both a CanvasGroup and a Graphic
                // fades through the group.
                if (auto* group = o->GetComponent<CanvasGroup>()) {
                    f->SetAlphaTarget(group);
                    return true;
                }
                if (auto* graphic = o->GetComponent<Graphic>()) {
                    f->SetAlphaTarget(graphic);
                    return true;
                }
                return false;
            })) {
            return false;
        }
    } else if (kind == "Scale") {
        auto* f = player.AddFeedback<ScaleFeedback>();
        feedback = f;
        allowed = {"start", "end", "curve"};
        if (!ScaleMember(entry, "start", f->start, state) || !ScaleMember(entry, "end", f->end, state) ||
            !Member(entry, "curve", f->curve, state)) {
            return false;
        }
        if (!Target(entry, state, true, "Transform", [f](GameObject* o) {
                if (o) f->SetTarget(o->GetTransform());
                return o != nullptr;
            })) {
            return false;
        }
    } else if (kind == "Wait") {
        feedback = player.AddFeedback<WaitFeedback>();
        // "target" is among the common keys and would pass the check at the end, so a wait has to
        // refuse it here.
        if (entry.contains("target")) return state.Fail("a wait has no \"target\"");
    } else if (kind == "Sound") {
        auto* f = player.AddFeedback<SoundFeedback>();
        feedback = f;
        allowed = {"clip", "volume"};
        if (!entry.contains("clip")) return state.Fail("a sound feedback needs a \"clip\"");
        if (!Member(entry, "clip", f->clip, state) || !Member(entry, "volume", f->volume, state)) return false;
        // The target is optional: without one the source stays null and Initialization picks it. A
        // target that is named but has no AudioSource is reported as unresolved.
        if (!Target(entry, state, false, "AudioSource", [f](GameObject* o) {
                auto* source = o ? o->GetComponent<AudioSource>() : nullptr;
                f->SetSource(source);
                return source != nullptr;
            })) {
            return false;
        }
    } else {
        return state.Fail("unknown feedback kind \"" + kind + "\"");
    }
    // Keys are checked per kind, so a misspelt or misplaced one fails instead of being ignored:
    // "curve" is accepted for Scale but refused for Position, which takes "curveX", "curveY" and
    // "curveZ".
    for (const auto& [key, value] : entry) {
        if (!common.count(key) && !allowed.count(key)) {
            return state.Fail("unknown field \"" + std::string(key) + "\" for kind \"" + kind + "\"");
        }
    }
    return Member(entry, "label", feedback->label, state) && Member(entry, "active", feedback->active, state) &&
           Member(entry, "initialDelay", feedback->initialDelay, state) && Member(entry, "duration", feedback->duration, state);
}

}  // namespace

bool ReadFeedbacks(FeedbackPlayer& player, const boost::json::value& value, ReadState& state) {
    if (!value.is_array()) return state.Fail("expected a list of feedbacks");
    // A value that is not a list fails before this and leaves the old feedbacks in place; a bad
    // entry further on fails after they are gone.
    player.ClearFeedbacks();
    const std::string saved = state.where;
    const auto& list = value.get_array();
    for (size_t i = 0; i < list.size(); ++i) {
        // Each index is added to the saved path, not to the previous one, so a bad curve in the
        // third entry is located at "[2].curveX" after the list's own path.
        state.where = saved + "[" + std::to_string(i) + "]";
        if (!list[i].is_object()) return state.Fail("a feedback is a JSON object");
        if (!ReadFeedback(player, list[i].get_object(), state)) return false;
    }
    state.where = saved;
    return true;
}

}  // namespace ContentDetail
}  // namespace Engine
