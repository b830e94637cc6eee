#pragma once
// The store's item cards. A card is filled from a StoreItemData record and the offer's authored look:
// the buy button shows the price and runs the record's purchase; the look's icon and background are
// shown at their native size; the rotating rays play when the look allows them; the visibility
// watcher hides what leaves the store's viewport. CheckButtonDim greys and disables the buy button
// of an offer the wallet cannot pay.
//
// Kinds: diamonds (the reward amount and the pack's name), dice (the name formatted with the
// amount), briefcase (a single-shard or a multiple-shard layout with the rarity title sprite by
// chest id, and its place among the cards), and the ad card (its name only).

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "src/store/window/StoreItemRecords.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/widgets/ScrollWatchers.h"

namespace DV::Store {

class StoreUI_Item : public Engine::Component {
public:
    Engine::Ref<UIAnimationPlayer> animPlayer;  // the rotating rays
    Engine::Ref<Engine::Button> btnBuy;
    Engine::Ref<Engine::Image> imgItem;
    Engine::Ref<Engine::Image> imgBckgItem;
    Engine::Ref<Engine::TextGraphic> txCost;
    Engine::Ref<Engine::TextGraphic> txItemName;
    Engine::Ref<DisableIfNotVisible> disabler;
    StoreItemData itemData;
    ItemVariations itemVariation;
    std::function<void()> InjectExtraData;
    bool isInit = false;

    // `viewport`: the store's viewport the watcher checks against (none: no watcher).
    void InjectData(StoreItemData data, const ItemVariations& variation, Engine::RectTransform* viewport);
    // Disables the buy button, then enables it when `available` (greyed while disabled).
    void CheckButtonDim(bool available);
    bool BuyEnabled() const;
    void FillExtraData(std::function<void()> action) { InjectExtraData = std::move(action); }
    void SetEmissionRewards(float emission) { m_Emission = emission; }
    void PlayAnimRotation();
    void ValueOverlaping();
    virtual void OnLanguageChanged() = 0;

protected:
    // The localised text of a key (the key itself without a language service).
    static std::string Localised(const std::string& key);
    // Subscribes `show` and `hide` to the watcher's inside and outside events (once).
    void WatchVisibility(std::function<void()> show, std::function<void()> hide);

private:
    float m_Emission = 0.0f;
    bool m_Watching = false;
};

class StoreUI_Item_Diamonds : public StoreUI_Item {
public:
    Engine::Ref<Engine::TextGraphic> txReward;
    Engine::Ref<Engine::GameObject> bkgTitle;
    Engine::Ref<Engine::GameObject> bkgItem;
    void OnLanguageChanged() override;

protected:
    void Awake() override;
};
DV_RECORD(StoreUI_Item_Diamonds, animPlayer, btnBuy, imgItem, imgBckgItem, txCost, txItemName, disabler, txReward, bkgTitle, bkgItem)

class StoreUI_Item_Dice : public StoreUI_Item {
public:
    Engine::Ref<Engine::GameObject> bkgTitle;
    Engine::Ref<Engine::GameObject> bkgItem;
    void OnLanguageChanged() override;

protected:
    void Awake() override;
};
DV_RECORD(StoreUI_Item_Dice, animPlayer, btnBuy, imgItem, imgBckgItem, txCost, txItemName, disabler, bkgTitle, bkgItem)

class StoreUI_Item_Briefcase : public StoreUI_Item {
public:
    Engine::Ref<Engine::GameObject> viewMultipleShard;
    Engine::Ref<Engine::GameObject> viewSingleShard;
    Engine::Ref<Engine::Image> imgMultipleTitleRarity;
    Engine::Ref<Engine::Image> imgSingleTitleRarity;
    Engine::Ref<Engine::Image> imgSingleItemBckg;
    Engine::Ref<Engine::TextGraphic> txSingleItemTitle;
    std::vector<std::shared_ptr<Engine::Sprite>> sprtTitlesRarity;  // at least four
    bool isSingleShard = false;

    void OnLanguageChanged() override;
    // The rarity title sprite's index and the card's place among the section's cards, by chest id.
    static int TitleRarityIndex(const std::string& chestId);
    static int SiblingIndex(const std::string& chestId);

protected:
    void Awake() override;

private:
    void FillBriefcase();
};
DV_RECORD(StoreUI_Item_Briefcase, animPlayer, btnBuy, imgItem, imgBckgItem, txCost, txItemName, disabler, viewMultipleShard,
          viewSingleShard, imgMultipleTitleRarity, imgSingleTitleRarity, imgSingleItemBckg, txSingleItemTitle, sprtTitlesRarity)

class StoreUI_Item_Ad : public StoreUI_Item {
public:
    void OnLanguageChanged() override;
};
DV_RECORD(StoreUI_Item_Ad, animPlayer, btnBuy, imgItem, imgBckgItem, txCost, txItemName, disabler)

}  // namespace DV::Store
