/*
 * Holds the fixed texts that reports are made of, so that builders and senders spell a name in one
 * place. The builders take an event name and its parameter keys from here and pass both on
 * unchanged, apart from keys that get a number appended. The texts are what leaves the game:
 * editing one changes the name that is reported, while renaming a constant changes nothing outside
 * the code. Several constants share one text on purpose or by meaning, so a text has to be judged
 * together with the event it appears in.
 */
#pragma once
// Every name the game's analytics reports carry: event names, parameter keys, the common properties,
// the user properties, the app-analytics events and the virtual-purchase action ids.

namespace DV::Analytics {

// Only static constexpr members, so no object is needed and the header can be included in many
// sources. Their static storage matters: AnalyticBuilder keeps the pointer to an event name
// without copying the text.
struct AnalyticsConstants {
    // Custom events.
    static constexpr const char* CUSTOMEVENT_BASIC_IAP = "wv_iap_purchase";
    // Its builder adds no "eventtime". The same holds for the purchase, the board move, the card
    // taken and the attribution test; the other custom events carry it.
    static constexpr const char* CUSTOMEVENT_BASIC_ADS = "wv_ads_impression";
    static constexpr const char* CUSTOMEVENT_BOARD_MOVE = "advance_on_the_board";
    static constexpr const char* CUSTOMEVENT_TASK_ACTIVATED = "task_available";
    static constexpr const char* CUSTOMEVENT_TASK_COMPLETED = "task_completed";
    static constexpr const char* CUSTOMEVENT_CAPO_UNLOCKED = "capo_unlocked";
    static constexpr const char* CUSTOMEVENT_CAPO_UPGRADED = "capo_upgraded";
    // Started and finished battles share their first five parameters, because one constructor
    // fills both.
    static constexpr const char* CUSTOMEVENT_BATTLE_STARTED = "battle_started";
    static constexpr const char* CUSTOMEVENT_BATTLE_FINISHED = "battle_finished";
    // Its rewards are numbered from 1, those of a finished raid from 0.
    static constexpr const char* CUSTOMEVENT_PUB_REWARD_COLLECTED = "pub_reward_collected";
    static constexpr const char* CUSTOMEVENT_BANK_UNLOCKED = "bank_unlocked";
    static constexpr const char* CUSTOMEVENT_BANK_COLLECTED = "bank_collected";
    static constexpr const char* CUSTOMEVENT_BANK_MANAGED = "bank_managed";
    static constexpr const char* CUSTOMEVENT_BANK_UPGRADED = "bank_upgraded";
    static constexpr const char* CUSTOMEVENT_BANK_FIXED = "bank_fixed";
    static constexpr const char* CUSTOMEVENT_BUILDING_UPGRADED = "building_upgraded";
    static constexpr const char* CUSTOMEVENT_BUILDING_FIXED = "building_fixed";
    // The pair "took_a_card" and "card_used" share the keys for the card's type, its id and the
    // cards in hand. Only the first adds the club and the full-hand flag.
    static constexpr const char* CUSTOMEVENT_CARDS_TOOK_CARD = "took_a_card";
    static constexpr const char* CUSTOMEVENT_CARDS_USED = "card_used";
    static constexpr const char* CUSTOMEVENT_RAID_STARTED = "raid_started";
    static constexpr const char* CUSTOMEVENT_RAID_FINISHED = "raid_finished";
    // An event name like those above, in spite of its shorter prefix. The same goes for the next
    // two; EVENT_ID and its neighbours further down are parameter keys.
    static constexpr const char* EVENT_STARTED = "event_started";
    static constexpr const char* EVENT_FINISHED = "event_finished";
    static constexpr const char* GATE_DEFENDED = "gate_defended";
    static constexpr const char* CUSTOMEVENT_ATTRIBUTION_TEST = "attribution_test";

