/*
 * Passes each event to two trackers held in one vector, which `Initialize` fills once; until then
 * the vector is empty, so events are dropped and both accessors answer null.
 */
#include "app/core/analytics/tracker.h"

#include <mutex>

#include "app/core/analytics/tracker_adjust.h"
#include "app/core/analytics/tracker_tallymark.h"
#include "engine/scene/world.h"

namespace app {

Tracker& Tracker::This() {
    static std::recursive_mutex creation;
    const std::lock_guard lock(creation);
    return engine::World::Shared<Tracker>();
}

void Tracker::Initialize() {
    if (!trackers.empty()) return;
    // The order is fixed: `Adjust` casts slot 0 and `Tallymark` slot 1 without a check, so
    // swapping them would give pointers of the wrong type.
    trackers.push_back(std::make_unique<TrackerAdjust>());
    trackers.push_back(std::make_unique<TrackerTallymark>());
    for (const auto& tracker : trackers) tracker->Initialize({});
}

void Tracker::TrackEvent(std::string_view eventName, const TrackDetails& details) {
    for (const auto& tracker : trackers) tracker->TrackEvent(eventName, details);
}

TrackerTallymark* Tracker::Tallymark() const {
    return trackers.size() > 1 ? static_cast<TrackerTallymark*>(trackers[1].get()) : nullptr;
}

}  // namespace app

namespace app {

TrackerAdjust* Tracker::Adjust() const {
    return trackers.empty() ? nullptr : static_cast<TrackerAdjust*>(trackers[0].get());
}

}  // namespace app
