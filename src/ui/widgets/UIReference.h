#pragma once
// The registry of screen elements the tutorial points at, by UIElement.

#include <map>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/ui/RectTransform.h"
#include "src/core/foundation/SingletonAsComponent.h"

enum class UIElement {
    none = 0,
    taskBReclaim_Btn = 1,
    Dice = 2,
    Fees = 3,
    nextBoard_Btn = 4,
    MenuElem_Capos = 5,
    EnterBattle = 6,
    CapoUpgradeBtn = 7,
    MenuElem_Board = 8,
    StartBattle = 9,
    BusinessManager_BtnClose = 10,
    CombatVictoryContinue = 11,
    ReclaimButton_TaskPopup = 12,
    CardsMiniaturesBtn = 13,
    HousingUpgradeButton = 14,
    BtnCloseCapoManagment = 15,
    BossFightButton = 16,
    CombatDefeatContinue = 17,
    ReclaimButton_Cards = 18,
    ReclaimButton_Rewards = 19,  // the reward reveal's reclaim
    RaidedConfirm_Btn = 20,      // the raided pop-up's confirm
};
DV_ENUM(UIElement, none, taskBReclaim_Btn, Dice, Fees, nextBoard_Btn, MenuElem_Capos, EnterBattle, CapoUpgradeBtn,
        MenuElem_Board, StartBattle, BusinessManager_BtnClose, CombatVictoryContinue, ReclaimButton_TaskPopup,
        CardsMiniaturesBtn, HousingUpgradeButton, BtnCloseCapoManagment, BossFightButton, CombatDefeatContinue,
        ReclaimButton_Cards, ReclaimButton_Rewards, RaidedConfirm_Btn)

struct UIButtonElement {
    Engine::Ref<Engine::RectTransform> ui;
    UIElement element = UIElement::none;
};
DV_RECORD(UIButtonElement, ui, element)

class UIReference : public SingletonAsComponent<UIReference> {
public:
    std::vector<UIButtonElement> uiElementsArray;
    std::map<UIElement, Engine::Ref<Engine::RectTransform>> uiElements;

    // The element's rectangle; null, with an error log, when it is not registered (or was destroyed).
    Engine::RectTransform* GetUI(UIElement element) const;

protected:
    void Awake() override;
};
DV_RECORD(UIReference, uiElementsArray)

// Put on a screen element the tutorial may point at: it registers itself as `element` when it is
// created (a live earlier registration stays) and leaves when it is destroyed.
class UIReferenceElement : public Engine::Component {
public:
    UIElement element = UIElement::none;

protected:
    void Awake() override;
    void OnDestroy() override;
};
DV_RECORD(UIReferenceElement, element)