    // Parameters of the custom events.
    static constexpr const char* IAP_ID = "tiap_id";
    // Carries the localized price as text, so it can hold a currency sign and local separators; it
    // is not a number to add up.
    static constexpr const char* IAP_PRICE = "tprice";
    static constexpr const char* IAP_CURRENCY_CODE = "tcurrency_code";
    static constexpr const char* IAP_PRODUCT_ID = "product_id";
    // Sent as a real number, not as a flag. The restore key below is treated alike, while the
    // error key carries the text "True" or "False".
    static constexpr const char* IAP_VALID = "tpurchase_valid";
    static constexpr const char* IAP_RESTORE = "tpurchase_restore";
    static constexpr const char* IAP_ERROR = "tpurchase_error";
    // Counts the landing tile as well as the tiles passed.
    static constexpr const char* MOVE_TILES_COUNT = "advanced_tiles";
    // Present on every move, with 0 when the move changed no currencies.
    static constexpr const char* MOVE_SC_ON_PASSING = "sc_on_passing";
    // Present, together with its amount, only if the move gained hard currency. The amount is
    // text, unlike the soft currency above.
    static constexpr const char* MOVE_SPC_CURRENCIES = "special_currencies";
    static constexpr const char* MOVE_SPC_CURRENCIES_AMOUNT = "special_currencies_amount";
    static constexpr const char* MOVE_TILE_LANDED = "tile_landed";
    static constexpr const char* TASK_ID = "task_id";
    // Carries the number of completed tasks. The share of tasks done has a key of its own among
    // the common properties, "board_tasks_percentage".
    static constexpr const char* TASK_PROGRESS = "board_tasks_amount";
    static constexpr const char* TASK_REQUIREMENT = "task_requirement";
    // A stem, not a full key: the builder appends a number, giving "reward_name_1". The pub and
    // raid names below have the same text, so all three events report rewards under one family of
    // keys.
    static constexpr const char* TASK_REWARD_TYPE = "reward_name";
    // Always added with the same number as the reward's name, which is how the two are matched.
    static constexpr const char* TASK_REWARD_AMOUNT = "reward_amount";
    static constexpr const char* CAPO_ID = "capo_id";
    static constexpr const char* CAPO_RARITY = "capo_rarity";
    static constexpr const char* CAPO_UNLOCK_SOURCE = "unlock_source";
    static constexpr const char* CAPO_HP = "capo_hp";
    static constexpr const char* CAPO_ATTACK = "capo_attack";
    static constexpr const char* CAPO_LEVEL = "capo_level";
    // This key and the next two appear only when that currency was spent; a missing one stands for
    // zero.
    static constexpr const char* CAPO_SC_SPEND = "sc_spend";
    static constexpr const char* CAPO_HC_SPEND = "hc_spend";
    static constexpr const char* CAPO_SHARD_SPEND = "shard_spend";
    // Filled from the role in the capo's configuration.
    static constexpr const char* CAPO_AFFINITY = "capo_affinity";
    static constexpr const char* BATTLE_SESSION_ID = "battle_id";
    static constexpr const char* BATTLE_TYPE = "battle_type";
    // A comma-joined list ordered by arena row. The raid events use the same text as their key but
    // fill it with ids and levels joined by "|", so a reader must look at the event before
    // splitting the value.
    static constexpr const char* BATTLE_CAPO_IDS = "equipped_capo_ids";
    // Runs in step with the id list: the second level belongs to the second id.
    static constexpr const char* BATTLE_CAPO_LEVELS = "equipped_capo_levels";
    // The sum of the squad's maximum attack values.
    static constexpr const char* BATTLE_OVERALL_POWER = "overall_squad";
    static constexpr const char* BATTLE_VICTORY = "won_the_battle";
    static constexpr const char* BATTLE_REMAINING_ALLIES = "remaining_allied_capos";
    // Together with the allies above, known only once the battle is over, so the started event has
    // neither.
    static constexpr const char* BATTLE_REMAINING_ENEMIES = "remaining_enemy_capos";
    static constexpr const char* BATTLE_DURATION_IN_SEC = "time_spent";
    static constexpr const char* BATTLE_USED_BOOST = "used_boost";
    static constexpr const char* PUB_GACHA_ID = "gacha_id";
    // The stem that the shared reward loop uses for both pub and raid rewards. Changing its text
    // renames the rewards in both events.
    static constexpr const char* PUB_REWARDS_IDS = "reward_name";
    static constexpr const char* PUB_REWARDS_AMOUNT = "reward_amount";
    static constexpr const char* RAID_ID = "raid_id";
    // Has the same text as BATTLE_CAPO_IDS. The levels are part of this value, so the raid events
    // have no separate key for them.
    static constexpr const char* RAID_CAPOS_IDS = "equipped_capo_ids";
    static constexpr const char* RAID_TYPE = "raid_type";
    static constexpr const char* RAID_SUCCESS = "won_the_raid";
    static constexpr const char* RAID_BATTLES_COUNT = "total_battles";
    // Equals the total after a successful raid and is one less after a failed one, but not below
    // 0.
    static constexpr const char* RAID_BATTLES_WON = "total_battles_won";
    static constexpr const char* RAID_LAPS_DONE = "laps_done";
    static constexpr const char* RAID_GOT_TRICKED = "got_tricked";
    static constexpr const char* RAID_REWARD_NAME = "reward_name";
    static constexpr const char* RAID_REWARD_AMOUNT = "reward_amount";
    static constexpr const char* EVENT_ID = "event_id";
    // A stem numbered from 1. Rules worth zero are skipped before numbering, so the same number
    // can mean different rules in two reports.
    static constexpr const char* EVENT_FINISHED_RULE = "points_rule";
    static constexpr const char* EVENT_TOTAL_POINTS = "total_points";
    static constexpr const char* EVENT_LEVEL_REACHED = "level_reached";
    // Carries the premium flag of the event's state.
    static constexpr const char* EVENT_PASS_ACTIVE = "vorn_pass_active";
    // Shared by the bank events and the gate defence.
    static constexpr const char* BOARD_ID = "board_id";
    static constexpr const char* BANK_LEVEL = "bank_level";
    // Filled with the number of full segments.
    static constexpr const char* BANK_AVAIBLE_SEGMENTS = "available_segments";
    // A flag: true as soon as one segment is broken, whatever the number.
    static constexpr const char* BANK_DAMAGED = "bank_damaged";
    static constexpr const char* BANK_SC_EARNED = "sc_earned";
    // Holds the stack limit for collected and upgraded banks, and the income for a newly unlocked
    // one.
    static constexpr const char* BANK_MAX_SC_STACK = "max_sc_stack";
    static constexpr const char* BANK_DESIGNATED_CAPOS = "designated_capos";
    static constexpr const char* BANK_TOTAL_SEGMENTS = "total_segments";
    static constexpr const char* BANK_GUARDIANS_SLOTS = "guardians_capos_slots";
    static constexpr const char* BANK_BLOCKED_SEGMENTS = "blocked_segments";
    static constexpr const char* BANK_AMOUNT_GUARDIANS = "amount_of_guardian_capos";
    static constexpr const char* SUCCESSFULL_DEFENSE = "sucessfull_defense";
    static constexpr const char* BUILDING_ID = "building_id";
    static constexpr const char* BUILDING_INCOME = "building_income";
    // Upgrades and repairs have separate cost keys, though they share the keys for the building's
    // id, income and level. The event name and the cost key must therefore be chosen together.
    static constexpr const char* BUILDING_UPGRADE_COST = "upgrade_cost";
    static constexpr const char* BUILDING_FIX_COST = "fix_cost";
    static constexpr const char* BUILDING_LEVEL = "building_level";
    // The app-analytics ad event has a different text for its impression id, "tq_impression_id".
    static constexpr const char* ADS_IMPRESSION_ID = "timpression_id";
    static constexpr const char* ADS_TYPE = "tadtype";
    static constexpr const char* ADS_NETWORK = "tadnetwork";
    static constexpr const char* ADS_LOCATION = "tadlocation";
    static constexpr const char* CLUB_ID = "club_id";
    static constexpr const char* CLUB_CARD_TYPE = "card_type";
    static constexpr const char* CLUB_CARD_ID = "card_id";
    static constexpr const char* CLUB_CARD_IN_HAND = "card_in_hand";
    static constexpr const char* CLUB_HAND_FULL = "is_hand_full";
    static constexpr const char* TEST_USERID = "test_userid";
    static constexpr const char* TEST_TIMESTAMP = "test_timestamp";
    // Added by the base builder ahead of all other parameters, with the time of the fill and not
    // of the builder's making.
    static constexpr const char* PROPERTY_KEY_EVENTTIME = "eventtime";

