/*
 * Looks up the settings for an event's area, vibrates the device if that is allowed, and returns
 * the camera state for the caller to play. The two effects are independent: a vibration held back
 * by its limit still leaves the shake.
 */
#include "core/presentation/screen_shake.h"

#include "engine/host/device.h"

namespace core {

ENGINE_COMPONENT(EliminateScreenShake);

namespace {

int MillisecondsOf(const ScreenShakeItem& item) {
    switch (item.strength) {
        case VibrationStrength::Short: return 15;
        case VibrationStrength::Normal: return 40;
        case VibrationStrength::Long: return 120;
        // Custom lengths are given in seconds: 0.25 becomes 250.
        default: return static_cast<int>(item.duration * 1000);
    }
}

void VibrateWithinLimit(ScreenShakeItem& item) {
    if (item.strength == VibrationStrength::None || item.frequencyPeriod < 1) return;
    const double now = Time::RealNow();
    // Forgets vibrations older than the period. With a period of 2 and a limit of 3, a fourth
    // within 2 seconds is dropped, and isn't recorded.
    std::erase_if(item.frequencyTimePoints, [&](double time) { return time < now - item.frequencyPeriod; });
    if (item.frequencyTimePoints.Count() >= item.frequencyLimit) return;
    engine::Device::Vibrate(MillisecondsOf(item));
    item.frequencyTimePoints.push_back(now);
}

}  // namespace

std::string EliminateScreenShake::ShakeName(ScreenShakeArea area, bool enableVibration, bool isScreenShake,
                                            bool isVibrate) {
    const auto item = std::ranges::find(items, area, &ScreenShakeItem::area);
    if (item == items.end()) return {};
    if (enableVibration && isVibrate) VibrateWithinLimit(*item);
    return isScreenShake ? item->shakeName : std::string();
}

}  // namespace core
