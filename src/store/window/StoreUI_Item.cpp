/*
 * Fills a store card from its data record and keeps its text, buy button and visibility current.
 * Subclasses register a fill step in Awake, and InjectData runs it after storing the data and the
 * look, so Awake must come before the injection for that step to take place. Visibility handlers
 * are subscribed once per card and read the card's fields when they fire. On a language change
 * only the texts are written again, from the stored data.
 */
#include "src/store/window/StoreUI_Item.h"

#include <fmt/args.h>
#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::Store {

namespace {

const Engine::Color kGreyed{0.45f, 0.45f, 0.45f, 1.0f};

// Both overloads ignore an unassigned reference, so a card may leave out optional parts. The one
// for components switches the whole game object that carries the component.
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}
template <class T>
void SetActive(const Engine::Ref<T>& component, bool active) {
    if (component) component->GetGameObject()->SetActive(active);
}

}  // namespace

// --- Base ---

std::string StoreUI_Item::Localised(const std::string& key) {
    // An empty key gives an empty text without asking the language service.
    if (key.empty()) return {};
    return LanguageService::IsAlive() ? LanguageService::Instance()->GetMessageByKey(key) : key;
}

void StoreUI_Item::InjectData(StoreItemData data, const ItemVariations& variation, Engine::RectTransform* viewport) {
    itemData = std::move(data);
    itemVariation = variation;
    if (txCost) txCost->SetText(itemData.strCost);
    if (imgItem) {
        // A card without a look keeps its authored picture.
        if (itemData.itemIcon) {
            imgItem->SetSprite(itemData.itemIcon);
            imgItem->SetNativeSize();
        }
    }
    // Without a background sprite the image component is disabled, as an image with no sprite
    // would normally draw as a plain rectangle.
    if (imgBckgItem) {
        imgBckgItem->SetSprite(itemData.itemBckg);
        if (itemData.itemBckg) imgBckgItem->SetNativeSize();
        else imgBckgItem->SetEnabled(false);
    }
    if (btnBuy) {
        // A card can be filled more than once, and without clearing, one click would run the
        // purchase once per filling. The handler reads buyMethod at the click, so it uses the
        // latest record.
        btnBuy->onClick.Clear();
        btnBuy->onClick.Add([this] {
            if (itemData.buyMethod) itemData.buyMethod();
        });
    }
    // Subclass steps read itemData and itemVariation, so this has to stay after both assignments.
    // A subclass that registered nothing is skipped.
    if (InjectExtraData) InjectExtraData();
    SetEmissionRewards(itemVariation.particlesEmission);
    if (animPlayer && itemVariation.allowRotationRays) PlayAnimRotation();
    if (disabler && viewport) disabler->Init(viewport);
    isInit = true;
}

void StoreUI_Item::CheckButtonDim(bool available) {
    // Without a button nothing is changed, not even the price colour.
    if (!btnBuy) return;
    btnBuy->SetInteractable(false);
    btnBuy->SetInteractable(available);
    // The face and the price text are tinted together, so both return to white when the offer can
    // be bought again.
    if (Engine::Graphic* face = btnBuy->targetGraphic()) face->SetColor(available ? Engine::Color{1, 1, 1, 1} : kGreyed);
    if (txCost) txCost->SetColor(available ? Engine::Color{1, 1, 1, 1} : kGreyed);
}

bool StoreUI_Item::BuyEnabled() const { return btnBuy && btnBuy->GetInteractable(); }

void StoreUI_Item::PlayAnimRotation() {
    if (animPlayer) animPlayer->PlayForward();
}

void StoreUI_Item::ValueOverlaping() {
    if (disabler) disabler->OnValueOverlaping();
}

void StoreUI_Item::WatchVisibility(std::function<void()> show, std::function<void()> hide) {
    // Some cards call this on every filling, and the flag keeps the handlers from piling up. The
    // first pair stays for good, so handlers must read current fields instead of captured values.
    // Without a watcher the flag stays down, and a later call can still subscribe.
    if (!disabler || m_Watching) return;
    m_Watching = true;
    disabler->onInsideAction.Add(this, std::move(show));
    disabler->onOutsideAction.Add(this, std::move(hide));
}

// --- Diamonds ---

void StoreUI_Item_Diamonds::Awake() {
    FillExtraData([this] {
        if (txReward) txReward->SetText(std::to_string(itemData.rewardAmount));
        OnLanguageChanged();
    });
    // The button, title and background objects are switched one by one; the card's own object is
    // not addressed.
    WatchVisibility([this] { SetActive(btnBuy, true), SetActive(bkgTitle, true), SetActive(bkgItem, true); },
                    [this] { SetActive(btnBuy, false), SetActive(bkgTitle, false), SetActive(bkgItem, false); });
}