    // Common properties, in the order the back-ends add them.
    static constexpr const char* PROPERTY_BASIC_PURCHASES = "cumulative_purchases";
    static constexpr const char* PROPERTY_BASIC_SESSION = "cumulative_sessions";
    static constexpr const char* PROPERTY_INVENTORY_CAPOS = "total_amount_capos";
    static constexpr const char* PROPERTY_PROG_BOARD = "current_board";
    // Differs from "board_tasks_amount", which the task events use for a count.
    static constexpr const char* PROPERTY_PROG_TASKS = "board_tasks_percentage";
    static constexpr const char* PROPERTY_WALLET_DICES = "current_dices";
    static constexpr const char* PROPERTY_WALLET_HC = "current_hc_wallet";
    static constexpr const char* PROPERTY_WALLET_SC = "current_sc_wallet";

    // User properties; the install id's key is also its device preference.
    static constexpr const char* KEY_INSTALL_ID = "tq_install_id";
    static constexpr const char* KEY_INSTALL_DATE = "tq_install_date";
    // The same text as KEY_SESSION_PARAMETER_ID below. The two are separate constants, so a change
    // to one does not follow in the other.
    static constexpr const char* KEY_SESSION_ID = "tq_session_id";
    static constexpr const char* KEY_USER_ID = "tq_user_id";
    // Not the text used for the segment in the remote and session parameters, which is
    // "tq_user_segment".
    static constexpr const char* KEY_SEGMENT_ID = "tq_segment_id";

