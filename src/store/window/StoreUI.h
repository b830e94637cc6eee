#pragma once
// The store window: one vertical scroll view with the bundles, daily-offer, briefcase, diamonds, dice
// and ads sections. GoToSection scrolls a section's top to the viewport's top once the sections have
// created their cards (trying every frame until then); the buttons are set from the hard currency; the reward pop-ups of the store's
// purchases open through the common reward reveal. A scroll asks every section's cards to check
// whether they are in view.

#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "src/core/model/Answers.h"
#include "src/store/window/StoreUI_Section.h"
#include "src/store/window/StoreUI_Section_Bundles.h"
#include "src/store/window/StoreUI_Section_DailyOffer.h"
#include "src/ui/hud/HudSeams.h"
#include "src/ui/popups/Window.h"

namespace DV::Store {

using ViewController::StoreSection;

class StoreUI : public AnimatedWindow {
public:
    Engine::Ref<Engine::ScrollRect> scroll;
    Engine::Ref<StoreUI_Section_Bundles> storeSection_Bundles;
    Engine::Ref<StoreUI_Section_Briefcase> storeSection_Briefcase;
    Engine::Ref<StoreUI_Section_Diamonds> storeUI_Section_Diamonds;
    Engine::Ref<StoreUI_Section_Dices> storeSection_Dices;
    Engine::Ref<StoreUI_Section_Ads> storeSection_Ads;
    Engine::Ref<StoreUI_Section_DailyOffer> storeSection_DailyOffer;
    bool isOpenPopUpReward = false;
    Engine::Ref<Engine::RectTransform> storeRT_Bundles, storeRT_DailyOffers, storeRT_Briefcase, storeRT_Diamonds, storeRT_Dices;
    int moveto = 0;
    float scrollOffset = 0.0f;  // added to the content's y when scrolling to a section

    void GoToSection(StoreSection section);
    void RefreshButtonsInteraction();
    void ToggleButtonInteraction(bool available);
    // The daily-offer section's cards, made at the first opening and refilled when the offers changed.
    void RefreshDailyOffers();
    void OpenPopUpReward_Diamonds(float amount, std::function<void()> callback);
    void OpenPopUpReward_Dices(float amount);
    void OpenPopUpReward_Shards(const Model::PurchaseChestResponse& answer, std::function<void()> callback);
    void ClosePopUpsRewards();
    // Scrolls the content so that the rectangle's top edge meets the viewport's, within the content's range.
    void ScrollToItem(Engine::RectTransform* rect);
    void MoveToSection(int index);
    void TestGoToSection();
    // The sections whose cards the scroll waits for have made them.
    bool SectionsSpawned() const;
    // Frames the last scroll routine waited before it scrolled (benchmarks and tests).
    int LastScrollFrames() const { return m_LastScrollFrames; }
    bool Scrolling() const { return m_Scroll.IsRunning(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine ScrollWhenSpawned(Engine::RectTransform* target);
    void OnRefreshLanguage();
    void OnScrolled();
    Engine::RoutineHandle m_Scroll;
    Engine::EventToken m_Language = 0;
    int m_LastScrollFrames = 0;
};
DV_RECORD(StoreUI, aWindowToGetBackWhenClosing, player, scroll, storeSection_Bundles, storeSection_Briefcase, storeUI_Section_Diamonds, storeSection_Dices,
          storeSection_Ads, storeSection_DailyOffer, moveto, scrollOffset)

}  // namespace DV::Store
