#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/game_data.h"
#include "app/core/tables/rows_levels.h"
#include "app/ui/animation.h"
#include "app/ui/base_ui_form.h"
#include "engine/base/containers.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer.h"

namespace meta::home {

using GuideRow = app::tables::Guide::Sheet1;

/// One step of a guide: an overlay over the screen that lets touches through only over its targets, the controls of
/// another form that it points at. A click on a target runs the target's own handler and finishes the step.
///
/// The step's node carries a clear picture that catches every touch the filter does not pass; the overlay `_Mask`
/// lies over the same rectangle, centred on it, so that the cut-out's centre is in the step's own coordinates.
class GuideItem : public app::BaseItem, public engine::RaycastFilter {
public:
    using Action = std::function<void()>;
    /// The message that finishes a step that waits for its form's own animation.
    static constexpr const char* kNextMessage = "Message_Guide_Next";

    /// Arms the step; `action` runs when it is done.
    virtual void EnableGuideStep(Action action, const GuideRow& sheet);
    /// Whether a touch at a screen point lands on the overlay rather than on the control below it.
    bool IsRaycastLocationValid(engine::Vec2 sp) const override;
    /// Finishes the step.
    void Next();
    /// The click handler bound to the targets.
    void Event(engine::Ref<engine::Node> go);
    void MessageNext();
    /// Whether the step stands aside for a form that lies over the one it points at (see `LateUpdate`).
    bool StandsAside() const { return standingAside; }

    const engine::OrderedMap<std::string, engine::Ref<engine::Node>>& Targets() const { return _Tagrget; }
    const std::vector<engine::Ref<engine::Node>>& Copies() const { return _CopyList; }

    void Fields(auto& field) {
        field("_GuideWindowName", _GuideWindowName);
        field("_clickNext", _clickNext);
        field("_Copy", _Copy);
        field("_CancelNextStep", _CancelNextStep);
    }

protected:
    /// While another form lies over the one that the step points at, its targets cannot be pressed: the step then
    /// stands aside, neither drawn nor taking touches, so that the form over them can be used and closed, and comes
    /// back once they are uncovered. Looked at once the frame's forms have opened and closed, before it is drawn.
    void OnEnable() override;
    void LateUpdate() override;

    /// The form that the step points at, or null while it is not shown.
    engine::Ref<app::BaseUIForm> GuideWindow() const;
    /// Walks the form's controls, inactive ones too: the first of each name in `names` becomes its target, the last
    /// named `mask` the framed control, and the last named `reverse` the one under the cut-out pictures.
    void FindTargets(const std::vector<std::string>& names, const std::string& mask, const std::string& reverse);
    /// The shared arming: the click relays, or the message.
    void Arm();
    /// A control's position in the step's own coordinates.
    engine::Vec3 PositionOf(const engine::Node& control) const;

    std::string _GuideWindowName;
    engine::OrderedMap<std::string, engine::Ref<engine::Node>> _Tagrget;
    bool _clickNext = false;
    Action _Action;
    GuideRow _GuideSheet;
    bool _Copy = false;
    std::vector<engine::Ref<engine::Node>> _CopyList;
    bool _CancelNextStep = false;
    engine::Ref<engine::Node> _MaskTagrget;
    engine::Ref<engine::Node> _ReverseCutoutTagrget;

private:
    /// Whether a screen or a popup is shown over the form that the step points at; the forms that hold the screen (the
    /// waiting indicator, the click blocker, the guides) do not count.
    bool Covered() const;
    void StandAside(bool aside);

    bool armed = false;
    bool standingAside = false;
};

/// A step whose overlay has a round hole over one control.
class GuideItemCircle : public GuideItem {
public:
    static constexpr float kDefaultFadeBorder = 33.3f;

    void EnableGuideStep(Action action, const GuideRow& sheet) override;

    void Fields(auto& field) {
        GuideItem::Fields(field);
        field("_GuideGameObj", _GuideGameObj);
        field("_GuideMask", _GuideMask);
        field("_CircleDiameter", _CircleDiameter);
        field("_CircleFadeBorder", _CircleFadeBorder);
        field("_CircleMaterial", _CircleMaterial);
        field("_Text", _Text);
        field("_Mask", _Mask);
    }

private:
    /// Lays the hint and its hand beside the hole, under it where the screen has room.
    void PlaceHint(engine::Node& hint, engine::Vec3 hole) const;

    engine::List<std::string> _GuideGameObj;
    std::string _GuideMask;
    float _CircleDiameter = 0;
    float _CircleFadeBorder = kDefaultFadeBorder;
    engine::MaterialPtr _CircleMaterial;
    engine::Ref<engine::Node> _Text;
    engine::Ref<engine::Image> _Mask;
};

/// Where an arrow of a rectangle step goes: beside the target of that name, at an offset.
struct ArrowParent {
    engine::Ref<engine::Node> arrow;
    engine::Vec3 offset{};
    std::string guideGameObj;

