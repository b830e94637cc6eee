/*
 * Filters the class-wide portrait events down to one bar and turns a drag into a session of capo
 * id and pointer id. A session begins in the begin handler, is fed by the drag handler and ends in
 * FinishSession, whichever way it stops. The floating image is separate: StartDrag and EndDrag
 * switch it, so a session can run without an image. Availability follows CapoAdded and
 * CapoDeleted, which look portraits up by id.
 */
#include "src/battle/drag/Capo2dController.h"

#include "platform/ui/RectTransform.h"

void Capo2dController::Awake() {
    // The handlers live in events that outlast any bar, so they hold a checked reference instead
    // of this object.
    Engine::Ref<Capo2dController> self(this);
    m_BeginToken = Capo2dArenaComp::OnCapoBeginDrag().Add([self](const std::string& id, const Engine::PointerEventData& e) {
        Capo2dController* bar = self.Get();
        if (!bar || !bar->IsActiveAndEnabled() || bar->m_Session) return;  // one bar drag at a time
        if (!bar->GetPortrait(id)) return;  // another bar's portrait
        bar->m_Session = Session{id, e.pointerId};
        bar->m_Cancelled = false;
        bar->m_PointerPosition = e.position;
        bar->OnBeginDrag.Invoke(id);
    });
    m_DragToken = Capo2dArenaComp::OnCapoDrag().Add([self](const std::string& id, const Engine::PointerEventData& e) {
        Capo2dController* bar = self.Get();
        // Capo and pointer must both match, so a second finger on the same portrait cannot move
        // the drag.
        if (bar && bar->m_Session && bar->m_Session->capoId == id && bar->m_Session->pointerId == e.pointerId)
            bar->m_PointerPosition = e.position;
    });
    m_EndToken = Capo2dArenaComp::OnCapoEndDrag().Add([self](const std::string& id, const Engine::PointerEventData& e) {
        Capo2dController* bar = self.Get();
        if (!bar || !bar->m_Session || bar->m_Session->capoId != id || bar->m_Session->pointerId != e.pointerId) return;
        bar->m_PointerPosition = e.position;
        bar->FinishSession(false);
    });
    m_PressToken = Capo2dArenaComp::OnCapoBtnPressed().Add([self](const std::string& id) {
        Capo2dController* bar = self.Get();
        if (bar && bar->IsActiveAndEnabled()) bar->OnCapoBtnPressed.Invoke(id);
    });
    if (Engine::Image* image = m_CapoIconDrag.Get()) image->GetGameObject()->SetActive(false);
}

void Capo2dController::OnDestroy() {
    // The portrait events are static and would otherwise keep these four handlers after the bar is
    // gone.
    Capo2dArenaComp::OnCapoBeginDrag().Remove(m_BeginToken);
    Capo2dArenaComp::OnCapoDrag().Remove(m_DragToken);
    Capo2dArenaComp::OnCapoEndDrag().Remove(m_EndToken);
    Capo2dArenaComp::OnCapoBtnPressed().Remove(m_PressToken);
}

void Capo2dController::OnDisable() { CancelDrag(); }

void Capo2dController::OnApplicationFocus(bool focused) {
    if (!focused) CancelDrag();
}

void Capo2dController::CancelDrag() {
    if (m_Session) FinishSession(true);
}

void Capo2dController::FinishSession(bool cancelled) {
    // Copied because the reset below destroys the session's string, while the listeners still need
    // the id.
    const std::string id = m_Session->capoId;
    m_Cancelled = cancelled;
    // The session ends before listeners hear of it, so a CancelDrag or CleanCapos2d called from
    // OnEndDrag does not finish it twice. DragCancelled is meaningful only during that event.
    m_Session.reset();
    OnEndDrag.Invoke(id);
    m_Cancelled = false;
    // Whatever the arena did, no image is left following a pointer.
    EndDrag();
}

