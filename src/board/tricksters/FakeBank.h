#pragma once
// A second decoy player built on a feedback sequence: the decoy's objects are placed between the
// board and the main camera, the sequence plays, the decoy mesh is put back, and the trickster
// presentation starts. No board flow calls it; the authoring tools do.

#include <vector>

#include "platform/anim/FeedbackPlayer.h"
#include "platform/camera/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"

class FakeBank : public Engine::Component {
public:
    // The board builder's scene object, whose position the decoy's objects are placed from.
    static constexpr const char* BoardBuilderObject = "BoardCreator";

    // --- Authored ---
    Engine::Ref<Engine::FeedbackPlayer> tricksterFeel;
    std::vector<Engine::Ref<Engine::Transform>> objectsToMove;
    Engine::Ref<Engine::Transform> meshBankFake;

    Engine::Ref<Engine::Camera> mainCamera;  // looked up on first use

    // Nothing while the sequence is already playing and enabled.
    void Action_ShowTrickster();

protected:
    void Start() override;

private:
    Engine::Routine Run();
    Engine::RoutineHandle m_Run;
};
DV_RECORD(FakeBank, tricksterFeel, objectsToMove, meshBankFake)
