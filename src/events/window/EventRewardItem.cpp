/*
 * Draws one reward cell and keeps its look in step with a status. InjectData chooses the picture
 * and amount from the reward's type, sets the frames, and then applies the status; SetItemStatus
 * later changes only the status look. Both end in ApplyStatus, which records the status and
 * switches the icons and the button. A press is passed on to OnClick, which the cell's owner
 * assigns.
 */
#include "src/events/window/EventRewardItem.h"

#include <cmath>

#include "src/core/rules/Formulas.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/events/window/EventsSpritesProvider.h"
#include "src/ui/rewards/RewardRevealSeams.h"

namespace DV::ViewController {

namespace {

void Show(const Engine::Ref<Engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void EventRewardItem::Start() {
    // Wired once, so repeated starts do not make one press run OnClick several times.
    if (m_Wired || !btnClaim) return;
    m_Wired = true;
    btnClaim->onClick.Add(this, [this] {
        if (OnClick) OnClick();
    });
}

void EventRewardItem::InjectData(const Model::RewardData& data, ItemStatus status, bool premium) {
    currentData.Clone(&data);
    const EventsSpritesProvider* sprites = EventsSpritesProvider::Instance();
    std::shared_ptr<Engine::Sprite> picture = rewardIcon ? rewardIcon->GetSprite() : nullptr;
    bool shown = true;
    const std::string subType(Model::TextOrEmpty(data.SubType));
    // Type text that does not parse becomes MAX and lands in the default case, leaving picture and
    // amount untouched.
    switch (Model::ParseEnum<Model::RewardTypeIds>(Model::TextOrEmpty(data.Type)).value_or(Model::RewardTypeIds::MAX)) {
        case Model::RewardTypeIds::currency: {
            // Lower-casing makes "SC" and "sc" both choose iconSC; other subtypes, an empty one
            // included, get iconHC. The unsigned char cast is needed because tolower is undefined
            // for negative values.
            std::string lower = subType;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            picture = lower == "sc" ? sprites->iconSC : sprites->iconHC;
            break;
        }
        case Model::RewardTypeIds::shard:
            if (auto* capos = RewardRevealNeighbours().capoIcons) {
                // The portrait can arrive after the cell is destroyed, so the callback tests both
                // the cell and its icon.
                Engine::Ref<EventRewardItem> self(this);
                picture = capos->GetCapoVisuals(subType, [self](std::shared_ptr<Engine::Sprite> loaded) {
                                   if (self && self->rewardIcon) self->rewardIcon->SetSprite(std::move(loaded));
                               }).portrait;
            } else {
                picture = nullptr;
            }
            break;
        case Model::RewardTypeIds::dice: picture = sprites->iconDice; break;
        case Model::RewardTypeIds::chest: {
            picture = nullptr;
            const auto chest = ServerMediation::ConfigMediationService::Instance()->GetChestConfig(subType);
            if (chest && chest->RarityProbabilities && !chest->RarityProbabilities->empty()) {
                const int index = static_cast<int>(chest->RarityProbabilities->front());
                // The index is checked against the icon list: with three icons, 2 is accepted and
                // 3 leaves the picture null, which hides the icon below.
                if (index >= 0 && index < static_cast<int>(sprites->iconsChest.size())) picture = sprites->iconsChest[static_cast<size_t>(index)];
            }
            break;
        }
        default: shown = false; break;  // cards, deck slots and passes keep the cell as it is
    }
    if (shown && rewardIcon) {
        rewardIcon->SetSprite(picture);
        rewardIcon->GetGameObject()->SetActive(picture != nullptr);
    }
    // The amount is floored first, so 12.7 enters the abbreviation as 12.
    if (shown && rewardAmount)
        rewardAmount->SetText("x " + Utils::Formulas::ToAbbreviationFormat(std::floor(static_cast<double>(data.Amount))));
    if (holderTypeRarity) {
        // The native size is taken after the sprite is set, because it follows the sprite in use.
        holderTypeRarity->SetSprite(premium ? sprites->holderRewardGreat : sprites->holderRewardRegular);
        holderTypeRarity->SetNativeSize();
    }
    if (holderRarityOff) {
        holderRarityOff->SetSprite(premium ? sprites->holderRewardGreatOff : sprites->holderRewardRegularOff);
        holderRarityOff->SetNativeSize();
    }
    // A fresh cell counts as locked: its look is set whatever the status.
    ApplyStatus(status);
}

void EventRewardItem::SetItemStatus(ItemStatus status) {
    if (status == curretStatus) return;
    ApplyStatus(status);
}

void EventRewardItem::ApplyStatus(ItemStatus status) {
    curretStatus = status;
    // Locked shows the lock alone, Disable the lock and the off frame, Claimed the claimed icon
    // and the off frame. Enable shows none of these and is the one status that makes the button
    // pressable.
    const bool locked = status == ItemStatus::Locked || status == ItemStatus::Disable;
    Show(iconLocked, locked);
    if (holderRarityOff) holderRarityOff->GetGameObject()->SetActive(status == ItemStatus::Disable || status == ItemStatus::Claimed);
    Show(iconClaimed, status == ItemStatus::Claimed);
    if (btnClaim) btnClaim->SetInteractable(status == ItemStatus::Enable);
}

}  // namespace DV::ViewController
