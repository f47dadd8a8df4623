/*
 * Gives the picture path that stands for an item type when it is shown as a goal. The paths sit in
 * one constant table, and TargetPath is a plain lookup into it, with no state and no loading of
 * its own. Several types may share one picture, so a path cannot be turned back into a single
 * type. EveryAssetName runs the same lookup over all type numbers to list the paths, so a changed
 * row changes that list too.
 */
#include "core/board/asset_names.h"
#include "core/board/type_table.h"

namespace core::EliminateConstant {
namespace {

using enum EliminateItemType;

// Rows are keyed by one type or by a braced pair. The paths are written out in full because they
// cannot be derived from the type names: Scallop uses the 27diamond_ring folder, Letter uses
// 03jelly_bear and Fragstone uses 45flagstone. Types that count as the same goal repeat the same
// path in separate rows, as Cookie1 and Cookie2 or CoverGrass and CoverGrass2 do, so moving such a
// picture means editing each of those rows. The paths carry no file extension.
constexpr TypeTable<std::string_view> kIcons = {
    {Match1, "eliminate/items/base/match_target/target_match1"},
    {Match2, "eliminate/items/base/match_target/target_match2"},
    {Match3, "eliminate/items/base/match_target/target_match3"},
    {Match4, "eliminate/items/base/match_target/target_match4"},
    {Match5, "eliminate/items/base/match_target/target_match5"},
    {Match6, "eliminate/items/base/match_target/target_match6"},
    {Missle, "eliminate/items/base/prop_target/target_missle"},
    {Vertical, "eliminate/items/base/prop_target/target_vertical"},
    {Horizon, "eliminate/items/base/prop_target/target_horizon"},
    {Bomb, "eliminate/items/base/prop_target/target_bomb"},
    {Exchange, "eliminate/items/base/prop_target/target_exchange"},
    {Grass, "eliminate/items/bottom/04grass/target_grass"},
    {Scallop, "eliminate/items/middle/27diamond_ring/target_diamond_ring"},
    {Train, "eliminate/items/middle/09train/target_train"},
    {DoughNut, "eliminate/items/middle/07doughnut/target_doughnut"},
    {Cookie2, "eliminate/items/middle/05cookie/target_cookie"},
    {Letter, "eliminate/items/bottom/03jelly_bear/target_jelly_bear"},
    {{Linker, LinkListener2}, "eliminate/items/middle/16linker/target_linker"},
    {{ObstacleFive, ObstacleOne}, "eliminate/items/middle/12obstacles/target_obstacles"},
    {Cookie1, "eliminate/items/middle/05cookie/target_cookie"},
    {{CoverIce1, CoverIce2}, "eliminate/items/top/02cover_ice/target_coverice"},
    {CoverGrass, "eliminate/items/top/01cover_grass/target_covergrass"},
    {CombineExchangeExchange, "eliminate/items/base/prop_target/target_combine_exchange_exchange"},
    {CombineExchangeBomb, "eliminate/items/base/prop_target/target_combine_exchange_bomb"},
    {CombineExchangeLine, "eliminate/items/base/prop_target/target_combine_exchange_line"},
    {CombineExchangeMissle, "eliminate/items/base/prop_target/target_combine_exchange_missle"},
    {CombineBombBomb, "eliminate/items/base/prop_target/target_combine_bomb_bomb"},
    {CombineBombLine, "eliminate/items/base/prop_target/target_combine_bomb_line"},
    {CombineBombMissle, "eliminate/items/base/prop_target/target_combine_bomb_missle"},
    {CombineLineLine, "eliminate/items/base/prop_target/target_combine_line_line"},
    {CombineLineMissle, "eliminate/items/base/prop_target/target_combine_line_missle"},
    {CombineMissleMissle, "eliminate/items/base/prop_target/target_combine_missle_missle"},
    {CoverGrass2, "eliminate/items/top/01cover_grass/target_covergrass"},
    {UFO, "eliminate/items/middle/15ufo/target_ufo"},
    {Icecream, "eliminate/items/middle/03icecream/target_icecream"},
    {{GemStone1, GemStone2}, "eliminate/items/middle/10gemstone/target_gemstone"},
    {Bottles, "eliminate/items/middle/01bottles/target_bottles"},
    {PiggyBank, "eliminate/items/middle/08piggybank/target_piggybank"},
    {Prop, "eliminate/items/base/prop_target/target_combine_all"},
    {Coin, "eliminate/items/middle/06coin/target_coin"},
    {LinkListener1, "eliminate/items/middle/16linker/target_linker"},
    {Jigsaw, "eliminate/items/top/05jigsaw/target_jigsaw"},
    {ObstacleColor, "eliminate/items/middle/31color_box/target_color_box"},
    {{UnderGrass1, UnderGrass2}, "eliminate/items/bottom/01under_grass/target_under_grass"},
    {{Coconut1, Coconut2}, "eliminate/items/middle/04coconut/target_coconut"},
    {HardBottles, "eliminate/items/middle/02hard_bottles/target_hard_bottles"},
    {Shell, "eliminate/items/middle/14shell/target_shell"},
    {IceGenerator, "eliminate/items/middle/17ice_generator/target_ice_generator"},
    {JamJar, "eliminate/items/middle/18jam_jar/target_jam_jar"},
    {Jam, "eliminate/items/bottom/02jam/target_jam"},
    {BearGenerator, "eliminate/items/middle/19bear_generator/target_bear_generator"},
    {Acorn, "eliminate/items/middle/20acorn/target_acorn"},
    {WaferBiscuits, "eliminate/items/middle/21wafer_biscuits/target_wafer_biscuits"},
    {Bulb, "eliminate/items/middle/24bulb/target_bulb"},
    {CandyStripeHard, "eliminate/items/middle/25candy_stripe/target_candy_stripe_hard"},
    {CandyStripeSoft, "eliminate/items/middle/25candy_stripe/target_candy_stripe_soft"},
    {Popcorn, "eliminate/items/middle/26popcorn/target_popcorn"},
    {Flower, "eliminate/items/middle/29flower/target_flower"},
    {Coke, "eliminate/items/middle/30coke/target_coke"},
    {FishBiscuit, "eliminate/items/middle/32fish_biscuit/target_fish_biscuit"},
    {WhackAMole, "eliminate/items/middle/33whack_a_mole/target_mole"},
    {Tile, "eliminate/items/top/04tile/target_tile"},
    {Penguin, "eliminate/items/middle/34penguin/target_penguin"},
    {CeramicTile, "eliminate/items/bottom/05ceramic_tile/target_ceramic_tile"},
    {Popsicle, "eliminate/items/middle/35popsicle_bucket/target_popsicle"},
    {Chicken, "eliminate/items/middle/36chicken/target_chicken"},
    {ChickenTarget, "eliminate/items/middle/37chicken_target/target_chicken_target"},
    {IronBoxCandy, "eliminate/items/middle/38iron_box_candy/target_iron_box_candy"},
    {CloudGenerator, "eliminate/items/middle/39cloud_generator/target_cloud_generator"},
    {Magnet, "eliminate/items/middle/40magnet/target_magnet"},
    {MilkConveyer, "eliminate/items/middle/41milk_conveyer/target_milk_conveyer"},
    {ChargeLightning, "eliminate/items/middle/44charge_lightning/target_charge_lightning"},
    {Fragstone, "eliminate/items/middle/45flagstone/target_fragstone"},
};

}  // namespace

// The second argument is left unnamed because it has no influence: both values give the same path,
// and EveryAssetName, which passes false and then true, drops the repeat. For example, Cookie1
// gives "eliminate/items/middle/05cookie/target_cookie" with either flag, and so does Cookie2. The
// path comes straight from the table and is not checked against the assets. The view points at a
// string literal, so callers may keep it without copying the text.
std::string_view TargetPath(ItemType itemType, bool) {
    return kIcons[itemType];
}

}  // namespace core::EliminateConstant
