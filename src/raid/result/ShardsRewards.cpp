/*
 * Fills a shard slot with a capo and an amount and shows it, or empties and hides it; SetAmount
 * changes only the text and leaves the filled flag and capoId alone.
 */
#include "src/raid/result/ShardsRewards.h"

#include "src/core/rules/Formulas.h"

namespace DV::ViewController {

void ShardsRewards::Fill(const std::string& capo, int amount) {
    capoId = capo;
    filled = true;
    GetGameObject()->SetActive(true);
    if (Capos::CapoIconComponent* icon = capoIcon.Get()) icon->FillDataLevel(capo, 1);
    SetAmount(amount);
}

void ShardsRewards::SetAmount(int amount) {
    if (Engine::Text* text = txtamount.Get()) text->SetText(Utils::Formulas::ConvertAmountToFormat(amount));
}

void ShardsRewards::Clear() {
    filled = false;
    capoId.clear();
    GetGameObject()->SetActive(false);
}

}  // namespace DV::ViewController
