/*
 * Translates audio ids to names and defines how effect ids are stored in JSON. Effects use a table
 * indexed by the id's number, while music and loop ids go through the generic enum names. Writing
 * an effect id produces its number; reading accepts a number or a name, and both SfxName and the
 * name search rely on the same table.
 */
#include "src/ui/audio/AudioIDs.h"

#include <string>

namespace QRV::Audio {
namespace {

// Position is the id, counted from 0: "MAIN_BUTTON_UI" is 0 and "CAPO_VOICE_SLOT_52" is 52. Unused
// and deprecated entries must therefore stay, because removing one would shift every later name
// onto the wrong id. The array has one slot more than kSfxCount, and the list closes with "None".
constexpr std::array<std::string_view, kSfxCount + 1> kSfxNames = {
    "MAIN_BUTTON_UI", "UI_BUTTON_DICE", "UI_BUTTON_COLLECT", "UI_BUTTON_POSITIVE", "UI_BUTTON_NEGATIVE",
    "DICE_THROW", "DICE_COLLISION", "TOKEN_MOVEMENT", "TOKEN_LANDING_REGULAR", "TOKEN_LANDING_SPECIAL",
    "HOUSING_UPGRADE_MONEY", "HOUSING_UPGRADE_CONSTRUCTION", "UI_BUTTON_CLICK_IN", "UI_BUTTON_CLICK_OUT",
    "HC_RECEIVE", "BATTLE_PREP_CAPOSELECT_START", "BATTLE_PREP_CAPOSELECT_ONDROP",
    "DEPRECATED_BUSINESS_RECLAIM_FROMRAID", "TASK_MAINBARPROGRESS", "UNUSED_TASK_NEWTASK",
    "UNUSED_TASK_COMPLETED", "UNUSED_UI_CAPO_ONNEWCAPO", "UI_CAPO_ONLEVELUP", "DEPRECATED_BATTLE_CAPO_DEFEATED",
    "BATTLE_GUNSHOTS_FEWCAPOS", "UNUSED_BATTLE_GUNSHOTS_SOMECAPOS", "UNUSED_BATTLE_GUNSHOTS_MANYCAPOS",
    "DIALOGE_BOX_IN", "DIALOGE_BOX_OUT", "INTRO_COIN_ANIMATION", "UNUSED_INTRO_CONSTUCTION_ANIMATION",
    "INTRO_DICE_APPEAR", "INTRO_DIAMOND_BREAK", "START_BATTLE", "HOUSE_APPER", "BOARD_COMPLETE", "SC_RECEIVE",
    "BATTLE_BUFF_ALL_CAPOS", "BATTLE_DAMAGE_ALL_CAPOS", "BATTLE_DEBUFF_ALL_CAPOS", "BATTLE_HEAL_ALL_CAPOS",
    "BATTLE_REVIVE_ALL_CAPOS", "BATTLE_SHIELD_ALL_CAPOS", "BATTLE_SKILL_CAPTAIN",
    "UNUSED_BATTLE_SKILL_CONSIGLIERE", "BATTLE_UI_SHOWTIME", "CARD_TO_HAND", "UNUSED_CARD_FLIP", "CARD_USE",
    "BATTLE_CAPO_FAINT_FEMALE", "BATTLE_CAPO_FAINT_MALE", "CAPO_VOICE_KEVIN", "CAPO_VOICE_SLOT_52",
    "CAPO_VOICE_SLOT_53", "CAPO_VOICE_SLOT_54", "CAPO_VOICE_SLOT_55", "CAPO_VOICE_GASTON",
    "CAPO_VOICE_ANASTACIA", "CAPO_VOICE_LUCY", "CAPO_VOICE_SLOT_59", "CAPO_VOICE_SLOT_60", "CAPO_VOICE_FIRET",
    "CAPO_VOICE_VICENCIO", "CAPO_VOICE_LILLOVE", "CAPO_VOICE_SOPHIE", "CAPO_VOICE_MUSASHI", "HC_POP_ONCE",
    "CARD_FLY", "CAPO_VOICE_SLOT_68", "CAPO_VOICE_SLOT_69", "CAPO_VOICE_SLOT_70", "CAPO_VOICE_SLOT_71",
    "CAPO_VOICE_SLOT_72", "HOUSE_DESTROY", "Intro_Combat_Victory", "Intro_Combat_Defeat", "CARD_SWIPE",
    "CASE_OPEN", "CASE_RECLAIM", "BANK_REWARD", "BANKBOX_OPEN", "RAID_ENDED_POPUP", "CAPO_NOT_AVAILABLE",
    "CARD_REROLL", "BANK_UPGRADE", "BUSINESS_UPGRADE", "BANK_LANDING", "TRICKSTER_USE", "CARD_GET",
    "CARD_DISCARD", "MENUBUTTONS_CLICK", "NEW_CAPO", "BOARD_COMPLETE_STING", "CAPO_DRAG", "CLICK_LOCKED",
    "Battle_AVAILABLE", "None",
};

}  // namespace

std::string_view SfxName(P_SfxID id) {
    // A negative id becomes a huge unsigned index, so the one comparison catches both ends and
    // yields an empty view.
    const auto index = static_cast<size_t>(id);
    return index < kSfxNames.size() ? kSfxNames[index] : std::string_view();
}

std::string_view MusicName(MusicID id) { return Engine::Json::EnumToName(id); }

std::string_view LoopName(P_LoopID id) { return Engine::Json::EnumToName(id); }

}  // namespace QRV::Audio

void Engine::Json::Converter<QRV::Audio::P_SfxID>::Write(const QRV::Audio::P_SfxID& id, boost::json::value& out) {
    // Stored data depends on the numeric order of the ids, not on how their names are spelled.
    out = static_cast<int64_t>(id);
}

bool Engine::Json::Converter<QRV::Audio::P_SfxID>::Read(const boost::json::value& in, QRV::Audio::P_SfxID& out,
                                                        ReadContext& context) {
    using QRV::Audio::P_SfxID;
    if (in.is_int64() || in.is_uint64()) {
        // An unsigned value too large for int64_t turns negative in the cast and is then rejected
        // by the range test, though the message shows the converted number.
        const int64_t n = in.is_int64() ? in.get_int64() : static_cast<int64_t>(in.get_uint64());
        // kSfxCount itself is accepted, as it is the index of the table's extra last slot.
        if (n < 0 || n > QRV::Audio::kSfxCount) return context.Fail("effect id " + std::to_string(n) + " is out of range");
        out = static_cast<P_SfxID>(n);
        return true;
    }
    if (in.is_string()) {
        const std::string_view name(in.get_string());
        // A linear, case-sensitive search that includes the last slot. If nothing matches, out
        // keeps its previous value.
        for (int i = 0; i <= QRV::Audio::kSfxCount; ++i) {
            if (QRV::Audio::SfxName(static_cast<P_SfxID>(i)) == name) {
                out = static_cast<P_SfxID>(i);
                return true;
            }
        }
        return context.Fail("unknown effect id \"" + std::string(name) + "\"");
    }
    // Other kinds of value end here, including a number such as 5.0, which Boost.JSON parses as a
    // double rather than an integer.
    return context.Mismatch("an effect id (number or name)", in);
}
