#pragma once
// The one holder of the configuration package while the application runs. It asks the server facade for
// the package at start-up and again after a soft reset, keeps the latest one in memory only, and answers
// every other component's look-ups by id. Tutorial content is not in the package: look-ups of ids that
// begin with "ftue" go to the tutorial service, which holds authored records of the same types, and while
// the player state is in the tutorial the global settings come from there too.
//
// Records handed out are the package's own objects (shared, never copied); callers must not change them.
// A look-up whose id matches nothing gives null. A look-up with no package, with a package that lacks the
// member searched, or with a tutorial id while no tutorial service is plugged in gives null and logs an
// error. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "src/core/foundation/IMediationService.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/Enums.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/configs/ConfigsResponse.h"
#include "src/core/services/IConfigLoader.h"
#include "src/core/services/IFTUEConfigSource.h"

namespace DV::Model {
struct UpgradeCost;
struct CapoState;
}  // namespace DV::Model

namespace DV::ServerMediation {

// An id handed to a look-up: a text, or none when the caller's record holds none (which finds nothing).
class ConfigId {
public:
    ConfigId(const char* id) : m_Id(id ? std::optional<std::string_view>(id) : std::nullopt) {}
    ConfigId(std::string_view id) : m_Id(id) {}
    ConfigId(const std::string& id) : m_Id(std::string_view(id)) {}
    ConfigId(const Model::Text& id) : m_Id(id ? std::optional<std::string_view>(*id) : std::nullopt) {}

    bool HasValue() const { return m_Id.has_value(); }
    std::string_view Value() const { return m_Id.value_or(std::string_view()); }

private:
    std::optional<std::string_view> m_Id;
};

class ConfigMediationService : public SingletonAsComponent<ConfigMediationService>, public IMediationService {
public:
    static constexpr bool KeepAcrossSceneLoads = true;

    ConfigMediationService();
    ConfigMediationService(const ConfigMediationService&) = delete;
    ConfigMediationService& operator=(const ConfigMediationService&) = delete;
    ~ConfigMediationService() override;

    // --- Start-up ---
    // Logs "InitializeService: ConfigMediationService", sets IsReady and calls `_serviceReadyCallback`.
    // It loads nothing: readiness does not mean that a package is present (see HasPackage).
    void InitializeService(ServiceReadyCallback _serviceReadyCallback) override;
    bool IsReady() const override { return m_IsReady; }
    // True once an answer of GET "configs" has brought a package.
    bool HasPackage() const { return m_ConfigsResponse != nullptr; }

    // Keeps `done` as the pending completion (a later call replaces it) and asks the facade for the package.
    // The answer replaces whatever package the store held, then the pending completion runs once.
    void LoadConfigs(std::function<void()> done);

    // --- Neighbours ---
    // Each must stay alive while plugged in; pass null to unplug.
    void SetConfigLoader(IConfigLoader* loader) { m_ConfigLoader = loader; }
    void SetFTUEConfigSource(IFTUEConfigSource* source) { m_FTUEConfigSource = source; }
    void SetFTUEStateSource(IFTUEStateSource* source) { m_FTUEStateSource = source; }

    // --- Package members (absent when there is no package or the package lacks them) ---
    const Model::RefList<Model::CapoConfig>& CapoConfig() const;
    const Model::RefList<Model::BoardConfig>& BoardConfig() const;
    Model::Ref<Model::ShardRosterConfig> ShardRosterConfig() const;
    const Model::RefList<Model::ChestConfig>& ChestsConfig() const;
    const Model::RefList<Model::CardConfig>& CardConfig() const;
    const Model::RefList<Model::AdControlConfig>& AdControlConfig() const;
    const Model::RefList<Model::DeckConfig>& DeckConfig() const;
    const Model::RefList<Model::BusinessConfig>& BusinessConfig() const;
    const Model::RefList<Model::CombatTileConfig>& CombatTileConfig() const;
    const Model::RefList<Model::GachaPackConfig>& GachaPackConfig() const;
    const Model::RefList<Model::BoardTileConfig>& BoardTileConfig() const;
    const Model::RefList<Model::BoardTaskConfig>& BoardTaskConfig() const;
    const Model::RefList<Model::HouseConfig>& HouseConfig() const;
    const Model::RefList<Model::SkillConfig>& SkillConfig() const;
    const Model::RefList<Model::TranslationConfig>& TranslationConfig() const;
    const Model::RefList<Model::BankConfig>& BankConfig() const;
    Model::Ref<Model::FTUEConfig> FTUEConfig() const;
    const Model::RefList<Model::ExtraFeatureConfig>& ExtraFeatureConfig() const;
    Model::Ref<Model::DailyOfferConfig> DailyOfferConfig() const;
    const Model::RefList<Model::SoloEventConfig>& SoloEventConfig() const;
    const Model::RefList<Model::RaidEventScoringConfig>& RaidEventScoringConfig() const;
    const Model::RefList<Model::StoreItemConfig>& StoreItemConfig() const;

