#pragma once
// Tab strips inside windows and pop-ups: one tab active at a time; tabs that need raids are locked
// (hidden) while raids are locked.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Material.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace DV::ViewController {

class TabComp : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<Engine::Button> btnTab;
    Engine::Ref<Engine::Image> imgViewButton;
    std::shared_ptr<Engine::Sprite> spriteEnableState;
    std::shared_ptr<Engine::Sprite> spriteDisableState;
    Engine::Ref<Engine::GameObject> child;  // the tab's content
    int index = 0;
    bool unlockedWithRaid = false;
    // The greyed look of a locked tab; the input blocker's greyed material when not set.
    std::shared_ptr<Engine::Material> greyedMaterial;

    bool locked = false;
    bool UnlockedWithRaid() const { return unlockedWithRaid; }

    void Active();
    void Deactivate();
    void Lock();
    void LockWithVisual();
    void Unlock();

private:
    void SetSprite(const std::shared_ptr<Engine::Sprite>& sprite);
    void SetContent(bool shown);
};
DV_RECORD(TabComp, btnTab, imgViewButton, spriteEnableState, spriteDisableState, child, index, unlockedWithRaid,
          greyedMaterial)

class TabsController : public Engine::Component {
public:
    int initialActive = 1;
    Engine::Ref<Engine::RectTransform> root;
    std::vector<Engine::Ref<TabComp>> tabs;

    int TabsCount() const { return static_cast<int>(tabs.size()); }
    void Initialize();
    // Out of range: ignored.
    void ClickTab(int i);
    void UnlockTabs(bool raidUnlocked);
    void TabsLockWithVisuals(bool interaction);
};
DV_RECORD(TabsController, initialActive, root, tabs)

}  // namespace DV::ViewController
