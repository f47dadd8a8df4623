#pragma once

#include <vector>

#include "app/ui/base_item.h"
#include "engine/scene/node.h"

namespace app {

/// The way a slide list runs.
enum class Direction { Left = 0, Right = 1, Up = 2, Down = 3 };
ENGINE_ENUM_NAMES(Direction, "Left", "Right", "Up", "Down");

/// A list on a scroll view's content that keeps only a window of row objects alive and moves them along as the view
/// scrolls: forward and back one row a frame, or the whole window at once after a fling. Rows are told their entry
/// through `BaseSliderItem::Init`.
class SlideWindow : public engine::Component {
public:
    /// The local position of an entry's row on the content.
    engine::Vec3 GetPos(int index) const;

    int Count() const { return static_cast<int>(mCount); }
    int MinIndex() const { return static_cast<int>(mMinIndex); }
    int MaxIndex() const { return static_cast<int>(mMaxIndex); }
    int MaxShowCount() const { return static_cast<int>(mMaxShowCount); }
    /// The row objects in entry order.
    const std::vector<engine::Ref<engine::Node>>& Rows() const { return mList; }

protected:
    struct Reach {
        int lead;   ///< How many entries ahead the view may run before a row moves forward.
        int trail;  ///< How close to the window's start it may come back before a row moves back.
    };

    /// Lays the list out for `count` entries; false when there is no scroll view above it.
    bool LayOut(unsigned count, engine::Vec2 itemSize, float spare);
    /// Follows the view by one step of the window.
    void Follow();

    virtual engine::Ref<engine::Node> NewRow(engine::Vec3 position) = 0;
    virtual void DropRows() = 0;
    virtual void Fit(engine::Node& row) = 0;
    virtual Reach Margins() const = 0;

    void Update() override { Follow(); }
    void ShowRow(engine::Node& row, unsigned index);

    engine::Ref<engine::Node> mScrollRect;
    engine::Ref<engine::Node> Item;
    Direction Dir = Direction::Down;
    unsigned mCount = 0;
    float mItemInterval = 0;
    bool mCalcul = false;
    float mInterval = 0;
    unsigned mMinIndex = 0;
    unsigned mMaxIndex = 0;
    unsigned mMaxShowCount = 0;
    std::vector<engine::Ref<engine::Node>> mList;
    /// The row's size along and across the list, as the window reckons with it.
    engine::Vec2 itemSize{};

private:
    float ViewPosition() const;
    void MoveRow(engine::Node& row, unsigned index, unsigned maxIndex);
};

/// A slide list whose rows come from the object pool named after the row template.
class SlideItemBase : public SlideWindow {
public:
    static constexpr int kDefaultAdaptationNum = 20;

    /// Lays the list out for `count` entries and fills the window from entry 0.
    void SetCount(unsigned count);
    /// Shrinks rows wider than the view less the margin to fit it; narrower rows keep their size.
    engine::Vec2 AdaptationHeightAndWidth(const engine::Node& scrollView, const engine::Node& item) const;
    void Adaptation(const engine::Node& scrollView, engine::Node& item) const;

    void Fields(auto& field) {
        field("Item", Item);
        field("Dir", Dir);
        field("mItemInterval", mItemInterval);
        field("mAdaptationNum", mAdaptationNum);
    }

private:
    engine::Ref<engine::Node> NewRow(engine::Vec3 position) override;
    void DropRows() override;
    void Fit(engine::Node& row) override;
    Reach Margins() const override { return {5, 3}; }

    int mAdaptationNum = kDefaultAdaptationNum;
};

/// A slide list whose rows are copies of the template, scaled to the view's width.
class SlideList : public SlideWindow {
public:
    /// Lays the list out for `mCount` entries, which the owner sets first.
    void Init();
    void SetCount(unsigned count) { mCount = count; }
    /// Starts the window at entry 0 again.
    void UpdateSlideList();
    /// Scales a row to the view's width exactly, up or down.
    engine::Vec2 Adaptation(const engine::Node& scrollView, engine::Node& item) const;
    float GetScale() const;

    void Fields(auto& field) {
        field("Item", Item);
        field("Dir", Dir);
        field("mItemInterval", mItemInterval);
    }

private:
    engine::Ref<engine::Node> NewRow(engine::Vec3 position) override;
    void DropRows() override;
    void Fit(engine::Node& row) override;
    Reach Margins() const override { return {3, 2}; }
};

}  // namespace app
