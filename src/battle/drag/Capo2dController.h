#pragma once
// The capo bar: its portraits by capo id, the image that follows the pointer while a portrait is
// dragged, and the relay of the portraits' drag and press events to the arena.
//
// One bar drag runs at a time: a second pointer's drag begun meanwhile is ignored with its end.
// Every drag ends: on its pointer's release, when that pointer is found no longer pressed, when the
// game loses focus (cancelled: the arena takes the capo back to the bar), or when the bar is disabled.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Graphic.h"
#include "src/battle/drag/Capo2dArenaComp.h"

class Capo2dController : public Engine::Component {
public:
    using PortraitMap = std::vector<std::pair<std::string, Engine::Ref<Capo2dArenaComp>>>;

    // --- Authored ---
    Engine::Ref<Engine::Image> m_CapoIconDrag;

    // --- State ---
    bool m_IsDragging = false;
    const PortraitMap& CurrentArenaCapos2d() const { return m_CurrentArenaCapos2d; }

    // Relayed portrait events, with the capo id.
    Engine::Event<const std::string&> OnBeginDrag;
    Engine::Event<const std::string&> OnEndDrag;
    Engine::Event<const std::string&> OnCapoBtnPressed;

    void AddIcon(const std::string& capoId, Capo2dArenaComp* portrait);
    void CapoAdded(const std::string& capoId);
    void CapoDeleted(const std::string& capoId);
    void StartDrag(const std::string& capoId);
    void EndDrag();
    void CleanCapos2d();
    Capo2dArenaComp* GetPortrait(const std::string& capoId) const;
    // The portrait's screen rectangle and its bottom anchor; absent without that portrait.
    std::optional<Engine::Rect> GetCapoIcon(const std::string& capoId) const;
    std::optional<glm::vec3> GetCapoBottom(const std::string& capoId) const;

    // The bar drag in progress (its capo id), where its pointer is, and whether it was cancelled.
    bool DragSessionActive() const { return m_Session.has_value(); }
    const std::string& DraggedCapo() const { return m_Session ? m_Session->capoId : m_NoCapo; }
    glm::vec2 PointerPosition() const { return m_PointerPosition; }
    bool DragCancelled() const { return m_Cancelled; }
    // Ends the running bar drag as cancelled (nothing without one).
    void CancelDrag();

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;

private:
    struct Session {
        std::string capoId;
        int pointerId = -1;
    };
    void FinishSession(bool cancelled);

    PortraitMap m_CurrentArenaCapos2d;
    std::optional<Session> m_Session;
    glm::vec2 m_PointerPosition{0.0f};
    bool m_Cancelled = false;
    std::string m_NoCapo;
    Engine::EventToken m_BeginToken = 0, m_DragToken = 0, m_EndToken = 0, m_PressToken = 0;
};
DV_RECORD(Capo2dController, m_CapoIconDrag)
