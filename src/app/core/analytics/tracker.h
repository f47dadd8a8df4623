#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace app {

/// An analytics event's details: texts whose meaning is their position. Numbers are invariant text, booleans "True"
/// or "False".
using TrackDetails = std::vector<std::string>;

/// One analytics service that hears every event of the game.
class TrackerBase {
public:
    virtual ~TrackerBase() = default;
    virtual void Initialize(const std::any& data) = 0;
    /// Events whose details are not texts; no tracker sends them.
    virtual void TrackEvent(std::string_view /*eventName*/, const std::any& /*details*/) {}
    /// Never throws: the entry point hands the same event on to the next tracker.
    virtual void TrackEvent(std::string_view eventName, const TrackDetails& details) = 0;
};

class TrackerAdjust;
class TrackerTallymark;

/// The entry point of every analytics event: it hands each to the trackers in turn, the attribution tracker first,
/// then the publisher's data agent.
class Tracker {
public:
    /// The instance of the current world, made on first use from any thread.
    static Tracker& This();

    /// Creates the two trackers and initialises them in order. Once: later calls change nothing.
    void Initialize();
    void TrackEvent(std::string_view eventName, const TrackDetails& details = {});
    /// The data agent's tracker, which also carries the user properties; null before `Initialize`.
    TrackerTallymark* Tallymark() const;
    /// The attribution tracker; null before `Initialize`.
    TrackerAdjust* Adjust() const;

private:
    std::vector<std::unique_ptr<TrackerBase>> trackers;
};

}  // namespace app
