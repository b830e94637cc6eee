/*
 * Action_ShowTrickster does all the placing in one call and then starts Run, which spreads the
 * rest over several frames. Scene objects are held as references and fetched again after a wait,
 * because they may be gone by then. Without a feedback player the sequence is skipped and the
 * trickster pop-up is still requested.
 */
#include "src/board/tricksters/FakeBank.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"
#include "src/board/tricksters/TricksterViewController.h"

void FakeBank::Start() {
    if (tricksterFeel) tricksterFeel->Initialization();
}

void FakeBank::Action_ShowTrickster() {
    Engine::FeedbackPlayer* feel = tricksterFeel.Get();
    // A player that is disabled while playing does not block the action; the Replace mode below
    // then starts the run anew.
    if (feel && feel->IsPlaying() && feel->IsEnabled()) return;
    if (!mainCamera) mainCamera = Engine::Camera::main();
    Engine::Camera* camera = mainCamera.Get();
    if (camera && feel) feel->GetTransform()->LookAt(*camera->GetTransform());
    const Engine::GameObject* builder = Engine::GameObject::Find(BoardBuilderObject);
    const glm::vec3 builderPosition = builder ? builder->GetTransform()->GetPosition() : glm::vec3(0.0f);
    const glm::vec3 cameraPosition = camera ? camera->GetTransform()->GetLocalPosition() : glm::vec3(0.0f);
    for (auto& object : objectsToMove) {
        // All objects go to the same midpoint: a builder at (0, 0, 10) and a camera at (4, 6, 0)
        // give (2, 3, 5). A missing builder or camera counts as the origin.
        if (Engine::Transform* live = object.Get()) live->SetPosition((builderPosition + cameraPosition) * 0.5f);
    }
    m_Run.Run(this, Run(), Engine::RoutineMode::Replace);
}

Engine::Routine FakeBank::Run() {
    if (Engine::FeedbackPlayer* feel = tricksterFeel.Get()) {
        feel->Initialization();
        feel->PlayFeedbacks();
        co_await Engine::Wait::Until([this] { return !tricksterFeel || !tricksterFeel->IsPlaying(); });
        if (tricksterFeel) tricksterFeel->StopFeedbacks();
    }
    co_await Engine::Wait::Frames(3);
    if (Engine::Transform* mesh = meshBankFake.Get()) {
        mesh->SetLocalPosition(glm::vec3(0.0f));
        // glm's quaternion constructor takes w first, so this is the identity rotation.
        mesh->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        mesh->SetLocalScale(glm::vec3(0.2f));
    }
    Engine::Debug::Log("Finish");
    co_await Engine::Wait::Frame();
    TricksterViewController::Instance()->ShowTricksterPopup([] { Engine::Debug::Log("Keep moving!!"); });
}