    // App-analytics events and their keys.
    static constexpr const char* KEY_IAP_PURCHASE = "tq_iap_purchase";
    static constexpr const char* KEY_IAP_STORE_TRANSACTION_ID = "store_transaction_id";
    // Stands without the "tq_" prefix, whereas the virtual purchase's key is "tq_sku_id"; the two
    // cannot be swapped.
    static constexpr const char* KEY_IAP_SKU_ID = "sku_id";
    // The ad revenue key KEY_ADM_PARAMETER_CURRENCY has this same text.
    static constexpr const char* KEY_IAP_CURRENCY = "currency";
    static constexpr const char* KEY_IAP_PRICE = "price";
    // A different key from the custom purchase event's "tpurchase_valid".
    static constexpr const char* KEY_IAP_IS_VALID = "is_valid";
    static constexpr const char* KEY_IAP_IS_RESTORED = "is_restored";
    static constexpr const char* KEY_AD_MONETIZATION = "tq_ad_monetization";
    static constexpr const char* KEY_ADM_PARAMETER_TYPE = "ad_type";
    // Shares its text with the virtual purchase's ad location key. The custom ad event uses
    // "tadlocation" instead.
    static constexpr const char* KEY_ADM_PARAMETER_LOCATION = "ad_location";
    static constexpr const char* KEY_ADM_PARAMETER_NETWORK = "ad_network";
    static constexpr const char* KEY_ADM_PARAMETER_MEDIATION = "ad_mediation";
    static constexpr const char* KEY_ADM_PARAMETER_IMPRESSION_ID = "tq_impression_id";
    static constexpr const char* KEY_ADM_PARAMETER_CURRENCY = "currency";
    static constexpr const char* KEY_ADM_PARAMETER_REVENUE = "revenue";
    static constexpr const char* KEY_ADM_PARAMETER_ECPM = "ecpm";
    static constexpr const char* KEY_PURCHASE = "tq_virtual_purchase";
    static constexpr const char* KEY_PURCHASE_PARAMETER_PURCHASE_TYPE = "purchase_type";
    static constexpr const char* KEY_PURCHASE_PARAMETER_ACTION_ID = "action_id";
    static constexpr const char* KEY_PURCHASE_PARAMETER_TYPE_SKU_ID = "tq_sku_id";
    static constexpr const char* KEY_PURCHASE_PARAMETER_TYPE_AD_LOCATION = "ad_location";
    static constexpr const char* KEY_PURCHASE_PARAMETER_COST_CURRENCY_ID = "cost_currency_id";
    static constexpr const char* KEY_PURCHASE_PARAMETER_COST_CURRENCY_AMOUNT = "cost_currency_amount";
    static constexpr const char* KEY_PURCHASE_PARAMETER_CREDIT_CURRENCY_ID = "credit_currency_id";
    static constexpr const char* KEY_PURCHASE_PARAMETER_CREDIT_CURRENCY_AMOUNT = "credit_currency_amount";
    static constexpr const char* VPURCHASE_TYPE_IN_GAME_ACTION = "in_game_action";
    static constexpr const char* VPURCHASE_TYPE_IN_GAME_CURRENCY = "in_game_currency";
    static constexpr const char* VPURCHASE_TYPE_IAP = "iap";
    static constexpr const char* VPURCHASE_TYPE_REWARDED_AD = "rewarded_ad";
    static constexpr const char* KEY_REMOTE_APPLIED = "tq_remote_applied";
    // The same text as KEY_SESSION_PARAMETER_SEGMENT, so both are reported under one parameter
    // name.
    static constexpr const char* KEY_REMOTE_PARAMETER_SEGMENT = "tq_user_segment";
    static constexpr const char* KEY_SESSION_START = "tq_session_start";
    static constexpr const char* KEY_SESSION_PARAMETER_ID = "tq_session_id";
    static constexpr const char* KEY_SESSION_PARAMETER_SEGMENT = "tq_user_segment";
    static constexpr const char* KEY_SESSION_PARAMETER_REQUEST_SUCCEEDED = "tq_request_succeeded";
    static constexpr const char* KEY_TUTORIAL_STEP = "tutorial_step";
    static constexpr const char* KEY_TUTORIAL_PARAMETER_NAME = "tutorial_name";
    static constexpr const char* KEY_TUTORIAL_PARAMETER_STEP_NAME = "step_name";
    static constexpr const char* KEY_TUTORIAL_PARAMETER_STEP_NUMBER = "step_number";
    static constexpr const char* KEY_TUTORIAL_PARAMETER_VERSION = "onboarding_version";
    static constexpr const char* KEY_TUTORIAL_PARAMETER_OPTIONAL = "optional";

