#pragma once
// The store's daily-offer section: one card per offer of the day, a countdown to the daily reset
// (refreshed when the application gains or loses focus), the look by the capo's role. Cards are made
// at the first refresh and filled by position afterwards: surplus cards hide and missing ones are
// made. Offers that change while the store is closed only mark the section, which refills at the next
// opening.

#include <vector>

#include "platform/json/JsonRules.h"
#include "src/store/window/StoreUI_Section.h"
#include "src/store/window/StoreUi_Item_DailyOffer.h"
#include "src/ui/widgets/TimerProgressBar.h"

namespace DV::Store {

struct RoleColorsComplete {
    std::vector<int> BG{255, 255, 255, 255}, gradient{255, 255, 255, 255}, bricks{255, 255, 255, 255};  // 8-bit RGBA
};
DV_RECORD(RoleColorsComplete, BG, gradient, bricks)

struct RoleColors {
    RoleColorsComplete strategist, fighter, assasin, troublemaker;
};
DV_RECORD(RoleColors, strategist, fighter, assasin, troublemaker)

struct RoleSprite {
    std::shared_ptr<Engine::Sprite> strategist, fighter, assassin, troublemaker;
};
DV_RECORD(RoleSprite, strategist, fighter, assassin, troublemaker)

class StoreUI_Section_DailyOffer : public StoreUI_Section {
public:
    std::vector<Model::DailyOfferData> offerStates;
    RoleSprite spritesByRoleHeader;
    RoleColors colorsByRole;
    Engine::Ref<TimerProgressBar> m_progressBar;
    bool isDirty = false;
    bool itemsFilled = false;

    void OnRefreshUI();
    void GenerateItems();
    void RefreshDailyOfferTimer();
    void OnDailyOffersChanged();
    void ToggleButtonsInteraction(bool available);
    void FillDataItems(const std::vector<Model::DailyOfferData>& offers);
    void OnLanguageHasChanged() override {}
    // The cards in use, in offer order.
    std::vector<StoreUi_Item_DailyOffer*> Cards() const;

protected:
    void FirstActivation() override {}
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;

private:
    static std::vector<Model::DailyOfferData> CurrentOffers();
    Engine::EventToken m_Changed = 0;
};
DV_RECORD(StoreUI_Section_DailyOffer, prefItem, sectionContainer, goSectionTitle, goContainerItems, spritesByRoleHeader, colorsByRole,
          m_progressBar)

}  // namespace DV::Store
