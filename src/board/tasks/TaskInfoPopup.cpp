/*
 * Fills the pop-up from one task and its layer state, and hands a collect press on to the task
 * controller. SetData keeps the layer that ReclaimTask later claims, so a press before it has run
 * claims nothing. One flag, whether the layer can be collected, decides the collect button, the
 * particles and the close button together, so they cannot disagree.
 */
#include "src/board/tasks/TaskInfoPopup.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/tasks/TaskController.h"
#include "src/board/tasks/TaskRules.h"
#include "src/core/rules/Formulas.h"
#include "src/core/rules/ResourceContainer.h"
#include "src/ui/localization/LanguageDynamicService.h"
#include "src/ui/particles/UIParticles.h"

namespace DV::ViewController {

using Utils::ResourceContainer;

void TaskInfoPopup::Awake() {
    AnimatedPopUp::Awake();
    // The listeners are added once; a second pass would add them again and one press would ask for
    // two claims.
    if (m_Listening) return;
    m_Listening = true;
    if (Engine::Button* close = btnClose.Get()) close->onClick.Add([this] { Close(); });
    if (ButtonComp* collect = btnCollect.Get(); collect && collect->button) collect->button->onClick.Add([this] { ReclaimTask(); });
}

void TaskInfoPopup::SetData(const Model::Ref<Model::Task>& task, const Model::Ref<Model::TaskLayerState>& state) {
    // Taken before the check below, so a null state also drops the earlier layer and ReclaimTask
    // then has nothing to claim.
    currTaskLayer = state;
    if (!task || !state) return;
    const std::string taskId = task->Idenfifier.value_or(std::string());
    if (Engine::Text* text = txtDescription.Get())
        text->SetText(Utils::LanguageDynamicService::Instance()->GetTaskDescription(taskId, state->Goal,
                                                                                   task->TaskGoalTarget.value_or(std::string())));
    // Only the first reward is shown; with a missing or empty list the amount text is emptied.
    const Model::RewardData* reward = task->Rewards && !task->Rewards->empty() ? task->Rewards->front().get() : nullptr;
    {
        const ResourceContainer* icons = ResourceContainer::Instance();
        // Without a sprite for the task the image keeps the one it had.
        if (Engine::Image* image = imgTask.Get(); image && icons->GetTaskSprite(taskId)) image->SetSprite(icons->GetTaskSprite(taskId));
        if (Engine::Image* image = imgReward.Get(); image && icons->GetRewardSprite(reward)) image->SetSprite(icons->GetRewardSprite(reward));
    }
    // The fraction is cut towards zero before formatting: 2.9 is formatted as 2.
    if (Engine::Text* amount = txtRewardAmount.Get())
        amount->SetText(reward ? Utils::Formulas::ConvertAmountToFormat(static_cast<int32_t>(std::trunc(reward->Amount))) : std::string());

    // A task whose progress passed its goal can be collected as well.
    const bool collectable = TaskRules::CollectEnabled(*state);
    if (ButtonComp* collect = btnCollect.Get()) collect->EnableButton(collectable);
    PlayParticles(collectable);
    if (Engine::Button* close = btnClose.Get()) close->GetGameObject()->SetActive(!collectable);

    const Model::GameState* game = BoardStateSource::Game();
    // Lifts the input blocker that a claim press raises, except during the FTUE; with no game
    // state it is lifted too.
    if (!(game && game->InFTUE)) TaskController::Screens().Unprotect();
}

void TaskInfoPopup::ReclaimTask() {
    PlayParticles(false);
    if (currTaskLayer && TaskController::IsAlive()) TaskController::Instance()->Reclaim(*currTaskLayer);
}

void TaskInfoPopup::PlayParticles(bool play) {
    Engine::GameObject* particles = uiParticles.Get();
    if (!particles) return;
    // Activated before Play, so the burst starts on an active object.
    particles->SetActive(play);
    if (!play) return;
    if (UIParticles* burst = particles->GetComponent<UIParticles>()) burst->Play();
}

}  // namespace DV::ViewController
