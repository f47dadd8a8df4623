#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/ui/base_item.h"
#include "meta/home/scenes/scene_records.h"

namespace engine {
class RectTransform;
}

namespace meta::home {

/// A decoration scene of the home page, which the scene manager drives step by step. Each kind of scene overrides the
/// steps; here they all do nothing.
class BgItemBase : public app::BaseItem {
public:
    using Action = std::function<void()>;
    static constexpr const char* kTemplateFolder = "UIPrefabs/UIMain/Main/";

    using BaseItem::Init;
    /// The step the scene works on.
    void Init(int index) { m_index = index; }

    /// Shows the idle look of step `index`: the look with the steps before it built.
    virtual void Idle(int index) { (void)index; }
    /// Plays build step `index` and runs `action` once when it is finished. `targetLocationName` is the state that a
    /// flying progress icon plays, `prop` the home page's progress icon.
    virtual void Scene(const std::string& targetLocationName, int index, NodeRef prop, Action action);
    virtual void PorpTargetLocation(const std::string& targetLocationName, int index, NodeRef prop, Action action);
    virtual void SceneAnimation(int index, NodeRef prop, Action action);
    virtual void EndGold(int index, NodeRef prop, Action action);
    /// Runs `action` after the step's waiting time.
    virtual void Wait(int index, Action action);

    engine::Ref<BgItemSerializedBase> GetBgItemSerialized() const { return m_BgItemSerialized; }
    /// Whether the home page fills its progress bar before build step `index` starts.
    bool IsWaitProgressBar(int index) const;
    int Index() const { return m_index; }

    void Fields(auto& field) { field("m_BgItemSerialized", m_BgItemSerialized); }

protected:
    /// The records of the current step, read as the scene's own kind. A missing step or a record of another kind is
    /// logged and throws, as the scene cannot go on without them.
    template <class Record>
    const Record& IdleRecord() const {
        return Checked<Record>(Serialized().Idle(m_index), "idle");
    }
    template <class Record>
    const Record& SceneRecord() const {
        return Checked<Record>(Serialized().Scene(m_index), "build");
    }
    /// Null for a step entry written without a record; a missing step throws.
    template <class Record>
    const Record* SceneRecordOrNone() const {
        bool present = false;
        const SceneDateBase* record = Serialized().Scene(m_index, &present);
        if (!present) MissingStep("build");
        return record ? &Checked<Record>(record, "build") : nullptr;
    }

    /// The idle look of the kinds that place objects on markers: the skeletons loop, the objects stand in place.
    template <class Record>
    void PlacedIdle() const {
        const auto& idle = IdleRecord<Record>();
        LoopSkeletons(idle.skeleton);
        Place(idle.posScale);
    }

    /// Counts the parts of a build that report their end, and runs the completion when the last has. A build without
    /// such parts completes as soon as it is armed.
    class Counter {
    public:
        static std::shared_ptr<Counter> Make(Action action) { return std::make_shared<Counter>(std::move(action)); }
        explicit Counter(Action action) : action(std::move(action)) {}
        void Add(int parts) { left += parts; }
        /// Once every part has been added: completes at once when there is none.
        void Arm();
        void Done();

    private:
        Action action;
        int left = 0;
        bool armed = false, finished = false;
    };

    // The pieces that the kinds build their steps from.

    /// Every skeleton loops its names, the first again after the last.
    static void LoopSkeletons(const SkeletonLists& skeleton);
    /// Each object takes its marker's local position and scale at once.
    static void Place(const Placements& posScale);
    /// Each object moves and scales to its marker over `seconds`, and reports to the counter.
    void Move(const Placements& posScale, float seconds, const std::shared_ptr<Counter>& counter);
    /// Plays the names once each, the first `repeat` times, and calls `end` after the last.
    static void PlayOnce(SkeletonRef element, const engine::List<std::string>& names, int repeat, Action end);
    /// How often the k-th skeleton entry plays its first name: at least once.
    static int RepeatOf(const RepeatCounts& playTimce, int k);
    /// Runs `call` after `seconds`, as long as the scene is there.
    void After(float seconds, Action call);
    static void PlaySound(const std::string& name);

    int m_index = 0;
    engine::Ref<BgItemSerializedBase> m_BgItemSerialized;

private:
    const BgItemSerializedBase& Serialized() const;
    [[noreturn]] void MissingStep(const char* what) const;
    [[noreturn]] void WrongKind(const char* what) const;
    /// The record as the scene's own kind: an idle or a build record.
    template <class Record, class Base>
    const Record& Checked(const Base* record, const char* what) const {
        if (!record) MissingStep(what);
        const auto* own = dynamic_cast<const Record*>(record);
        if (!own) WrongKind(what);
        return *own;
    }
};

/// Scales a scene up, never down, until it covers the content area in both directions.
class Adaptation : public engine::Component {
public:
    void Init();
    float Scale() const { return m_sclet; }

    void Fields(auto& field) {
        field("_Content", _Content);
        field("_Scaled", _Scaled);
        field("m_sclet", m_sclet);
    }

    engine::Ref<engine::RectTransform> _Content;
    engine::Ref<engine::RectTransform> _Scaled;
    float m_sclet = 1;

protected:
    /// The scale that covers `content` with `scaled`, from `start`.
    static float Cover(float start, engine::Vec2 content, engine::Vec2 scaled);
};

/// The same fit for a wipe mask, from the content's size settings, done when the mask first runs.
class AdaptationMask : public Adaptation {
public:
    void Fields(auto& field) { Adaptation::Fields(field); }

private:
    void OnFirstFrame() override;
};

/// A fish, a boat or a cloud that crosses between two markers again and again, each crossing taking 7 to 13 whole
/// seconds, and jumps back to the start after each.
class FishSwimming : public engine::Component {
public:
    static constexpr int kShortestCrossing = 7, kLongestCrossingBelow = 14;

    void Fields(auto& field) {
        field("startPos", startPos);
        field("endPos", endPos);
    }

    NodeRef startPos, endPos;
    engine::Vec3 org{}, end{};
    /// The seconds of the crossing under way.
    int Crossing() const { return crossing; }

private:
    void OnFirstFrame() override;
    void Swim();

    int crossing = 0;
};

/// Beside the home page's progress icon: its animator's hammer blow tells the game.
class ToolsAni : public engine::Component {
public:
    static constexpr const char* kHammerMessage = "Message_ToolsAni_Hammer_Event";
    void HammerEvent();
    void Fields(auto&) {}
    void Methods(auto& method) { method("HammerEvent", &ToolsAni::HammerEvent); }
};

}  // namespace meta::home
