#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace app {

/// What the application core asks of the level flow, which lives above it. The level flow fills these when it starts;
/// until then, and in tests that have no level flow, the answers are those of a new player.
struct LevelFlowHooks {
    static constexpr int kFirstLevel = 1;
    static constexpr int kDefaultMaxLife = 5;

    /// The highest level reached: the number of level records (`AllLevelData.CurrentMaxLevel`).
    std::function<int()> currentMaxLevel;
    /// The most lives a player holds (`LifeServices.m_MaxLife`).
    std::function<int()> maxLife;

    int CurrentMaxLevel() const { return currentMaxLevel ? currentMaxLevel() : kFirstLevel; }
    int MaxLife() const { return maxLife ? maxLife() : kDefaultMaxLife; }
};

/// The world's hooks to the level flow.
LevelFlowHooks& LevelFlow();

/// The device-time plug-in, reached through the native bridge. A desktop has none: its offset is 0, as the plug-in's
/// would be while nobody moves the device clock.
struct DeviceTimeHooks {
    /// The app became active, or stopped being so.
    std::function<void()> appActive;
    std::function<void()> appInactive;
    /// Whole seconds by which the device clock was moved against the plug-in's own steady measure; nothing when the
    /// query did not complete.
    std::function<std::optional<std::int64_t>()> offset;
};

DeviceTimeHooks& DeviceTime();

}  // namespace app
