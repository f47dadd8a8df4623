#pragma once

#include <array>
#include <span>
#include <string_view>

namespace core {

/// The layers of a cell, from the bottom. `Middle` holds the piece that matches, swaps and falls.
enum class EliminateLayer { Bottom, Down3, Down2, Down1, Middle, Up1, Up2, Up3, Top };

/// The layers in which pieces are drawn, counted from `Middle`.
enum class EliminateShowLayer { Bottom = -4, Down3, Down2, Down1, Middle, Up1, Up2, Up3, Up4, Up5, Up6, Up7, Up8, Top };

/// Rows count upwards, so `Up` is towards the higher row.
enum class EliminateDirection { Up, Down, Left, Right, None };

/// The four sides of a cell, in the order of every per-side table.
inline constexpr std::array kSides = {EliminateDirection::Up, EliminateDirection::Down, EliminateDirection::Left,
                                      EliminateDirection::Right};

/// How a piece flies to its goal icon.
enum class EliminateFlyType { None, TargetNormal, TargetShake, TargetPop };

/// Why a flying copy is made.
enum class FlyType { None, Target, Generate };

/// The kinds of reaction.
enum class EliminateReactType {
    none,
    synthetic,
    targetFly,
    missle,
    trippleMissle,
    horizon,
    vertical,
    cross,
    horizonMissle,
    verticalMissle,
    bomb,
    bigBomb,
    bombMissle,
    lineBomb,
    exchangeBall,
    ruinBall,
    missleBall,
    lineBall,
    bombBall
};

/// Selects the folder of level variants, "a" to "g".
enum class PlayerType { None, A, B, C, D, E, F, G };

/// The occasions on which the screen shakes.
enum class ScreenShakeArea {
    None,
    UI_Prop1,
    UI_Prop2,
    UI_Prop3,
    UI_Prop4,
    Match,
    ExchangeSynthetic,
    BombSynthetic,
    HorizonSynthetic,
    VerticalSynthetic,
    MissileSynthetic,
    ExchangeReaction,
    BombReaction,
    HorizonReaction,
    VerticalReaction,
    MissileReaction,
    TwoExchangeReaction,
    TwoBombReaction,
    BombLineReaction,
    BombExchangeReaction,
    TrippleMissle,
    ExchangeHit,
    RocketReaction,
    UFOReaction,
    CollectorCollect,
    CollectRocketCollect
};

/// The boosters used during a level.
enum class PropType { Hammer, Horizon, Vertical, Shuffle, None };

/// The booster that the screen suggests.
enum class UIPropType { None, Hammer, Horizon, Vertical, Shuffle };

/// The boosters chosen before a level.
enum class PrePropType { Bomb, Line, Missle, Exchange, None };

enum class LevelDifficulty { Normal, Hard, SuperHard, NotSet };

/// The outcome of showing a level.
enum class LoadingState { OK, LEVEL_DATA_ERROR, RESOURCE_NOT_READY, AREADY_SHOWING };

/// How the game leans on luck during a level.
enum class DynamicStrategy { None, Hard, Easy, AlmostWin };

enum class DevicePerformanceLevel { Low, Middle, High };

// The names by which content refers to enumerators, by value from 0.
std::span<const std::string_view> EnumNames(EliminateLayer);
std::span<const std::string_view> EnumNames(EliminateDirection);
std::span<const std::string_view> EnumNames(EliminateFlyType);
std::span<const std::string_view> EnumNames(FlyType);
std::span<const std::string_view> EnumNames(EliminateReactType);
std::span<const std::string_view> EnumNames(PlayerType);
std::span<const std::string_view> EnumNames(ScreenShakeArea);
std::span<const std::string_view> EnumNames(PropType);
std::span<const std::string_view> EnumNames(PrePropType);
std::span<const std::string_view> EnumNames(LevelDifficulty);
std::span<const std::string_view> EnumNames(LoadingState);
std::span<const std::string_view> EnumNames(DynamicStrategy);
std::span<const std::string_view> EnumNames(DevicePerformanceLevel);
/// Starts at `Middle`; the layers below it are written as negative numbers.
std::span<const std::string_view> EnumNames(EliminateShowLayer);

}  // namespace core
