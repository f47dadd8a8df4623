/*
 * Turns an item type, a dying flag and a life count into the name of the particle effect to show
 * for a hit. A constant table holds the names, in rows keyed by a type or a pair of types and
 * built by small helpers that fix how the choice is made. GetParticleName reads the row and picks
 * the dying name, the single hurt name or the hurt name at the life index. An empty result means
 * no effect is named for that hit.
 */
#include "core/board/asset_names.h"
#include "core/board/type_table.h"

namespace core::EliminateConstant {
namespace {

using enum EliminateItemType;

// Empty views carry meaning here: a slot left out of `hurt` stays empty, so a life with no name of
// its own yields an empty result, not a neighbour's name.
struct HitEffects {
    std::string_view dying;
    std::array<std::string_view, 4> hurt;  ///< By life index; only the first counts unless `byLife`.
    bool byLife = false;
};

// Takes hurt first, although `dying` is the first field and the first argument of ByLife. With
// ("ef_ice", "ef_water") an ordinary hit gives ef_ice and a dying one ef_water; an empty string on
// either side leaves that case without an effect.
constexpr HitEffects HurtOrDying(std::string_view hurt, std::string_view dying) {
    return {dying, {hurt}, false};
}

constexpr HitEffects Always(std::string_view name) {
    return HurtOrDying(name, name);
}

constexpr HitEffects ByLife(std::string_view dying, std::array<std::string_view, 4> hurt) {
    return {dying, hurt, true};
}

constexpr TypeTable<HitEffects> kEffects = {
    {Match1, Always("ef_match1")},
    {Match2, Always("ef_match2")},
    {Match3, Always("ef_match3")},
    {Match4, Always("ef_match4")},
    {Match5, Always("ef_match5")},
    {Match6, Always("ef_match6")},
    {ClapBoard, Always("ef_ob_pillar")},
    {Virus, Always("ef_virus")},
    {Cookie2, ByLife("ef_cook1", {"ef_cook2", "ef_cook3"})},
    {UnderIce, HurtOrDying("ef_ice", "ef_water")},
    {LinkListener2, HurtOrDying("ef_link_cup", "")},
    {Generator5, HurtOrDying("", "ef_generator")},
    {{ObstacleFive, ObstacleOne}, ByLife("ef_ob51", {"ef_ob52", "ef_ob53", "ef_ob54", "ef_ob55"})},
    {Cookie1, ByLife("ef_cook1", {"ef_cook2", "ef_cook3"})},
    {UnderIce1, HurtOrDying("ef_ice", "ef_water")},
    {Locker1, HurtOrDying("ef_rope2", "ef_rope1")},
    {{Generator1, Generator4}, HurtOrDying("", "ef_generator")},
    {{MoveBox1, DogBox5}, ByLife("ef_dogbox0", {"ef_dogbox2", "ef_dogbox4", "ef_dogbox4", "ef_dogbox5"})},
    {DyeBag, Always("ef_ob_fluid")},
    {{CoverIce1, CoverIce2}, Always("ef_cice")},
    {CoverGrass, Always("ef_cgrass1")},
    {{DyeOnlyBag, DyeOnlyBag6}, Always("ef_ob_fluid")},
    {CoverGrass2, HurtOrDying("ef_cgrass2", "ef_cgrass1")},
    {{GemStone1, GemStone2}, HurtOrDying("ef_gem2", "ef_gem1")},
    {WaterBalloon, Always("ef_wball")},
    {Diaper1, Always("ef_diaper1")},
    {Diaper2, Always("ef_diaper2")},
    {Diaper3, HurtOrDying("ef_diaper3", "ef_diaper2")},
    {Diaper4, Always("ef_diaper4")},
    {Diaper5, HurtOrDying("ef_diaper5", "ef_diaper4")},
    {Diaper6, ByLife("ef_diaper4", {"ef_diaper5", "ef_diaper6"})},
    {Plasticine, Always("ef_plast")},
    {Cookie3, ByLife("ef_cook1", {"ef_cook2", "ef_cook3"})},
    {MagicBottle, HurtOrDying("ef_mbottle", "")},
    {Locker2, HurtOrDying("ef_rope2", "ef_rope1")},
    {{FishBowlEmpty1, FishBowlWithFish5}, HurtOrDying("", "ef_fishbowl")},
    {{ObstacleColorRed1, ObstacleColorRed3}, ByLife("ef_cbox_red1", {"ef_cbox_red2", "ef_cbox_red3"})},
    {{ObstacleColorCyan1, ObstacleColorCyan3}, ByLife("ef_cbox_blue1", {"ef_cbox_blue2", "ef_cbox_blue3"})},
    {{ObstacleColorGreen1, ObstacleColorGreen3}, ByLife("ef_cbox_green1", {"ef_cbox_green2", "ef_cbox_green3"})},
    {{ObstacleColorYellow1, ObstacleColorYellow3}, ByLife("ef_cbox_yellow1", {"ef_cbox_yellow2", "ef_cbox_yellow3"})},
    {{ObstacleColorPupple1, ObstacleColorPupple3}, ByLife("ef_cbox_pupple1", {"ef_cbox_pupple2", "ef_cbox_pupple3"})},
    {{UnderGrass1, UnderGrass2}, HurtOrDying("ef_ugrass2", "ef_ugrass1")},
    {MysteryBag1, Always("ef_mbag1")},
    {MysteryBag2, Always("ef_mbag2")},
    {MysteryBag3, Always("ef_mbag3")},
    {MysteryBag4, Always("ef_mbag4")},
    {MysteryBag5, Always("ef_mbag5")},
    {{Coconut1, Coconut2}, ByLife("ef_coco1", {"ef_coco2", "ef_coco3"})},
    {Shell, ByLife("ef_shell", {"ef_shell1", "ef_shell2"})},
    {JamJar, HurtOrDying("ef_jam_jar2", "ef_jam_jar1")},
    {Jam, Always("ef_jam")},
    {Acorn, Always("ef_acorn2")},
    {WaferBiscuitsListener, HurtOrDying("ef_waferbreak", "")},
    {CookieBox, HurtOrDying("", "ef_coobox1")},
    {Flower, HurtOrDying("ef_floweru", "ef_flowerd")},
    {FishBiscuit, Always("ef_fb")},
    {Tile, Always("ef_tile")},
    {Coconut3, ByLife("ef_coco1", {"ef_coco2", "ef_coco3"})},
    {CeramicTile, HurtOrDying("ef_cetile2", "ef_cetile1")},
    {JigsawBox, HurtOrDying("ef_jigsawb2", "ef_jigsawb1")},
    {Popsicle, HurtOrDying("ef_popsicle2", "ef_popsicle1")},
    {Chicken, ByLife("ef_chicken1", {"ef_chicken2", "ef_chicken3", "ef_chicken4"})},
    {CloudGenerator, HurtOrDying("", "ef_cgene")},
    {Rocket, HurtOrDying("ef_rocket2", "ef_rocket1")},
    {ChargeLightningBattery, HurtOrDying("", "ef_ch_lightb")},
    {FragstoneLeaf, HurtOrDying("ef_fragstonel2", "ef_fragstonel1")},
};

}  // namespace

std::string_view GetParticleName(ItemType itemType, bool isDying, int lifeCount) {
    // Has to come before the table, whose DyeBag row ignores life: at life 1 the result is
    // ef_dye_bow whether dying or not, at other lives ef_ob_fluid.
    if (itemType == DyeBag && lifeCount == 1) return "ef_dye_bow";
    // The row is a local copy, but its views point at string literals, so the returned name stays
    // valid afterwards.
    const HitEffects effects = kEffects[itemType];
    if (!effects.byLife) return isDying ? effects.dying : effects.hurt[0];
    // Keeps the index inside the four slots: -1 and 4 both give an empty name. Rows without
    // `byLife` have returned by now and accept any count.
    if (lifeCount < 0 || lifeCount >= std::ssize(effects.hurt)) return {};
    // The dying name needs life 0 as well as the flag. For Cookie1, life 0 gives ef_cook1 when
    // dying and ef_cook2 when not, life 1 gives ef_cook3 either way, and life 2 meets an unfilled
    // slot and gives an empty name.
    return isDying && lifeCount == 0 ? effects.dying : effects.hurt[lifeCount];
}

}  // namespace core::EliminateConstant
