#pragma once
// The bottom menu bar of the gameplay scene: switches between the board and the full-screen windows
// (store, capo collection, events, guardians management) by category, keeps one category
// highlighted, shows notification dots, and lets the tutorial show, hide, lock and press buttons.
// A scene singleton and one of the board's views. At every board load CustomStart resets the
// buttons and, on a fresh board past the raid unlock level without guardians, opens the guardians
// management after 5 seconds with input blocked. A button whose window is not built yet (store, capo
// collection, events, guardians management) opens nothing and hides nothing.
//
// Index: links and fields; lifecycle; presses; highlighting; interaction; visibility; view.

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/hud/IView.h"
#include "src/ui/menu/MenuButton.h"
#include "src/ui/menu/MenuCategory.h"
#include "src/ui/popups/Window.h"

namespace DV::ViewController {

struct LinkBetweenAWindowAndButton {
    Engine::Ref<MenuButton> menuButton;
    Engine::Ref<Window> windowRelatedToThisButton;  // may be none
    MenuCategory menuCategory = MenuCategory::none;
};
DV_RECORD(LinkBetweenAWindowAndButton, menuButton, windowRelatedToThisButton, menuCategory)

class MenuController : public SingletonAsComponent<MenuController>, public IView {
public:
    static constexpr float DefenseDelaySeconds = 5.0f;

    Engine::Event<> OnPressMenu;  // after every press

    // --- Authored ---
    Engine::Ref<UIAnimationPlayer> animPlayer;
    std::vector<LinkBetweenAWindowAndButton> menuButtonLinks;
    std::string CapoByPassTarget = "capo002";

    // --- State ---
    MenuCategory lastCategory = MenuCategory::none;
    MenuCategory currentCategory = MenuCategory::board;
    bool showMenu = true;
    bool showBtnStore = true;
    bool showBtnCapos = true;
    bool showBtnBoard = true;
    bool showBtnLocked = false;
    bool showBtbEvents = false;
    bool caposByPass = false;
    int unlockMenuBtnAtLevel = 0;

    // --- Lifecycle (board pipeline) ---
    void CustomAwake() {}
    void CustomStart();
    void Clean();

    // --- Presses ---
    // False when the category's window is not built: the press changes nothing.
    bool OnMenuButtonPressed(MenuButton* button);
    void SimulatePressMenuButton(MenuCategory category);
    void SimulatePressMenuButtonVisual(MenuCategory category);
    void OpenDefense();
    void DEBUG_PressEvents() { SimulatePressMenuButton(MenuCategory::evetns); }

    // --- Highlighting and dots ---
    void HighlightButtonForCategory(MenuCategory category);
    void HighlightButtonForSingletonWindow(Window* window);
    void NotificationForButtonCategory(MenuCategory category, bool active);

    // --- Interaction ---
    void SetInteraction_AllMenuBtns(bool allow);
    void SetInteraction_BtnMenuStore(bool allow) { SetInteractionFirst(MenuCategory::store, allow); }
    void SetInteraction_BtnMenuCapo(bool allow) { SetInteractionFirst(MenuCategory::capos, allow); }
    void SetInteraction_BtnMenuBoard(bool allow) { SetInteractionFirst(MenuCategory::board, allow); }
    void SetInteraction_BtnMenuDefense(bool allow) { SetInteractionFirst(MenuCategory::defense, allow); }
    void SetInteraction_BtnMenuEvents(bool allow) { SetInteractionFirst(MenuCategory::evetns, allow); }
    void ResetInteractionState();

    // --- Visibility ---
    bool ToogleShowMenu() const { return showMenu; }
    void ToogleShowMenu(bool v) { SetToggleShowAll(v); }
    bool ToogleShowStore() const { return showBtnStore; }
    void ToogleShowStore(bool v) { SetToggleShowStore(v); }
    bool ToogleShowCapos() const { return showBtnCapos; }
    void ToogleShowCapos(bool v) { SetToggleShowCapos(v); }
    bool ToogleShowBoard() const { return showBtnBoard; }
    void ToogleShowBoard(bool v) { SetToggleShowBoard(v); }
    bool ToogleShowLocked() const { return showBtnLocked; }
    void ToogleShowLocked(bool v) { SetToggleShowLocked(v); }
    bool ToogleShowEvents() const { return showBtbEvents; }
    void ToogleShowEvents(bool v) { SetToogleShowEvents(v); }
    bool ToogleCapoByPass() const { return caposByPass; }
    void ToogleCapoByPass(bool v) { SetCaposByPass(v); }
    void SetToggleShowAll(bool show);
    void SetToggleShowStore(bool show);
    void SetToggleShowCapos(bool show);
    void SetToggleShowBoard(bool show);
    void SetToogleShowEvents(bool show);
    void SetToggleShowLocked(bool show);
    void SetCaposByPass(bool bypass) { caposByPass = bypass; }
    void ShowHideMenu() { SetToggleShowAll(!showMenu); }
    void ShowHideStore() { SetToggleShowStore(!showBtnStore); }
    void ShowHideCapos() { SetToggleShowCapos(!showBtnCapos); }
    void ShowHideBoard() { SetToggleShowBoard(!showBtnBoard); }
    void ShowHideLocked() { SetToggleShowLocked(!showBtnLocked); }
    void EnableDisableByPass() { SetCaposByPass(!caposByPass); }

    // --- IView ---
    bool IsBusyOpeningOrClosing() const override;
    void ShowUI() override;
    void HideUI() override;

protected:
    void Awake() override;
    void Start() override;

private:
    MenuCategory CategoryOf(const MenuButton* button) const;
    // The category's window exists (logged when not).
    static bool CanOpen(MenuCategory category);
    LinkBetweenAWindowAndButton* FirstLink(MenuCategory category);
    void SetInteractionFirst(MenuCategory category, bool allow);
    void ShowFirst(MenuCategory category, bool show);
    void RunCategory(MenuCategory category);
};
DV_RECORD(MenuController, animPlayer, menuButtonLinks, CapoByPassTarget)

}  // namespace DV::ViewController
