#pragma once
// The ids of the game's sounds. Each number is the index of its entry in the authored lists of
// AudioSources (units and tracks), so every name keeps its place, the unused and deprecated ones too.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/json/JsonRules.h"

namespace QRV::Audio {

enum class MusicID : int32_t {
    Loop_Board_Gameplay = 0,
    Intro_Combat,
    INDIRECT_Loop_Combat,
    Intro_Combat_Victory,
    Intro_Combat_Defeat,
    INDIRECT_Loop_Combat_Wait,
    Intro_Boss_Combat,
    INDIRECT_Loop_Boss_Combat,
    Loop_Loading,
    Loop_Raid,
    None,  // no music
};
DV_ENUM(MusicID, Loop_Board_Gameplay, Intro_Combat, INDIRECT_Loop_Combat, Intro_Combat_Victory, Intro_Combat_Defeat,
        INDIRECT_Loop_Combat_Wait, Intro_Boss_Combat, INDIRECT_Loop_Boss_Combat, Loop_Loading, Loop_Raid, None)
inline constexpr int kMusicCount = static_cast<int>(MusicID::None);

// `None` also marks a free loop voice.
enum class P_LoopID : int32_t { REWARD_SHIMMER = 0, None };
DV_ENUM(P_LoopID, REWARD_SHIMMER, None)
inline constexpr int kLoopCount = static_cast<int>(P_LoopID::None);

// How the end of a non-looping piece is timed.
enum class MusicSwitchType : int32_t { None = 0, Crossfade_Standard, Crossfade_Offset_Type1, Crossfade_Offset_Type2 };
DV_ENUM(MusicSwitchType, None, Crossfade_Standard, Crossfade_Offset_Type1, Crossfade_Offset_Type2)

// 96 effects; `None` (96) is no effect and marks a free effect voice. The CAPO_VOICE_SLOT_* entries are
// capo voices that nothing plays.
enum class P_SfxID : int32_t {
    MAIN_BUTTON_UI = 0,
    UI_BUTTON_DICE,
    UI_BUTTON_COLLECT,
    UI_BUTTON_POSITIVE,
    UI_BUTTON_NEGATIVE,
    DICE_THROW,
    DICE_COLLISION,
    TOKEN_MOVEMENT,
    TOKEN_LANDING_REGULAR,
    TOKEN_LANDING_SPECIAL,
    HOUSING_UPGRADE_MONEY,  // 10
    HOUSING_UPGRADE_CONSTRUCTION,
    UI_BUTTON_CLICK_IN,
    UI_BUTTON_CLICK_OUT,
    HC_RECEIVE,
    BATTLE_PREP_CAPOSELECT_START,
    BATTLE_PREP_CAPOSELECT_ONDROP,
    DEPRECATED_BUSINESS_RECLAIM_FROMRAID,
    TASK_MAINBARPROGRESS,
    UNUSED_TASK_NEWTASK,
    UNUSED_TASK_COMPLETED,  // 20
    UNUSED_UI_CAPO_ONNEWCAPO,
    UI_CAPO_ONLEVELUP,
    DEPRECATED_BATTLE_CAPO_DEFEATED,
    BATTLE_GUNSHOTS_FEWCAPOS,
    UNUSED_BATTLE_GUNSHOTS_SOMECAPOS,
    UNUSED_BATTLE_GUNSHOTS_MANYCAPOS,
    DIALOGE_BOX_IN,
    DIALOGE_BOX_OUT,
    INTRO_COIN_ANIMATION,
    UNUSED_INTRO_CONSTUCTION_ANIMATION,  // 30
    INTRO_DICE_APPEAR,
    INTRO_DIAMOND_BREAK,
    START_BATTLE,
    HOUSE_APPER,
    BOARD_COMPLETE,
    SC_RECEIVE,
    BATTLE_BUFF_ALL_CAPOS,
    BATTLE_DAMAGE_ALL_CAPOS,
    BATTLE_DEBUFF_ALL_CAPOS,
    BATTLE_HEAL_ALL_CAPOS,  // 40
    BATTLE_REVIVE_ALL_CAPOS,
    BATTLE_SHIELD_ALL_CAPOS,
    BATTLE_SKILL_CAPTAIN,
    UNUSED_BATTLE_SKILL_CONSIGLIERE,
    BATTLE_UI_SHOWTIME,
    CARD_TO_HAND,
    UNUSED_CARD_FLIP,
    CARD_USE,
    BATTLE_CAPO_FAINT_FEMALE,
    BATTLE_CAPO_FAINT_MALE,  // 50
    CAPO_VOICE_KEVIN,
    CAPO_VOICE_SLOT_52,
    CAPO_VOICE_SLOT_53,
    CAPO_VOICE_SLOT_54,
    CAPO_VOICE_SLOT_55,
    CAPO_VOICE_GASTON,
    CAPO_VOICE_ANASTACIA,
    CAPO_VOICE_LUCY,
    CAPO_VOICE_SLOT_59,
    CAPO_VOICE_SLOT_60,  // 60
    CAPO_VOICE_FIRET,
    CAPO_VOICE_VICENCIO,
    CAPO_VOICE_LILLOVE,
    CAPO_VOICE_SOPHIE,
    CAPO_VOICE_MUSASHI,
    HC_POP_ONCE,
    CARD_FLY,
    CAPO_VOICE_SLOT_68,
    CAPO_VOICE_SLOT_69,
    CAPO_VOICE_SLOT_70,  // 70
    CAPO_VOICE_SLOT_71,
    CAPO_VOICE_SLOT_72,
    HOUSE_DESTROY,
    Intro_Combat_Victory,
    Intro_Combat_Defeat,
    CARD_SWIPE,
    CASE_OPEN,
    CASE_RECLAIM,
    BANK_REWARD,
    BANKBOX_OPEN,  // 80
    RAID_ENDED_POPUP,
    CAPO_NOT_AVAILABLE,
    CARD_REROLL,
    BANK_UPGRADE,
    BUSINESS_UPGRADE,
    BANK_LANDING,
    TRICKSTER_USE,
    CARD_GET,
    CARD_DISCARD,
    MENUBUTTONS_CLICK,  // 90
    NEW_CAPO,
    BOARD_COMPLETE_STING,
    CAPO_DRAG,
    CLICK_LOCKED,
    Battle_AVAILABLE,  // 95
    None,              // 96
};
inline constexpr int kSfxCount = static_cast<int>(P_SfxID::None);

// The names of the ids, in id order ("None" last); authored lists carry them so a shifted list is caught.
std::string_view SfxName(P_SfxID id);
std::string_view MusicName(MusicID id);
std::string_view LoopName(P_LoopID id);

}  // namespace QRV::Audio

// Effect ids travel in content as numbers or names (the enumeration is too long to describe).
#include "platform/json/Json.h"
template <>
struct Engine::Json::Converter<QRV::Audio::P_SfxID> {
    static void Write(const QRV::Audio::P_SfxID& id, boost::json::value& out);
    static bool Read(const boost::json::value& in, QRV::Audio::P_SfxID& out, ReadContext& context);
};
