/*
 * Runs the menu bar: menuButtonLinks ties buttons to categories and windows, and a press becomes a
 * highlight change plus the opening of what the category stands for. A press passes CanOpen first,
 * then highlights, runs the category, records it and raises OnPressMenu. Window requests from
 * WindowController change the highlight as well, without a press. CustomStart reads the unlock
 * level, sets what can be seen and pressed, and may lead a player without gate defenses to the
 * guardians screen.
 */
#include "src/ui/menu/MenuController.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/menu/MenuSeams.h"
#include "src/ui/popups/BackgroundCurtain.h"
#include "src/ui/popups/WindowController.h"

namespace DV::ViewController {

namespace {
const DV::Model::GameState* PlayerState() {
    auto* service = DV::ServerMediation::GameStateService::Instance();
    return service ? service->GameState() : nullptr;
}
int CurrentStage() {
    const auto* state = PlayerState();
    // With no player state the stage counts as 0, so level-bound buttons are locked whenever the
    // unlock level is above 0.
    return state ? state->CurrentStageID : 0;
}
void Missing(const char* what) { Engine::Debug::LogWarning(fmt::format("[Menu] no {} to open", what)); }
}  // namespace

void MenuController::Awake() {
    SingletonAsComponent::Awake();
    // A window request changes the highlight alone; currentCategory and lastCategory stay as the
    // last press left them.
    WindowController::Instance()->OnWindowRequest.Add(this, [this](Window* w) { HighlightButtonForSingletonWindow(w); });
}

// After the buttons' own creation, which dims them.
void MenuController::Start() { HighlightButtonForCategory(MenuCategory::board); }

// ---------------------------------------------------------------- lifecycle

void MenuController::CustomStart() {
    auto config = DV::ServerMediation::ConfigMediationService::Instance()->GetGameConfig();
    // Must be set before SetInteraction_AllMenuBtns, which compares the stage with it. Without a
    // configuration it is 0, a level that stage 0 already reaches.
    unlockMenuBtnAtLevel = config ? config->RaidUnlockedAtLevel : 0;
    SetInteraction_AllMenuBtns(true);
    SetToggleShowAll(true);
    SetToggleShowStore(true);
    SetToggleShowCapos(true);
    SetToggleShowBoard(true);
    SetToogleShowEvents(true);
    SetToggleShowLocked(false);
    SetCaposByPass(false);

    const auto* state = PlayerState();
    // Holds for a player outside a raid, at or past the unlock level, on turn 0 and with no gate
    // defenses. An absent defense list counts as an empty one.
    if (state && !state->InRaidMode && state->CurrentStageID >= unlockMenuBtnAtLevel && state->CurrentTurn == 0 &&
        (!state->GateDefenses || state->GateDefenses->empty())) {
        // Without the guardians management the board stays as it is and input free.
        if (!MenuNeighbours().gate) {
            Missing("guardians management");
            return;
        }
        // Input is blocked before the delay starts, so that no press comes between here and
        // OpenDefense, which lifts the block whether or not the guardians management is there.
        ButtonProtectorController::Instance()->Protect();
        Invoke([this] { OpenDefense(); }, DefenseDelaySeconds);
    }
}

void MenuController::Clean() {
    // The press below moves currentCategory into lastCategory, so with a board button linked both
    // end as board. With none linked, no press happens and lastCategory stays none.
    lastCategory = MenuCategory::none;
    currentCategory = MenuCategory::board;
    SimulatePressMenuButton(MenuCategory::board);
}

// ---------------------------------------------------------------- presses

MenuCategory MenuController::CategoryOf(const MenuButton* button) const {
    MenuCategory category = MenuCategory::none;
    // There is no early exit, so a button that stands in several links gets the category of the
    // last one.
    for (const auto& link : menuButtonLinks)
        if (link.menuButton.Get() == button) category = link.menuCategory;
    return category;
}

LinkBetweenAWindowAndButton* MenuController::FirstLink(MenuCategory category) {
    // The pointer leads into menuButtonLinks itself, so use it at once and do not keep it across a
    // change to that list.
    for (auto& link : menuButtonLinks)
        if (link.menuCategory == category && link.menuButton) return &link;
    return nullptr;
}

bool MenuController::CanOpen(MenuCategory category) {
    const auto& n = MenuNeighbours();
    // RunCategory calls the store, the collection and the events window without testing them, so a
    // category that needs such a neighbour must have its case here. The others can open without
    // one.
    switch (category) {
    case MenuCategory::store:
        if (n.store) return true;
        Missing("store");
        return false;
    case MenuCategory::capos:
        if (n.capos) return true;
        Missing("capo collection");
        return false;
    case MenuCategory::evetns:
        if (n.events) return true;
        Missing("events window");
        return false;
    case MenuCategory::defense:
        if (n.gate) return true;
        Missing("guardians management");
        return false;
    default:
        return true;
    }
}

bool MenuController::OnMenuButtonPressed(MenuButton* button) {
    // Null is sorted out before CategoryOf, where it would match a link whose button is empty. It
    // becomes none, which opens nothing but still dims the bar and raises OnPressMenu.
    const MenuCategory category = button ? CategoryOf(button) : MenuCategory::none;
    // A window not built yet: nothing opens and nothing is hidden, the board stays chosen.
    if (!CanOpen(category)) return false;
    HighlightButtonForCategory(category);
    RunCategory(category);
    // Recorded after RunCategory, so code that runs during the opening still sees the earlier
    // pair, while OnPressMenu listeners see the new one. From board, pressing store gives last =
    // board and current = store; pressing store again makes both store.
    lastCategory = currentCategory;
    currentCategory = category;
    OnPressMenu.Invoke();
    return true;
}

void MenuController::RunCategory(MenuCategory category) {
    auto& n = MenuNeighbours();
    auto* hud = CurrencyController::Instance();
    auto* curtain = BackgroundCurtainController::Instance();
    auto* windows = WindowController::Instance();
    switch (category) {
    case MenuCategory::store:
        hud->ShowUI();
        curtain->Open();
        n.store->Open(StoreSection::undefined);
        MenuCameraLayers().LayerMaskHideWorld();
        break;
    case MenuCategory::capos:
        // With the bypass set, the curtain is left as it is and the collection goes straight to
        // the statistics of CapoByPassTarget.
        if (!caposByPass) curtain->Open();
        if (caposByPass) n.capos->OpenStatistics(CapoByPassTarget);
        else n.capos->Open();
        break;
    case MenuCategory::board:
        hud->ShowUI();
        curtain->Close();
        windows->OpenAWindow(nullptr);
        if (n.canvases) n.canvases->ShowBoardCanvases();
        // Brings back the world layers that the store, collection and events cases hide.
        MenuCameraLayers().LayerMaskRestore();
        break;
    case MenuCategory::locked:
        curtain->Open();
        windows->OpenAWindow(nullptr);
        break;
    case MenuCategory::collection:
        hud->ShowUI();
        curtain->Open();
        windows->OpenAWindow(nullptr);
        MenuCameraLayers().LayerMaskHideWorld();
        break;
    case MenuCategory::defense:
        curtain->Close();
        OpenDefense();
        break;
    case MenuCategory::evetns:
        hud->HideUI();
        curtain->Open();
        n.events->Open();
        MenuCameraLayers().LayerMaskHideWorld();
        break;
    case MenuCategory::none:
        break;
    }
}

void MenuController::SimulatePressMenuButton(MenuCategory category) {
    // Copy: a press may change the links' buttons.
    std::vector<Engine::Ref<MenuButton>> buttons;
    for (const auto& link : menuButtonLinks)
        if (link.menuCategory == category && link.menuButton) buttons.push_back(link.menuButton);
    // Each button is tested again because an earlier press in this loop may have removed it since
    // the copy.
    for (auto& button : buttons)
        if (button) button->OnButtonPressed();
}

void MenuController::SimulatePressMenuButtonVisual(MenuCategory category) {
    // Changes the highlight only: nothing opens, the recorded categories stay and OnPressMenu is
    // not raised. The last matching button decides, and its category is looked up anew, so a
    // button also linked further down the list highlights that later category.
    const MenuButton* last = nullptr;
    for (const auto& link : menuButtonLinks)
        if (link.menuCategory == category && link.menuButton) last = link.menuButton.Get();
    if (!last) return;
    HighlightButtonForCategory(CategoryOf(last));
}

void MenuController::OpenDefense() {
    // CanOpen has tested this for a press, but CustomStart arrives here after a delay without
    // passing it. The block set there must be lifted on this path too, or the input would stay
    // blocked.
    if (!MenuNeighbours().gate) {
        Missing("guardians management");
        ButtonProtectorController::Instance()->Unprotect();
        return;
    }
    TransitionController::Instance()->GameContextTransition(
        GameContext::guardians, TransitionStyle::Loading,
        [] {
            // The neighbour is looked up afresh when the transition calls this, so no pointer is
            // held from the time of the request. The block is lifted in either case.
            if (auto* gate = MenuNeighbours().gate) gate->Open();
            else Missing("guardians management");
            ButtonProtectorController::Instance()->Unprotect();
        },
        {}, PhaseTransition::defaultPhase);
}

// ---------------------------------------------------------------- highlighting

void MenuController::HighlightButtonForCategory(MenuCategory category) {
    for (auto& link : menuButtonLinks) {
        if (!link.menuButton) continue;
        // Links are applied in list order, so a button with two links ends as its last one says.
        // Dimming with the link's category lets a capos button refresh its upgrade notification.
        if (link.menuCategory == category) link.menuButton->Highlight();
        else link.menuButton->Dim(link.menuCategory);
    }
}

void MenuController::HighlightButtonForSingletonWindow(Window* window) {
    // No window means the board is in view, so its button is lit.
    if (!window) {
        HighlightButtonForCategory(MenuCategory::board);
        return;
    }
    for (auto& link : menuButtonLinks) {
        if (!link.menuButton) continue;
        // A window that no link names dims the whole bar. The plain Dim keeps each button's
        // present notification flag without asking the collection again.
        if (link.windowRelatedToThisButton.Get() == window) link.menuButton->Highlight();
        else link.menuButton->Dim();
    }
}

void MenuController::NotificationForButtonCategory(MenuCategory category, bool active) {
    // A highlighted button just stores the flag; its notification appears once the button is
    // dimmed.
    for (auto& link : menuButtonLinks)
        if (link.menuCategory == category && link.menuButton) link.menuButton->NotificationIcon(active);
}

// ---------------------------------------------------------------- interaction

void MenuController::SetInteraction_AllMenuBtns(bool allow) {
    const bool levelReached = CurrentStage() >= unlockMenuBtnAtLevel;
    for (auto& link : menuButtonLinks) {
        if (!link.menuButton) continue;
        // Level-bound buttons ignore `allow`. With unlock level 3, stage 2 keeps them locked even
        // for true, and stage 3 makes them pressable even for false.
        if (link.menuButton->requiereLevel) {
            link.menuButton->SetInteraction_BtnMenu(levelReached);
            link.menuButton->LockMenu(!levelReached);
        } else {
            link.menuButton->SetInteraction_BtnMenu(allow);
        }
    }
}

void MenuController::SetInteractionFirst(MenuCategory category, bool allow) {
    // No level test here, so this also overrides the state that SetInteraction_AllMenuBtns gave a
    // level-bound button.
    if (auto* link = FirstLink(category)) link->menuButton->SetInteraction_BtnMenu(allow);
}

void MenuController::ResetInteractionState() {
    for (auto& link : menuButtonLinks)
        if (link.menuButton) link.menuButton->ResetInteractionState();
}

// ---------------------------------------------------------------- visibility

void MenuController::ShowFirst(MenuCategory category, bool show) {
    // Further buttons linked to the same category keep their own visibility.
    if (auto* link = FirstLink(category)) link->menuButton->GetGameObject()->SetActive(show);
}

void MenuController::SetToggleShowAll(bool show) {
    // The wish is stored even when there is no animation to play it.
    showMenu = show;
    if (!animPlayer) return;
    if (show) animPlayer->PlayForward();
    else animPlayer->PlayBackwards();
}

void MenuController::SetToggleShowStore(bool show) {
    showBtnStore = show;
    ShowFirst(MenuCategory::store, show);
}

void MenuController::SetToggleShowCapos(bool show) {
    showBtnCapos = show;
    ShowFirst(MenuCategory::capos, show);
}

void MenuController::SetToggleShowBoard(bool show) {
    showBtnBoard = show;
    ShowFirst(MenuCategory::board, show);
}

void MenuController::SetToogleShowEvents(bool show) {
    Engine::Debug::Log(fmt::format("[Menu Events] enable {}", show ? "True" : "False"));
    showBtbEvents = show;
    ShowFirst(MenuCategory::evetns, show);
}

void MenuController::SetToggleShowLocked(bool show) {
    showBtnLocked = show;
    // Unlike ShowFirst, this reaches every button linked to the locked category.
    for (auto& link : menuButtonLinks)
        if (link.menuCategory == MenuCategory::locked && link.menuButton) link.menuButton->GetGameObject()->SetActive(show);
}

// ---------------------------------------------------------------- view

bool MenuController::IsBusyOpeningOrClosing() const { return animPlayer && animPlayer->isPlaying; }

void MenuController::ShowUI() {
    // Progress 1 is the fully shown bar, so a call then does not start the animation again. Unlike
    // SetToggleShowAll, this leaves showMenu as it is.
    if (animPlayer && animPlayer->GetProgress01() < 1.0f) animPlayer->PlayForward();
}

void MenuController::HideUI() {
    // The mirror case: at progress 0 the bar is already hidden and nothing plays.
    if (animPlayer && animPlayer->GetProgress01() > 0.0f) animPlayer->PlayBackwards();
}

}  // namespace DV::ViewController
