#pragma once
// The authored catalogue of delivered content: board layouts, board skins and the three kinds of capo
// assets, each an id mapped to a content reference (the asset's key in the content catalogue).
// Asked for a layout, a skin or a set of capos, it raises one event per reference found; the asset
// containers listen and enqueue the loads.
//
// The five catalogues are the data asset "delivery/AddressablesCollection" (read on first use).
// Content is local: `loadFrames` above 0 steps every load of a listed asset over that many frames,
// so the loading bar moves as it would with remote bundles.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "src/core/foundation/SingletonAsComponent.h"

namespace DV::ContentDelivery {

// The catalogue key of an authored asset.
using AssetReference = std::string;

struct AddressableData {
    std::string id;
    AssetReference asset;
};
DV_RECORD(AddressableData, id, asset)

struct AddressableCatalogues {
    std::vector<AddressableData> m_Board_Layouts;  // id = board id
    std::vector<AddressableData> m_Board_Skins;    // id = skin id
    std::vector<AddressableData> m_Battle_Capos;   // id = capo id
    std::vector<AddressableData> m_CapoViews;      // id = capo id
    std::vector<AddressableData> m_Battle_CaposUI; // id = capo id
    int loadFrames = 0;
};
DV_RECORD(AddressableCatalogues, m_Board_Layouts, m_Board_Skins, m_Battle_Capos, m_CapoViews, m_Battle_CaposUI,
          loadFrames)

class AddressablesCollection : public SingletonAsComponent<AddressablesCollection> {
public:
    static constexpr const char* kCatalogueAsset = "delivery/AddressablesCollection";

    // A new layout or skin id raises its event with the entry's reference; the id last requested
    // raises nothing (the container already holds that asset). An id missing from the catalogue is an
    // error log and raises nothing.
    void SetBoardLayout(std::string_view layoutId);
    void SetBoardSkin(std::string_view skinId);
    // A load of `asset` failed: when it is the current layout (or skin) the remembered id is
    // forgotten, so that the next request of that id retries.
    void ForgetBoardLayout(const AssetReference& asset);
    void ForgetBoardSkin(const AssetReference& asset);

    // One event per catalogue entry of each requested id, in order; absent ids raise nothing.
    void LoadUICapos(const std::vector<std::string>& capoIds);
    void LoadBattleCapos(const std::vector<std::string>& capoIds);
    void LoadCapoViews(const std::vector<std::string>& capoIds);

    // Replaces the authored catalogues (tests, tools).
    void SetCatalogues(AddressableCatalogues catalogues);
    const AddressableCatalogues& Catalogues();

    Engine::Event<const AssetReference&> OnBoardLayout;
    Engine::Event<const AssetReference&> OnBoardSkin;
    Engine::Event<const AssetReference&> OnUICapo;
    Engine::Event<const AssetReference&> OnBattleCapo;
    Engine::Event<const AssetReference&> OnCapoView;

    const std::string& CurrentBoardLayout() const { return m_CurrentBoardLayout; }
    const std::string& CurrentBoardSkin() const { return m_CurrentBoardSkin; }

private:
    void SetCurrent(std::string& current, std::string_view id, const std::vector<AddressableData>& catalogue,
                    Engine::Event<const AssetReference&>& event, const char* what);
    void RaiseCapos(const std::vector<std::string>& capoIds, const std::vector<AddressableData>& catalogue,
                    Engine::Event<const AssetReference&>& event);
    void StepLoads() const;
    static void Forget(std::string& current, const AssetReference& asset, const std::vector<AddressableData>& catalogue);

    bool m_Loaded = false;
    AddressableCatalogues m_Catalogues;
    std::string m_CurrentBoardLayout;
    std::string m_CurrentBoardSkin;
};

}  // namespace DV::ContentDelivery
