#pragma once
// One portrait of a capo bar (the formation strip or the guardians bar): its drag begin and end and
// its button press raise class-wide events with the portrait's capo id; it shows whether the capo
// is available for the arena and, on the guardians bar, whether it guards the other place.

#include <string>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/battle/capos/CapoIconComponent.h"

class Capo2dArenaComp : public Engine::Component,
                        public Engine::IBeginDragHandler,
                        public Engine::IDragHandler,
                        public Engine::IEndDragHandler {
public:
    // Shared by every bar portrait: capo id, and the pointer's event data for the drags.
    static Engine::Event<const std::string&, const Engine::PointerEventData&>& OnCapoBeginDrag();
    static Engine::Event<const std::string&, const Engine::PointerEventData&>& OnCapoDrag();
    static Engine::Event<const std::string&, const Engine::PointerEventData&>& OnCapoEndDrag();
    static Engine::Event<const std::string&>& OnCapoBtnPressed();

    // --- Authored ---
    Engine::Ref<DV::Capos::CapoIconComponent> m_CapoIcon;
    Engine::Ref<Engine::Button> m_BtnSelection;
    Engine::Ref<Engine::GameObject> m_IconCheckCapoInArena;
    Engine::Ref<Engine::GameObject> m_ContainerIconsAlreadyManager, m_Working;
    Engine::Ref<Engine::Image> m_ImgInAnotherBsns;
    Engine::Ref<Engine::Transform> m_pointerDown;

    // --- State ---
    bool m_IsWorkingInAnotherBusiness = false;
    bool m_IconIsAsBsnsManager = false;

    const std::string& CapoId() const;
    void SetCapoAvailable(bool available);
    void InitStatusAsGuardian(bool workingInAnotherBusiness);
    bool Available() const { return m_Available; }

    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Dim(bool dimmed);

    bool m_Available = true;
    Engine::EventToken m_ClickToken = 0;
};
DV_RECORD(Capo2dArenaComp, m_CapoIcon, m_BtnSelection, m_IconCheckCapoInArena, m_ContainerIconsAlreadyManager, m_Working,
          m_ImgInAnotherBsns, m_pointerDown)
