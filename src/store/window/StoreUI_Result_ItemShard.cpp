/*
 * Fills the card in two steps: the rarity holder, the count and the placeholder at once, then the
 * icon from a callback that checks the card still exists and still shows the same capo.
 */
#include "src/store/window/StoreUI_Result_ItemShard.h"

#include "src/battle/capos/CapoFetchController.h"
#include "src/core/services/ConfigMediationService.h"

namespace DV::Store {

void StoreUI_Result_ItemShard::InjectData(const std::string& capoId, int shards) {
    m_CapoId = capoId;
    // Rarity stays 0 when the config service or the capo's config is absent; no holder answers to
    // 0, so all three are hidden.
    int rarity = 0;
    if (ServerMediation::ConfigMediationService::IsAlive())
        if (auto config = ServerMediation::ConfigMediationService::Instance()->GetCapoConfig(capoId)) rarity = config->Rarity;
    if (holderUncommon) holderUncommon->SetActive(rarity == 1);
    if (holderRare) holderRare->SetActive(rarity == 2);
    if (holderEpic) holderEpic->SetActive(rarity == 3);
    if (txNoShards) txNoShards->SetText(std::to_string(shards));
    if (!imgCapo || !Capos::CapoFetchController::IsAlive()) return;
    Capos::CapoFetchController* fetch = Capos::CapoFetchController::Instance();
    if (fetch->dummySpriteLoading) imgCapo->SetSprite(fetch->dummySpriteLoading);
    // A later fill for another capo wins over a picture still on its way.
    Engine::Ref<StoreUI_Result_ItemShard> self(this);
    fetch->GetUICapoData(capoId, [self, capoId](const Data::UICapoData& ui) {
        if (self && self->imgCapo && self->m_CapoId == capoId)
            if (auto icon = ui.keyshot_icon.Get()) self->imgCapo->SetSprite(icon);
    });
}

}  // namespace DV::Store
