#pragma once
// The capo collection: a full-screen window of the player's capos as portraits (state order, each
// with its energy and the upgrade mark when it can be upgraded now), then one locked portrait per
// configured capo not owned. A tap on an owned capo opens its detail pop-up. The controller keeps
// the menu's capos button marked while some capo can be upgraded: the mark is worked out afresh
// only at board start and after an upgrade, so spending elsewhere never takes it off in between.

#include <memory>
#include <string>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/ui/ScrollRect.h"
#include "src/battle/capos/CapoIconComponent.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/pool/TemplatePool.h"
#include "src/ui/popups/Window.h"

namespace DV::Model {
struct CapoState;
}

namespace DV::Capos {

// Shards and soft currency cover the capo's next level (beyond the tables: never).
bool CanUpgrade(const Model::CapoState& capo, int64_t softCurrency);

class CapoCollectionUI : public Window {
public:
    static constexpr int PoolSize = 12;

    // --- Authored ---
    Engine::Ref<UIAnimationPlayer> animationPlayer;
    Engine::Ref<CapoIconComponent> capoIconTemplate;
    Engine::Ref<Engine::Transform> layoutGroupForCapoIcons;
    Engine::Ref<Engine::ScrollRect> scroll;

    std::vector<Engine::Ref<CapoIconComponent>> capoIcons;

    void OpenVisuals() override;
    void CloseVisuals() override;
    bool CanBeClosed() override;
    bool IsClosed() override;

    void RefreshIcons();
    void OnClickCapoIcon(const std::string& capoId);
    void AllowScrolling(bool allow);

private:
    std::shared_ptr<TemplatePool<CapoIconComponent>> poolCapoIcons;
};
DV_RECORD(CapoCollectionUI, aWindowToGetBackWhenClosing, animationPlayer, capoIconTemplate, layoutGroupForCapoIcons, scroll)

class CapoCollectionController : public SingletonAsComponent<CapoCollectionController> {
public:
    // --- Authored ---
    Engine::Ref<CapoCollectionUI> capoCollectionUI;

    bool allowInteraction = true;
    bool allowedUpgrade = false;

    void CustomAwake() {}
    void CustomStart();
    void Clean();
    // Rebuilds the portraits when the window is closed, then opens it (no window to return to).
    void Open();
    void Refresh();
    void Close();
    bool IsOpen();
    void AllowScrolling(bool allow);
    void AllowInteraction(bool allow) { allowInteraction = allow; }
    // Ignored while interaction is not allowed.
    void OpenCapoStats(const std::string& capoId);
    void HandleCaposUpdated();
    void HandleUpgradeCapo();

protected:
    void OnDestroy() override;

private:
    void Unsubscribe();
    std::vector<std::function<void()>> m_Removers;
};
DV_RECORD(CapoCollectionController, capoCollectionUI)

}  // namespace DV::Capos
