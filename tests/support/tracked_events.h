#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/core/analytics/tracker.h"
#include "app/core/analytics/tracker_tallymark.h"
#include "engine/host/native.h"

/// The details of every analytics event of one name, as the tracker's plug-in receives them; the tracker is started
/// on that plug-in.
class TrackedEvents {
public:
    explicit TrackedEvents(std::string name) : name(std::move(name)) {
        engine::Native::Define(app::TrackerTallymark::kAgentClass, "trackEvent",
                               [this](const engine::Native::Arguments& arguments) {
                                   if (arguments.at(0) == this->name) details.push_back(arguments.at(1));
                                   return std::string();
                               });
        app::Tracker::This().Initialize();
    }
    TrackedEvents(const TrackedEvents&) = delete;
    TrackedEvents& operator=(const TrackedEvents&) = delete;

    std::vector<std::string> details;

private:
    std::string name;
};
