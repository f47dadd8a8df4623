/*
 * Reads clips from content and applies them to nodes. Clip::Read turns each track into a property
 * with keys, sorts the events and settles the length. ClipPlayer resolves a clip's tracks against
 * the root on the first pose and reuses that binding afterwards. Clips that move the same property
 * share one Target, so its rest value is kept once. Bindings are found by the clip's address, so a
 * clip must stay alive while its player is in use.
 */
#include "engine/animation/clip.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "engine/animation/property.h"

namespace engine {

struct Clip::Track {
    void Read(const Value& value, const Node& root, Ease ease) {
        // Must come first, since ReadKey depends on the property's kind.
        property = Property::Parse(value.key, root, value);
        // Discrete values cannot be blended, so by default each holds until the next key.
        if (property.IsDiscrete()) ease = Ease::Step;
        if (!value.IsMap()) {
            // A bare value becomes a single key at time 0, which holds for the whole clip.
            frames.keys.push_back({{}, ReadKey(value)});
        } else {
            for (const Value& entry : value.Entries()) frames.Add(entry, ease, ReadKey(entry));
            if (frames.keys.empty()) value.Fail("a track needs keys");
        }
        held = HeldValue(frames);
    }

    /// The one value of a track whose keys all hold it, as evaluating it at any time gives it bit for bit: between two
    /// equal keys that is the first plus nothing, which is the first unless it is minus zero or not a number.
    static std::optional<Vec4> HeldValue(const Keyframes& frames) {
        const Vec4 first = frames.keys.front().value;
        for (int i = 0; i < 4; ++i)
            if (std::isnan(first[i]) || (first[i] == 0 && std::signbit(first[i]))) return std::nullopt;
        // Compares bits, not numbers, so a later minus zero differs from a first zero.
        for (const Keyframes::Key& key : frames.keys)
            if (std::memcmp(&key.value, &first, sizeof first) != 0) return std::nullopt;
        return first;
    }

    /// A key that shows a picture holds the picture's index.
    Vec4 ReadKey(const Value& value) {
        if (property.kind != Property::Kind::Picture) return property.ReadKey(value);
        LoadValue(sprites.emplace_back(), value);
        // The third picture read gets index 2. A picture written in two keys takes two indices.
        return Vec4(static_cast<float>(sprites.Count() - 1));
    }

    BoundProperty::State At(float time) const {
        // Idle clips hold most of their parts' values for the whole clip, and are posed in every frame.
        const Vec4 numbers = held ? *held : frames.Evaluate(time);
        // The index travels through the keys as a float and is cut back to a whole number here.
        return {numbers, sprites.empty() ? Sprite() : sprites[static_cast<int>(numbers.x)]};
    }

    Property property;
    Keyframes frames;
    List<Sprite> sprites;
    std::optional<Vec4> held;
};

namespace {

void ReadEvents(std::vector<Clip::Event>& events, const Value& written, const Loader& loader) {
    for (const Value& entry : written.Entries()) {
        // An entry holds one call or a list of them, and each call becomes an event of its own at
        // the entry's time.
        for (const Value& call : entry.IsList() ? entry.Items() : std::vector<Value>{entry}) {
            Clip::Event& event = events.emplace_back(Clip::Event{KeyTime::Parse(entry, Ease::Step).time, {}});
            event.call.Read(call, loader);
            event.call.Validate(loader.OwnNode(call), call);
        }
    }
    // Stable, so calls written for the same time run in written order. Clip::Read relies on the
    // last event being the latest.
    std::ranges::stable_sort(events, {}, &Clip::Event::time);
}

}  // namespace

// Defined here because a vector of Track needs the complete type to be built and destroyed.
Clip::Clip() = default;
Clip::~Clip() = default;

void Clip::Read(const Value& value, const Loader& loader) {
    name = value.key;
    Ease ease = Ease::Linear;
    // Looked up ahead of the loop, as the tracks may be written before the ease.
    if (const Value* usual = value.Find("ease")) LoadValue(ease, *usual);

    for (const Value& entry : value.Entries()) {
        if (entry.key == "name") {
            name = entry.Text();
        } else if (entry.key == "loop") {
            loop = entry.Bool();
        } else if (entry.key == "next") {
            LoadValue(next, entry);
        } else if (entry.key == "events") {
            ReadEvents(events, entry, loader);
        } else if (entry.key == "tracks") {
            for (const Value& track : entry.Entries()) tracks.emplace_back().Read(track, loader.OwnNode(track), ease);
        } else if (entry.key != "ease" && entry.key != "length") {
            entry.Fail("unknown field \"" + entry.key + "\" of a clip");
        }
    }

    const float lastEvent = events.empty() ? 0 : events.back().time;
    length = lastEvent;
    for (const Track& track : tracks) length = std::max(length, track.frames.keys.back().at.time);
    // A last key at 1.5 and a last event at 2 make a length of 2. A written length replaces that
    // and may cut keys off, but not events.
    if (const Value* given = value.Find("length")) length = given->Float();
    if (length < lastEvent) value.Fail("an event of \"" + name + "\" lies past its end");
    // Wrapping the time divides by the length, so an empty clip must not loop.
    if (length <= 0) loop = false;
}

struct ClipPlayer::Target {
    void Rest() {
        // The flag drops before the value is set, so a repeated call has nothing left to do.
        if (std::exchange(moved, false)) property.Set(rest);
    }

    BoundProperty property;
    BoundProperty::State rest{};
    bool moved = false;
};

struct ClipPlayer::Binding {
    const Clip* clip;
    std::vector<std::size_t> targets;  ///< One for each track.
};

ClipPlayer::ClipPlayer() = default;
ClipPlayer::~ClipPlayer() = default;

// Returns an index because the vector may grow and move its elements while a pose is under way.
std::size_t ClipPlayer::BindingOf(Node& root, const Clip& clip) {
    const auto known = std::ranges::find(bindings, &clip, &Binding::clip);
    if (known != bindings.end()) return static_cast<std::size_t>(known - bindings.begin());

    Binding& binding = bindings.emplace_back(Binding{&clip, {}});
    for (const Clip::Track& track : clip.tracks) {
        const auto same = [&](const Target& target) { return target.property.Source() == track.property; };
        const auto index = static_cast<std::size_t>(std::ranges::find_if(targets, same) - targets.begin());
        // With three targets known, no match gives index 3, which the push makes valid.
        if (index == targets.size()) targets.push_back({BoundProperty(track.property, root)});
        binding.targets.push_back(index);
    }
    return bindings.size() - 1;
}

void ClipPlayer::Pose(Node& root, const Clip& clip, float time) {
    // A clip without tracks moves nothing and needs no binding.
    if (clip.tracks.empty()) return;
    // By index throughout: switching a node on runs hooks, which may play another clip here.
    const std::size_t binding = BindingOf(root, clip);
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        Target& target = targets[bindings[binding].targets[i]];
        // Only the first move since the last rest reads the value; later ones would read what a
        // clip has set.
        if (!std::exchange(target.moved, true)) target.rest = target.property.Get();
        target.property.Set(clip.tracks[i].At(time));
    }
}

void ClipPlayer::RestAll() {
    // By index and with a fresh size each time, since setting a property may run hooks that add
    // targets.
    for (std::size_t i = 0; i < targets.size(); ++i) targets[i].Rest();
}

}  // namespace engine
