/*
 * Plays a clip found by its alias on a clip player and signals its end after a set time, not by
 * watching the player. Animatee prepares the clip, replaces any wait for the same player and
 * starts WaitForClip, which removes its own entry and calls back. The two share m_Waiting, and
 * IsDone tells whether that map is empty, so one flag covers all players.
 */
#include "src/ui/animation/AnimSync.h"

#include <utility>

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"

using namespace Engine;

AnimWaitElement* AnimSyncData::GetElement(std::string_view animName) {
    for (auto& element : elements) {
        if (element.alias == animName) return &element;
    }
    return nullptr;
}

void AnimSyncData::FillExpireTimesMatchingAnimLenghts() {
    Debug::Log("Filled");
    for (auto& element : elements) {
        if (element.animClip) element.expireTime = element.animClip->length();
    }
}

void AnimSync::Animatee(const std::string& animationName, AnimSyncData* animWaitData, Animation* animation,
                        bool protectConsecutiveCall, std::function<void()> callbackAnimDone) {
    if (!animation) {
        Debug::LogError("AnimSync: no clip player for \"" + animationName + "\"");
        return;
    }
    // A protected repeat returns before any wait is touched: the earlier wait goes on, and this
    // call's callback is dropped.
    if (protectConsecutiveCall && animation->clip && animation->clip->name == animationName) {
        Debug::Log("Protect " + animationName);
        return;
    }
    AnimWaitElement* element = animWaitData ? animWaitData->GetElement(animationName) : nullptr;
    if (!element || !element->animClip) {
        Debug::Log("NOT FOUND");
        return;
    }

    const std::shared_ptr<AnimationClip>& clip = element->animClip;
    clip->wrapMode = element->loop ? WrapMode::Loop : WrapMode::Once;
    animation->AddClip(clip, clip->name);
    animation->clip = clip;
    if (AnimationState* state = animation->GetState(clip->name)) {
        state->speed = element->playbackSpeed;
        state->wrapMode = clip->wrapMode;
    }
    animation->Stop();
    animation->Rewind();
    animation->Play();

    IsDone = false;
    const int id = animation->GetInstanceID();
    auto previous = m_Waiting.find(id);
    if (previous != m_Waiting.end()) {
        // Without the stop, the old wait would wake later and erase the new wait's entry.
        previous->second.Stop();
        m_Waiting.erase(previous);
    }
    // Counted before it runs: a negative expire time ends the wait (and removes it) at once.
    m_Waiting[id] = RunningRoutine();
    RunningRoutine running = StartRoutine(WaitForClip(id, element->expireTime, std::move(callbackAnimDone)));
    if (running.IsRunning()) m_Waiting[id] = running;
    else if (!running.IsValid()) m_Waiting.erase(id);  // refused (inactive): nothing waits
    IsDone = m_Waiting.empty();
}

Routine AnimSync::WaitForClip(int animationId, float expireTime, std::function<void()> callback) {
    if (expireTime >= 0.0f) co_await Wait::Seconds(expireTime);
    // The entry goes before the callback runs, so that a callback may start the next clip on the
    // same player without losing its new entry.
    m_Waiting.erase(animationId);
    IsDone = m_Waiting.empty();
    if (callback) callback();
}
