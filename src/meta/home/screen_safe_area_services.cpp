/*
 * Measures the screen's safe area for layout code, as plain screen distances or as a y in a given
 * rect's own space.
 */
#include "meta/home/screen_safe_area_services.h"

#include "app/core/boot/service_catalogue.h"
#include "app/ui/peer_links.h"
#include "app/ui/widgets/safe_areas.h"
#include "engine/host/device.h"
#include "engine/ui/canvas.h"

namespace meta::home {

APP_SERVICE(ScreenSafeAreaServices);

namespace {

/// A screen point as a y in rect's own space, through the canvas that holds it.
float LocalY(const engine::RectTransform& rect, engine::Vec2 screen) {
    const engine::Node& node = *rect.GetNode();
    const engine::Ref<engine::Canvas> canvas = engine::Canvas::RootOf(node);
    // Without a canvas the screen y is returned unconverted.
    if (!canvas) return screen.y;
    return node.InverseTransformPoint(canvas->ScreenToWorld(screen)).y;
}

}  // namespace

float ScreenSafeAreaServices::GetTopSafeArea(const engine::RectTransform& rect, float Scale) const {
    return app::GetTopSafeArea(*rect.GetNode(), Scale);
}

float ScreenSafeAreaServices::GetTopSafeAreaYMax() const {
    // The strip above the safe area: a screen 2400 high with max.y at 2300 gives 100.
    return engine::Screen::Size().y - app::ui_links::SafeArea().max.y;
}

float ScreenSafeAreaServices::GetTopSafeAreaXMin() const {
    return app::ui_links::SafeArea().min.y;
}

float ScreenSafeAreaServices::GetBottomSafeArea(const engine::RectTransform& rect) const {
    const engine::Rect safe = app::ui_links::SafeArea();
    // Takes the middle of the bottom strip, then adds the distance from pivot to top edge: a
    // height of 100 with pivot 0.5 adds 50.
    return LocalY(rect, {0, safe.min.y * 0.5f}) + rect.Size().y * (1 - rect.Pivot().y);
}

}  // namespace meta::home