void Capo2dController::Update() {
    if (m_Session) {
        // A release the event system never reported (outside the window, a lost pointer) ends the drag.
        Engine::EventSystem* events = Engine::EventSystem::current();
        const Engine::PointerEventData* pointer = events ? events->GetPointer(m_Session->pointerId) : nullptr;
        if (!pointer || !pointer->pressed) {
            CancelDrag();
            return;
        }
    }
    // The image moves only after StartDrag has switched it on; a session alone just tracks the
    // pointer position.
    if (!m_IsDragging) return;
    if (Engine::Image* image = m_CapoIconDrag.Get())
        image->GetTransform()->SetPosition(glm::vec3(m_PointerPosition, image->GetTransform()->GetPosition().z));
}

// A known id gets its portrait replaced, so ids stay unique and the entries keep the order in
// which they were first added.
void Capo2dController::AddIcon(const std::string& capoId, Capo2dArenaComp* portrait) {
    for (auto& [id, held] : m_CurrentArenaCapos2d) {
        if (id == capoId) {
            held = portrait;
            return;
        }
    }
    m_CurrentArenaCapos2d.emplace_back(capoId, portrait);
}

// Null both for an unknown id and for an entry whose portrait no longer exists.
Capo2dArenaComp* Capo2dController::GetPortrait(const std::string& capoId) const {
    for (const auto& [id, held] : m_CurrentArenaCapos2d) {
        if (id == capoId) return held.Get();
    }
    return nullptr;
}

// A capo placed in the arena makes its portrait unavailable; CapoDeleted reverses that.
void Capo2dController::CapoAdded(const std::string& capoId) {
    if (Capo2dArenaComp* portrait = GetPortrait(capoId)) portrait->SetCapoAvailable(false);
}

void Capo2dController::CapoDeleted(const std::string& capoId) {
    EndDrag();
    if (Capo2dArenaComp* portrait = GetPortrait(capoId)) portrait->SetCapoAvailable(true);
}

void Capo2dController::StartDrag(const std::string& capoId) {
    Engine::Image* image = m_CapoIconDrag.Get();
    Capo2dArenaComp* portrait = GetPortrait(capoId);
    // If the portrait has no icon art, the image keeps the sprite it already had.
    if (image && portrait && portrait->m_CapoIcon.Get()) {
        if (Engine::Image* art = portrait->m_CapoIcon->imageCapoIcon.Get()) image->SetSprite(art->GetSprite());
    }
    if (image) {
        image->GetGameObject()->SetActive(true);
        image->GetTransform()->SetPosition(glm::vec3(m_PointerPosition, image->GetTransform()->GetPosition().z));
    }
    m_IsDragging = true;
}

void Capo2dController::EndDrag() {
    if (Engine::Image* image = m_CapoIconDrag.Get()) image->GetGameObject()->SetActive(false);
    m_IsDragging = false;
}

void Capo2dController::CleanCapos2d() {
    // Comes first, while the map is still filled, so the OnEndDrag listeners can still look up the
    // dragged portrait.
    CancelDrag();
    for (const auto& [id, held] : m_CurrentArenaCapos2d) {
        if (Capo2dArenaComp* portrait = held.Get()) portrait->SetCapoAvailable(true);
    }
    m_CurrentArenaCapos2d.clear();
}

std::optional<Engine::Rect> Capo2dController::GetCapoIcon(const std::string& capoId) const {
    Capo2dArenaComp* portrait = GetPortrait(capoId);
    // A portrait without a RectTransform counts as absent too.
    Engine::RectTransform* rect = portrait ? Engine::RectTransform::Of(portrait->GetGameObject()) : nullptr;
    if (!rect) return std::nullopt;
    return rect->GetWorldRect();
}

std::optional<glm::vec3> Capo2dController::GetCapoBottom(const std::string& capoId) const {
    Capo2dArenaComp* portrait = GetPortrait(capoId);
    if (!portrait) return std::nullopt;
    Engine::Transform* anchor = portrait->m_pointerDown.Get();
    // Without an authored anchor the portrait's own position stands in.
    return anchor ? anchor->GetPosition() : portrait->GetTransform()->GetPosition();
}
