/*
 * Answers configuration look-ups from one package that LoadConfigs fetches and OnConfigsLoaded
 * stores. An id is first tested for being a tutorial id in the look-ups that support it: such an
 * id goes to the tutorial source and never falls back to the package, while other ids go through
 * SearchPackage. Package and Member are the gates to the stored answer and log the name of the
 * failing operation, so a look-up made before loading ends in an error log and a null or absent
 * result. References to package lists hold only until the next answer replaces the package. Costs
 * and shard limits are passed on to FormulaService.
 */
#include "src/core/services/ConfigMediationService.h"

#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/core/rules/FormulaService.h"

namespace DV::ServerMediation {

namespace {

// Gives the functions that return a list by reference something lasting to refer to when there is
// no package; a local empty list would leave the caller with a dangling reference. One static
// exists per record type.
template <class T>
const Model::RefList<T>& AbsentList() {
    static const Model::RefList<T> none;
    return none;
}

}  // namespace

// The token lives exactly as long as the service; the load callback holds it weakly to find out
// whether the service still exists.
ConfigMediationService::ConfigMediationService() : m_LifeToken(std::make_shared<bool>(true)) {}

ConfigMediationService::~ConfigMediationService() = default;

// Ready is set and the callback runs at once, before this call returns. It does not mean that the
// configuration has been loaded, which is the separate step of LoadConfigs.
void ConfigMediationService::InitializeService(ServiceReadyCallback _serviceReadyCallback) {
    Engine::Debug::Log("InitializeService: ConfigMediationService");
    m_IsReady = true;
    if (_serviceReadyCallback) _serviceReadyCallback();
}

// Only one completion is kept. If a load with completion A is followed by one with completion B
// before an answer arrives, B replaces A, the first answer runs B and the second answer runs
// nothing.
void ConfigMediationService::LoadConfigs(std::function<void()> done) {
    OnConfigsReady = std::move(done);
    if (!m_ConfigLoader) {
        Engine::Debug::LogError("ConfigMediationService.LoadConfigs: no server connection to load the configuration from");
        return;
    }
    std::weak_ptr<bool> alive = m_LifeToken;
    m_ConfigLoader->LoadConfigs([this, alive](Model::Ref<Model::ConfigsResponse> package) {
        // Tested before the captured this is used, because the answer may arrive after the service
        // was destroyed. The completion is a member, so it is dropped in that case.
        if (alive.expired()) return;
        OnConfigsLoaded(std::move(package));
    });
}

// An unreadable answer also replaces the package, so earlier configuration is lost, and the
// completion still runs. A caller therefore cannot take the completion as proof that the look-ups
// will find data.
void ConfigMediationService::OnConfigsLoaded(Model::Ref<Model::ConfigsResponse> package) {
    if (!package) Engine::Debug::LogError("ConfigMediationService.LoadConfigs: the configuration answer could not be read");
    m_ConfigsResponse = std::move(package);
    // The completion runs once: a second answer of overlapping loads only replaces the package.
    if (auto done = std::exchange(OnConfigsReady, nullptr)) done();
}

// The pointer stays owned by the service and is valid until the next answer is stored, so callers
// use it straight away and do not keep it.
const Model::ConfigsResponse* ConfigMediationService::Package(std::string_view operation) const {
    if (!m_ConfigsResponse) {
        Engine::Debug::LogError(fmt::format("ConfigMediationService.{}: no configuration package is loaded", operation));
        return nullptr;
    }
    return m_ConfigsResponse.get();
}

// Fetches a list through a pointer to member, so one function serves lists of different record
// types. A missing package and a missing list log different errors, but both return an absent
// list, which leaves the caller a single test. An empty list is a valid result and is not logged.
template <class T>
const Model::RefList<T>& ConfigMediationService::Member(Model::RefList<T> Model::ConfigsResponse::*member,
                                                        std::string_view operation) const {
    const Model::ConfigsResponse* package = Package(operation);
    if (!package) return AbsentList<T>();
    const Model::RefList<T>& list = package->*member;
    if (!list) Engine::Debug::LogError(fmt::format("ConfigMediationService.{}: the configuration package has no such list", operation));
    return list;
}

// Walks the list in order and returns the first record whose id field matches, skipping null
// records, so with duplicate ids the earlier record wins. A call without an id is logged as an
// error, while an id that is simply unknown returns null without a log. The returned Ref shares
// the record with the package, it is not a copy to edit.
template <class T>
Model::Ref<T> ConfigMediationService::SearchPackage(Model::RefList<T> Model::ConfigsResponse::*member,
                                                    Model::Text T::*idField, const ConfigId& id,
                                                    std::string_view operation) const {
    const Model::RefList<T>& list = Member(member, operation);
    if (!list) return nullptr;
    if (!id.HasValue()) {
        Engine::Debug::LogError(fmt::format("ConfigMediationService.{}: called without an id", operation));
        return nullptr;
    }
    const std::string_view wanted = id.Value();
    for (const Model::Ref<T>& record : *list) {
        if (record && Model::TextEquals((*record).*idField, wanted)) return record;
    }
    return nullptr;
}

// Reached with an id already known to be a tutorial one, so a missing source is an error and the
// caller returns null instead of searching the package.
const IFTUEConfigSource* ConfigMediationService::TutorialFor(const ConfigId& id, std::string_view operation) const {
    if (!m_FTUEConfigSource) {
        Engine::Debug::LogError(fmt::format("ConfigMediationService.{}: tutorial id {} but no tutorial service", operation, id.Value()));
    }
    return m_FTUEConfigSource;
}

namespace {

// An id without a value counts as not belonging to the tutorial, so it goes on to SearchPackage,
// which logs the missing id. The value is read only after HasValue has passed.
bool IsTutorialId(const ConfigId& id) { return id.HasValue() && IFTUEConfigSource::IsFTUEID(id.Value()); }

// A tutorial record, or null with an error log when the tutorial holds none.
template <class T>
Model::Ref<T> Authored(Model::Ref<T> record, std::string_view operation) {
    if (!record) Engine::Debug::LogError(fmt::format("ConfigMediationService.{}: the tutorial holds no such record", operation));
    return record;
}

}  // namespace

// --- Package members ---

#define DV_PACKAGE_LIST(Name, Type, member)                                                       \
    const Model::RefList<Model::Type>& ConfigMediationService::Name() const {                     \
        const Model::ConfigsResponse* package = Package(#Name);                                   \
        return package ? package->member : AbsentList<Model::Type>();                             \
    }
// Record form of the macro above: a single shared record instead of a list, hence null when no
// package is loaded. Neither form logs a member that is absent from a loaded package, unlike
// Member.
#define DV_PACKAGE_RECORD(Name, Type, member)                                                     \
    Model::Ref<Model::Type> ConfigMediationService::Name() const {                                \
        const Model::ConfigsResponse* package = Package(#Name);                                   \
        return package ? package->member : nullptr;                                               \
    }

// Each line defines one getter from its name, its record type and the package member it reads. The
// ChestsConfig line, for example, becomes ChestsConfig(), which returns the ChestConfig list held
// in the member chest and logs under the name ChestsConfig. These getters read the package
// directly and do not consult the tutorial.
DV_PACKAGE_LIST(CapoConfig, CapoConfig, capo)
DV_PACKAGE_LIST(BoardConfig, BoardConfig, board)
DV_PACKAGE_RECORD(ShardRosterConfig, ShardRosterConfig, shardRoster)
DV_PACKAGE_LIST(ChestsConfig, ChestConfig, chest)
DV_PACKAGE_LIST(CardConfig, CardConfig, card)
DV_PACKAGE_LIST(AdControlConfig, AdControlConfig, adControl)
DV_PACKAGE_LIST(DeckConfig, DeckConfig, deck)
DV_PACKAGE_LIST(BusinessConfig, BusinessConfig, business)
DV_PACKAGE_LIST(CombatTileConfig, CombatTileConfig, combatTile)
DV_PACKAGE_LIST(GachaPackConfig, GachaPackConfig, gachaPack)
DV_PACKAGE_LIST(BoardTileConfig, BoardTileConfig, boardTile)
DV_PACKAGE_LIST(BoardTaskConfig, BoardTaskConfig, boardTask)
DV_PACKAGE_LIST(HouseConfig, HouseConfig, house)
DV_PACKAGE_LIST(SkillConfig, SkillConfig, skill)
DV_PACKAGE_LIST(TranslationConfig, TranslationConfig, translation)
DV_PACKAGE_LIST(BankConfig, BankConfig, bank)
DV_PACKAGE_RECORD(FTUEConfig, FTUEConfig, ftue)
DV_PACKAGE_LIST(ExtraFeatureConfig, ExtraFeatureConfig, extraFeature)
DV_PACKAGE_RECORD(DailyOfferConfig, DailyOfferConfig, dailyOffer)
DV_PACKAGE_LIST(SoloEventConfig, SoloEventConfig, soloEvent)
DV_PACKAGE_LIST(RaidEventScoringConfig, RaidEventScoringConfig, raidEventScoring)
DV_PACKAGE_LIST(StoreItemConfig, StoreItemConfig, storeItem)

#undef DV_PACKAGE_LIST
#undef DV_PACKAGE_RECORD

// --- Global settings ---

Model::Ref<Model::GameConfig> ConfigMediationService::GetGameConfig() const {
    // There is no id to decide by here, so the running state does: the tutorial's settings apply
    // only when its source is present and ready and the state source reports the tutorial as
    // active. If one of these fails, the package's settings are used. Once the tutorial is chosen,
    // a missing record gives null and not the package's settings.
    if (m_FTUEConfigSource && m_FTUEConfigSource->IsReady() && m_FTUEStateSource && m_FTUEStateSource->InFTUE()) {
        return Authored(m_FTUEConfigSource->GetGameConfig(), "GetGameConfig");
    }
    const Model::ConfigsResponse* package = Package("GetGameConfig");
    if (!package) return nullptr;
    if (!package->game) Engine::Debug::LogError("ConfigMediationService.GetGameConfig: the configuration package has no global settings");
    return package->game;
}

// --- Look-ups by id ---

Model::Ref<Model::BoardConfig> ConfigMediationService::GetBoardConfig(ConfigId boardId) const {
    // The tutorial source has a single board, so the id selects the source and is not passed on.
    // The same holds below for tasks, decks, gacha packs, chests, businesses and houses.
    if (IsTutorialId(boardId)) {
        const IFTUEConfigSource* tutorial = TutorialFor(boardId, "GetBoardConfig");
        return tutorial ? Authored(tutorial->GetBoardConfig(), "GetBoardConfig") : nullptr;
    }
    return SearchPackage(&Model::ConfigsResponse::board, &Model::BoardConfig::BoardID, boardId, "GetBoardConfig");
}

// Here the flag decides and not the form of the id. With the flag set, the id serves only for the
// error text; without it, even a tutorial id is searched for in the package.
Model::Ref<Model::BoardConfig> ConfigMediationService::GetBoardConfig(ConfigId boardId, bool isFTUE) const {
    if (isFTUE) {
        if (!m_FTUEConfigSource) {
            Engine::Debug::LogError(fmt::format("ConfigMediationService.GetBoardConfig: tutorial board {} but no tutorial service", boardId.Value()));
            return nullptr;
        }
        return Authored(m_FTUEConfigSource->GetBoardConfig(), "GetBoardConfig");
    }
    return SearchPackage(&Model::ConfigsResponse::board, &Model::BoardConfig::BoardID, boardId, "GetBoardConfig");
}

Model::Ref<Model::BoardTileConfig> ConfigMediationService::GetBoardTileConfig(ConfigId tileId) const {
    if (IsTutorialId(tileId)) {
        const IFTUEConfigSource* tutorial = TutorialFor(tileId, "GetBoardTileConfig");
        // The tutorial holds tiles by id, so the id is handed on. A null result is returned as it
        // is, without the error log that Authored would add.
        return tutorial ? tutorial->GetBoardTileConfig(tileId.Value()) : nullptr;
    }
    return SearchPackage(&Model::ConfigsResponse::boardTile, &Model::BoardTileConfig::ID, tileId, "GetBoardTileConfig");
}

// Resolves the board first and then the tile id found at that position, so the board and its tile
// may come from different sources, each chosen by its own id.
Model::Ref<Model::BoardTileConfig> ConfigMediationService::GetBoardTileConfig(ConfigId boardId, int32_t index) const {
    const Model::Ref<Model::BoardConfig> board = GetBoardConfig(boardId);
    if (!board) {
        Engine::Debug::LogError(fmt::format("ConfigMediationService.GetBoardTileConfig: no board {}", boardId.Value()));
        return nullptr;
    }
    // Indexes count from 0: a board with 40 tiles accepts 0 to 39 and refuses 40. The negative
    // test stands before the cast to size_t, which would turn -1 into a huge number.
    if (!board->TileIDs || index < 0 || static_cast<size_t>(index) >= board->TileIDs->size()) {
        Engine::Debug::LogError(fmt::format("ConfigMediationService.GetBoardTileConfig: board {} has no tile at index {}",
                                            boardId.Value(), index));
        return nullptr;
    }
    return GetBoardTileConfig(ConfigId((*board->TileIDs)[static_cast<size_t>(index)]));
}

Model::Ref<Model::BoardTaskConfig> ConfigMediationService::GetTaskConfig(ConfigId configId) const {
    if (IsTutorialId(configId)) {
        const IFTUEConfigSource* tutorial = TutorialFor(configId, "GetTaskConfig");
        return tutorial ? Authored(tutorial->GetBoardTaskConfig(), "GetTaskConfig") : nullptr;
    }
    return SearchPackage(&Model::ConfigsResponse::boardTask, &Model::BoardTaskConfig::ID, configId, "GetTaskConfig");
}

Model::Ref<Model::DeckConfig> ConfigMediationService::GetDeckConfig(ConfigId deckId) const {
    if (IsTutorialId(deckId)) {
        const IFTUEConfigSource* tutorial = TutorialFor(deckId, "GetDeckConfig");
        return tutorial ? Authored(tutorial->GetDeckConfig(), "GetDeckConfig") : nullptr;
    }
    return SearchPackage(&Model::ConfigsResponse::deck, &Model::DeckConfig::ID, deckId, "GetDeckConfig");
}

Model::Ref<Model::GachaPackConfig> ConfigMediationService::GetGachaPack(ConfigId packId) const {
    if (IsTutorialId(packId)) {
        const IFTUEConfigSource* tutorial = TutorialFor(packId, "GetGachaPack");
        return tutorial ? Authored(tutorial->GetGachaPackConfig(), "GetGachaPack") : nullptr;
    }
    return SearchPackage(&Model::ConfigsResponse::gachaPack, &Model::GachaPackConfig::ID, packId, "GetGachaPack");
}

Model::Ref<Model::ChestConfig> ConfigMediationService::GetChestConfig(ConfigId chestId) const {
    if (IsTutorialId(chestId)) {
        const IFTUEConfigSource* tutorial = TutorialFor(chestId, "GetChestConfig");
        return tutorial ? Authored(tutorial->GetChestConfig(), "GetChestConfig") : nullptr;
    }
    return SearchPackage(&Model::ConfigsResponse::chest, &Model::ChestConfig::ChestID, chestId, "GetChestConfig");
}

Model::Ref<Model::CombatTileConfig> ConfigMediationService::GetCombatTileConfig(ConfigId combatTileId) const {
    if (IsTutorialId(combatTileId)) {
        const IFTUEConfigSource* tutorial = TutorialFor(combatTileId, "GetCombatTileConfig");
        // As with board tiles, the id is handed on to the tutorial and an unknown one gives null
        // without a log here.
        return tutorial ? tutorial->GetCombatTileConfig(combatTileId.Value()) : nullptr;
    }
    return SearchPackage(&Model::ConfigsResponse::combatTile, &Model::CombatTileConfig::ID, combatTileId,
                         "GetCombatTileConfig");
}

// Two look-ups in a row: the board by its id, then the combat tile by the board's gate id. The
// second repeats the tutorial test on the gate id, so a tutorial gate is found through the
// tutorial source.
Model::Ref<Model::CombatTileConfig> ConfigMediationService::GetGateCombatTileConfig(ConfigId boardId) const {
    const Model::Ref<Model::BoardConfig> board = GetBoardConfig(boardId);
    if (!board) {
        Engine::Debug::LogError(fmt::format("ConfigMediationService.GetGateCombatTileConfig: no board {}", boardId.Value()));
        return nullptr;
    }
    // A board without a gate is caught here, so the log names the board; passed on, it would be
    // reported only as a call without an id.
    if (!board->GateId) {
        Engine::Debug::LogError(fmt::format("ConfigMediationService.GetGateCombatTileConfig: board {} has no gate", boardId.Value()));
        return nullptr;
    }
    return GetCombatTileConfig(ConfigId(board->GateId));
}

Model::Ref<Model::BusinessConfig> ConfigMediationService::GetBusinessConfig(ConfigId businessId) const {
    if (IsTutorialId(businessId)) {
        const IFTUEConfigSource* tutorial = TutorialFor(businessId, "GetBusinessConfig");
        return tutorial ? Authored(tutorial->GetBusinessConfig(), "GetBusinessConfig") : nullptr;
    }
    return SearchPackage(&Model::ConfigsResponse::business, &Model::BusinessConfig::ID, businessId, "GetBusinessConfig");
}

Model::Ref<Model::HouseConfig> ConfigMediationService::GetHouseConfig(ConfigId houseId) const {
    if (IsTutorialId(houseId)) {
        const IFTUEConfigSource* tutorial = TutorialFor(houseId, "GetHouseConfig");
        return tutorial ? Authored(tutorial->GetHouseConfig(), "GetHouseConfig") : nullptr;
    }
    return SearchPackage(&Model::ConfigsResponse::house, &Model::HouseConfig::ID, houseId, "GetHouseConfig");
}

// Banks have no tutorial branch, and neither do the capo, card, skill, store item, extra feature,
// solo event and raid scoring look-ups below. A tutorial id given to one of them is searched for
// in the package like any other.
Model::Ref<Model::BankConfig> ConfigMediationService::GetBankConfig(ConfigId bankId) const {
    return SearchPackage(&Model::ConfigsResponse::bank, &Model::BankConfig::ID, bankId, "GetBankConfig");
}

Model::Ref<Model::CapoConfig> ConfigMediationService::GetCapoConfig(ConfigId capoId) const {
    return SearchPackage(&Model::ConfigsResponse::capo, &Model::CapoConfig::CapoId, capoId, "GetCapoConfig");
}

Model::Ref<Model::CardConfig> ConfigMediationService::GetCardConfig(ConfigId cardId) const {
    return SearchPackage(&Model::ConfigsResponse::card, &Model::CardConfig::ID, cardId, "GetCardConfig");
}

Model::Ref<Model::SkillConfig> ConfigMediationService::GetSkillConfig(ConfigId skillId) const {
    return SearchPackage(&Model::ConfigsResponse::skill, &Model::SkillConfig::ID, skillId, "GetSkillConfig");
}

Model::Ref<Model::StoreItemConfig> ConfigMediationService::GetStoreItemConfig(ConfigId itemId) const {
    return SearchPackage(&Model::ConfigsResponse::storeItem, &Model::StoreItemConfig::id, itemId, "GetStoreItemConfig");
}

Model::Ref<Model::ExtraFeatureConfig> ConfigMediationService::GetExtraFeatureConfig(ConfigId identifier) const {
    return SearchPackage(&Model::ConfigsResponse::extraFeature, &Model::ExtraFeatureConfig::ID, identifier,
                         "GetExtraFeatureConfig");
}

Model::Ref<Model::SoloEventConfig> ConfigMediationService::GetSoloEventConfig(ConfigId id) const {
    return SearchPackage(&Model::ConfigsResponse::soloEvent, &Model::SoloEventConfig::id, id, "GetSoloEventConfig");
}

Model::Ref<Model::RaidEventScoringConfig> ConfigMediationService::GetRaidEventScoringConfig(ConfigId id) const {
    return SearchPackage(&Model::ConfigsResponse::raidEventScoring, &Model::RaidEventScoringConfig::id, id,
                         "GetRaidEventScoringConfig");
}

// --- Look-ups by kind ---

Model::Ref<Model::ExtraFeatureConfig> ConfigMediationService::GetExtraFeatureConfig(Model::ExtraFeatureTypes type) const {
    // The package stores the type as text, so the enum value is compared by its name. Inactive
    // records are passed over: if the first record of a type is inactive and the second active,
    // the second is returned. The look-up by id above does not test Active.
    const std::string name = Model::EnumName(type);
    const auto& list = Member(&Model::ConfigsResponse::extraFeature, "GetExtraFeatureConfig");
    if (!list) return nullptr;
    for (const auto& record : *list) {
        if (record && record->Active && Model::TextEquals(record->Type, name)) return record;
    }
    return nullptr;
}

// A second name for the look-up by type; its errors are logged under GetExtraFeatureConfig.
Model::Ref<Model::ExtraFeatureConfig> ConfigMediationService::GetExtraFeatureForType(Model::ExtraFeatureTypes type) const {
    return GetExtraFeatureConfig(type);
}

// Reads the first reward alone; further rewards in the list do not count. A placement without a
// usable first reward gives 0 and an error log, so the caller cannot tell it from a reward of 0 by
// the result.
int32_t ConfigMediationService::GetRewardAmount(const Model::AdControlConfig* adControl) const {
    if (!adControl || !adControl->rewards || adControl->rewards->empty() || !adControl->rewards->front()) {
        Engine::Debug::LogError(fmt::format("ConfigMediationService.GetRewardAmount: placement {} has no reward",
                                            adControl ? Model::TextOrEmpty(adControl->id) : std::string_view("(none)")));
        return 0;
    }
    // Fractions round up, so 2.1 becomes 3 and -2.5 becomes -2.
    const double amount = std::ceil(static_cast<double>(adControl->rewards->front()->Amount));
    // Converting NaN or an out-of-range double to int32_t is undefined behaviour, so both are
    // settled before the cast. An amount of 3000000000, for example, is held at 2147483647.
    if (std::isnan(amount)) return 0;
    if (amount >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (amount <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(amount);
}

// Passes the capo and the level count on unchecked, so a null capo is left for FormulaService to
// handle.
Model::Ref<Model::UpgradeCost> ConfigMediationService::GetUpgradeCost(const Model::CapoState* capo, int32_t levels) const {
    return FormulaService::GetUpgradeCost(capo, levels);
}

Model::Ref<Model::UpgradeCost> ConfigMediationService::GetUpgradeCostBase() const { return FormulaService::GetUpgradeCostBase(); }

// The level is handed on without a range check; limits on it are up to FormulaService.
int32_t ConfigMediationService::GetShardsLimitAtLevel(int32_t level) const {
    return FormulaService::GetShardsLimitAtLevel(level);
}

}  // namespace DV::ServerMediation