    void Fields(auto& field) {
        field("arrow", arrow);
        field("offset", offset);
        field("guideGameObj", guideGameObj);
    }
};

/// A step whose overlay fades in with a rounded rectangular hole over a control, with arrows at its targets; it may
/// lay copies of the targets over the overlay instead of letting touches through, and two pictures over another
/// control.
class GuideItemRectangle : public GuideItem {
public:
    static constexpr float kDefaultFadeBorder = 15;
    static constexpr float kFadeSeconds = 0.3f;
    /// The click blocker's holder name while the overlay fades in.
    static constexpr const char* kBlockerName = "GuideItemRectangle";

    void EnableGuideStep(Action action, const GuideRow& sheet) override;

    void Fields(auto& field) {
        GuideItem::Fields(field);
        field("_GuideGameObj", _GuideGameObj);
        field("_Mask", _Mask);
        field("_GuideMask", _GuideMask);
        field("EnableGroupOne", EnableGroupOne);
        field("GroupOneTitle", GroupOneTitle);
        field("_RectAutomatic", _RectAutomatic);
        field("_RectWidth", _RectWidth);
        field("_RectHeight", _RectHeight);
        field("_RectFadeBorder", _RectFadeBorder);
        field("_RectMaterial", _RectMaterial);
        field("EnableGroupTwo", EnableGroupTwo);
        field("GroupTwoTitle", GroupTwoTitle);
        field("_ArrowParent", _ArrowParent);
        field("_Text", _Text);
        field("EnableGroupThree", EnableGroupThree);
        field("GroupThreeTitle", GroupThreeTitle);
        field("_ReverseCutoutPos", _ReverseCutoutPos);
        field("_MaskImage", _MaskImage);
        field("_MaskImage2", _MaskImage2);
    }

private:
    /// Once the overlay has faded in.
    void Reveal();
    void CopyTargets();
    void PlaceArrowsAndCutOut();
    void LayCutOutPictures();

    engine::List<std::string> _GuideGameObj;
    engine::Ref<engine::Image> _Mask;
    std::string _GuideMask;
    std::weak_ptr<app::SequenceAnimation> _sequenceAnimation;
    bool EnableGroupOne = true;
    std::string GroupOneTitle = "矩形数据";
    bool _RectAutomatic = false;
    float _RectWidth = 0, _RectHeight = 0;
    float _RectFadeBorder = kDefaultFadeBorder;
    engine::MaterialPtr _RectMaterial;
    bool EnableGroupTwo = true;
    std::string GroupTwoTitle = "其他数据";
    engine::List<ArrowParent> _ArrowParent;
    engine::Ref<engine::Node> _Text;
    bool EnableGroupThree = false;
    std::string GroupThreeTitle = "图片扣取遮罩教程";
    std::string _ReverseCutoutPos;
    engine::Ref<engine::Node> _MaskImage, _MaskImage2;
};

/// A step that shows the guide's gift in the booster popup and is done when that closes.
class GuideItemPopup : public GuideItem {
public:
    void EnableGuideStep(Action action, const GuideRow& sheet) override;

    void Fields(auto& field) {
        GuideItem::Fields(field);
        field("_gameDataEnum", _gameDataEnum);
    }

private:
    app::GameDataEnum _gameDataEnum = app::GameDataEnum::NORMAL;
};

/// A pointing arrow that bobs towards what it points at while it is shown.
class Arrows : public engine::Component {
public:
    enum class ArrowsType { Up, Down, Left, Right };
    static constexpr float kReach = 50;
    static constexpr float kLegSeconds = 0.5f;

    void Fields(auto& field) { field("arrowsType", arrowsType); }

    ArrowsType arrowsType = ArrowsType::Up;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::weak_ptr<app::SequenceAnimation> sequenceAnimation;
};

ENGINE_ENUM_NAMES(Arrows::ArrowsType, "Up", "Down", "Left", "Right");

/// A guide's form: its steps in order, shown one after another.
class GuideWindow : public app::BaseUIForm {
public:
    using Action = std::function<void()>;
    /// The pause between one step and the next.
    static constexpr float kStepPause = 0.1f;

    /// Starts at the step reached; `action` runs after the last one.
    void Init(const GuideRow& sheet, Action action);
    /// Finishes step `num` and shows the next, or ends the guide.
    void Next(int num, const GuideRow& sheet);

    int StepIndex() const { return _next; }
    const std::vector<engine::Ref<GuideItem>>& Steps() const { return _guideList; }

    void Display() override { BaseUIForm::Display(); }
    /// The back key: while the step stands aside, it belongs to the form under the guide.
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_guideList", _guideList);
    }

private:
    void Arm(int num, const GuideRow& sheet);

    engine::List<engine::Ref<GuideItem>> _guideList;
    int _next = 0;
    Action _action;
};

}  // namespace meta::home
