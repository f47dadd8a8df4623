#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/animation/skeleton.h"
#include "engine/assets/sprite.h"
#include "engine/base/containers.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/ui/image.h"

// The records of a decoration scene's build steps: for every step the idle look with the steps before it built, and
// the animation that builds it. A scene template writes them under its `BgItemSerialized...` component, keyed by step
// number from 1.

namespace meta::home {

/// A dictionary whose keys are objects of the scene, written in a template as a map from a node's path to the value.
/// It keeps the template's order, and a copy of the scene points at the copy's own objects.
template <class K, class V>
struct SceneDict {
    struct Entry {
        K key;
        V value{};
        void Fields(auto& field) {
            field("key", key);
            field("value", value);
        }
    };

    engine::List<Entry> entries;

    void Fields(auto& field) { field("entries", entries); }
    void Read(const engine::Value& value, const engine::Loader& loader) {
        entries.clear();
        if (value.IsNull()) return;
        for (const engine::Value& entry : value.Entries()) {
            Entry loaded;
            engine::LoadValue(loaded.key, engine::detail::KeyOf(entry), loader);
            engine::LoadValue(loaded.value, entry, loader);
            entries.push_back(std::move(loaded));
        }
    }

    int Count() const { return entries.Count(); }
    bool Empty() const { return entries.empty(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
};

using NodeRef = engine::Ref<engine::Node>;
using SkeletonRef = engine::Ref<engine::Skeleton>;
using ImageRef = engine::Ref<engine::Image>;
/// Animation names of a skeleton, played one after another.
using SkeletonLists = SceneDict<SkeletonRef, engine::List<std::string>>;
/// Objects of the scene and the markers whose local position and scale they take.
using Placements = SceneDict<NodeRef, NodeRef>;
/// Objects and the seconds after which something happens to them.
using Delays = SceneDict<NodeRef, float>;
/// Sounds by name and the seconds after which each plays.
using SoundDelays = engine::OrderedMap<std::string, float>;

enum class SceneDateItemEnum { None = 0, End = 1 };
ENGINE_ENUM_NAMES(SceneDateItemEnum, "None", "End");

/// The idle look of a step: the skeletons' looping animations.
struct IdlesDateBase {
    virtual ~IdlesDateBase() = default;
    SkeletonLists skeleton;
    void Fields(auto& field) { field("skeleton", skeleton); }
};

/// What all build records share.
struct SceneDateBase {
    virtual ~SceneDateBase() = default;
    /// True: the home page fills its progress bar before the step starts; false: while it plays.
    bool waitProgressBar = true;
    void Fields(auto& field) { field("waitProgressBar", waitProgressBar); }
};

/// The idle look of the kinds that place objects on markers: the skeletons and where each object stands.
struct PlacedIdlesDate : IdlesDateBase {
    Placements posScale;
    void Fields(auto& field) {
        IdlesDateBase::Fields(field);
        field("posScale", posScale);
    }
};

// Kind 1: build animations after their own delays, and a prop animation over a dimmed scene at its marked step.

using IdlesDateItem1 = PlacedIdlesDate;

struct SceneDateItem1skeleton {
    engine::List<std::string> list;
    float delayl = 0;
    void Fields(auto& field) {
        field("list", list);
        field("delayl", delayl);
    }
};

/// The first value of entry k is how often the k-th skeleton entry plays its first animation.
using RepeatCounts = std::optional<engine::List<engine::List<int>>>;

struct SceneDateItem1 : SceneDateBase {
    static constexpr float kDefaultWait = 1, kDefaultMoveTime = 0.1f;
    float wait = kDefaultWait;
    SoundDelays soundEffect;
    SceneDict<SkeletonRef, SceneDateItem1skeleton> skeleton;
    RepeatCounts playTimce;
    float posScaleTime = kDefaultMoveTime;
    Placements posScale;
    SceneDateItemEnum sceneDateItemEnum = SceneDateItemEnum::None;
    float propTime = 0;
    SkeletonRef propObj;
    ImageRef maskObj;
    std::string playName, entranceName, epartureName;
    Delays brakeParticle;
    void Fields(auto& field) {
        SceneDateBase::Fields(field);
        field("wait", wait);
        field("soundEffect", soundEffect);
        field("skeleton", skeleton);
        field("playTimce", playTimce);
        field("posScaleTime", posScaleTime);
        field("posScale", posScale);
        field("sceneDateItemEnum", sceneDateItemEnum);
        field("propTime", propTime);
        field("propObj", propObj);
        field("maskObj", maskObj);
        field("playName", playName);
        field("entranceName", entranceName);
        field("epartureName", epartureName);
        field("brakeParticle", brakeParticle);
    }
};

// Kind 2: the marked steps are built by tapping.

using IdlesDateItem2 = PlacedIdlesDate;

/// One tap stage.
struct SceneDateClickEffect {
    /// When the stage ends, each image is shown with its picture.
    SceneDict<ImageRef, engine::Sprite> image;
    SceneDict<SkeletonRef, std::string> spine;
    Delays shaking;
    Delays particleEffect;
    SoundDelays soundEffects;
    void Fields(auto& field) {
        field("image", image);
        field("spine", spine);
        field("shaking", shaking);
        field("particleEffect", particleEffect);
        field("soundEffects", soundEffects);
    }
};

struct SceneDateItem2 : SceneDateBase {
    static constexpr float kDefaultWait = 1, kDefaultMoveTime = 0.1f;
    float wait = kDefaultWait;
    SoundDelays soundEffect;
    SkeletonLists skeleton;
    RepeatCounts playTimce;
    Delays specialEffectsDic;
    float posScaleTime = kDefaultMoveTime;
    Placements posScale;
    SceneDateItemEnum sceneDateItemEnum = SceneDateItemEnum::None;
    SceneDict<SkeletonRef, std::string> entrancePropObjClick;
    SceneDict<SkeletonRef, std::string> clickEffectName;
    std::optional<engine::List<SceneDateClickEffect>> clickEffect;
    NodeRef clickRange;
    void Fields(auto& field) {
        SceneDateBase::Fields(field);
        field("wait", wait);
        field("soundEffect", soundEffect);
        field("skeleton", skeleton);
        field("playTimce", playTimce);
        field("specialEffectsDic", specialEffectsDic);
        field("posScaleTime", posScaleTime);
        field("posScale", posScale);
        field("sceneDateItemEnum", sceneDateItemEnum);
        field("entrancePropObjClick", entrancePropObjClick);
        field("clickEffectName", clickEffectName);
        field("clickEffect", clickEffect);
        field("clickRange", clickRange);
    }
};

// Kind 3: everything at once.

struct IdlesDateItem3 : PlacedIdlesDate {
    engine::List<NodeRef> specialEffects;  ///< Not read.
    void Fields(auto& field) {
        PlacedIdlesDate::Fields(field);
        field("specialEffects", specialEffects);
    }
};

struct SceneDateItem3 : SceneDateBase {
    static constexpr float kDefaultWait = 1, kDefaultMoveTime = 0.1f;
    float wait = kDefaultWait;
    engine::List<std::string> soundEffect;
    SkeletonLists skeleton;
    float posScaleTime = kDefaultMoveTime;
    Placements posScale;
    SceneDateItemEnum sceneDateItemEnum = SceneDateItemEnum::None;
    void Fields(auto& field) {
        SceneDateBase::Fields(field);
        field("wait", wait);
        field("soundEffect", soundEffect);
        field("skeleton", skeleton);
        field("posScaleTime", posScaleTime);
        field("posScale", posScale);
        field("sceneDateItemEnum", sceneDateItemEnum);
    }
};

// Kind 4: the progress icon flies in at the marked step; numbers count and pictures appear.

struct IdlesDateItem4 : IdlesDateBase {
    engine::List<NodeRef> specialEffects;
    SceneDict<NodeRef, int> textNum;
    SceneDict<ImageRef, int> transparency;
    void Fields(auto& field) {
        IdlesDateBase::Fields(field);
        field("specialEffects", specialEffects);
        field("textNum", textNum);
        field("transparency", transparency);
    }
};

struct SceneDateItem4 : SceneDateBase {
    static constexpr float kDefaultWait = 1, kDefaultMoveTime = 2;
    float wait = kDefaultWait;
    float posScaleTime = kDefaultMoveTime;
    engine::List<std::string> soundEffect;
    engine::List<NodeRef> specialEffects;
    SkeletonLists skeleton;
    SceneDict<NodeRef, int> textNum;
    SceneDict<ImageRef, int> transparency;
    SceneDateItemEnum sceneDateItemEnum = SceneDateItemEnum::None;
    NodeRef targetLocation;
    void Fields(auto& field) {
        SceneDateBase::Fields(field);
        field("wait", wait);
        field("posScaleTime", posScaleTime);
        field("soundEffect", soundEffect);
        field("specialEffects", specialEffects);
        field("skeleton", skeleton);
        field("textNum", textNum);
        field("transparency", transparency);
        field("sceneDateItemEnum", sceneDateItemEnum);
        field("targetLocation", targetLocation);
    }
};

// Kind 5: the progress icon flies in at the marked step; the build moves things into place.

using IdlesDateItem5 = PlacedIdlesDate;

struct SceneDateItem5 : SceneDateBase {
    static constexpr float kDefaultWait = 1, kDefaultMoveTime = 0.1f;
    float wait = kDefaultWait;
    engine::List<std::string> soundEffect;
    engine::List<NodeRef> specialEffects;
    SkeletonLists skeleton;
    float posScaleTime = kDefaultMoveTime;
    Placements posScale;
    SceneDateItemEnum sceneDateItemEnum = SceneDateItemEnum::None;
    NodeRef targetLocation;
    void Fields(auto& field) {
        SceneDateBase::Fields(field);
        field("wait", wait);
        field("soundEffect", soundEffect);
        field("specialEffects", specialEffects);
        field("skeleton", skeleton);
        field("posScaleTime", posScaleTime);
        field("posScale", posScale);
        field("sceneDateItemEnum", sceneDateItemEnum);
        field("targetLocation", targetLocation);
    }
};

/// The step records of a scene. A template holds the component of its own kind; the base answers by step number.
class BgItemSerializedBase : public engine::Component {
public:
    /// Null when the step has no idle record.
    virtual const IdlesDateBase* Idle(int step) const = 0;
    /// Null when the step has no build record; `present` tells an entry without a record from a missing one.
    virtual const SceneDateBase* Scene(int step, bool* present = nullptr) const = 0;
    virtual int StepCount() const = 0;
};

template <class IdleRecord, class SceneRecord>
class BgItemSerializedOf : public BgItemSerializedBase {
public:
    using Idles = IdleRecord;
    using Scenes = SceneRecord;

    const IdlesDateBase* Idle(int step) const override { return m_Idles.Find(step); }
    const SceneDateBase* Scene(int step, bool* present) const override {
        const std::optional<SceneRecord>* entry = m_Scenes.Find(step);
        if (present) *present = entry != nullptr;
        return entry && *entry ? &**entry : nullptr;
    }
    int StepCount() const override { return m_Scenes.Count(); }

    void Fields(auto& field) {
        field("m_Idles", m_Idles);
        field("m_Scenes", m_Scenes);
    }

    engine::OrderedMap<int, IdleRecord> m_Idles;
    /// An entry written `~` holds no record.
    engine::OrderedMap<int, std::optional<SceneRecord>> m_Scenes;
};

#define MAIN_BG_SERIALIZED(Kind)                                                                      \
    class BgItemSerializedItem##Kind : public BgItemSerializedOf<IdlesDateItem##Kind, SceneDateItem##Kind> { \
    public:                                                                                           \
        void Fields(auto& field) { BgItemSerializedOf::Fields(field); }                               \
    }

MAIN_BG_SERIALIZED(1);
MAIN_BG_SERIALIZED(2);
MAIN_BG_SERIALIZED(3);
MAIN_BG_SERIALIZED(4);
MAIN_BG_SERIALIZED(5);

#undef MAIN_BG_SERIALIZED

}  // namespace meta::home
