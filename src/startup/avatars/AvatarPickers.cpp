/*
 * Runs the profile's two pickers, one for the avatar and one for the three-part title. The avatar
 * picker waits for the profile controller, filters the configured keys by the owned capos and
 * builds pages from them; a click changes the selection and preview, and save passes the selection
 * on. The title picker builds three columns from the configuration and treats them alike through
 * ColumnAt, with scroller focus changes writing the chosen keywords. Both start from the saved
 * profile values and need the configuration, language and profile services to exist.
 */
#include "src/startup/avatars/AvatarPickers.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/profile/ProfileController.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::Startup {

namespace {
// An absent list becomes an empty one, so callers can loop without a null check.
std::vector<std::string> Listed(const Model::List<std::string>& list) { return list ? *list : std::vector<std::string>(); }

std::shared_ptr<Model::GameConfig> Config() { return ServerMediation::ConfigMediationService::Instance()->GameConfig(); }

std::string Localised(const std::string& key) { return LanguageService::Instance()->GetMessageByKey(key); }
}  // namespace

// --- Pages ---

void PageAvatars::Awake() {
    // Slots already assigned in the content are kept with their order; the search among the
    // children is the fallback.
    if (slots.empty())
        for (AvatarComp* slot : GetGameObject()->GetComponentsInChildren<AvatarComp>(true)) slots.emplace_back(slot);
}

void PageAvatars::FillPage(const std::vector<std::string>& keys) {
    // Runs over the slots, not the keys, so leftovers from a fuller page get hidden. With 4 keys
    // and 6 slots, slots 0 to 3 are shown and 4 and 5 switched off.
    for (size_t i = 0; i < slots.size(); ++i) {
        AvatarComp* slot = slots[i].Get();
        if (!slot) continue;
        if (i >= keys.size()) {
            slot->GetGameObject()->SetActive(false);
            continue;
        }
        slot->GetGameObject()->SetActive(true);
        // The manager is looked up at click time, so a page without one ignores clicks.
        slot->SetImage(keys[i], [this, slot] {
            if (popManager) popManager->OnClickImage(slot);
        });
    }
}

// --- Avatar picker ---

void PopUpAvatarSelect::Start() {
    if (Engine::Button* save = btnSaveAvatar.Get())
        save->onClick.Add(this, [this] {
            // The saved choice becomes the new fallback; otherwise a later press on back would
            // restore the avatar from before the save.
            avatarOldKey = avatarKeySelected;
            ProfileController::Instance()->ChangeAvatar(avatarKeySelected);
        });
    // Back and the current avatar share one handler: both drop the unsaved choice, restore the
    // preview and close.
    for (Engine::Button* button : {btnBack.Get(), btnCurrentAvatar.Get()})
        if (button)
            button->onClick.Add(this, [this] {
                avatarKeySelected = avatarOldKey;
                ShowPreview(avatarKeySelected);
                ProfileController::Instance()->CloseCurrentPopup();
            });
    auto* state = ServerMediation::GameStateService::Instance()->GameState();
    // A missing state, profile or avatar gives an empty key, which the preview shows as the
    // no-avatar image.
    avatarKeySelected = state && state->PlayerProfile ? std::string(Model::TextOrEmpty(state->PlayerProfile->avatar)) : "";
    avatarOldKey = avatarKeySelected;
    ShowPreview(avatarKeySelected);
    StartRoutine(SetUpRoutine(this));
}

Engine::Routine PopUpAvatarSelect::SetUpRoutine(PopUpAvatarSelect* self) {
    while (!ProfileController::IsAlive() || !ProfileController::Instance()->IsInitialize) co_await Engine::Wait::Frame();
    // Owned ids are read from the game state only if none are set yet. Capos that are null or have
    // no id are skipped.
    if (self->avatarsObtained.empty()) {
        auto* state = ServerMediation::GameStateService::Instance()->GameState();
        if (state && state->CapoStates)
            for (const auto& capo : *state->CapoStates)
                if (capo && capo->CapoID) self->avatarsObtained.push_back(*capo->CapoID);
    }
    self->Filter();
    self->CreatePage(self->initIndex);
    if (Engine::ScrollSnap* snap = self->scroller.Get()) snap->UpdateLayout();
}

