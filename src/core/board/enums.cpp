/*
 * Supplies the names of the board's enums as text. Each overload ignores the value it is given and
 * uses only its type to pick a table, in which a name's position is the numeric value of its
 * enumerator. The tables are static, so the returned spans stay valid for the whole run. Whoever
 * adds, removes or reorders an enumerator must change its table in the same way.
 */
#include "core/board/enums.h"

namespace core {

// From the bottom up, with `Middle` at 4, the same order in which a cell stacks its pieces.
std::span<const std::string_view> EnumNames(EliminateLayer) {
    static constexpr std::string_view kNames[] = {"Bottom", "Down3", "Down2", "Down1", "Middle",
                                                  "Up1",    "Up2",   "Up3",   "Top"};
    return kNames;
}

std::span<const std::string_view> EnumNames(EliminateDirection) {
    // The four sides take 0 to 3 and `None` comes last, so a side can index an array of four while
    // `None` cannot.
    static constexpr std::string_view kNames[] = {"Up", "Down", "Left", "Right", "None"};
    return kNames;
}

std::span<const std::string_view> EnumNames(EliminateFlyType) {
    static constexpr std::string_view kNames[] = {"None", "TargetNormal", "TargetShake", "TargetPop"};
    return kNames;
}

std::span<const std::string_view> EnumNames(FlyType) {
    static constexpr std::string_view kNames[] = {"None", "Target", "Generate"};
    return kNames;
}

// The assertion ties the length to the last enumerator: `bombBall` is 18, so there must be 19
// names. It catches a missing or extra name, but not two that are swapped.
std::span<const std::string_view> EnumNames(EliminateReactType) {
    // clang-format off
    static constexpr std::string_view kNames[] = {
        "none", "synthetic", "targetFly", "missle", "trippleMissle", "horizon", "vertical", "cross", "horizonMissle",
        "verticalMissle", "bomb", "bigBomb", "bombMissle", "lineBomb", "exchangeBall", "ruinBall", "missleBall",
        "lineBall", "bombBall",
    };
    // clang-format on
    static_assert(std::size(kNames) == static_cast<size_t>(EliminateReactType::bombBall) + 1);
    return kNames;
}

std::span<const std::string_view> EnumNames(PlayerType) {
    static constexpr std::string_view kNames[] = {"None", "A", "B", "C", "D", "E", "F", "G"};
    return kNames;
}

// Checked for length like the reaction names: 26 entries, with `CollectRocketCollect` at 25. A new
// enumerator at the end has to replace it in the assertion.
std::span<const std::string_view> EnumNames(ScreenShakeArea) {
    // clang-format off
    static constexpr std::string_view kNames[] = {
        "None", "UI_Prop1", "UI_Prop2", "UI_Prop3", "UI_Prop4", "Match", "ExchangeSynthetic", "BombSynthetic",
        "HorizonSynthetic", "VerticalSynthetic", "MissileSynthetic", "ExchangeReaction", "BombReaction",
        "HorizonReaction", "VerticalReaction", "MissileReaction", "TwoExchangeReaction", "TwoBombReaction",
        "BombLineReaction", "BombExchangeReaction", "TrippleMissle", "ExchangeHit", "RocketReaction", "UFOReaction",
        "CollectorCollect", "CollectRocketCollect",
    };
    // clang-format on
    static_assert(std::size(kNames) == static_cast<size_t>(ScreenShakeArea::CollectRocketCollect) + 1);
    return kNames;
}

std::span<const std::string_view> EnumNames(PropType) {
    // `None` stands last here, at 4, so a zero value reads as `Hammer` and not as no prop.
    static constexpr std::string_view kNames[] = {"Hammer", "Horizon", "Vertical", "Shuffle", "None"};
    return kNames;
}

std::span<const std::string_view> EnumNames(PrePropType) {
    // Here too `None` is the last entry, and zero means `Bomb`.
    static constexpr std::string_view kNames[] = {"Bomb", "Line", "Missle", "Exchange", "None"};
    return kNames;
}

std::span<const std::string_view> EnumNames(LevelDifficulty) {
    static constexpr std::string_view kNames[] = {"Normal", "Hard", "SuperHard", "NotSet"};
    return kNames;
}

std::span<const std::string_view> EnumNames(LoadingState) {
    static constexpr std::string_view kNames[] = {"OK", "LEVEL_DATA_ERROR", "RESOURCE_NOT_READY", "AREADY_SHOWING"};
    return kNames;
}

std::span<const std::string_view> EnumNames(DynamicStrategy) {
    static constexpr std::string_view kNames[] = {"None", "Hard", "Easy", "AlmostWin"};
    return kNames;
}

std::span<const std::string_view> EnumNames(DevicePerformanceLevel) {
    static constexpr std::string_view kNames[] = {"Low", "Middle", "High"};
    return kNames;
}

// Not interchangeable with `EliminateLayer`: `Middle` is 0 here but 4 there, and this table has
// nothing below it.
std::span<const std::string_view> EnumNames(EliminateShowLayer) {
    static constexpr std::string_view kNames[] = {"Middle", "Up1", "Up2", "Up3", "Up4",
                                                  "Up5",    "Up6", "Up7", "Up8", "Top"};
    return kNames;
}

}  // namespace core