    // --- Global settings ---
    // The tutorial's settings while the tutorial service is ready and the player state is in the tutorial
    // (tested in that order); otherwise the package's.
    Model::Ref<Model::GameConfig> GetGameConfig() const;
    Model::Ref<Model::GameConfig> GameConfig() const { return GetGameConfig(); }

    // Capo upgrade prices; the arithmetic belongs to the client-side rules.
    Model::Ref<Model::UpgradeCost> GetUpgradeCost(const Model::CapoState* capo, int32_t levels) const;
    Model::Ref<Model::UpgradeCost> GetUpgradeCostBase() const;
    int32_t GetShardsLimitAtLevel(int32_t level) const;

    // --- Look-ups by id: the first record of the package whose id equals the argument ---
    // A tutorial id gives the tutorial's one authored board, whatever the id.
    Model::Ref<Model::BoardConfig> GetBoardConfig(ConfigId boardId) const;
    // With isFTUE set, the tutorial's board whatever the id; otherwise the package is searched.
    Model::Ref<Model::BoardConfig> GetBoardConfig(ConfigId boardId, bool isFTUE) const;
    // A tutorial id gives the tutorial's first authored tile with that id.
    Model::Ref<Model::BoardTileConfig> GetBoardTileConfig(ConfigId tileId) const;
    // The tile of entry `index` of the board's tile list, looked up by its id.
    Model::Ref<Model::BoardTileConfig> GetBoardTileConfig(ConfigId boardId, int32_t index) const;
    // Tutorial ids give the tutorial's one authored record of the kind.
    Model::Ref<Model::BoardTaskConfig> GetTaskConfig(ConfigId configId) const;
    Model::Ref<Model::DeckConfig> GetDeckConfig(ConfigId deckId) const;
    Model::Ref<Model::GachaPackConfig> GetGachaPack(ConfigId packId) const;
    Model::Ref<Model::ChestConfig> GetChestConfig(ConfigId chestId) const;
    // A tutorial id gives the tutorial's first authored combat tile with that id.
    Model::Ref<Model::CombatTileConfig> GetCombatTileConfig(ConfigId combatTileId) const;
    // The combat tile of the board's raid gate.
    Model::Ref<Model::CombatTileConfig> GetGateCombatTileConfig(ConfigId boardId) const;
    Model::Ref<Model::BusinessConfig> GetBusinessConfig(ConfigId businessId) const;
    Model::Ref<Model::HouseConfig> GetHouseConfig(ConfigId houseId) const;
    // The package is searched for every id, tutorial ids included.
    Model::Ref<Model::BankConfig> GetBankConfig(ConfigId bankId) const;
    Model::Ref<Model::CapoConfig> GetCapoConfig(ConfigId capoId) const;
    Model::Ref<Model::CardConfig> GetCardConfig(ConfigId cardId) const;
    Model::Ref<Model::SkillConfig> GetSkillConfig(ConfigId skillId) const;
    Model::Ref<Model::StoreItemConfig> GetStoreItemConfig(ConfigId itemId) const;
    Model::Ref<Model::ExtraFeatureConfig> GetExtraFeatureConfig(ConfigId identifier) const;
    Model::Ref<Model::SoloEventConfig> GetSoloEventConfig(ConfigId id) const;
    Model::Ref<Model::RaidEventScoringConfig> GetRaidEventScoringConfig(ConfigId id) const;

    // --- Look-ups by kind ---
    // The first extra feature of that type whose Active flag is set; null when none qualifies.
    Model::Ref<Model::ExtraFeatureConfig> GetExtraFeatureConfig(Model::ExtraFeatureTypes type) const;
    Model::Ref<Model::ExtraFeatureConfig> GetExtraFeatureForType(Model::ExtraFeatureTypes type) const;
    // The amount of the placement's first reward, rounded up to a whole number; 0 (with an error log)
    // when the placement or its first reward is absent.
    int32_t GetRewardAmount(const Model::AdControlConfig* adControl) const;

private:
    // The package, or null with an error log naming the operation.
    const Model::ConfigsResponse* Package(std::string_view operation) const;
    // The package's member, or an absent list with an error log when there is no package or no member.
    template <class T>
    const Model::RefList<T>& Member(Model::RefList<T> Model::ConfigsResponse::*member, std::string_view operation) const;
    template <class T>
    Model::Ref<T> SearchPackage(Model::RefList<T> Model::ConfigsResponse::*member, Model::Text T::*idField,
                                const ConfigId& id, std::string_view operation) const;
    // The tutorial source for a tutorial id, or null with an error log.
    const IFTUEConfigSource* TutorialFor(const ConfigId& id, std::string_view operation) const;
    void OnConfigsLoaded(Model::Ref<Model::ConfigsResponse> package);

    Model::Ref<Model::ConfigsResponse> m_ConfigsResponse;
    std::function<void()> OnConfigsReady;
    bool m_IsReady = false;

    IConfigLoader* m_ConfigLoader = nullptr;
    IFTUEConfigSource* m_FTUEConfigSource = nullptr;
    IFTUEStateSource* m_FTUEStateSource = nullptr;
    // Lets an answer that arrives after this store is gone be dropped safely.
    std::shared_ptr<bool> m_LifeToken;
};

}  // namespace DV::ServerMediation