void PopUpAvatarSelect::ReloadAvatars(const std::vector<std::string>& ownedCapoIds) {
    // Before the first filtering there is nothing to refresh: the set-up routine is still waiting
    // and will read the owned capos itself.
    if (!m_Filtered) return;
    if (avatarsKeys.size() == ownedCapoIds.size() && !pages.empty()) return;
    avatarsObtained = ownedCapoIds;
    Filter();
    CleanPages();
    CreatePage(0);
    if (Engine::ScrollSnap* snap = scroller.Get()) snap->UpdateLayout();
}

void PopUpAvatarSelect::Filter() {
    m_Filtered = true;
    avatarsKeys.clear();
    auto config = Config();
    // The result follows the configuration's order, not the order of ownership. With a, b, c
    // configured and c, a owned, the offer is a, c; an owned id that is not configured is left
    // out.
    for (const std::string& key : config ? Listed(config->ProfileAvatarKeys) : std::vector<std::string>())
        if (std::find(avatarsObtained.begin(), avatarsObtained.end(), key) != avatarsObtained.end())
            avatarsKeys.push_back(key);
}

void PopUpAvatarSelect::CleanPages() {
    if (Engine::ScrollSnap* snap = scroller.Get())
        for (Engine::GameObject* page : snap->RemoveAllChildren()) Engine::Object::Destroy(page);
    // Also covers pages created while no scroller was set, which the loop above cannot reach.
    for (auto& page : pages)
        if (page) Engine::Object::Destroy(page.Get());
    pages.clear();
    initIndex = 0;
    // Toggles are hidden rather than destroyed, so that CreatePage can use them again.
    for (auto& toggle : toggles)
        if (toggle) toggle->SetActive(false);
}

// Builds one page from the given key index and calls itself for the rest. With 14 keys the pages
// start at 0, 6 and 12, and the last holds 2. With no keys there is still one page, with its slots
// hidden.
void PopUpAvatarSelect::CreatePage(int start) {
    Engine::GameObject* original = prefabPage.Get();
    if (!original) return;
    Engine::Transform* parent = scrollContent ? scrollContent->GetTransform() : nullptr;
    Engine::GameObject* page = Engine::Object::Instantiate(original, parent);
    page->SetActive(true);
    pages.emplace_back(page);
    // A toggle is made only when there are fewer toggles than pages. If 3 remain from before and 2
    // pages are rebuilt, the first two are switched on again and the third stays hidden.
    if (toggles.size() < pages.size()) {
        if (Engine::GameObject* toggle = prefabToogle.Get()) {
            Engine::GameObject* made = Engine::Object::Instantiate(toggle, pager ? pager->GetTransform() : nullptr);
            made->SetActive(true);
            toggles.emplace_back(made);
        }
    } else {
        for (size_t i = 0; i < pages.size() && i < toggles.size(); ++i)
            if (toggles[i]) toggles[i]->SetActive(true);
    }
    if (Engine::ScrollSnap* snap = scroller.Get()) snap->AddChild(page);
    const size_t from = static_cast<size_t>(std::max(0, start));
    const size_t end = std::min(avatarsKeys.size(), from + maxPerPage);
    std::vector<std::string> keys;
    for (size_t i = from; i < end; ++i) keys.push_back(avatarsKeys[i]);
    if (auto* filler = page->GetComponent<PageAvatars>()) {
        filler->popManager = this;
        filler->FillPage(keys);
    }
    if (end < avatarsKeys.size()) CreatePage(static_cast<int>(end));
}

void PopUpAvatarSelect::OnClickImage(AvatarComp* slot) {
    if (!slot) return;
    // Changes the selection and preview alone; the profile is untouched until save.
    avatarKeySelected = slot->key;
    ShowPreview(avatarKeySelected);
}

void PopUpAvatarSelect::ShowPreview(const std::string& key) {
    if (AvatarComp* preview = imgAvatarEdit.Get()) preview->SetImage(key.empty() ? std::string(AvatarComp::NoAvatar) : key, nullptr);
}

