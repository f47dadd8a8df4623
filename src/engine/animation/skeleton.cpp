/*
 * Plays clips on numbered tracks over the nodes below its own and swaps the sprites of slots for
 * skins. `Advance` moves the tracks' times, starts what is queued and tells the listeners; `Apply`
 * then poses the nodes from those times, track 0 first. `Animate` does both each frame and stops
 * asking for frames once no track has anything left to do. Much of the public interface may be
 * called before `OnCreate`, so the calls that change tracks first run `Reset` if `started` is not
 * yet set.
 */
#include "engine/animation/skeleton.h"

#include <stdexcept>

#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// `TrackAt` grows the list up to the number it is given, so this bounds that growth: tracks run
// from 0 to 63.
constexpr int kMostTracks = 64;

/// The field of the sprite that a node shows, whether in the world or on a canvas.
struct ShownSprite {
    Sprite Get() const { return ReadField<Sprite>(*field, component); }
    void Set(const Sprite& sprite) const { WriteField(*field, component, sprite); }

    // Both pointers are borrowed from the live component, so this is looked up anew for each use
    // and not kept.
    const Field* field;
    Component* component;
};

// Takes the first component with a field called "sprite" that really is a `Sprite`; a missing node
// gives nothing.
std::optional<ShownSprite> SpriteOf(Ref<Node> node) {
    if (!node) return std::nullopt;
    for (const auto& component : node->Components()) {
        const Field* field = component->Type().FindField("sprite");
        if (field && *field->type == typeid(Sprite)) return ShownSprite{field, component.get()};
    }
    return std::nullopt;
}

template <class Map>
const typename Map::Entry& EntryAt(const std::shared_ptr<const Map>& map, int index) {
    // A map that was never set counts as empty, so that no index passes the check and the null
    // pointer is not followed.
    const std::size_t checked = CheckedIndex(index, map ? map->Count() : 0);
    return *(map->begin() + checked);
}

}  // namespace

ENGINE_COMPONENT(Skeleton);

int Skeleton::ClipCount() const {
    return clips ? clips->Count() : 0;
}

int Skeleton::ClipIndex(std::string_view name) const {
    for (int index = 0; index < ClipCount(); ++index)
        if (ClipName(index) == name) return index;
    return -1;
}

int Skeleton::RequireClip(std::string_view name) const {
    const int index = ClipIndex(name);
    if (index < 0) throw std::out_of_range(fmt::format("the skeleton {} has no clip \"{}\"", OwnNode().Path(), name));
    return index;
}

const Clip& Skeleton::ClipAt(int index) const {
    return *EntryAt(clips, index).second;
}

const std::string& Skeleton::ClipName(int index) const {
    return EntryAt(clips, index).first;
}

float Skeleton::ClipDuration(int index) const {
    return ClipAt(index).length;
}

int Skeleton::SkinCount() const {
    return skins ? skins->Count() : 0;
}

const std::string& Skeleton::SkinName(int index) const {
    return EntryAt(skins, index).first;
}

void Skeleton::OnCreate() {
    // A call such as `Play` may have started the skeleton already; resetting again would throw
    // away its tracks.
    if (!started) Reset();
}

void Skeleton::Validate(const Value& definition) {
    // Clips that are null must be caught here, since `ClipAt` follows the pointer without looking.
    for (int index = 0; index < ClipCount(); ++index)
        if (!EntryAt(clips, index).second) definition.Fail("the clip \"" + ClipName(index) + "\" is missing");
    if (!clip.empty() && ClipIndex(clip) < 0) definition.Fail("the skeleton has no clip \"" + clip + "\"");
    if (!skin.empty() && !(skins && skins->Contains(skin)))
        definition.Fail("the skeleton has no skin \"" + skin + "\"");
    for (int index = 0; index < SkinCount(); ++index) {
        for (const auto& [slot, sprite] : EntryAt(skins, index).second)
            if (!SpriteOf(SlotNode(slot))) definition.Fail("the skeleton has no slot \"" + slot + "\"");
    }
}

