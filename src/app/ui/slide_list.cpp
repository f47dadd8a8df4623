/*
 * Shows a long list with a limited number of rows that are moved and refilled as the view scrolls.
 * LayOut sizes the content for the whole count and makes the first rows; Follow then compares the
 * scroll position with the window and shifts rows from one end to the other. The window runs from
 * mMinIndex up to, but not including, mMaxIndex, and mList holds its rows in index order.
 * SlideItemBase takes its rows from the object pool and shrinks wide ones, while SlideList copies
 * its template and fits each row to the view's width.
 */
#include "app/ui/slide_list.h"

#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "engine/ui/rect_transform.h"

namespace app {
namespace {

using engine::Node;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;

/// Rows beyond those that fit in the view, so that the window covers it with room on both sides.
constexpr float kPooledSpareRows = 10;
constexpr float kCopiedSpareRows = 4;

Vec2 RectSize(const Node& node) {
    const Ref<engine::RectTransform> rect = node.GetComponent<engine::RectTransform>();
    return rect ? rect->Size() : Vec2(0);
}

Vec2 SizeDelta(const Node& node) {
    const Ref<engine::RectTransform> rect = node.GetComponent<engine::RectTransform>();
    return rect ? rect->SizeDelta() : Vec2(0);
}

bool Horizontal(Direction direction) {
    return direction == Direction::Left || direction == Direction::Right;
}

}  // namespace

ENGINE_COMPONENT(SlideItemBase);
ENGINE_COMPONENT(SlideList);

Vec3 SlideWindow::GetPos(int index) const {
    // Rows are placed by their middle: with an interval of 100, index 0 lies at 50 and index 2 at
    // 250, which is y = -250 in a downward list.
    const float along = mInterval / 2 + mInterval * static_cast<float>(index);
    const Vec2 own = RectSize(OwnNode());
    switch (Dir) {
        case Direction::Left: return {-along, own.y / 2, 0};
        case Direction::Right: return {along, own.y / 2, 0};
        case Direction::Up: return {own.x / 2, along, 0};
        case Direction::Down: return {own.x / 2, -along, 0};
    }
    return Vec3(0);
}

// Callers set mMinIndex, mMaxIndex and mMaxShowCount to 0 first, because the loop counts mMaxIndex
// up from there. `size` must be above 0 along the direction, as the view is divided by it.
bool SlideWindow::LayOut(unsigned count, Vec2 size, float spare) {
    const Ref<engine::RectTransform> content = OwnNode().GetComponent<engine::RectTransform>();
    if (!content || !mScrollRect) return false;
    itemSize = size;
    const Vec2 view = RectSize(*mScrollRect);
    Vec2 extent = content->SizeDelta();
    switch (Dir) {
        case Direction::Left: content->SetAnchors({0, 0}, {1, 0}); break;
        case Direction::Right: content->SetAnchors({0, 0}, {0, 1}); break;
        case Direction::Up: content->SetAnchors({0, 0}, {1, 0}); break;
        case Direction::Down: content->SetAnchors({0, 1}, {1, 1}); break;
    }
    if (Horizontal(Dir)) {
        mInterval = size.x + mItemInterval;
        extent.x = mInterval * static_cast<float>(count);
        mCalcul = extent.x > SizeDelta(*mScrollRect).x;
        mMaxShowCount = static_cast<unsigned>(view.x / size.x + spare);
    } else {
        mInterval = size.y + mItemInterval;
        extent.y = mInterval * static_cast<float>(count);
        // Content that fits in the view needs no moving rows, and Follow then returns at once.
        mCalcul = extent.y > SizeDelta(*mScrollRect).y;
        // A view 1000 high with rows of 200 and 10 spare gives 15 rows; the gap between rows is
        // not counted here.
        mMaxShowCount = static_cast<unsigned>(view.y / size.y + spare);
    }
    content->SetSizeDelta(extent);
    OwnNode().SetLocalPosition(Vec3(0));

    // The old rows go first, so that pooled ones can be taken again for the new window.
    DropRows();
    for (unsigned index = 0; index < mMaxShowCount && index < mCount; ++index) {
        const Ref<Node> row = NewRow(GetPos(static_cast<int>(index)));
        if (!row) break;
        row->SetLocalEulerAngles(Vec3(0));
        // A pooled row may still carry the scale of its last use. The reset has to come before
        // Fit, which may set a scale of its own.
        row->SetLocalScale(Vec3(1));
        Fit(*row);
        row->SetActive(true);
        ShowRow(*row, index);
        // Counts only rows really made: 8 items with room for 15 end with mMaxIndex at 8.
        ++mMaxIndex;
        mList.push_back(row);
    }
    mMinIndex = 0;
    return true;
}

void SlideWindow::ShowRow(Node& row, unsigned index) {
    if (const Ref<BaseSliderItem> item = row.GetComponent<BaseSliderItem>())
        item->Init(static_cast<int>(index), static_cast<int>(mMaxIndex), static_cast<int>(mMaxShowCount));
}

// Refills the row for its new index through Init; a row without a BaseSliderItem is only moved.
void SlideWindow::MoveRow(Node& row, unsigned index, unsigned maxIndex) {
    row.SetLocalPosition(GetPos(static_cast<int>(index)));
    if (const Ref<BaseSliderItem> item = row.GetComponent<BaseSliderItem>())
        item->Init(static_cast<int>(index), static_cast<int>(maxIndex), static_cast<int>(mMaxShowCount));
}

// The scrolled distance in rows, with its fraction: a downward list whose content stands at y =
// 450 with an interval of 200 is at 2.25. mInterval must not be 0, which Follow checks before it
// calls.
float SlideWindow::ViewPosition() const {
    const Vec3 content = OwnNode().LocalPosition();
    const Vec2 view = mScrollRect ? RectSize(*mScrollRect) : Vec2(0);
    switch (Dir) {
        case Direction::Left: return std::abs(content.x + (view.x - itemSize.x)) / mInterval;
        case Direction::Right: return std::abs(content.x) / mInterval;
        // An upward list stands on the view's foot, so its position counts from there, one item short of the row
        // that sits on the foot.
        case Direction::Up: return std::abs(content.y - itemSize.y) / mInterval;
        case Direction::Down: return std::abs(content.y) / mInterval;
    }
    return 0;
}

void SlideWindow::Follow() {
    if (!mCalcul || mList.empty() || mInterval <= 0) return;
    const float at = ViewPosition();
    const float start = static_cast<float>(mMinIndex);
    const float window = static_cast<float>(mMaxShowCount);
    const Reach reach = Margins();
    const auto jumpTo = [this](float first) {
        // The fraction is dropped: with 15 rows, a position of 20.7 gives the window 20 to 35.
        const unsigned from = static_cast<unsigned>(first);
        for (std::size_t i = 0; i < mList.size(); ++i)
            if (mList[i]) MoveRow(*mList[i], from + static_cast<unsigned>(i), mMaxIndex);
        mMinIndex = from;
        mMaxIndex = mMaxShowCount + from;
    };

    if (at - start >= static_cast<float>(reach.lead)) {
        // Within a window's length one row moves per call. With 40 items, a lead of 3 and the
        // window 0 to 15, position 3.2 sends the first row to index 15, and the window becomes 1
        // to 16.
        if (at - start - 1 < window) {
            if (mMaxIndex >= mCount) return;
            const Ref<Node> row = mList.front();
            mList.erase(mList.begin());
            // mMaxIndex is the next index without a row, so it is used before it is raised.
            if (row) MoveRow(*row, mMaxIndex, mMaxIndex);
            ++mMinIndex;
            ++mMaxIndex;
            mList.push_back(row);
        } else if (at > static_cast<float>(mCount) - window) {
            // Near the end the window is set against the last item, so that no row goes past it:
            // 40 items and 15 rows give 25 to 40.
            const unsigned last = mCount - mMaxShowCount;
            for (std::size_t i = 0; i < mList.size(); ++i)
                if (mList[i]) MoveRow(*mList[i], last + static_cast<unsigned>(i), mMaxIndex);
            mMinIndex = last;
            mMaxIndex = mCount;
        } else {
            jumpTo(at);
        }
    } else if (at - start > static_cast<float>(reach.trail)) {
        // Between the two margins the rows stay, which keeps small movements from sending a row
        // back and forth.
        return;
    } else if (start - at < window) {
        if (mMinIndex == 0) return;
        // Going back, both ends are lowered first, so that mMinIndex is already the index the last
        // row takes: the window 5 to 20 becomes 4 to 19, and row 19 turns into row 4.
        --mMinIndex;
        --mMaxIndex;
        const Ref<Node> row = mList.back();
        mList.pop_back();
        if (row) MoveRow(*row, mMinIndex, mMaxIndex);
        mList.insert(mList.begin(), row);
    } else {
        jumpTo(at);
    }
}

void SlideItemBase::SetCount(unsigned count) {
    mMinIndex = mMaxIndex = mMaxShowCount = 0;
    mCount = count;
    mScrollRect = ui_links::ScrollViewOf(OwnNode());
    if (!mScrollRect || !Item) return;
    LayOut(count, AdaptationHeightAndWidth(*mScrollRect, *Item), kPooledSpareRows);
    // These rows follow the view by the template's own size.
    itemSize = RectSize(*Item);
}

Vec2 SlideItemBase::AdaptationHeightAndWidth(const Node& scrollView, const Node& item) const {
    const float view = RectSize(scrollView).x;
    const Vec2 size = RectSize(item);
    const float margin = static_cast<float>(mAdaptationNum);
    // Only items wider than the view less the margin shrink. With a view of 630, a margin of 50
    // and an item of 850, the factor is 630 / 900 = 0.7 and the width 595.
    if (size.x > view - margin) return size * (view / (size.x + margin));
    return size;
}

void SlideItemBase::Adaptation(const Node& scrollView, Node& item) const {
    const float view = RectSize(scrollView).x;
    const Vec2 size = RectSize(item);
    const float margin = static_cast<float>(mAdaptationNum);
    // The same test and factor as in AdaptationHeightAndWidth. They have to change together, or
    // the rows' scale would no longer match their spacing.
    if (size.x > view - margin) item.SetLocalScale(Vec3(view / (size.x + margin)));
}

Ref<Node> SlideItemBase::NewRow(Vec3 position) {
    // The template's name is the pool key, and DropRows returns rows under it, so Item should not
    // be exchanged while rows are out.
    return ObjectPoolMgr::GetInstance()->TakePrefab(Item->Name(), GetNode(), position);
}

void SlideItemBase::DropRows() {
    for (const Ref<Node>& row : mList)
        if (row) ObjectPoolMgr::GetInstance()->SavePrefab(Item->Name(), row);
    mList.clear();
}

void SlideItemBase::Fit(Node& row) {
    Adaptation(*mScrollRect, row);
}

void SlideList::Init() {
    mMinIndex = mMaxIndex = mMaxShowCount = 0;
    mScrollRect = ui_links::ScrollViewOf(OwnNode());
    if (!mScrollRect || !Item) return;
    // mCount must be set before Init, since it decides the content's length and the number of
    // rows.
    LayOut(mCount, Adaptation(*mScrollRect, *Item), kCopiedSpareRows);
}

void SlideList::UpdateSlideList() {
    mMinIndex = 0;
    mMaxIndex = mMaxShowCount;
    Follow();
}

Vec2 SlideList::Adaptation(const Node& scrollView, Node& item) const {
    const float view = RectSize(scrollView).x;
    const Vec2 size = RectSize(item);
    if (size.x == view || size.x <= 0) return size;
    // Unlike the pooled rows, these grow as well as shrink: an item of 400 in a view of 600 gets
    // scale 1.5.
    const float scale = view / size.x;
    item.SetLocalScale(Vec3(scale));
    return size * scale;
}

float SlideList::GetScale() const {
    const float width = Item ? RectSize(*Item).x : 0;
    // The same ratio as in Adaptation, without changing the item; 0 when there is no scroll view
    // or no width to divide by.
    return mScrollRect && width > 0 ? RectSize(*mScrollRect).x / width : 0;
}

Ref<Node> SlideList::NewRow(Vec3 position) {
    const Ref<Node> row = engine::Instantiate(Item, GetNode());
    row->SetLocalPosition(position);
    return row;
}

void SlideList::DropRows() {
    for (auto row = mList.rbegin(); row != mList.rend(); ++row)
        if (*row) (*row)->Destroy();
    mList.clear();
}

void SlideList::Fit(Node& row) {
    Adaptation(*mScrollRect, row);
}

}  // namespace app
