/*
 * Switches between tabs by showing one tab's content and hiding the others. Initialize hooks the
 * buttons to ClickTab, UnlockTabs sets each tab's lock state and then selects the starting tab,
 * and each TabComp applies the change to its own button, sprite and content. The locked flag links
 * these steps: while it is set, Active and Deactivate leave the tab untouched.
 */
#include "src/ui/menu/TabsController.h"

#include "platform/core/Debug.h"
#include "platform/ui/Layout.h"
#include "src/ui/blocker/ButtonProtectorController.h"

namespace DV::ViewController {

void TabComp::SetSprite(const std::shared_ptr<Engine::Sprite>& sprite) {
    if (!imgViewButton) return;
    imgViewButton->SetSprite(sprite);
    imgViewButton->SetNativeSize();
}

void TabComp::SetContent(bool shown) {
    if (child) child->SetActive(shown);
}

// A locked tab keeps its content hidden even when it is the one chosen.
void TabComp::Active() {
    if (locked) return;
    // The chosen tab's button is disabled, so it cannot be pressed again until another tab is
    // chosen.
    if (btnTab) btnTab->SetInteractable(false);
    SetSprite(spriteEnableState);
    SetContent(true);
}

void TabComp::Deactivate() {
    if (locked) return;
    if (btnTab) btnTab->SetInteractable(true);
    SetSprite(spriteDisableState);
    SetContent(false);
}

void TabComp::Lock() {
    locked = true;
    if (btnTab) btnTab->SetInteractable(false);
    if (imgViewButton) {
        auto material = greyedMaterial ? greyedMaterial : ButtonProtectorController::Instance()->matDimmedButtons;
        imgViewButton->SetMaterial(material);
    }
    SetContent(false);
    GetGameObject()->SetActive(false);
}

// Unlike Lock, this leaves the object and its content as they are and only freezes the button with
// the enabled sprite.
void TabComp::LockWithVisual() {
    locked = true;
    if (btnTab) btnTab->SetInteractable(false);
    SetSprite(spriteEnableState);
}

void TabComp::Unlock() {
    locked = false;
    if (btnTab) btnTab->SetInteractable(true);
    if (imgViewButton) imgViewButton->SetMaterial(nullptr);
    GetGameObject()->SetActive(true);
}

void TabsController::Initialize() {
    if (tabs.empty()) {
        Engine::Debug::LogError("No exist tabs references, check object " + GetGameObject()->GetName() +
                                " and set references");
        return;
    }
    for (auto& tab : tabs) {
        if (!tab || !tab->btnTab) continue;
        // ClickTab compares this number with positions in the list, so a tab's index has to match
        // its place in tabs.
        const int index = tab->index;
        tab->btnTab->onClick.Add(this, [this, index] { ClickTab(index); });
    }
}

void TabsController::ClickTab(int i) {
    if (i < 0 || i >= TabsCount()) return;
    for (int k = 0; k < TabsCount(); ++k) {
        if (!tabs[k]) continue;
        if (k == i) tabs[k]->Active();
        else tabs[k]->Deactivate();
    }
    if (root) Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(root.Get());
}

void TabsController::UnlockTabs(bool raidUnlocked) {
    for (auto& tab : tabs) {
        if (!tab) continue;
        if (tab->unlockedWithRaid && !raidUnlocked) tab->Lock();
        else tab->Unlock();
    }
    // Runs after the locks are settled, because Unlock makes every button pressable and ClickTab
    // then disables the chosen one. If the starting tab is locked, no content is opened.
    ClickTab(initialActive);
}

void TabsController::TabsLockWithVisuals(bool interaction) {
    if (!interaction) {
        UnlockTabs(false);
        return;
    }
    for (auto& tab : tabs)
        if (tab) tab->LockWithVisual();
}

}  // namespace DV::ViewController