// --- Title items ---

void TitleSelectable::SetText(const std::string& key) {
    // Keeps the key rather than the translated text, so calling this again after a language change
    // refreshes the label.
    txtKey = key;
    if (Engine::Text* label = txtLabel.Get()) label->SetText(Localised(key));
}

void TitleSelectable::Focused(bool focused) {
    m_Focused = focused;
    if (Engine::GameObject* on = imgFocused.Get()) on->SetActive(focused);
    if (Engine::GameObject* off = imgUnfocused.Get()) off->SetActive(!focused);
}

// --- Title picker ---

struct PopUpUsernameSelect::Column {
    // Pointers into the pop-up's own fields, so writing through them changes the pop-up. The
    // scroller may be null, which callers have to check.
    Engine::VerticalSnapScroller* scroller;
    std::vector<std::string>* titles;
    std::vector<Engine::Ref<TitleSelectable>>* comps;
    std::string* key;
    Engine::Ref<TitleSelectable>* oldFocused;
    const Model::Text* saved;
};

// Builds a fresh view on each call, so the saved title follows the currently cached profile. Do
// not keep a view across a profile change, because it points into that profile.
PopUpUsernameSelect::Column PopUpUsernameSelect::ColumnAt(int index) {
    auto* profile = ProfileController::Instance()->CachedProfile.get();
    // Static because the returned view points at it; a plain local would be gone once the function
    // returns.
    static const Model::Text none;
    switch (index) {
        case 0: return {scrollerA.Get(), &titles_A, &comps_A, &keyT1, &oldFocused_A, profile ? &profile->title1 : &none};
        case 1: return {scrollerB.Get(), &titles_B, &comps_B, &keyT2, &oldFocused_B, profile ? &profile->title2 : &none};
        default: return {scrollerC.Get(), &titles_C, &comps_C, &keyT3, &oldFocused_C, profile ? &profile->title3 : &none};
    }
}

void PopUpUsernameSelect::Start() {
    if (Engine::Button* save = btnSaveTitle.Get())
        save->onClick.Add(this, [this] {
            // Saving and going back both lock the save button, which stays locked until
            // PopInVisuals opens the pop-up again.
            if (Engine::Button* live = btnSaveTitle.Get()) live->SetInteractable(false);
            ProfileController::Instance()->ChangeTitle(keyT1, keyT2, keyT3);
        });
    if (Engine::Button* back = btnBack.Get())
        back->onClick.Add(this, [this] {
            if (Engine::Button* live = btnSaveTitle.Get()) live->SetInteractable(false);
            ProfileController::Instance()->CloseCurrentPopup();
        });
    m_LanguageToken = LanguageService::Instance()->OnRefreshLanguage.Add(this, [this] { Relocalise(); });
    if (auto config = Config()) {
        titles_A = Listed(config->ProfileKeywordsA);
        titles_B = Listed(config->ProfileKeywordsB);
        titles_C = Listed(config->ProfileKeywordsC);
    }
    // The keys must hold the saved titles before the columns exist, since a column that never
    // moves reports no keyword.
    TakeSavedTitles();
    CreateColumns();
}

void PopUpUsernameSelect::OnDestroy() {
    // The language service may already be gone at shutdown; asking for its instance without the
    // check could fail or revive it.
    if (m_LanguageToken && LanguageService::IsAlive()) LanguageService::Instance()->OnRefreshLanguage.Remove(m_LanguageToken);
    AnimatedPopUp::OnDestroy();
}

