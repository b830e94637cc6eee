#pragma once
// Plays aliased clips on a legacy clip player and calls back after each clip's authored time.
//
// AnimSyncData is an authored data asset (catalogue section "animSyncData"). AnimSync keeps one
// waiting routine per clip player: a new Animatee on the same player stops the old wait, whose
// callback then never runs. An alias that is not in the data logs "NOT FOUND" and never calls back.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"

struct AnimWaitElement {
    std::shared_ptr<Engine::AnimationClip> animClip;
    std::string alias;
    float playbackSpeed = 1.0f;
    float expireTime = 0.0f;
    bool loop = false;
};
DV_RECORD(AnimWaitElement, animClip, alias, playbackSpeed, expireTime, loop)

struct AnimSyncData {
    std::vector<AnimWaitElement> elements;

    // The first element with this alias; null when none has it.
    AnimWaitElement* GetElement(std::string_view animName);
    // Sets every expire time to its clip's length (used while authoring).
    void FillExpireTimesMatchingAnimLenghts();
};
DV_RECORD(AnimSyncData, elements)

class AnimSync : public Engine::Component {
public:
    bool IsDone = true;

    void Animatee(const std::string& animationName, AnimSyncData* animWaitData, Engine::Animation* animation,
                  bool protectConsecutiveCall, std::function<void()> callbackAnimDone);

private:
    Engine::Routine WaitForClip(int animationId, float expireTime, std::function<void()> callback);

    std::map<int, Engine::RunningRoutine> m_Waiting;  // by the clip player's instance id
};
DV_RECORD(AnimSync)
