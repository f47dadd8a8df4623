#pragma once

#include "app/core/service_mgr.h"
#include "engine/ui/rect_transform.h"

namespace meta::home {

/// Where the notch and the system bars leave room, for the adapters that keep widgets clear of them.
class ScreenSafeAreaServices : public app::Service {
public:
    void Init() override {}
    /// The top of the safe area (with half its bottom inset again), as a y in rect's space.
    float GetTopSafeArea(const engine::RectTransform& rect, float Scale) const;
    /// Pixels lost at the top of the screen.
    float GetTopSafeAreaYMax() const;
    float GetTopSafeAreaXMin() const;
    /// Half the bottom inset, as a y in rect's space, plus the part of rect above its pivot.
    float GetBottomSafeArea(const engine::RectTransform& rect) const;
};

}  // namespace meta::home