void PopUpUsernameSelect::CreateColumns() {
    Engine::GameObject* original = prefabItem.Get();
    for (int i = 0; i < 3; ++i) {
        Column column = ColumnAt(i);
        // A column that cannot be built is skipped and keeps its saved keyword, while the others
        // are still made.
        if (!column.scroller || !original) continue;
        std::vector<Engine::RectTransform*> items;
        for (const std::string& keyword : *column.titles) {
            Engine::GameObject* made = Engine::Object::Instantiate(original, column.scroller->GetGameObject()->GetTransform());
            made->SetActive(true);
            auto* item = made->GetComponent<TitleSelectable>();
            if (!item) continue;
            item->SetText(keyword);
            item->Focused(false);
            column.comps->emplace_back(item);
            allComps.emplace_back(item);
            allTitles.push_back(keyword);
            items.push_back(made->GetComponent<Engine::RectTransform>());
        }
        column.scroller->SetItems(items);
        column.scroller->Initialize(true);
        // The scroller starts focused without telling: its item carries the mark from the start, so a
        // centring that does not move the column (the first keyword, or one not in the list) shows it.
        const int start = column.scroller->FocusedIndex();
        if (start >= 0 && start < static_cast<int>(column.comps->size())) {
            *column.oldFocused = (*column.comps)[size_t(start)];
            if (TitleSelectable* focused = column.oldFocused->Get()) focused->Focused(true);
        }
        // Clearing first leaves a single handler on the scroller. It captures the column number
        // rather than the view, so each call works on fresh pointers.
        column.scroller->onFocusChanged.Clear();
        column.scroller->onFocusChanged.Add(this, [this, i](int index) { OnFocusChanged(i, index); });
    }
    // From here on PopInVisuals may centre the columns itself; before this it leaves that to the
    // delayed routine.
    ControllersCreated = true;
    StartRoutine(CentreLater(this));
}

Engine::Routine PopUpUsernameSelect::CentreLater(PopUpUsernameSelect* self) {
    // The first centring comes 0.1 seconds after the columns are built; later openings centre at
    // once.
    co_await Engine::Wait::Seconds(CentreDelay);
    self->AutoFocus();
}

void PopUpUsernameSelect::AutoFocus() {
    for (int i = 0; i < 3; ++i) {
        Column column = ColumnAt(i);
        if (!column.scroller) continue;
        const auto& titles = *column.titles;
        auto found = std::find(titles.begin(), titles.end(), Model::TextOrEmpty(*column.saved));
        const int index = found == titles.end() ? 0 : static_cast<int>(found - titles.begin());
        // The scroller counts positions from 1 while the list counts from 0: a title found at
        // index 4 snaps to position 5, and an unlisted one to position 1.
        column.scroller->SnapToElement(index + 1);
    }
}

void PopUpUsernameSelect::OnFocusChanged(int columnIndex, int index) {
    Column column = ColumnAt(columnIndex);
    // An index outside the keyword list is ignored, leaving both the key and the focus mark as
    // they were.
    if (index < 0 || index >= static_cast<int>(column.titles->size())) return;
    *column.key = (*column.titles)[size_t(index)];
    // The old mark is removed before the new one is set, so when both are the same item it ends up
    // marked.
    if (TitleSelectable* old = column.oldFocused->Get()) old->Focused(false);
    if (index < static_cast<int>(column.comps->size())) {
        Engine::Ref<TitleSelectable> now = (*column.comps)[size_t(index)];
        if (now) now->Focused(true);
        *column.oldFocused = now;
    }
}

void PopUpUsernameSelect::Relocalise() {
    // The two lists are filled side by side in CreateColumns, so equal indexes belong together.
    // Keys and focus do not change here, only the labels.
    for (size_t i = 0; i < allComps.size() && i < allTitles.size(); ++i)
        if (TitleSelectable* item = allComps[i].Get()) item->SetText(allTitles[i]);
}

// The saved titles stand until a column moves, so a save never sends absent titles.
void PopUpUsernameSelect::TakeSavedTitles() {
    for (int i = 0; i < 3; ++i) {
        Column column = ColumnAt(i);
        *column.key = std::string(Model::TextOrEmpty(*column.saved));
    }
}

void PopUpUsernameSelect::PopInVisuals() {
    // Runs at each opening, so keywords browsed but not saved last time are dropped. It comes
    // before the centring, whose focus changes write the keys again.
    TakeSavedTitles();
    if (ControllersCreated) AutoFocus();
    if (Engine::Button* save = btnSaveTitle.Get()) save->SetInteractable(true);
    AnimatedPopUp::PopInVisuals();
}

}  // namespace DV::Startup
