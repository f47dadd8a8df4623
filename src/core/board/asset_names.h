/*
 * Holds the text names by which the board code asks for content. Four lookups choose a name from
 * an item's type and state, and a fifth function gathers what they can return. The rest are fixed
 * names for callers that already know what they want, grouped by use. These constants are views of
 * string literals, so they stay valid for the whole run and are cheap to copy. The value is what
 * content has to match, not the identifier, and the two often abbreviate differently, so neither
 * can be worked out from the other.
 */
#pragma once

#include <string_view>
#include <vector>

#include "core/board/enums.h"
#include "core/board/item_type.h"

/// The names under which the core asks for content. Pieces and shows start with "e_", effects with "ef_", mini-game
/// pieces with "em_" and their births with "ems_", flights of baby goals with "eb_".
namespace core::EliminateConstant {

// The lookups answer an empty name for a type that has no such asset.

/// The piece's template. Only the six colours have a baby variant.
std::string_view GetItemAssetName(ItemType itemType, bool isBabyTarget);

/// The copy of a piece that flies to its goal icon or, for `FlyType::Generate`, to a cell.
std::string_view GetFlyItemName(ItemType itemType, ItemType subType, FlyType flyType);

/// The effect of a piece that lost a life and now has the life index `lifeCount`, or died.
std::string_view GetParticleName(ItemType itemType, bool isDying, int lifeCount);

/// The resource path of the goal icon.
std::string_view TargetPath(ItemType itemType, bool isBabyTarget);

/// Every name that the four lookups above give for any type, each once, so that content checks can find them all.
std::vector<std::string_view> EveryAssetName();

// The screen and its effects
inline constexpr std::string_view UI_WHOLE = "eui";
// Easily mixed up with "e_ppop" (PROP_COLLECT_POP) further down. One letter more or less is still
// a valid name for something else, so callers do better with the constants than with literals.
inline constexpr std::string_view UI_EFFECT_POP = "e_pop";
inline constexpr std::string_view ACTIVITY_SEND_PROP = "e_act";
// The tail's name is ACTIVITY_SEND_PROP's "e_act" with a "t" added.
inline constexpr std::string_view ACTIVITY_SEND_RPOP_TAIL = "e_actt";
// This and the brush are effects by their "ef_" prefix, though they stand with the screen's names.
// The other PARTICLE_UI_ constants close the effects section and do not use "uip".
inline constexpr std::string_view PARTICLE_UI_PROP_CANNON = "ef_uip_cannon";
inline constexpr std::string_view PARTICLE_UI_PROP_BRUSH = "ef_uip_brush";

// Data, and what a level is built from
inline constexpr std::string_view LEVEL_BACKGROUND = "e_bg";
// "e_bg" also begins this name and the two below, so names must be compared whole: a prefix test
// for LEVEL_BACKGROUND would match four constants.
inline constexpr std::string_view LEVEL_BACKGROUND_COVER = "e_bgc";
inline constexpr std::string_view BACKGROUND_GRIDS_STATIC = "e_bgstatic";
inline constexpr std::string_view BACKGROUND_PAGE_GRIDS = "e_bgpage";
// Like "eui", this has no underscore after the "e", so a test for the "e_" prefix passes it by.
inline constexpr std::string_view PreloadList = "epreload";
// A path prefix rather than a finished name. It ends in a slash, so a file name is appended
// directly: with "12" it gives "eliminate/level/12". Two string views cannot be joined with +, so
// build a std::string from it first.
inline constexpr std::string_view LevelResourceRootPath = "eliminate/level/";
inline constexpr std::string_view DynamicStrategyData = "e_dynamic";
inline constexpr std::string_view LevelDifficultyData = "e_level_difficulty";
inline constexpr std::string_view LevelStepIncreaseOrDecreaseData = "e_level_step";
inline constexpr std::string_view BaseCamera = "e_camera";
inline constexpr std::string_view FUNCTION_MOVER = "e_mover";
inline constexpr std::string_view FUNCTION_TUTORAL = "e_tuto";
inline constexpr std::string_view FUNCTION_SOUND = "e_sound";
inline constexpr std::string_view FUNCTION_GRAB_PASS = "e_grab";

// Shows laid on cells or merged over several
inline constexpr std::string_view GRID_BACKGROUND = "e_grid";
inline constexpr std::string_view GRID_PORTALIN = "e_porin";
inline constexpr std::string_view GRID_PORTALOUT = "e_porout";
inline constexpr std::string_view GRID_WIND = "e_wind";
inline constexpr std::string_view GRID_SPAWNER = "e_spawn";
// Starts with an underscore instead of one of the content prefixes, in the same style as the
// shader properties that materials are given elsewhere, such as "_Power".
inline constexpr std::string_view GRID_MASK_TEXTURE_ID = "_GridMaskTexture";
inline constexpr std::string_view TRAIN_PATH = "e_tpath";
// Merged shows are marked in two ways: with a bare "m" here and in "e_grassm" and "e_conbm", and
// with "_merge" in the linker, jam and wafer names.
inline constexpr std::string_view TRAIN_PATH_MERGE = "e_tpathm";
inline constexpr std::string_view TRAIN_FLOAT = "e_trainf";
inline constexpr std::string_view TRAIN_PATH_SHRINK_ANIMATION = "e_tpath_ani";
inline constexpr std::string_view LINKER_PATH_SHOW = "e_link_path";
inline constexpr std::string_view LINKER_PATH_MERGE = "e_link_merge";
inline constexpr std::string_view JAM_PART_SHOW = "e_jam_show";
inline constexpr std::string_view JAM_MERGE = "e_jam_merge";
inline constexpr std::string_view WAFER_BISCUITS_PART_SHOW = "e_waferb_show";
inline constexpr std::string_view WAFER_BISCUITS_MERGE = "e_waferb_merge";
// The wafer names form two families, told apart by one letter: "e_waferb_" for the biscuit and
// "e_waferbd_" for its destroy and decal parts. This constant is called a mask, yet its value ends
// in "_show".
inline constexpr std::string_view WAFER_BISCUITS_DESTROY_ITEM_MASK = "e_waferbd_show";
inline constexpr std::string_view WAFER_BISCUITS_DESTROY_MERGE = "e_waferbd_merge";
inline constexpr std::string_view WAFER_BISCUITS_DECAL = "e_waferbd_decal";
// The value "e_waferbd_mask" belongs to the decal's mask, not to WAFER_BISCUITS_DESTROY_ITEM_MASK
// above. Check the pair when changing either.
inline constexpr std::string_view WAFER_BISCUITS_DECAL_MASK = "e_waferbd_mask";
// The show and the merge have different stems, "e_gsss" and "e_grassm", so one cannot be made from
// the other by changing the ending.
inline constexpr std::string_view GRASS_SHOW = "e_gsss";
inline constexpr std::string_view GRASS_MERGE = "e_grassm";
inline constexpr std::string_view VIRUS_SHOW = "e_virus_show";
// "mshow" is the merged form of "show"; the plasticine pair below follows the same scheme.
inline constexpr std::string_view VIRUS_NERGE_SHOW = "e_virus_mshow";
inline constexpr std::string_view PLASTICINE_SHOW = "e_plast_show";
inline constexpr std::string_view PLASTICINE_MERGE_SHOW = "e_plast_mshow";
// The three belt names differ in their last letter alone: "s" for the show, "m" for the merged
// show and "a" for the arrow.
inline constexpr std::string_view CONVEYER_BELT_SHOW = "e_conbs";
inline constexpr std::string_view CONVEYER_BELT_MERGE_SHOW = "e_conbm";
inline constexpr std::string_view CONVEYER_BELT_MOVE_ARROW = "e_conba";
inline constexpr std::string_view JIGSAW_CONTROLLER = "e_jigsawc";
// Begins with the whole of GRID_BACKGROUND's "e_grid", another pair that a prefix test would
// confuse.
inline constexpr std::string_view GRID_DYE = "e_griddye";
inline constexpr std::string_view GRID_EXIT = "e_exit";

// Parts of pieces
inline constexpr std::string_view ITEM_TRAINTAIL = "e_traint";
// The tail's "e_traint" is the start of this name, and TRAIN_FLOAT's "e_trainf" is one letter away
// from the tail.
inline constexpr std::string_view ITEM_TRAINTARGET = "e_traintg";
inline constexpr std::string_view ITEM_LINKERLISTENER1 = "e_linkl1";
inline constexpr std::string_view ITEM_COLLECTOR_DECAL = "e_coll_decal";
inline constexpr std::string_view ITEM_COVERGRASS_MERGE = "e_cgrass_merge";
inline constexpr std::string_view ITEM_COVERGRASS_PART = "e_cgrass_part";
inline constexpr std::string_view ITEM_FISH = "e_fish";
inline constexpr std::string_view BUBBLE_MACHINE_BUBBLE = "e_bmb";
inline constexpr std::string_view PROP_COLLECT_POP = "e_ppop";
// The "_ani" ending marks an animation, here as in PLASTICINE_SPREAD_ANIMATION and
// TRAIN_PATH_SHRINK_ANIMATION.
inline constexpr std::string_view VIRUS_SPREAD_ANIMATION = "e_virus_ani";
inline constexpr std::string_view PLASTICINE_SPREAD_ANIMATION = "e_plast_ani";

// Flights
inline constexpr std::string_view BOMB_FLY_MISSLE = "e_misb_fly";
// The letter after "mis" tells these flights apart: "b" for the bomb, "h" for horizon, "v" for
// vertical. The next two use "sd" and "sg".
inline constexpr std::string_view HORIZON_FLY_MISSLE = "e_mish_fly";
inline constexpr std::string_view VERTICAL_FLY_MISSLE = "e_misv_fly";
inline constexpr std::string_view SEND_FLY_MISSLE = "e_missd_fly";
inline constexpr std::string_view GENERATE_FLY_MISSLE = "e_missg_fly";
inline constexpr std::string_view FLY_GRASS = "e_grass_fly";
// The flight of a mini-game piece is "em_", a stem and "fly"; its birth, in the next section, is
// "ems_" and the same stem. So "em_soapfly" goes with "ems_soap". Both lists hold the same fifteen
// pieces in the same order, and a new piece that has both needs an entry in each.
inline constexpr std::string_view FLY_MINIGAME_SOAP = "em_soapfly";
inline constexpr std::string_view FLY_MINIGAME_TOWEL = "em_towelfly";
inline constexpr std::string_view FLY_MINIGAME_CLOTH = "em_clothfly";
inline constexpr std::string_view FLY_MINIGAME_UNICORN = "em_unicornfly";
inline constexpr std::string_view FLY_MINIGAME_DIAPER = "em_diaperfly";
inline constexpr std::string_view FLY_MINIGAME_BOTTLE = "em_bottlefly";
// "cb" stands for the CLOTH_BEAR of the identifier and keeps these three apart from the plain
// cloth, "em_clothfly".
inline constexpr std::string_view FLY_MINIGAME_CLOTH_BEAR_HAT = "em_cb_hatfly";
inline constexpr std::string_view FLY_MINIGAME_CLOTH_BEAR_BODY = "em_cb_bodyfly";
inline constexpr std::string_view FLY_MINIGAME_CLOTH_BEAR_SOCKS = "em_cb_socksfly";
// The "t_" marks the toys, so this bear is a different piece from the one whose hat, body and
// socks fly above.
inline constexpr std::string_view FLY_MINIGAME_TOY_BEAR = "em_t_bearfly";
inline constexpr std::string_view FLY_MINIGAME_TOY_DOUGHNUT = "em_t_doughnutfly";
inline constexpr std::string_view FLY_MINIGAME_TOY_CAR = "em_t_carfly";
inline constexpr std::string_view FLY_MINIGAME_TOY_PANDA = "em_t_pandafly";
inline constexpr std::string_view FLY_MINIGAME_TOY_RABBIT = "em_t_rabbitfly";
inline constexpr std::string_view FLY_MINIGAME_TOY_GIFT_BOX = "em_t_giftboxfly";
// Numbered from 1 to 6, with no 0, so a zero-based index has to be raised by one before it is
// matched to a name.
inline constexpr std::string_view BABY_TARGET_FLY_MATCH1 = "eb_match1";
inline constexpr std::string_view BABY_TARGET_FLY_MATCH2 = "eb_match2";
inline constexpr std::string_view BABY_TARGET_FLY_MATCH3 = "eb_match3";
inline constexpr std::string_view BABY_TARGET_FLY_MATCH4 = "eb_match4";
inline constexpr std::string_view BABY_TARGET_FLY_MATCH5 = "eb_match5";
inline constexpr std::string_view BABY_TARGET_FLY_MATCH6 = "eb_match6";
inline constexpr std::string_view BABY_TARGET_FLY_TAIL = "eb_tail";
// The flight with no letter after "mis". It stands at the end of the list, away from its
// "e_misb_fly" relatives.
inline constexpr std::string_view NORMAL_FLY_MISSLE = "e_mis_fly";

// Births of mini-game pieces
inline constexpr std::string_view SYNTHETIC_MINIGAME_SOAP = "ems_soap";
inline constexpr std::string_view SYNTHETIC_MINIGAME_TOWEL = "ems_towel";
inline constexpr std::string_view SYNTHETIC_MINIGAME_CLOTH = "ems_cloth";
inline constexpr std::string_view SYNTHETIC_MINIGAME_UNICORN = "ems_unicorn";
inline constexpr std::string_view SYNTHETIC_MINIGAME_DIAPER = "ems_diaper";
inline constexpr std::string_view SYNTHETIC_MINIGAME_BOTTLE = "ems_bottle";
inline constexpr std::string_view SYNTHETIC_MINIGAME_CLOTH_BEAR_HAT = "ems_cb_hat";
inline constexpr std::string_view SYNTHETIC_MINIGAME_CLOTH_BEAR_BODY = "ems_cb_body";
inline constexpr std::string_view SYNTHETIC_MINIGAME_CLOTH_BEAR_SOCKS = "ems_cb_socks";
inline constexpr std::string_view SYNTHETIC_MINIGAME_TOY_BEAR = "ems_t_bear";
inline constexpr std::string_view SYNTHETIC_MINIGAME_TOY_DOUGHNUT = "ems_t_doughnut";
inline constexpr std::string_view SYNTHETIC_MINIGAME_TOY_CAR = "ems_t_car";
inline constexpr std::string_view SYNTHETIC_MINIGAME_TOY_PANDA = "ems_t_panda";
inline constexpr std::string_view SYNTHETIC_MINIGAME_TOY_RABBIT = "ems_t_rabbit";
inline constexpr std::string_view SYNTHETIC_MINIGAME_TOY_GIFT_BOX = "ems_t_giftbox";

// Effects
inline constexpr std::string_view PARTICLE_EXCHANGE = "ef_ex";
inline constexpr std::string_view PARTICLE_EXCHANGE_TWO = "ef_extwo";
// The value says "fade" where the identifier says END_LIGHT, so a search for one does not lead to
// the other.
inline constexpr std::string_view PARTICLE_EXCHANGE_END_LIGHT = "ef_exfade";
// The shots run from 1 to 5, while the hit ends below run to 6. An index shared by both would have
// no shot to go with the sixth end.
inline constexpr std::string_view PARTICLE_EXCHANGE_SHOOT1 = "ef_ex_shoot1";
inline constexpr std::string_view PARTICLE_EXCHANGE_SHOOT2 = "ef_ex_shoot2";
inline constexpr std::string_view PARTICLE_EXCHANGE_SHOOT3 = "ef_ex_shoot3";
inline constexpr std::string_view PARTICLE_EXCHANGE_SHOOT4 = "ef_ex_shoot4";
inline constexpr std::string_view PARTICLE_EXCHANGE_SHOOT5 = "ef_ex_shoot5";
inline constexpr std::string_view PARTICLE_EXCHANGE_HIT = "ef_ex_hit";
// The hit end has an unnumbered name besides its six numbered ones, so the family holds seven
// names in all.
inline constexpr std::string_view PARTICLE_EXCHANGE_HIT_END = "ef_ex_hitend";
inline constexpr std::string_view PARTICLE_EXCHANGE_HIT_END1 = "ef_ex_hitend1";
inline constexpr std::string_view PARTICLE_EXCHANGE_HIT_END2 = "ef_ex_hitend2";
inline constexpr std::string_view PARTICLE_EXCHANGE_HIT_END3 = "ef_ex_hitend3";
inline constexpr std::string_view PARTICLE_EXCHANGE_HIT_END4 = "ef_ex_hitend4";
inline constexpr std::string_view PARTICLE_EXCHANGE_HIT_END5 = "ef_ex_hitend5";
inline constexpr std::string_view PARTICLE_EXCHANGE_HIT_END6 = "ef_ex_hitend6";
// Births of boosters come in pairs, "_syn" for the effect itself and "_send" for what is sent. The
// bomb, line and missle effects below follow the same pattern.
inline constexpr std::string_view PARTICLE_EXCHANGE_SYNTHETIC = "ef_ex_syn";
inline constexpr std::string_view PARTICLE_EXCHANGE_SYNTHETIC_SEND = "ef_ex_send";
inline constexpr std::string_view PARTICLE_EXCHANGE_POP = "ef_ex_pop";
inline constexpr std::string_view PARTICLE_BOMB = "ef_bomb";
// The abridged effect adds "_a" here but a bare "a" for the lines and the missle, as in
// "ef_line_hora" and "ef_misslea".
inline constexpr std::string_view PARTICLE_BOMB_ABRIDGED = "ef_bomb_a";
// Here the first "b" is the bomb and in "ef_lbomb" the "l" is the line: the letter names the
// partner of the bomb.
inline constexpr std::string_view PARTICLE_BOMB_BOMB = "ef_bbomb";
inline constexpr std::string_view PARTICLE_LINE_BOMB = "ef_lbomb";
inline constexpr std::string_view PARTICLE_BOMB_SYNTHETIC = "ef_bomb_syn";
inline constexpr std::string_view PARTICLE_BOMB_SYNTHETIC_SEND = "ef_bomb_send";
inline constexpr std::string_view PARTICLE_LINE_HORIZON = "ef_line_hor";
inline constexpr std::string_view PARTICLE_LINE_VERTICAL = "ef_line_ver";
inline constexpr std::string_view PARTICLE_LINE_HORIZON_ABRIDGED = "ef_line_hora";
inline constexpr std::string_view PARTICLE_LINE_VERTICAL_ABRIDGED = "ef_line_vera";
inline constexpr std::string_view PARTICLE_LINE_VERTICAL_SYNTHETIC = "ef_ver_syn";
inline constexpr std::string_view PARTICLE_LINE_VERTICAL_SYNTHETIC_SEND = "ef_ver_send";
inline constexpr std::string_view PARTICLE_LINE_HORIZON_SYNTHETIC = "ef_hor_syn";
inline constexpr std::string_view PARTICLE_LINE_HORIZON_SYNTHETIC_SEND = "ef_hor_send";
inline constexpr std::string_view PARTICLE_MISSLE = "ef_missle";
inline constexpr std::string_view PARTICLE_MISSLE_ABRIDGED = "ef_misslea";
// The stem changes within this family: "ef_misst" for the target, "ef_miss_hit" for the hit and
// "ef_mis_send", with a single "s", for the send. Names must be copied, not composed.
inline constexpr std::string_view PARTICLE_MISSLE_TARGET = "ef_misst";
inline constexpr std::string_view PARTICLE_MISSLE_HIT = "ef_miss_hit";
inline constexpr std::string_view PARTICLE_MISSLE_SYNTHETIC = "ef_miss_syn";
inline constexpr std::string_view PARTICLE_MISSLE_SYNTHETIC_SEND = "ef_mis_send";
inline constexpr std::string_view PARTICLE_MATCH_PROP_POP = "ef_mppop";
inline constexpr std::string_view PARTICLE_SYNTHETIC = "ef_synthe";
// The general send ends in "spe", unlike the "_send" of the booster effects above.
inline constexpr std::string_view PARTICLE_SYNTHETIC_SEND = "ef_synspe";
inline constexpr std::string_view PARTICLE_GENERATE = "ef_generate";
inline constexpr std::string_view PARTICLE_INTERACTION_TO_PROP = "ef_topp";
// Each side is spelled out here, while the PARTICLE_SWITCH_ names below shorten it to one letter:
// "ef_shooter_up" but "ef_switch_u".
inline constexpr std::string_view PARTICLE_SHOOTER_UP = "ef_shooter_up";
inline constexpr std::string_view PARTICLE_SHOOTER_DOWN = "ef_shooter_down";
inline constexpr std::string_view PARTICLE_SHOOTER_LEFT = "ef_shooter_left";
inline constexpr std::string_view PARTICLE_SHOOTER_RIGHT = "ef_shooter_right";
inline constexpr std::string_view PARTICLE_GRASS_GROW = "ef_gsgrow";
// An effect like its neighbours, by its "ef_" prefix, though the identifier lacks PARTICLE_; a
// search for that word misses it.
inline constexpr std::string_view STEP_TO_PROP = "ef_steprop";
inline constexpr std::string_view PARTICLE_SWITCH_UP = "ef_switch_u";
inline constexpr std::string_view PARTICLE_SWITCH_DOWN = "ef_switch_d";
inline constexpr std::string_view PARTICLE_SWITCH_LEFT = "ef_switch_l";
inline constexpr std::string_view PARTICLE_SWITCH_RIGHT = "ef_switch_r";
inline constexpr std::string_view PARTICLE_MYSTERYBAG_RABBIT_DOWN = "ef_mbag_rabbit";
// Differs from LINKER_PATH_SHOW, "e_link_path", by the "f" of the prefix alone: this is the
// effect, that is the show on the cell.
inline constexpr std::string_view PARTICLE_LINKER_PATH = "ef_link_path";
inline constexpr std::string_view PARTICLE_UFO = "ef_ufo";
inline constexpr std::string_view PARTICLE_MAGIC_BOTTLE_OPEN = "ef_mbottle_open";
inline constexpr std::string_view PARTICLE_MAGIC_BOTTLE_TAIL = "ef_mbottle_tail";
inline constexpr std::string_view PARTICLE_BUBBLE_MATCHINE_BUBBLE_BLAST = "ef_bmb_blast";
inline constexpr std::string_view PARTICLE_BOTTLES = "ef_bottles";
inline constexpr std::string_view PARTICLE_HARD_BOTTLES = "ef_hbottles";
inline constexpr std::string_view PARTICLE_ICECREAM = "ef_icecream";
// Numbers 1 to 5 stand beside the unnumbered "ef_icecream", which is a name of its own and not a
// short form of the first.
inline constexpr std::string_view PARTICLE_ICECREAM1 = "ef_icecream1";
inline constexpr std::string_view PARTICLE_ICECREAM2 = "ef_icecream2";
inline constexpr std::string_view PARTICLE_ICECREAM3 = "ef_icecream3";
inline constexpr std::string_view PARTICLE_ICECREAM4 = "ef_icecream4";
inline constexpr std::string_view PARTICLE_ICECREAM5 = "ef_icecream5";
inline constexpr std::string_view PARTICLE_COLLECTOR_CHAIN = "ef_coll_chain";
inline constexpr std::string_view PARTICLE_COLLECTOR_CURTAIN = "ef_coll_curtain";
inline constexpr std::string_view PARTICLE_COLLECTOR_PLATE = "ef_coll_plate";
// The generator has four numbered covers and one body, so a number is joined to "cover" and never
// to "body".
inline constexpr std::string_view PARTICLE_ICE_GENERATOR_COVER1 = "ef_icege_cover1";
inline constexpr std::string_view PARTICLE_ICE_GENERATOR_COVER2 = "ef_icege_cover2";
inline constexpr std::string_view PARTICLE_ICE_GENERATOR_COVER3 = "ef_icege_cover3";
inline constexpr std::string_view PARTICLE_ICE_GENERATOR_COVER4 = "ef_icege_cover4";
inline constexpr std::string_view PARTICLE_ICE_GENERATOR_BODY = "ef_icege_body";
inline constexpr std::string_view PARTICLE_BEAR_GENERATOR1 = "ef_bearge1";
inline constexpr std::string_view PARTICLE_BEAR_GENERATOR2 = "ef_bearge2";
inline constexpr std::string_view PARTICLE_BEAR_GENERATOR3 = "ef_bearge3";
inline constexpr std::string_view PARTICLE_BEAR_GENERATOR4 = "ef_bearge4";
inline constexpr std::string_view PARTICLE_BEAR_GENERATOR5 = "ef_bearge5";
inline constexpr std::string_view PARTICLE_ACORN1 = "ef_acorn1";
// A search for WAFER_BISCUITS does not find this constant, and its value has "wafer" without the
// "b" or "bd" of the shows.
inline constexpr std::string_view PARTICLE_WAFER_BISCTUIS_BOMB = "ef_waferbomb";
inline constexpr std::string_view PARTICLE_COLLECT_ROCKET = "ef_crocket";
// The cookie box effects are numbered 2 and 3, so code that counts from 1 finds no constant for
// its first step.
inline constexpr std::string_view PARTICLE_COOKIE_BOX2 = "ef_coobox2";
inline constexpr std::string_view PARTICLE_COOKIE_BOX3 = "ef_coobox3";
inline constexpr std::string_view PARTICLE_BULB_PANEL = "ef_bulb_panel";
// The six bulb colours follow the panel, each with its colour written out in the value.
inline constexpr std::string_view PARTICLE_BULB_RED = "ef_bulb_red";
inline constexpr std::string_view PARTICLE_BULB_BLUE = "ef_bulb_blue";
inline constexpr std::string_view PARTICLE_BULB_GREEN = "ef_bulb_green";
// The value itself reads "pupple". Content is asked for by these exact letters, so the asset's
// name and this string must change together.
inline constexpr std::string_view PARTICLE_BULB_PUPPLE = "ef_bulb_pupple";
inline constexpr std::string_view PARTICLE_BULB_YELLOW = "ef_bulb_yellow";
inline constexpr std::string_view PARTICLE_BULB_ORANGE = "ef_bulb_orange";
inline constexpr std::string_view PARTICLE_CANDY_STRIPE_HARD = "ef_candyh";
// Hard and soft stripes each have a body effect and a head effect; the head is the body's name
// with "_head" added, so "ef_candyh" gives "ef_candyh_head".
inline constexpr std::string_view PARTICLE_CANDY_STRIPE_HARD_HEAD = "ef_candyh_head";
inline constexpr std::string_view PARTICLE_CANDY_STRIPE_SOFT = "ef_candys";
inline constexpr std::string_view PARTICLE_CANDY_STRIPE_SOFT_HEAD = "ef_candys_head";
inline constexpr std::string_view PARTICLE_POPCORN = "ef_popcorn";
inline constexpr std::string_view PARTICLE_DIAMOND_RING = "ef_diam_ring";
inline constexpr std::string_view PARTICLE_COKE = "ef_coke";
inline constexpr std::string_view PARTICLE_COKE_BOTTOM = "ef_cokeb";
// One last letter separates the parts: "c" for the cover, "b" for the bottom, and none for the
// coke itself.
inline constexpr std::string_view PARTICLE_COKE_COVER = "ef_cokec";
inline constexpr std::string_view PARTICLE_FISH_BISCUIT_BOX1 = "ef_fbbox1";
inline constexpr std::string_view PARTICLE_FISH_BISCUIT_BOX2 = "ef_fbbox2";
inline constexpr std::string_view PARTICLE_FISH_BISCUIT_BOX3 = "ef_fbbox3";
inline constexpr std::string_view PARTICLE_FISH_BISCUIT_BOX4 = "ef_fbbox4";
// The plain box has four numbered effects, but the horizon and vertical boxes have two each, so a
// number valid for one shape may have no name for another.
inline constexpr std::string_view PARTICLE_FISH_BISCUIT_BOX_HORIZON1 = "ef_fbboxh1";
inline constexpr std::string_view PARTICLE_FISH_BISCUIT_BOX_HORIZON2 = "ef_fbboxh2";
inline constexpr std::string_view PARTICLE_FISH_BISCUIT_BOX_VERTICAL1 = "ef_fbboxv1";
inline constexpr std::string_view PARTICLE_FISH_BISCUIT_BOX_VERTICAL2 = "ef_fbboxv2";
inline constexpr std::string_view PARTICLE_WHACK_A_MOLE = "ef_wamole";
// A closing "h" has no fixed meaning in these names: it is hide here, hard in "ef_candyh", horizon
// in "ef_fbboxh1", hit in "ef_rocketh" and head in "ef_grass_geh".
inline constexpr std::string_view PARTICLE_WHACK_A_MOLE_HIDE = "ef_wamoleh";
inline constexpr std::string_view PARTICLE_PENGUIN_ICE = "ef_penguin";
inline constexpr std::string_view PARTICLE_JIGSAW_PANEL = "ef_jigsawp";
inline constexpr std::string_view PARTICLE_JIGSAW_PIECE_LANDING = "ef_jigsawland";
// "ef_chickt_chick" is the start of "ef_chickt_chicken", which in turn is the start of
// "ef_chickt_chickenb" for the bow. Only a comparison of whole names tells the three apart.
inline constexpr std::string_view PARTICLE_CHICKEN_TARGET_CHICK = "ef_chickt_chick";
inline constexpr std::string_view PARTICLE_CHICKEN_TARGET_CHICKEN = "ef_chickt_chicken";
inline constexpr std::string_view PARTICLE_CHICKEN_TARGET_CHICKEN_BOW = "ef_chickt_chickenb";
inline constexpr std::string_view PARTICLE_CHICKEN_TARGET_HARD_PANEL = "ef_chickt_hard_panel";
inline constexpr std::string_view PARTICLE_CHICKEN_TARGET_RED_PANEL = "ef_chickt_red_panel";
inline constexpr std::string_view PARTICLE_IRON_BOX_CANDY = "ef_ironb_candy";
inline constexpr std::string_view PARTICLE_MAGNET = "ef_magnet";
inline constexpr std::string_view PARTICLE_MILK_CONVEYER_MILK_BOX = "ef_milk_con_box";
inline constexpr std::string_view PARTICLE_MILK_CONVEYER_MILK_BOTTLE = "ef_milk_con_bottle";
inline constexpr std::string_view PARTICLE_MILK_CONVEYER_PANEL = "ef_milk_con_panel";
// Not to be confused with "ef_crocket", PARTICLE_COLLECT_ROCKET, where the extra letter comes
// before the stem.
inline constexpr std::string_view PARTICLE_ROCKET_HIT = "ef_rocketh";
inline constexpr std::string_view PARTICLE_GRASS_GENERATOR = "ef_grass_ge";
inline constexpr std::string_view PARTICLE_GRASS_GENERATOR_HEAD = "ef_grass_geh";
// Cover and body are cut to "co" and "bo" here, while the slots below write both words in full.
inline constexpr std::string_view PARTICLE_CHARGE_LIGHT_COVER = "ef_ch_light_co";
inline constexpr std::string_view PARTICLE_CHARGE_LIGHT_BODY = "ef_ch_light_bo";
inline constexpr std::string_view PARTICLE_SLOTS_COVER = "ef_slots_cover";
inline constexpr std::string_view PARTICLE_SLOTS_BODY = "ef_slots_body";
// The hammer, sledgehammer and dice are UI effects whose values do not say so; "ui" appears in the
// fireworks and collect names that end the list.
inline constexpr std::string_view PARTICLE_UI_HAMMER = "ef_hammer";
inline constexpr std::string_view PARTICLE_UI_SLEDGEHAMMER = "ef_sledgehammer";
inline constexpr std::string_view PARTICLE_UI_HAMMER_HIT_LIGHT = "ef_hammer_l";
inline constexpr std::string_view PARTICLE_UI_DICE_MOVE = "ef_dice";
inline constexpr std::string_view PARTICLE_UI_FIREWORKS = "ef_ui_fireworks";
inline constexpr std::string_view PARTICLE_UI_TARGET_COLLECT_DONE = "ef_ui_tdone";

}  // namespace core::EliminateConstant