void StoreUI_Item_Diamonds::OnLanguageChanged() {
    if (txItemName) txItemName->SetText(Localised(itemVariation.singularPackName));
}

// --- Dice ---

void StoreUI_Item_Dice::Awake() {
    FillExtraData([this] { OnLanguageChanged(); });
    WatchVisibility([this] { SetActive(btnBuy, true), SetActive(bkgTitle, true), SetActive(bkgItem, true); },
                    [this] { SetActive(btnBuy, false), SetActive(bkgTitle, false), SetActive(bkgItem, false); });
}

void StoreUI_Item_Dice::OnLanguageChanged() {
    if (!txItemName) return;
    // The text comes from the language table at run time, so its placeholders cannot be checked at
    // compile time. A text "{0} dice" with an amount of 50 gives "50 dice"; a malformed one throws
    // and is shown unformatted.
    const std::string format = Localised(itemData.nameKey);
    try {
        txItemName->SetText(fmt::format(fmt::runtime(format), itemData.rewardAmount));
    } catch (const fmt::format_error&) {
        txItemName->SetText(format);
    }
}

// --- Briefcase ---

int StoreUI_Item_Briefcase::TitleRarityIndex(const std::string& chestId) {
    // The result is an index into sprtTitlesRarity. Ids not named here, storeBasic and
    // singleUncommon among them, take the first sprite.
    if (chestId == "singleRare" || chestId == "storeSuper") return 1;
    if (chestId == "singleEpic") return 2;
    if (chestId == "storeUltra") return 3;
    return 0;
}

int StoreUI_Item_Briefcase::SiblingIndex(const std::string& chestId) {
    // The position in this list is the card's place: storeBasic gives 0 and singleRare gives 4. An
    // unknown id gets 1, the second place.
    static const char* const order[] = {"storeBasic", "storeSuper", "storeUltra", "singleUncommon", "singleRare", "singleEpic"};
    for (int i = 0; i < 6; ++i)
        if (chestId == order[i]) return i;
    return 1;
}

void StoreUI_Item_Briefcase::Awake() { FillExtraData([this] { FillBriefcase(); }); }

void StoreUI_Item_Briefcase::FillBriefcase() {
    Model::Ref<Model::ChestConfig> chest;
    if (ServerMediation::ConfigMediationService::IsAlive())
        chest = ServerMediation::ConfigMediationService::Instance()->GetChestConfig(itemData.id);
    // A chest missing from the configuration is shown with the multiple-shard layout.
    isSingleShard = chest && chest->Shards == 1;
    SetActive(viewSingleShard, isSingleShard);
    SetActive(viewMultipleShard, !isSingleShard);
    const size_t index = static_cast<size_t>(TitleRarityIndex(itemData.id));
    // A sprite list that is too short gives a null title instead of a read past its end.
    std::shared_ptr<Engine::Sprite> title = index < sprtTitlesRarity.size() ? sprtTitlesRarity[index] : nullptr;
    if (isSingleShard) {
        if (imgSingleItemBckg) imgSingleItemBckg->SetSprite(itemData.itemBckg);
        if (imgSingleTitleRarity) imgSingleTitleRarity->SetSprite(title);
    } else if (imgMultipleTitleRarity) {
        imgMultipleTitleRarity->SetSprite(title);
    }
    OnLanguageChanged();
    GetTransform()->SetSiblingIndex(SiblingIndex(itemData.id));
    // The handlers read isSingleShard when they fire, so the single subscription still shows the
    // right layout after the card is refilled with another chest.
    WatchVisibility(
        [this] {
            SetActive(btnBuy, true);
            SetActive(viewSingleShard, isSingleShard);
            SetActive(viewMultipleShard, !isSingleShard);
        },
        [this] {
            SetActive(btnBuy, false);
            SetActive(viewSingleShard, false);
            SetActive(viewMultipleShard, false);
        });
}

void StoreUI_Item_Briefcase::OnLanguageChanged() {
    // Both layouts' titles are written whichever one is showing, so this needs no layout check.
    const std::string title = Localised(itemVariation.singularPackName);
    if (txSingleItemTitle) txSingleItemTitle->SetText(title);
    if (txItemName) txItemName->SetText(title);
}

// --- Ad ---

void StoreUI_Item_Ad::OnLanguageChanged() {
    // This card registers no fill step, so its name is set when this is called and not by
    // InjectData.
    if (txItemName) txItemName->SetText(Localised(itemData.nameKey));
}

}  // namespace DV::Store
