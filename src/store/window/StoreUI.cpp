/*
 * Carries out the store window's scrolling, button states and reward pop-ups. A request for a
 * section picks its rectangle, cached at start, and runs a coroutine that looks once a frame
 * whether the cards exist, then measures the distance in world space and moves the content.
 * Language changes and scroll events are passed on to the sections. Button states come from the
 * hard currency in the game state, and the pop-up methods share one flag with the method that
 * closes them. The rectangles must be cached before a scroll is asked for, since a request without
 * one is dropped.
 */
#include "src/store/window/StoreUI.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "platform/ui/Layout.h"
#include "src/core/services/GameStateService.h"
#include "src/store/window/StoreController.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/rewards/ObtainRewardsController.h"

namespace DV::Store {

using ViewController::ObtainRewardsController;

namespace {

// Gives 0 while the service, the state or its currency part is missing, so cards with a price
// above 0 stay dimmed until a later refresh finds a balance.
int HardCurrency() {
    if (!ServerMediation::GameStateService::IsAlive()) return 0;
    const Model::GameState* state = ServerMediation::GameStateService::Instance()->GameState();
    return state && state->CurrencyState ? state->CurrencyState->HardCurrency : 0;
}

Engine::RectTransform* RectOf(Engine::Component* section) {
    return section ? section->GetGameObject()->GetComponent<Engine::RectTransform>() : nullptr;
}

}  // namespace

// An unassigned section gives a null rectangle, which GoToSection later takes as nothing to scroll
// to. The language token is kept because OnDestroy needs it to unsubscribe.
void StoreUI::Start() {
    storeRT_Bundles = RectOf(storeSection_Bundles.Get());
    storeRT_DailyOffers = RectOf(storeSection_DailyOffer.Get());
    storeRT_Briefcase = RectOf(storeSection_Briefcase.Get());
    storeRT_Diamonds = RectOf(storeUI_Section_Diamonds.Get());
    storeRT_Dices = RectOf(storeSection_Dices.Get());
    if (LanguageService::IsAlive()) m_Language = LanguageService::Instance()->OnRefreshLanguage.Add(this, [this] { OnRefreshLanguage(); });
    if (scroll) scroll->onValueChanged.Add(this, [this](glm::vec2) { OnScrolled(); });
}

void StoreUI::OnDestroy() {
    // A token of 0 means no subscription was made. The service may be gone before the window at
    // shutdown, hence the second check.
    if (m_Language && LanguageService::IsAlive()) LanguageService::Instance()->OnRefreshLanguage.Remove(m_Language);
    m_Language = 0;
    AnimatedWindow::OnDestroy();
}

void StoreUI::OnRefreshLanguage() {
    for (StoreUI_Section* section : std::initializer_list<StoreUI_Section*>{storeSection_Bundles.Get(), storeSection_DailyOffer.Get(),
                                                                           storeSection_Briefcase.Get(), storeUI_Section_Diamonds.Get(),
                                                                           storeSection_Dices.Get()})
        if (section) section->OnLanguageHasChanged();
}

void StoreUI::OnScrolled() {
    for (StoreUI_Section* section : std::initializer_list<StoreUI_Section*>{storeSection_Briefcase.Get(), storeUI_Section_Diamonds.Get(),
                                                                           storeSection_Dices.Get(), storeSection_Ads.Get()})
        if (section) section->OnValueOverlapingChanged();
}

// --- Scrolling ---

void StoreUI::GoToSection(StoreSection section) {
    Engine::RectTransform* target = nullptr;
    // An undefined section falls back to the bundles. SC returns before the routine is touched, so
    // a scroll already waiting carries on.
    switch (section) {
        case StoreSection::Briefcase: target = storeRT_Briefcase.Get(); break;
        case StoreSection::HC: target = storeRT_Diamonds.Get(); break;
        case StoreSection::Dices: target = storeRT_Dices.Get(); break;
        case StoreSection::DailyOffer: target = storeRT_DailyOffers.Get(); break;
        case StoreSection::Bundles:
        case StoreSection::undefined: target = storeRT_Bundles.Get(); break;
        case StoreSection::SC: return;  // no section
    }
    if (!target) return;
    // Bound to the target: it ends with it.
    m_Scroll.Run(target, ScrollWhenSpawned(target), Engine::RoutineMode::Replace);
}

// Only the dice, diamonds and bundles sections are waited for. An unassigned section counts as
// ready; otherwise the scroll would wait for it without end.
bool StoreUI::SectionsSpawned() const {
    return (!storeSection_Dices || storeSection_Dices->SpawnedFinished) &&
           (!storeUI_Section_Diamonds || storeUI_Section_Diamonds->SpawnedFinished) &&
           (!storeSection_Bundles || storeSection_Bundles->SpawnedFinished);
}

// Has no time limit: it keeps checking until the cards exist, another request replaces it or its
// target goes. The frame count is 0 when the cards are there on the first pass and 2 when the
// third pass finds them.
Engine::Routine StoreUI::ScrollWhenSpawned(Engine::RectTransform* target) {
    int frames = 0;
    Engine::RectTransform* content = scroll ? scroll->content() : nullptr;
    for (;;) {
        if (content) Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
        if (SectionsSpawned()) {
            ScrollToItem(target);
            if (content) Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
            m_LastScrollFrames = frames;
            // The routine lives one frame past the move, so Scrolling() still answers true during
            // that frame.
            co_await Engine::Wait::Frame();
            co_return;
        }
        ++frames;
        co_await Engine::Wait::Frame();
    }
}

void StoreUI::ScrollToItem(Engine::RectTransform* rect) {
    Engine::RectTransform* content = scroll ? scroll->content() : nullptr;
    Engine::RectTransform* viewport = scroll ? scroll->viewport() : nullptr;
    if (!content || !rect || !viewport) return;
    // New cards change the content's height, so the layout is rebuilt before corners and heights
    // are read; stale values would give a wrong shift.
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    // How far the target's top edge lies below the viewport's, in the content's parent space: the
    // content moves up by that much.
    const glm::vec3 gap = viewport->GetWorldCorners()[1] - rect->GetWorldCorners()[1];
    // The gap is in world units while the anchored position is in the parent's, so scaling has to
    // be undone. With a parent scaled by 2, a world gap of 300 becomes a shift of 150.
    const Engine::Transform* parent = content->GetTransform()->GetParent();
    const float shift = parent ? parent->InverseTransformVector(gap).y : gap.y;
    glm::vec2 position = content->GetAnchoredPosition();
    // Content shorter than the viewport gives a range of 0 instead of a negative one, which
    // std::clamp does not allow as an upper bound. With a position of 50, a shift of 150 and no
    // offset the result is 200, or 120 if the range ends there.
    const float range = std::max(0.0f, content->GetRect().height - viewport->GetRect().height);
    position.y = std::clamp(position.y + shift + scrollOffset, 0.0f, range);
    // Movement left over from a drag would otherwise carry the content away from the position set
    // next.
    scroll->StopMovement();
    content->SetAnchoredPosition(position);
    // The cards' visibility is checked here directly, without relying on the scroll view to raise
    // its event for a position set from code.
    OnScrolled();
}

void StoreUI::MoveToSection(int index) {
    Engine::RectTransform* content = scroll ? scroll->content() : nullptr;
    if (!content || !scroll) return;
    const int n = static_cast<int>(content->GetTransform()->ChildCount());
    // With fewer than two children the division by n - 1 below would be by zero or a negative
    // count.
    if (n < 2) return;
    // A higher index gives a lower normalized position, where 1 is the top. With five children,
    // index 0 gives 1.2, clamped to 1, and index 1 gives 0.2 - 0.25 + 1 = 0.95.
    const float value = 1.0f / static_cast<float>(n) - static_cast<float>(index) / static_cast<float>(n - 1) + 1.0f;
    scroll->SetVerticalNormalizedPosition(std::clamp(value, 0.0f, 1.0f));
}

void StoreUI::TestGoToSection() { MoveToSection(moveto); }

// --- Daily offers ---

void StoreUI::RefreshDailyOffers() {
    if (storeSection_DailyOffer) storeSection_DailyOffer->OnRefreshUI();
}

// --- Buttons ---

void StoreUI::RefreshButtonsInteraction() {
    Engine::Debug::Log("refreshing");
    const int hc = HardCurrency();
    // A balance equal to the price is enough: with 100, a card costing 100 is lit and one costing
    // 101 is dimmed. Diamonds are paid for through the phone store, so their cards are lit
    // whatever the balance.
    if (storeSection_Briefcase)
        for (auto& item : storeSection_Briefcase->items)
            if (item) item->CheckButtonDim(hc >= item->itemData.cost);
    RefreshDailyOffers();
    if (storeSection_Dices)
        for (auto& item : storeSection_Dices->items)
            if (item) item->CheckButtonDim(hc >= item->itemData.cost);
    if (storeUI_Section_Diamonds)
        for (auto& item : storeUI_Section_Diamonds->items)
            if (item) item->CheckButtonDim(true);
}

// Ignores the wallet, so passing true also lights cards the balance cannot cover;
// RefreshButtonsInteraction applies the prices again.
void StoreUI::ToggleButtonInteraction(bool available) {
    for (StoreUI_Section* section : std::initializer_list<StoreUI_Section*>{storeSection_Briefcase.Get(), storeUI_Section_Diamonds.Get(),
                                                                           storeSection_Dices.Get()})
        if (section)
            for (auto& item : section->items)
                if (item) item->CheckButtonDim(available);
}

// --- Reward pop-ups ---

void StoreUI::OpenPopUpReward_Diamonds(float amount, std::function<void()> callback) {
    isOpenPopUpReward = true;
    // The amount is cut towards zero to a whole number, so 12.9 is shown as 12.
    ObtainRewardsController::Instance()->OpenPopUpReward_Diamonds(static_cast<float>(static_cast<int>(amount)), std::move(callback));
}

void StoreUI::OpenPopUpReward_Dices(float amount) {
    isOpenPopUpReward = true;
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::INTRO_DICE_APPEAR, 1.0f);
    // The closing callback captures nothing and looks the controller up when it runs, because the
    // store may be gone by the time the pop-up closes.
    ObtainRewardsController::Instance()->OpenPopUpReward_Dices(static_cast<float>(static_cast<int>(amount)), [] {
        if (StoreController::IsAlive()) StoreController::Instance()->RefreshButtonsInteraction();
    });
}

void StoreUI::OpenPopUpReward_Shards(const Model::PurchaseChestResponse& answer, std::function<void()> callback) {
    isOpenPopUpReward = true;
    // The shards are copied by value, leaving out null entries. An answer without a shard list
    // still opens the pop-up, with an empty list.
    std::vector<Model::ShardData> shards;
    if (answer.shards)
        for (const auto& shard : *answer.shards)
            if (shard) shards.push_back(*shard);
    ObtainRewardsController::Instance()->OpenPopUpReward_Shards(shards, std::move(callback));
}

void StoreUI::ClosePopUpsRewards() {
    // The flag limits closing to pop-ups marked as open by this window; a second call finds it
    // down and does nothing.
    if (!isOpenPopUpReward) return;
    if (ObtainRewardsController::IsAlive()) ObtainRewardsController::Instance()->ClosePopUpsRewards();
    isOpenPopUpReward = false;
}

}  // namespace DV::Store