    // Others.
    static constexpr const char* VPURCHASE_OTHERS_ALLBUILDINGS = "allBuildings";
    // Lower case, unlike the "True" that the app collection writes for a flag. A comparison that
    // respects case will not match the two.
    static constexpr const char* CONST_BOOL_TRUE = "true";
    // The only number in this struct; everything else is text.
    static constexpr int SESSION_BACKGROUND_THRESHOLD = 60;

    // Virtual-purchase action ids.
    static constexpr const char* VPURCHASE_ACTION_ID_TASK_COMPLETED = "taskCompleted";
    // The action ids are written in camel case, while event names use underscores. "taskCompleted"
    // and "task_completed" are thus two distinct texts and must not be exchanged.
    static constexpr const char* VPURCHASE_ACTION_ID_EVENT_REWARD = "eventReward";
    static constexpr const char* VPURCHASE_ACTION_ID_PUB_REWARD = "pubReward";
    static constexpr const char* VPURCHASE_ACTION_ID_HQ_REWARD = "headquarterReward";
    static constexpr const char* VPURCHASE_ACTION_ID_HOUSING_REWARD = "housingReward";
    static constexpr const char* VPURCHASE_ACTION_ID_BUSINESS_REWARD = "businessReward";
    static constexpr const char* VPURCHASE_ACTION_ID_BANK_REWARD = "bankReward";
    static constexpr const char* VPURCHASE_ACTION_ID_ON_PASS = "onPass";
    static constexpr const char* VPURCHASE_ACTION_ID_ON_LAND = "onLand";
    static constexpr const char* VPURCHASE_ACTION_ID_RAID_REWARD = "raidReward";
    static constexpr const char* VPURCHASE_ACTION_ID_STORE_HC = "storeHC";
    // Not the same id as the plain "bundle" below.
    static constexpr const char* VPURCHASE_ACTION_ID_STORE_BUNDLE = "storeBundle";
    static constexpr const char* VPURCHASE_ACTION_ID_BUILDING_UPGRADE = "buildingUpgraded";
    // The action id speaks of a repair where the custom event is called "building_fixed"; a search
    // for one will not find the other.
    static constexpr const char* VPURCHASE_ACTION_ID_BUILDING_REPAIRED = "buildingRepaired";
    // Separate from the id for a single repaired building.
    static constexpr const char* VPURCHASE_ACTION_ID_REPAIR_ALL = "repairAll";
    static constexpr const char* VPURCHASE_ACTION_ID_CAPO_UPGRADE = "capoUpgrade";
    static constexpr const char* VPURCHASE_ACTION_ID_STORE_CHEST = "storeChest";
    static constexpr const char* VPURCHASE_ACTION_ID_BUNDLE = "bundle";
    static constexpr const char* VPURCHASE_ACTION_ID_STORE_DICE = "storeDice";
    static constexpr const char* VPURCHASE_ACTION_ID_RUN_OUT_DICE = "runOutDice";
    static constexpr const char* VPURCHASE_ACTION_ID_DAILY_OFFER = "dailyOffer";
    static constexpr const char* VPURCHASE_ACTION_ID_MORE_RAID_REWARD = "moreRaidReward";
    static constexpr const char* VPURCHASE_ACTION_ID_COMBAT_BOOST = "combatBoost";
    // The board and the store have an id each, which keeps free hard currency from the two places
    // apart in the reports.
    static constexpr const char* VPURCHASE_ACTION_ID_FREE_HC_BOARD = "freeHCBoard";
    static constexpr const char* VPURCHASE_ACTION_ID_FREE_HC_STORE = "freeHCStore";
    // "earnBankSegment" and "fillBankSegment" are two ids, not two spellings of one.
    static constexpr const char* VPURCHASE_ACTION_ID_EARN_BANK_SEGMENT = "earnBankSegment";
    static constexpr const char* VPURCHASE_ACTION_ID_REROLL_CARD = "rerollCard";
    static constexpr const char* VPURCHASE_ACTION_ID_REVIVE_CAPO = "reviveCapo";
    static constexpr const char* VPURCHASE_ACTION_ID_FILL_BANK_SEGMENT = "fillBankSegment";
    static constexpr const char* VPURCHASE_ACTION_ID_BATTLE_PASS = "battlePass";
    static constexpr const char* VPURCHASE_ACTION_ID_PAID_SLOT = "paidSlot";
    // Cards and dice have an id each here too, so neither can stand in for the other.
    static constexpr const char* VPURCHASE_ACTION_ID_CARD_AD_CONTROL = "cardAdControl";
    static constexpr const char* VPURCHASE_ACTION_ID_DICE_AD_CONTROL = "diceAdControl";
};

}  // namespace DV::Analytics
