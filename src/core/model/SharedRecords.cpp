/*
 * Implements copying, arithmetic, comparison and conversion for the records that several services
 * share. Currency arithmetic and reward amounts stay inside the 32-bit range instead of wrapping.
 * Guardians and combat bots convert both ways through templates, with the list versions built on
 * the single-record ones. Ownership differs by operation: Clone gives the target its own position
 * object, while a conversion shares the position with its source. Null input changes nothing, but
 * only some methods log it; the currency and profile ones stay silent.
 */
#include "src/core/model/SharedRecords.h"

#include <cmath>
#include <limits>

#include "platform/core/Debug.h"
#include "src/core/model/Answers.h"

namespace DV::Model {

// Returns void so that a void method can log and leave in one statement. For "RewardData.Clone" it
// logs "RewardData.Clone: absent record, nothing done".
void ReportAbsent(std::string_view operation) {
    std::string message(operation);
    message += ": absent record, nothing done";
    Engine::Debug::LogError(message);
}

namespace {

// Sums and differences that stop at the ends of the 32-bit range, as every other sum does.
int32_t SaturatingAdd(int32_t a, int32_t b) { return ClampToInt32(static_cast<int64_t>(a) + b); }
// The first operand is widened to 64 bits before the subtraction: -2147483648 minus 1 is computed
// as -2147483649 and then held at -2147483648.
int32_t SaturatingSub(int32_t a, int32_t b) { return ClampToInt32(static_cast<int64_t>(a) - b); }

}  // namespace

// ---- RewardData

void RewardData::Clone(const RewardData* source) {
    if (!source) return ReportAbsent("RewardData.Clone");
    Type = source->Type;
    SubType = source->SubType;
    Amount = source->Amount;
}

int32_t RewardData::IntAmount() const {
    // NaN fails every comparison, so it would slip past both range checks below and reach the
    // cast, which is undefined for it.
    if (std::isnan(Amount)) return 0;
    const double truncated = std::trunc(static_cast<double>(Amount));
    // The limits are tested before the cast because converting an out-of-range double to an
    // integer is undefined behaviour.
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

// Adds into this wallet, each currency clamped by itself, so one reaching its limit doesn't affect
// the other.
void CurrencyState::Add(const CurrencyState* source) {
    if (!source) return;
    SoftCurrency = SaturatingAdd(SoftCurrency, source->SoftCurrency);
    HardCurrency = SaturatingAdd(HardCurrency, source->HardCurrency);
}

// Overwrites this object with after minus before: 500 before and 350 after gives -150. If either
// is null the old contents stay, so a reused object still holds its previous deltas.
void CurrencyState::SetDeltas(const CurrencyState* before, const CurrencyState* after) {
    if (!before || !after) return;
    SoftCurrency = SaturatingSub(after->SoftCurrency, before->SoftCurrency);
    HardCurrency = SaturatingSub(after->HardCurrency, before->HardCurrency);
}

// ---- PlayerProfile

PlayerProfile::PlayerProfile(Text avatar, Text title1, Text title2, Text title3)
    : avatar(std::move(avatar)), title1(std::move(title1)), title2(std::move(title2)), title3(std::move(title3)) {}

namespace {

// The eight profile members, from a profile or from the profile answer.
template <class Source>
void CopyProfile(PlayerProfile& target, const Source& source) {
    // The template relies on both source types using the same member names; a member renamed in
    // just one of them stops this from compiling.
    target.avatar = source.avatar;
    target.title1 = source.title1;
    target.title2 = source.title2;
    target.title3 = source.title3;
    target.pictureUri = source.pictureUri;
    target.socialName = source.socialName;
    target.displaySocialData = source.displaySocialData;
    target.level = source.level;
}

}  // namespace

void PlayerProfile::Clone(const PlayerProfile* source) {
    if (source) CopyProfile(*this, *source);
}

void PlayerProfile::Clone(const PlayerProfileResponse* source) {
    if (source) CopyProfile(*this, *source);
}

// Compares the same eight members that CopyProfile copies, so a new profile member has to be added
// in both places.
bool PlayerProfile::IsEqual(const PlayerProfile* other) const {
    if (!other) return false;
    return avatar == other->avatar && title1 == other->title1 && title2 == other->title2 && title3 == other->title3 &&
           pictureUri == other->pictureUri && socialName == other->socialName && displaySocialData == other->displaySocialData &&
           level == other->level;
}

// Absent texts print as nothing, so a profile with only an avatar "a1" and level 7 gives
// "Avatar:a1 Title:[,,] Level:[7] SocialName: SocialPhoto:". displaySocialData is left out, so
// unequal profiles can print alike.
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
    // Only left and right neighbours in the same row count: (2,1) and (3,1) are adjacent, while
    // (2,1) and (2,2), diagonals and the same tile are not.
    if (!other) return false;
    if (y != other->y) return false;
    // Widened before subtracting so that coordinates far apart can't overflow.
    const int64_t dx = static_cast<int64_t>(x) - static_cast<int64_t>(other->x);
    return dx == 1 || dx == -1;
}

std::string CombatPosition::ToString() const {
    return "x: " + std::to_string(x) + " , y: " + std::to_string(y);
}

namespace {

// Makes a separate object, so moving the clone leaves the source in place; a null position stays
// null.
Ref<CombatPosition> CopyPosition(const Ref<CombatPosition>& source) {
    return source ? std::make_shared<CombatPosition>(*source) : nullptr;
}

// The guardian records (DefenseData, DefenderCapo) share id, level and position.
template <class Guardian>
void CloneGuardian(Guardian& target, const Guardian* source, std::string_view operation) {
    // The operation name is passed in because one template serves both guardian types and the log
    // should name the right one.
    if (!source) return ReportAbsent(operation);
    target.CapoId = source->CapoId;
    target.Level = source->Level;
    target.Position = CopyPosition(source->Position);
}

// Same id and level, the same position object (shared), not a boss.
template <class Guardian>
Ref<CombatBotInfo> GuardianToBot(const Guardian* guardian, std::string_view operation) {
    if (!guardian) {
        ReportAbsent(operation);
        return nullptr;
    }
    auto bot = std::make_shared<CombatBotInfo>();
    bot->CapoId = guardian->CapoId;
    bot->Level = guardian->Level;
    // Moving the bot by changing this object moves the guardian too; to move them apart, give the
    // bot a new position object.
    bot->Position = guardian->Position;
    bot->IsBoss = false;
    return bot;
}

// Keeps the list's length and order: a null guardian is logged and becomes a null bot at the same
// index, so callers must expect null entries. An absent list stays absent, which differs from an
// empty one.
template <class Guardian>
RefList<CombatBotInfo> GuardiansToBots(const RefList<Guardian>& guardians) {
    if (!guardians) return std::nullopt;
    std::vector<Ref<CombatBotInfo>> bots;
    bots.reserve(guardians->size());
    // Passing a raw pointer picks the single-record overload, which supplies its own type's name
    // for the log.
    for (const auto& guardian : *guardians) bots.push_back(Guardian::ToCombatBotInfo(guardian.get()));
    return bots;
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

void DefenseData::Clone(const DefenseData* source) { CloneGuardian(*this, source, "DefenseData.Clone"); }

Ref<CombatBotInfo> DefenseData::ToCombatBotInfo(const DefenseData* defense) {
    return GuardianToBot(defense, "DefenseData.ToCombatBotInfo");
}

RefList<CombatBotInfo> DefenseData::ToCombatBotInfo(const RefList<DefenseData>& defenses) { return GuardiansToBots(defenses); }

// Null gives null and a log entry, whereas a boss gives a blank record.
Ref<DefenseData> DefenseData::FromCombatBotInfo(const CombatBotInfo* bot) {
    if (!bot) {
        ReportAbsent("DefenseData.FromCombatBotInfo");
        return nullptr;
    }
    auto defense = std::make_shared<DefenseData>();
    // The boss's id, level and position are not carried over, so converting back can't restore it.
    if (bot->IsBoss) return defense;
    defense->CapoId = bot->CapoId;
    defense->Level = bot->Level;
    // Shared with the bot, as in the other direction.
    defense->Position = bot->Position;
    return defense;
}

// The result lines up with the input index by index: a normal bot, a boss and a null become a
// filled record, a blank one and a null.
RefList<DefenseData> DefenseData::FromCombatBotInfo(const RefList<CombatBotInfo>& bots) {
    if (!bots) return std::nullopt;
    std::vector<Ref<DefenseData>> defenses;
    defenses.reserve(bots->size());
    for (const auto& bot : *bots) defenses.push_back(FromCombatBotInfo(bot.get()));
    return defenses;
}

// ---- DefenderCapo

void DefenderCapo::Clone(const DefenderCapo* source) { CloneGuardian(*this, source, "DefenderCapo.Clone"); }

Ref<CombatBotInfo> DefenderCapo::ToCombatBotInfo(const DefenderCapo* defender) {
    return GuardianToBot(defender, "DefenderCapo.ToCombatBotInfo");
}

RefList<CombatBotInfo> DefenderCapo::ToCombatBotInfo(const RefList<DefenderCapo>& defenders) { return GuardiansToBots(defenders); }

}  // namespace DV::Model
