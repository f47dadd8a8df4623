#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/clip.h"
#include "engine/assets/sprite.h"

namespace engine {

/// A character: the tree of sprite or image nodes below this one, with clips played on numbered tracks. Higher tracks
/// are posed over lower ones. To give the whole figure one draw order, put a `SortingGroup` beside it.
///
/// While enabled it advances itself in the clip phase. Disable it to drive it with `Advance` and `Apply`.
class Skeleton : public Component {
public:
    /// A skin maps slots to what they show. A slot is a node below the skeleton, known by its name.
    using Skin = OrderedMap<std::string, Sprite>;

    int ClipCount() const;
    /// -1 when there is no such clip.
    int ClipIndex(std::string_view name) const;
    const std::string& ClipName(int index) const;
    float ClipDuration(int index) const;
    int SkinCount() const;
    const std::string& SkinName(int index) const;

    /// Starts afresh: clears the tracks, returns to the rest pose, applies `skin` and the flips, and plays `clip`.
    void Reset();
    /// Replaces whatever the track plays. An unknown clip throws.
    void Play(int track, int clipIndex, bool looping);
    void Play(int track, std::string_view name, bool looping);
    /// Starts a clip `delay` seconds after the track's last one starts, or when that ends if the delay is not above
    /// zero. On an empty track the delay counts from now.
    void Queue(int track, int clipIndex, bool looping, float delay);
    void Queue(int track, std::string_view name, bool looping, float delay);
    /// The pose stays as it is.
    void ClearTracks();
    /// The index of the clip that a track plays, or -1.
    int CurrentClip(int track) const;

    void Advance(float seconds);
    void Apply();

    /// Changes the skin at once.
    void SetSkin(std::string_view name);
    bool HasSlot(std::string_view slot) const { return static_cast<bool>(SlotNode(slot)); }
    Ref<Node> SlotNode(std::string_view slot) const;
    Sprite Attachment(std::string_view slot) const;
    /// A missing slot is ignored.
    void SetAttachment(std::string_view slot, Sprite sprite);

    void Fields(auto& field) {
        field("clips", clips);
        field("skins", skins);
        field("clip", clip);
        field("loop", loop);
        field("skin", skin);
        field("timeScale", timeScale);
        field("flipX", flipX);
        field("flipY", flipY);
    }

    // What `Reset` starts from, as does the skeleton when it is created.
    std::string clip;
    bool loop = false;
    std::string skin;
    bool flipX = false;
    bool flipY = false;

    float timeScale = 1;
    /// Gives the track whose clip ended, or completed a loop. `Reset` keeps the listeners.
    Signal<int> completed;

private:
    struct Entry {
        int clip = 0;
        bool loop = false;
        float delay = 0;
    };
    struct Track {
        std::optional<Entry> playing;
        List<Entry> queued;
        float time = 0;        ///< Within the loop, for a clip that loops.
        double woundBack = 0;  ///< How far the playing clip's loops have wound `time` back since it started.
        bool finished = false;
    };

    void OnCreate() override;
    void Validate(const Value& definition) override;
    void Animate() override;

    const Clip& ClipAt(int index) const;
    int RequireClip(std::string_view name) const;
    Track& TrackAt(int track);
    bool AdvanceTrack(Track& track, float seconds);
    void ApplyFlips();

    std::shared_ptr<const ClipSet> clips;
    std::shared_ptr<const OrderedMap<std::string, Skin>> skins;

    ClipPlayer player;
    List<Track> tracks;
    OrderedMap<std::string, Sprite> bareSlots;  ///< What skinned slots showed before any skin.
    bool started = false;
    bool poseStale = false;
    bool flippedX = false;
    bool flippedY = false;
};

}  // namespace engine