void Skeleton::Reset() {
    // Set before anything else, because `Play` goes through `TrackAt`, which calls `Reset` while
    // this is false and would recurse without end.
    started = true;
    tracks.clear();
    player.RestAll();
    SetSkin(skin);
    ApplyFlips();
    if (!clip.empty()) Play(0, clip, loop);
    Apply();
}

void Skeleton::ApplyFlips() {
    // The scale is mirrored only where the wanted flip differs from the one already in it. With
    // `flipX` set, the first call multiplies x by -1 and a second one by 1, so repeated resets do
    // not turn the figure back.
    const Vec3 mirror(flipX != flippedX ? -1 : 1, flipY != flippedY ? -1 : 1, 1);
    flippedX = flipX;
    flippedY = flipY;
    OwnNode().SetLocalScale(OwnNode().LocalScale() * mirror);
}

// Makes the track if need be. The reference holds only until the list grows or is cleared.
// Animation is switched on again, since `Animate` may have switched it off.
Skeleton::Track& Skeleton::TrackAt(int track) {
    if (!started) Reset();
    CheckedIndex(track, kMostTracks);
    if (track >= tracks.Count()) tracks.resize(track + 1);
    SetAnimating(true);
    return tracks[track];
}

void Skeleton::Play(int track, int clipIndex, bool looping) {
    // Called only for its check: a bad index throws here, before the track is touched.
    ClipAt(clipIndex);
    TrackAt(track) = {Entry{clipIndex, looping, 0}, {}, 0, 0, false};
    poseStale = true;
}

void Skeleton::Play(int track, std::string_view name, bool looping) {
    Play(track, RequireClip(name), looping);
}

void Skeleton::Queue(int track, int clipIndex, bool looping, float delay) {
    ClipAt(clipIndex);
    Track& queue = TrackAt(track);
    // What the new clip follows: the last one waiting, or else the one playing. An ended clip
    // still counts, as it stays in `playing`.
    const std::optional<Entry> last = queue.queued.empty() ? queue.playing : queue.queued.back();
    if (delay <= 0) delay = last ? ClipDuration(last->clip) : 0;
    // An idle track gathers time too, so it is set to zero for the delay to count from now.
    if (!last) queue.time = 0;
    // The delay counts from the start of the clip that plays, whose time was wound back at each of its loops.
    if (queue.queued.empty()) delay = static_cast<float>(delay - queue.woundBack);
    queue.queued.push_back({clipIndex, looping, delay});
}

void Skeleton::Queue(int track, std::string_view name, bool looping, float delay) {
    Queue(track, RequireClip(name), looping, delay);
}

void Skeleton::ClearTracks() {
    // Starting first keeps `OnCreate` from playing `clip` on tracks that the caller has just
    // cleared.
    if (!started) Reset();
    tracks.clear();
}

int Skeleton::CurrentClip(int track) const {
    // Before the start this answers with what `Reset` is going to play.
    if (!started) return track == 0 ? ClipIndex(clip) : -1;
    return track >= 0 && track < tracks.Count() && tracks[track].playing ? tracks[track].playing->clip : -1;
}

