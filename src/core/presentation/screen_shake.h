#pragma once

#include <string>

#include "core/board/enums.h"
#include "core/prelude.h"

namespace core {

enum class VibrationStrength { None, Short, Normal, Long, Custom };
ENGINE_ENUM_NAMES(VibrationStrength, "None", "Short", "Normal", "Long", "Custom");

/// How one kind of event shakes the camera and the device.
struct ScreenShakeItem {
    void Fields(auto& field) {
        field("area", area);
        field("shakeName", shakeName);
        field("strength", strength);
        field("frequencyPeriod", frequencyPeriod);
        field("frequencyLimit", frequencyLimit);
        field("duration", duration);
    }

    ScreenShakeArea area = ScreenShakeArea::None;
    std::string shakeName;  ///< A state of the camera's animator; empty for no shake.
    VibrationStrength strength = VibrationStrength::None;
    int frequencyPeriod = 1;   ///< Within any this many seconds...
    int frequencyLimit = 100;  ///< ...it vibrates at most this often.
    float duration = 1;        ///< The seconds of a `Custom` vibration.
    List<double> frequencyTimePoints;
};

/// Lies on the board camera.
class EliminateScreenShake : public Component {
public:
    /// The camera state that shakes for `area`, or nothing. Vibrates too, within the area's limit.
    std::string ShakeName(ScreenShakeArea area, bool enableVibration, bool isScreenShake, bool isVibrate);
    const List<ScreenShakeItem>& GetVibrationItems() const { return items; }

    void Fields(auto& field) { field("items", items); }

private:
    List<ScreenShakeItem> items;
};

}  // namespace core
