#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/scene/node.h"

namespace meta::events {

/// One icon on its way into the entrance.
struct FlyItem {
    float flyTime = 0;            ///< Where it is on the curve, from 0 to 1.
    engine::Vec3 orgnicPos{};     ///< The start of the curve.
    engine::Ref<engine::Node> flyItem;
    float delyFlyTime = 0;        ///< Seconds from the call until it shows.
    bool isDouble = false;
    bool landed = false;          ///< Its flight ended, by landing or by a reset.
};

/// Flies a number of small icons into an event's entrance after a won level: they pop up one after another near a
/// start point, fly along a curve into the entrance, a "+n" and an optional doubling mark play, and a flash lights the
/// entrance once they are in. It only animates; the caller counts and saves, and learns from the end callback, which
/// runs when the last icon shows, when to go on.
class PassCheckIconAni : public engine::Component {
public:
    using Callback = std::function<void()>;

    /// The first icon shows this long after the call, each further one this much later.
    static constexpr float kFirstIconDelay = 0.35f;
    static constexpr float kIconInterval = 0.15f;
    /// An icon starts to fly this long after it shows.
    static constexpr float kShowBeforeFlight = 0.15f;
    /// The collect sound follows the appear sound by this much.
    static constexpr float kCollectSoundDelay = 0.45f;
    /// The flash at the entrance: from 0.15 n + 0.15 + this after the call, for `kEffectSeconds`.
    static constexpr float kEffectDelay = 0.3f;
    static constexpr float kEffectSeconds = 1.5f;
    /// Icons of an earlier call are hidden at once and destroyed this much later.
    static constexpr float kDestroyDelay = 0.1f;
    /// Icons are placed this many pixels at most off the start point, each axis drawn apart.
    static constexpr int kScatter = 15;
    /// The count's colour; it stays see-through until its clip shows it.
    static constexpr engine::Color kCountColour{0.1764706f, 0.9529412f, 0.14901961f, 0};

    static constexpr const char* kShowClip = "PassCheckIconCollectShow";
    static constexpr const char* kFlyClip = "PassCheckIconCollectFly";
    static constexpr const char* kDoubleClip = "PassCheckIconDoubleIcon";
    static constexpr const char* kDoubleLeftClip = "PassCheckIconDoubleIconLeft";
    static constexpr const char* kCountClip = "PassCheckIconCountFly";
    static constexpr const char* kAppearSound = "icon_appear";
    static constexpr const char* kCollectSound = "icon_collect";

    /// Flies `creatItemCounts` icons, labelled `name` in the log. A count of 0 or less only resets, and never calls
    /// back: the caller then reports on its own.
    void CreatFly(std::string name, int creatItemCounts, bool isDouble, Callback endCallBack, bool playSoundEff);
    /// Removes the icons of an earlier call and hides the count and the doubling mark.
    void Initialization();
    /// The point at `t` on the curve from `_orgnicPos` (its depth taken as 0) over the middle marker to the entrance.
    engine::Vec3 CycleLines(float t, engine::Vec3 _orgnicPos) const;

    const std::vector<std::shared_ptr<FlyItem>>& FlyItems() const { return flyItems; }

    void Fields(auto& field) {
        field("flyItem", flyItem);
        field("orgincFlyPos", orgincFlyPos);
        field("tar", tar);
        field("middlePos", middlePos);
        field("backGroundShock", backGroundShock);
        field("doubleIcon", doubleIcon);
        field("countIcon", countIcon);
        field("doubleLeft", doubleLeft);
        field("flySpeed", flySpeed);
        field("colloectEff", colloectEff);
    }

    engine::Ref<engine::Node> flyItem;
    engine::Ref<engine::Node> orgincFlyPos;
    engine::Ref<engine::Node> tar;
    engine::Ref<engine::Node> middlePos;
    engine::Ref<engine::Node> backGroundShock;
    engine::Ref<engine::Animator> doubleIcon;
    engine::Ref<engine::Animator> countIcon;
    bool doubleLeft = false;
    /// How much of the curve an icon covers a second.
    float flySpeed = 2;
    engine::Ref<engine::Node> colloectEff;

protected:
    void OnEnable() override { Initialization(); }

private:
    void CreatFlyIcon(float delyTime, int count, bool playSoundEff);
    engine::Routine Fly(std::shared_ptr<FlyItem> item, bool playSoundEff);
    engine::Routine EndTheFly(float delyTime);

    std::vector<std::shared_ptr<FlyItem>> flyItems;
    Callback m_endCallBack;
    std::string _Name;
    /// Counts the calls, so that the end of an earlier call that a new one replaced calls nobody back.
    int generation = 0;
};

}  // namespace meta::events
