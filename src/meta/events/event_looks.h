#pragma once

/// The sounds and the pool that every event's and competition's screens share.
namespace meta::event_looks {

inline constexpr const char* kButtonSound = "UI_Btn";
inline constexpr const char* kPopUpSound = "UI_PopUp";
/// The pooled row of a gift's items, which boards and previews fill.
inline constexpr const char* kRewardPool = "CollectRewardItem";

}  // namespace meta::event_looks
