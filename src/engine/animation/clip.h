#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/curve.h"
#include "engine/scene/component.h"

namespace engine {

/// Keyed changes to the nodes below an animated one, and events along the way (docs/content.md).
struct Clip {
    struct Track;
    struct Event {
        float time = 0;
        MethodCall call;
    };

    Clip();
    ~Clip();
    void Read(const Value& value, const Loader& loader);
    /// Calls the events after `from` and up to `to` on the animated node, for as long as `goesOn` says so.
    void FireEvents(Node& root, float from, float to, const auto& goesOn) const {
        for (const Event& event : events)
            if (event.time > from && event.time <= to && goesOn()) event.call(root);
    }

    std::string name;
    float length = 0;
    bool loop = false;
    std::string next;  ///< In a state machine: the state that follows when this one ends.
    std::vector<Track> tracks;
    std::vector<Event> events;
};

/// Clips in written order, shared by every copy of a template.
using ClipSet = OrderedMap<std::string, std::shared_ptr<const Clip>>;

/// The keyframe player under state machines and skeletons. It finds what a clip moves on first use, and remembers how
/// each thing stood before any clip touched it.
class ClipPlayer {
public:
    ClipPlayer();
    ~ClipPlayer();

    void Pose(Node& root, const Clip& clip, float time);
    /// Puts back whatever clips have moved.
    void RestAll();

private:
    struct Target;
    struct Binding;

    std::size_t BindingOf(Node& root, const Clip& clip);

    std::vector<Target> targets;
    std::vector<Binding> bindings;
};

}  // namespace engine
