// Operations of the configuration records.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/core/model/configs/ConfigsResponse.h"

namespace DV::Model {

namespace {

// Counts the entries of an optional table for the level and tile counts below. An absent table
// logs an error under the caller's name and gives 0, while a present but empty table gives 0
// silently, so only the log tells the two apart.
int32_t LengthOf(const auto& table, const char* what) {
    if (!table) {
        Engine::Debug::LogError(fmt::format("{}: the table is absent", what));
        return 0;
    }
    // Limiting the size before the cast keeps an oversized table from turning into a negative
    // count.
    return static_cast<int32_t>(std::min<size_t>(table->size(), std::numeric_limits<int32_t>::max()));
}

// A float as the original's default text form shows it: up to seven significant digits, "E" exponents.
std::string FloatText(float value) {
    // NaN and the infinities are spelled out first because the G format below would print them as
    // NAN and INF.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // For example, 0.5 gives "0.5" and 12345678 gives "1.234568E+07".
    return fmt::format("{:.7G}", value);
}

// Null until SetStorePriceSource is called; both price getters of StoreItemConfig go through it.
IStorePriceSource* g_StorePriceSource = nullptr;

}  // namespace

int32_t GameConfig::CapoMaxLevel() const { return LengthOf(CapoUpgradeSCCost, "GameConfig.CapoMaxLevel"); }

int32_t BoardConfig::TileCount() const { return LengthOf(TileIDs, "BoardConfig.TileCount"); }

// Compares whole ids, case included. With tiles a, b, b a search for b gives 1. Callers must test
// for -1 before indexing.
int32_t BoardConfig::GetTileIndexWithID(std::string_view tileId) const {
    if (!TileIDs) {
        Engine::Debug::LogError(fmt::format("BoardConfig.GetTileIndexWithID: board {} has no tiles", BoardID.value_or("")));
        return -1;
    }
    const auto found = std::find(TileIDs->begin(), TileIDs->end(), tileId);
    return found == TileIDs->end() ? -1 : static_cast<int32_t>(found - TileIDs->begin());
}

int32_t BusinessConfig::MaxLevel() const { return LengthOf(UpgradeCosts, "BusinessConfig.MaxLevel"); }
int32_t HouseConfig::MaxLevel() const { return LengthOf(UpgradeCosts, "HouseConfig.MaxLevel"); }
int32_t BankConfig::MaxLevel() const { return LengthOf(UpgradeCosts, "BankConfig.MaxLevel"); }

void SkillInfo::Clone(const SkillInfo* source) {
    if (!source) return;
    id = source->id;
    activationLevel = source->activationLevel;
}

std::optional<std::string> CapoConfig::GetSkillId(int32_t index) const {
    // The order matters: the list must exist before its size is read, and a negative index must be
    // rejected before the cast makes it huge. An entry that exists but has no id passes this test,
    // so the result is then absent without a log.
    if (!SkillInfo || index < 0 || static_cast<size_t>(index) >= SkillInfo->size() || !(*SkillInfo)[index]) {
        Engine::Debug::LogError(fmt::format("CapoConfig.GetSkillId: capo {} has no skill at index {}", CapoId.value_or(""), index));
        return std::nullopt;
    }
    return (*SkillInfo)[index]->id;
}

void CapoConfig::Clone(const CapoConfig* source) {
    if (!source) return;
    CapoId = source->CapoId;
    CapoName = source->CapoName;
    STRFactor = source->STRFactor;
    VITFactor = source->VITFactor;
    STRBase = source->STRBase;
    VITBase = source->VITBase;
    Rarity = source->Rarity;
    Weapon = source->Weapon;
    Role = source->Role;
    if (!source->SkillInfo) {
        SkillInfo.reset();
        return;
    }
    // Entry by entry into this record's own entries; entries this record lacks are added, so a shorter
    // skill array never loses the source's skills.
    if (!SkillInfo) SkillInfo.emplace();
    if (SkillInfo->size() < source->SkillInfo->size()) SkillInfo->resize(source->SkillInfo->size());
    for (size_t i = 0; i < source->SkillInfo->size(); ++i) {
        const auto& from = (*source->SkillInfo)[i];
        auto& to = (*SkillInfo)[i];
        if (!from) {
            to.reset();
            continue;
        }
        // Slots added by the resize start out null and need an object first. The type is fully
        // qualified because the member SkillInfo hides it here. An existing entry is overwritten
        // in place, so other holders of that pointer see the new values.
        if (!to) to = std::make_shared<::DV::Model::SkillInfo>();
        to->Clone(from.get());
    }
}

std::string SkillEffectConfig::ToString() const {
    return fmt::format("Type:{} Target:{} Amount:{} AmountType:{} Turns:{} OverFlow:{}", type.value_or(""),
                       target.value_or(""), FloatText(amount), amountType.value_or(""), turns,
                       overflow ? "True" : "False");
}

void GachaPackConfig::Clone(const GachaPackConfig* source) {
    if (!source) return;
    ID = source->ID;
    Rarity = source->Rarity;
    // Without a source list the rewards already held here stay, whereas CapoConfig::Clone clears
    // its skills in that case.
    if (source->Rewards) Rewards = *source->Rewards;
}

int32_t GachaPackConfig::GetTotalShards() const {
    if (!Rewards) return 0;
    int64_t total = 0;
    for (const auto& reward : *Rewards) {
        // Each amount loses its fraction before it is added, so shard rewards of 2.9 and 1.9 total
        // 3. Null entries and other reward types are skipped.
        if (reward && TextEquals(reward->Type, "shard")) total += reward->IntAmount();
    }
    // The 64-bit sum cannot wrap on the way; two rewards of 2000000000 end at 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Only the raw pointer is kept, so the source must outlive its use here or be replaced with null
// first.
void SetStorePriceSource(IStorePriceSource* source) { g_StorePriceSource = source; }
IStorePriceSource* GetStorePriceSource() { return g_StorePriceSource; }

// An empty text means the price is not known yet and triggers a fetch on the source. The method
// never assigns strPrice itself: it returns what the member holds after that call, and while it is
// still empty each further call asks again.
const std::string& StoreItemConfig::StrPrice() {
    if (strPrice.empty()) {
        if (g_StorePriceSource) {
            g_StorePriceSource->FetchStrPricesForIAPs();
        } else {
            Engine::Debug::LogError(fmt::format("StoreItemConfig.StrPrice: no store price source for {}", id.value_or("")));
        }
    }
    return strPrice;
}

const std::string& StoreItemConfig::StrCost_noSymbol() {
    if (strCost_noSymbol.empty()) {
        if (g_StorePriceSource) {
            g_StorePriceSource->FetchStrPricesForIAPs_NoSymbol();
        } else {
            Engine::Debug::LogError(fmt::format("StoreItemConfig.StrCost_noSymbol: no store price source for {}", id.value_or("")));
        }
    }
    return strCost_noSymbol;
}

}  // namespace DV::Model
