#pragma once
// The guardians section of an owned bank module: pages of capo portraits (maxPerPage to a page) in a
// vertical snapping pager. Pages are made on first need and kept; each refill reuses them in order and
// waits until the bank pop-up has finished showing, so the pager lays out a visible view. A page is
// never added to the pager twice.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/ScrollRect.h"
#include "src/board/worldpopup/PageIconsComp.h"
#include "src/board/worldpopup/WorldPopUp.h"

namespace DV::ViewController {

class GuardiansPreview : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<WorldPopUp> popup;
    Engine::Ref<Engine::GameObject> prefabPage;  // carries a PageIconsComp
    Engine::Ref<Engine::Transform> scrollContent;
    Engine::Ref<Engine::ScrollSnap> scroller;
    int maxPerPage = 4;

    std::vector<std::string> guardiansKeysLoaded;
    std::vector<Engine::Ref<PageIconsComp>> pagesCreated;
    std::vector<Engine::Ref<PageIconsComp>> pagesEnable;
    bool Initialized = false;

    void InitializePages();
    void ReloadGuardians(std::vector<std::string> newAvatars);

private:
    static Engine::Routine SetUpRoutine(Engine::Ref<GuardiansPreview> self);
    static Engine::Routine RefreshRoutine(Engine::Ref<GuardiansPreview> self);
    void CreatePage();
    void ClearPages();
    void FillFrom(size_t start);
    int PerPage() const { return maxPerPage < 1 ? 1 : maxPerPage; }
    bool m_SettingUp = false;
};
DV_RECORD(GuardiansPreview, popup, prefabPage, scrollContent, scroller, maxPerPage)

}  // namespace DV::ViewController
