#include "src/core/model/SharedRecords.h"

#include <cmath>
#include <limits>

#include "platform/core/Debug.h"
#include "src/core/model/Answers.h"

namespace DV::Model {

void ReportAbsent(std::string_view operation) {
    std::string message(operation);
    message += ": absent record, nothing done";
    Engine::Debug::LogError(message);
}

namespace {

// Sums as the original's 32-bit arithmetic does (wrapping), without undefined behaviour.
int32_t WrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrappingSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

// ---- RewardData

void RewardData::Clone(const RewardData* source) {
    if (!source) return ReportAbsent("RewardData.Clone");
    Type = source->Type;
    SubType = source->SubType;
    Amount = source->Amount;
}

int32_t RewardData::IntAmount() const {
    if (std::isnan(Amount)) return 0;
    const double truncated = std::trunc(static_cast<double>(Amount));
    if (truncated >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (truncated <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(truncated);
}

// ---- CurrencyState

void CurrencyState::Clone(const CurrencyState* source) {
    if (!source) return;
    SoftCurrency = source->SoftCurrency;
    HardCurrency = source->HardCurrency;
}

void CurrencyState::Add(const CurrencyState* source) {
    if (!source) return;
    SoftCurrency = WrappingAdd(SoftCurrency, source->SoftCurrency);
    HardCurrency = WrappingAdd(HardCurrency, source->HardCurrency);
}

void CurrencyState::SetDeltas(const CurrencyState* before, const CurrencyState* after) {
    if (!before || !after) return;
    SoftCurrency = WrappingSub(after->SoftCurrency, before->SoftCurrency);
    HardCurrency = WrappingSub(after->HardCurrency, before->HardCurrency);
}

// ---- PlayerProfile

PlayerProfile::PlayerProfile(Text avatar, Text title1, Text title2, Text title3)
    : avatar(std::move(avatar)), title1(std::move(title1)), title2(std::move(title2)), title3(std::move(title3)) {}

void PlayerProfile::Clone(const PlayerProfile* source) {
    if (!source) return;
    avatar = source->avatar;
    title1 = source->title1;
    title2 = source->title2;
    title3 = source->title3;
    pictureUri = source->pictureUri;
    socialName = source->socialName;
    displaySocialData = source->displaySocialData;
    level = source->level;
}

void PlayerProfile::Clone(const PlayerProfileResponse* source) {
    if (!source) return;
    avatar = source->avatar;
    title1 = source->title1;
    title2 = source->title2;
    title3 = source->title3;
    pictureUri = source->pictureUri;
    socialName = source->socialName;
    displaySocialData = source->displaySocialData;
    level = source->level;
}

bool PlayerProfile::IsEqual(const PlayerProfile* other) const {
    if (!other) return false;
    return avatar == other->avatar && title1 == other->title1 && title2 == other->title2 && title3 == other->title3 &&
           pictureUri == other->pictureUri && socialName == other->socialName && displaySocialData == other->displaySocialData &&
           level == other->level;
}

std::string PlayerProfile::ToString() const {
    std::string text = "Avatar:";
    text += TextOrEmpty(avatar);
    text += " Title:[";
    text += TextOrEmpty(title1);
    text += ',';
    text += TextOrEmpty(title2);
    text += ',';
    text += TextOrEmpty(title3);
    text += "] Level:[";
    text += std::to_string(level);
    text += "] SocialName:";
    text += TextOrEmpty(socialName);
    text += " SocialPhoto:";
    text += TextOrEmpty(pictureUri);
    return text;
}

// ---- CombatBoostData

void CombatBoostData::Clone(const CombatBoostData* source) {
    if (!source) return ReportAbsent("CombatBoostData.Clone");
    stat = source->stat;
    amount = source->amount;
    turns = source->turns;
}

// ---- CombatPosition

bool CombatPosition::IsAdjacent(const CombatPosition* other) const {
    if (!other) return false;
    if (y != other->y) return false;
    const int64_t dx = static_cast<int64_t>(x) - static_cast<int64_t>(other->x);
    return dx == 1 || dx == -1;
}

std::string CombatPosition::ToString() const {
    return "x: " + std::to_string(x) + " , y: " + std::to_string(y);
}

namespace {

Ref<CombatPosition> CopyPosition(const Ref<CombatPosition>& source) {
    return source ? std::make_shared<CombatPosition>(*source) : nullptr;
}

}  // namespace

// ---- CombatBotInfo

void CombatBotInfo::Clone(const CombatBotInfo* source) {
    if (!source) return ReportAbsent("CombatBotInfo.Clone");
    CapoId = source->CapoId;
    Level = source->Level;
    IsBoss = source->IsBoss;
    Position = CopyPosition(source->Position);
}

// ---- DefenseData

void DefenseData::Clone(const DefenseData* source) {
    if (!source) return ReportAbsent("DefenseData.Clone");
    CapoId = source->CapoId;
    Level = source->Level;
    Position = CopyPosition(source->Position);
}

Ref<CombatBotInfo> DefenseData::ToCombatBotInfo(const DefenseData* defense) {
    if (!defense) {
        ReportAbsent("DefenseData.ToCombatBotInfo");
        return nullptr;
    }
    auto bot = std::make_shared<CombatBotInfo>();
    bot->CapoId = defense->CapoId;
    bot->Level = defense->Level;
    bot->Position = defense->Position;
    bot->IsBoss = false;
    return bot;
}

RefList<CombatBotInfo> DefenseData::ToCombatBotInfo(const RefList<DefenseData>& defenses) {
    if (!defenses) return std::nullopt;
    std::vector<Ref<CombatBotInfo>> bots;
    bots.reserve(defenses->size());
    for (const auto& defense : *defenses) bots.push_back(ToCombatBotInfo(defense.get()));
    return bots;
}

Ref<DefenseData> DefenseData::FromCombatBotInfo(const CombatBotInfo* bot) {
    if (!bot) {
        ReportAbsent("DefenseData.FromCombatBotInfo");
        return nullptr;
    }
    auto defense = std::make_shared<DefenseData>();
    if (bot->IsBoss) return defense;
    defense->CapoId = bot->CapoId;
    defense->Level = bot->Level;
    defense->Position = bot->Position;
    return defense;
}

RefList<DefenseData> DefenseData::FromCombatBotInfo(const RefList<CombatBotInfo>& bots) {
    if (!bots) return std::nullopt;
    std::vector<Ref<DefenseData>> defenses;
    defenses.reserve(bots->size());
    for (const auto& bot : *bots) defenses.push_back(FromCombatBotInfo(bot.get()));
    return defenses;
}

// ---- DefenderCapo

void DefenderCapo::Clone(const DefenderCapo* source) {
    if (!source) return ReportAbsent("DefenderCapo.Clone");
    CapoId = source->CapoId;
    Level = source->Level;
    Position = CopyPosition(source->Position);
}

Ref<CombatBotInfo> DefenderCapo::ToCombatBotInfo(const DefenderCapo* defender) {
    if (!defender) {
        ReportAbsent("DefenderCapo.ToCombatBotInfo");
        return nullptr;
    }
    auto bot = std::make_shared<CombatBotInfo>();
    bot->CapoId = defender->CapoId;
    bot->Level = defender->Level;
    bot->Position = defender->Position;
    bot->IsBoss = false;
    return bot;
}

RefList<CombatBotInfo> DefenderCapo::ToCombatBotInfo(const RefList<DefenderCapo>& defenders) {
    if (!defenders) return std::nullopt;
    std::vector<Ref<CombatBotInfo>> bots;
    bots.reserve(defenders->size());
    for (const auto& defender : *defenders) bots.push_back(ToCombatBotInfo(defender.get()));
    return bots;
}

}  // namespace DV::Model