/// True when a clip ended, or completed a loop.
bool Skeleton::AdvanceTrack(Track& track, float seconds) {
    const float before = std::exchange(track.time, track.time + seconds);
    bool complete = false;
    if (track.playing && !track.finished) {
        const float length = ClipDuration(track.playing->clip);
        const bool loops = track.playing->loop && length > 0;
        // With a length of 2, a step from 1.9 to 2.1 takes the whole part from 0 to 1 and so
        // completes a loop. A step over several loops counts once. A looping clip of no length is
        // treated as one that does not loop, which avoids dividing by zero.
        complete = loops ? std::floor(track.time / length) > std::floor(before / length) : track.time >= length;
        track.finished = complete && !loops;
        // A loop that has come round after hours starts its time again, so that a track left playing for days keeps
        // the precision of its first hours. What is queued waits on the time as it stands.
        if (complete && loops && track.queued.empty() && track.time >= Time::kLoopWindBack) {
            const float within = std::fmod(track.time, length);
            track.woundBack += double{track.time} - within;
            track.time = within;
        }
    }
    // What overshot the delay is kept: at time 2.1 with a delay of 2 the next clip starts at 0.1.
    // At most one entry starts in each call. `poseStale` has the next `Apply` return to rest, so
    // that nothing moved only by the former clip stays where that left it.
    if (!track.queued.empty() && track.time >= track.queued[0].delay) {
        track.playing = track.queued[0];
        track.queued.RemoveAt(0);
        track.time -= track.playing->delay;
        track.woundBack = 0;
        track.finished = false;
        poseStale = true;
    }
    return complete;
}

void Skeleton::Advance(float seconds) {
    if (!started) Reset();
    // By index, because a listener may change the tracks.
    for (int track = 0; track < tracks.Count(); ++track)
        if (AdvanceTrack(tracks[track], seconds * timeScale)) completed.Emit(track);
}

void Skeleton::Apply() {
    // Needed only after a change of clip. The tracks are then posed in rising order, so the higher
    // ones have the last word.
    if (std::exchange(poseStale, false)) player.RestAll();
    for (int index = 0; index < tracks.Count(); ++index) {
        const Track& track = tracks[index];
        if (!track.playing) continue;
        const Clip& playing = ClipAt(track.playing->clip);
        const bool loops = track.playing->loop && playing.length > 0;
        // A clip that does not loop is held at its length, so its last pose stays once it has
        // ended.
        player.Pose(OwnNode(), playing,
                    loops ? std::fmod(track.time, playing.length) : std::min(track.time, playing.length));
    }
}

void Skeleton::Animate() {
    Advance(Time::Delta());
    Apply();
    // Comes after `Apply`, so the final pose is shown before the frames stop. A loop is not marked
    // finished and so keeps them coming.
    SetAnimating(std::ranges::any_of(
        tracks, [](const Track& track) { return (track.playing && !track.finished) || !track.queued.empty(); }));
}

void Skeleton::SetSkin(std::string_view name) {
    // `Reset` passes `skin` itself as the name, so the text is copied before it is assigned, and
    // the field is used from here on.
    skin = std::string(name);
    // Every slot changed so far goes back to its bare sprite first, or slots that the new skin
    // leaves out would keep the old skin's. This also undoes what `SetAttachment` was called for
    // directly. A name that no skin has leaves the figure bare.
    for (const auto& [slot, bare] : bareSlots)
        if (const std::optional<ShownSprite> shown = SpriteOf(SlotNode(slot))) shown->Set(bare);
    if (const Skin* chosen = skins ? skins->Find(skin) : nullptr)
        for (const auto& [slot, sprite] : *chosen) SetAttachment(slot, sprite);
}

Ref<Node> Skeleton::SlotNode(std::string_view slot) const {
    // A plain name is looked for at any depth below the skeleton; one with a slash is taken as a
    // path from its node.
    return slot.find('/') == slot.npos ? OwnNode().FindDescendant(slot) : OwnNode().Find(slot);
}

Sprite Skeleton::Attachment(std::string_view slot) const {
    const std::optional<ShownSprite> shown = SpriteOf(SlotNode(slot));
    return shown ? shown->Get() : Sprite();
}

void Skeleton::SetAttachment(std::string_view slot, Sprite sprite) {
    const std::optional<ShownSprite> shown = SpriteOf(SlotNode(slot));
    if (!shown) return;
    // Noted only at the first change, before the write; later the slot shows a skin's sprite,
    // which must not pass for the bare one.
    if (!bareSlots.Contains(slot)) bareSlots[std::string(slot)] = shown->Get();
    shown->Set(sprite);
}

}  // namespace engine
