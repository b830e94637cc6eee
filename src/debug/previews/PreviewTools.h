#pragma once
// The small tools of the preview scenes: the directional light's turn watcher, the board-choice
// button, the board-to-layouts table, the effects stepper, the formation/battle camera switch and the
// named-clip player.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/anim/Animation.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"

namespace DV::DevDebug {

// Tells, every 20th frame, whether the light's forward direction moved since the last sample.
class BoardVisuals_DirLight : public Engine::Component {
public:
    static constexpr int kEvery = 20;
    static constexpr float kTolerance = 9.9999994e-11f;  // squared distance

    glm::vec3 lastRot{0.0f, 0.0f, 1.0f};
    bool changingDirLight() const { return m_Changing; }
    // The sample of one frame (run by LateUpdate on multiples of 20).
    void Sample();

protected:
    void Start() override;
    void Update() override;

private:
    bool m_Changing = false;
};

class BoardVisuals_PrefBoardBtn : public Engine::Component {
public:
    std::string boardId;
    void SetBoardId(std::string id) { boardId = std::move(id); }
    const std::string& GetBoardId() const { return boardId; }
};
DV_RECORD(BoardVisuals_PrefBoardBtn, boardId)

// One board's layout assets, by name: a partly saved layout and the final one.
struct BoardToolLink {
    std::string boardID;
    std::string layoutPartialSave;
    std::string layoutFinal;
};
DV_RECORD(BoardToolLink, boardID, layoutPartialSave, layoutFinal)

struct BoardToolLinker {
    std::vector<BoardToolLink> links;
    // The first link of the board, or null.
    const BoardToolLink* GetLink(const std::string& boardID) const;
};
DV_RECORD(BoardToolLinker, links)

// Steps through authored effects: one shows and plays at a time.
class Tool_VFXTest : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::GameObject>> parents;
    int startAt = 0;
    int currentIndex = 0;

    void StartPlay();
    void Next();
    void Repeat();
    // Activates the object and its direct children, and plays the children's effects.
    static void Play(Engine::GameObject* object);
    void DisableSpecific(int index);

private:
    Engine::GameObject* Parent(int index) const;
};
DV_RECORD(Tool_VFXTest, parents, startAt)

class DEBUG_battleCameraSwitcher : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> cameraFormation, cameraBattle, canvasFormation;
    void SwitchFormation();
    void SwitchBattle();
};
DV_RECORD(DEBUG_battleCameraSwitcher, cameraFormation, cameraBattle, canvasFormation)

class TEMPTestPlayAnims : public Engine::Component {
public:
    Engine::Ref<Engine::Animation> m_Anim;
    std::vector<std::string> m_AnimNames;
    int m_TestIndex = 0;
    // False when the index names no clip or the clip cannot play.
    bool PlayAnimation();
};
DV_RECORD(TEMPTestPlayAnims, m_Anim, m_AnimNames, m_TestIndex)

}  // namespace DV::DevDebug
