/*
 * Looks content up by id and answers through events, so a caller never receives the reference
 * itself. Lookups go through Catalogues(), which reads the authored data once and keeps it. Layout
 * and skin requests share SetCurrent, whose remembered id silences a repeat until Forget clears it
 * after a failed load. Capo requests share RaiseCapos, which remembers nothing and raises its
 * events again on each call.
 */
#include "src/startup/content/AddressablesCollection.h"

#include "platform/content/Addressables.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"

namespace DV::ContentDelivery {

const AddressableCatalogues& AddressablesCollection::Catalogues() {
    if (!m_Loaded) {
        // Set before the read, so a missing catalogue is logged once and later calls get the empty
        // lists instead of reading again.
        m_Loaded = true;
        std::string error;
        auto authored = Engine::Catalogue::Data<AddressableCatalogues>(kCatalogueAsset, &error);
        if (authored) {
            m_Catalogues = *authored;
            StepLoads();
        } else {
            Engine::Debug::LogError("[ADDRESSABLE] -> no content catalogue \"" + std::string(kCatalogueAsset) + "\": " +
                                    (error.empty() ? "not in the content" : error));
        }
    }
    return m_Catalogues;
}

void AddressablesCollection::SetCatalogues(AddressableCatalogues catalogues) {
    // Keeps the first Catalogues() call from overwriting these lists with the authored ones. The
    // remembered layout and skin ids are left alone.
    m_Loaded = true;
    m_Catalogues = std::move(catalogues);
    StepLoads();
}

void AddressablesCollection::StepLoads() const {
    if (m_Catalogues.loadFrames <= 0) return;
    for (const auto* list : {&m_Catalogues.m_Board_Layouts, &m_Catalogues.m_Board_Skins, &m_Catalogues.m_Battle_Capos,
                             &m_Catalogues.m_CapoViews, &m_Catalogues.m_Battle_CaposUI}) {
        for (const auto& entry : *list) Engine::Addressables::SimulateLoad(entry.asset, m_Catalogues.loadFrames);
    }
}

void AddressablesCollection::SetCurrent(std::string& current, std::string_view id,
                                        const std::vector<AddressableData>& catalogue,
                                        Engine::Event<const AssetReference&>& event, const char* what) {
    if (id == current) return;
    // Stored before the event, so a listener that fails at once can call Forget and have the id
    // cleared; storing it afterwards would undo that. An unknown id is remembered too, so asking
    // for it twice in a row logs one error.
    current = std::string(id);
    for (const auto& entry : catalogue) {
        if (entry.id != id) continue;
        event.Invoke(entry.asset);
        // The first match wins: a second entry with the same id is never raised here.
        return;
    }
    Engine::Debug::LogError("[ADDRESSABLE] -> no " + std::string(what) + " \"" + std::string(id) +
                            "\" in the content catalogue");
}

void AddressablesCollection::SetBoardLayout(std::string_view layoutId) {
    SetCurrent(m_CurrentBoardLayout, layoutId, Catalogues().m_Board_Layouts, OnBoardLayout, "board layout");
}

void AddressablesCollection::SetBoardSkin(std::string_view skinId) {
    SetCurrent(m_CurrentBoardSkin, skinId, Catalogues().m_Board_Skins, OnBoardSkin, "board skin");
}

void AddressablesCollection::Forget(std::string& current, const AssetReference& asset,
                                    const std::vector<AddressableData>& catalogue) {
    for (const auto& entry : catalogue) {
        if (entry.id != current) continue;
        // The asset is compared so that a late failure cannot clear a newer choice. If layout A
        // fails after B became current, B's entry holds another reference and B stays remembered.
        if (entry.asset == asset) current.clear();
        return;
    }
}

void AddressablesCollection::ForgetBoardLayout(const AssetReference& asset) {
    Forget(m_CurrentBoardLayout, asset, Catalogues().m_Board_Layouts);
}

void AddressablesCollection::ForgetBoardSkin(const AssetReference& asset) {
    Forget(m_CurrentBoardSkin, asset, Catalogues().m_Board_Skins);
}

void AddressablesCollection::RaiseCapos(const std::vector<std::string>& capoIds,
                                        const std::vector<AddressableData>& catalogue,
                                        Engine::Event<const AssetReference&>& event) {
    // The outer loop runs over the request, so events follow its order and not the catalogue's. An
    // id requested twice raises its event twice.
    for (const auto& id : capoIds) {
        for (const auto& entry : catalogue) {
            if (entry.id == id) event.Invoke(entry.asset);
        }
    }
}

void AddressablesCollection::LoadUICapos(const std::vector<std::string>& capoIds) {
    RaiseCapos(capoIds, Catalogues().m_Battle_CaposUI, OnUICapo);
}

void AddressablesCollection::LoadBattleCapos(const std::vector<std::string>& capoIds) {
    RaiseCapos(capoIds, Catalogues().m_Battle_Capos, OnBattleCapo);
}

void AddressablesCollection::LoadCapoViews(const std::vector<std::string>& capoIds) {
    RaiseCapos(capoIds, Catalogues().m_CapoViews, OnCapoView);
}

}  // namespace DV::ContentDelivery
