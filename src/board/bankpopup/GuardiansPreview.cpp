/*
 * Turns a list of capo ids into filled portrait pages, through routines that may outlive the
 * component and so test their reference before using it after a wait. InitializePages makes the
 * first page and sets Initialized a frame later; ReloadGuardians stores the ids and starts a
 * refresh that waits for that flag, so either may be called first. pagesCreated keeps the pages
 * made, while pagesEnable holds those in use, and its size is the index of the next page to take.
 */
#include "src/board/bankpopup/GuardiansPreview.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "platform/routines/Wait.h"

namespace DV::ViewController {

void GuardiansPreview::InitializePages() {
    // m_SettingUp covers the frame before Initialized is set, so a second call in that gap starts
    // no second set-up.
    if (Initialized || m_SettingUp) return;
    m_SettingUp = true;
    Engine::Routines::Start(SetUpRoutine(Engine::Ref<GuardiansPreview>(this)));
}

Engine::Routine GuardiansPreview::SetUpRoutine(Engine::Ref<GuardiansPreview> self) {
    if (Engine::ScrollSnap* pager = self->scroller.Get()) pager->RemoveAllChildren();
    self->CreatePage();
    if (Engine::ScrollSnap* pager = self->scroller.Get()) pager->UpdateLayout();
    co_await Engine::Wait::Frame();
    if (!self) co_return;
    self->Initialized = true;
    self->m_SettingUp = false;
}

void GuardiansPreview::ReloadGuardians(std::vector<std::string> newAvatars) {
    guardiansKeysLoaded = std::move(newAvatars);
    Engine::Routines::Start(RefreshRoutine(Engine::Ref<GuardiansPreview>(this)));
}

Engine::Routine GuardiansPreview::RefreshRoutine(Engine::Ref<GuardiansPreview> self) {
    // Without a pop-up this wait ends at once. The ids are read after the waits, so two quick
    // reloads both draw the newer list.
    co_await Engine::Wait::Until([self] {
        const WorldPopUp* frame = self ? self->popup.Get() : nullptr;
        return !self || !frame || (frame->IsOpened() && !frame->IsPlayShow());
    });
    if (!self) co_return;
    co_await Engine::Wait::Until([self] { return !self || self->Initialized; });
    if (!self) co_return;
    self->ClearPages();
    self->FillFrom(0);
    if (Engine::ScrollSnap* pager = self->scroller.Get()) pager->UpdateVisible();
    co_await Engine::Wait::Frame();
}

void GuardiansPreview::CreatePage() {
    const size_t index = pagesEnable.size();
    PageIconsComp* page = nullptr;
    if (index < pagesCreated.size()) {
        page = pagesCreated[index].Get();
    } else {
        Engine::GameObject* original = prefabPage.Get();
        if (!original) {
            Engine::Debug::LogError("[bank] the guardians preview has no page template");
            return;
        }
        Engine::GameObject* copy = Engine::Object::Instantiate(original, scrollContent.Get());
        page = copy ? copy->GetComponent<PageIconsComp>() : nullptr;
        if (!page) {
            Engine::Debug::LogError("[bank] the guardians page template has no page of portraits");
            if (copy) Engine::Object::Destroy(copy);
            return;
        }
        // A page made under a hidden tab is not awake yet: its portrait slots are taken now.
        if (page->slots.empty()) {
            for (CapoIconSlot* slot : copy->GetComponentsInChildren<CapoIconSlot>(true)) page->slots.emplace_back(slot);
        }
        pagesCreated.emplace_back(page);
    }
    if (!page) return;
    pagesEnable.emplace_back(page);
    page->GetGameObject()->SetActive(true);
    Engine::ScrollSnap* pager = scroller.Get();
    if (!pager) return;
    // A single page stays in the pager through ClearPages, so it is looked up here before being
    // added.
    const auto& inPager = pager->Pages();
    const bool already = std::any_of(inPager.begin(), inPager.end(),
                                     [page](const Engine::Ref<Engine::GameObject>& p) { return p.Get() == page->GetGameObject(); });
    if (!already) pager->AddChild(page->GetGameObject());
}

void GuardiansPreview::ClearPages() {
    // A lone page is left attached and active. With two or more, all are detached and hidden, and
    // CreatePage turns on those needed again.
    if (pagesEnable.size() > 1) {
        if (Engine::ScrollSnap* pager = scroller.Get()) {
            for (Engine::GameObject* detached : pager->RemoveAllChildren()) detached->SetActive(false);
        }
    }
    pagesEnable.clear();
}

void GuardiansPreview::FillFrom(size_t start) {
    const size_t perPage = static_cast<size_t>(PerPage());
    size_t s = start;
    // The body runs once even for an empty list, handing page 0 an empty set. With 4 to a page and
    // 6 ids, page 0 takes ids 0 to 3 and page 1 takes ids 4 and 5.
    do {
        const size_t page = s / perPage;
        if (page >= pagesEnable.size()) CreatePage();
        std::vector<std::optional<std::string>> ids;
        while (ids.size() < perPage && s < guardiansKeysLoaded.size()) ids.emplace_back(guardiansKeysLoaded[s++]);
        if (page >= pagesCreated.size() || !pagesCreated[page]) return;  // no page could be made
        pagesCreated[page]->FillPage(ids);
        if (ids.empty()) break;
    } while (s < guardiansKeysLoaded.size());
}

}  // namespace DV::ViewController
