#include "app/ui/recycling_scroll_view.h"

#include <algorithm>
#include <atomic>

#include "app/ui/object_pool_mgr.h"
#include "engine/host/log.h"
#include "engine/scene/shape.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"

namespace app {
namespace {

using engine::Node;
using engine::Ref;
using engine::RectTransform;
using engine::Vec2;
using engine::Vec3;

/// How far, in world units, a row may stand beyond an edge of the view and still count as touching it.
constexpr float kEdgeSlack = 1;
/// Row pivots and anchors sit at the top centre, so that a row's local y is the height of its top edge.
constexpr Vec2 kTopCentre{0.5f, 1};

/// Counts the changes to what rows are shown and to their tags, in every list: with the scene's shape, what a row knows
/// of its place among its siblings stays true while both counts stay the same.
std::atomic<std::uint64_t> rowChanges{0};

void NoteRowChange() {
    rowChanges.fetch_add(1, std::memory_order_relaxed);
}

float RowHeight(const Node& row) {
    const Ref<RectTransform> rect = row.GetComponent<RectTransform>();
    return rect ? rect->SizeDelta().y * row.LocalScale().y : 0;
}

float RectWidth(const Node& node) {
    const Ref<RectTransform> rect = node.GetComponent<RectTransform>();
    return rect ? rect->Size().x : 0;
}

/// The shown row of a child of the content, or null.
Ref<ScrollViewItem> ShownRow(const Node& child) {
    const Ref<ScrollViewItem> row = child.GetComponent<ScrollViewItem>();
    return row && row->Show ? row : nullptr;
}

/// Hides a row that left the view; it stays under the content, to be reused first by its template.
void ParkRow(const Ref<ScrollViewItem>& row) {
    if (!row) return;
    row->Show = false;
    NoteRowChange();
    row->GetNode()->SetActive(false);
    row->LogOff();
}

}  // namespace

ENGINE_COMPONENT(ScrollViewItem);
ENGINE_COMPONENT(RecyclingScrollView);

void ScrollViewItem::Init() {
    rect = OwnNode().GetComponent<RectTransform>();
    const Ref<Node> content = OwnNode().Parent();
    const Ref<Node> view = content ? content->Parent() : nullptr;
    viewRect = view ? view->GetComponent<RectTransform>() : nullptr;
    if (!viewRect) return;
    const engine::Rect local = viewRect->LocalRect();
    viewStart = view->TransformPoint(Vec3(local.min.x, local.max.y, 0)).y;
    viewEnd = view->TransformPoint(Vec3(local.min.x, local.min.y, 0)).y;
}

bool ScrollViewItem::IsFirst() const {
    // Asked in every frame too; the walk passes the parked rows before the first shown one of this template.
    const std::uint64_t shape = engine::SceneShapeChanges();
    const std::uint64_t rows = rowChanges.load(std::memory_order_relaxed);
    const std::uint64_t names = engine::SceneNameChanges();
    if (firstKnown.valid && firstKnown.shape == shape && firstKnown.rows == rows && firstKnown.names == names)
        return firstKnown.isFirst;
    firstKnown = {.valid = true, .shape = shape, .rows = rows, .names = names, .isFirst = WalkToFirst()};
    return firstKnown.isFirst;
}

bool ScrollViewItem::WalkToFirst() const {
    const Ref<Node> content = OwnNode().Parent();
    if (!content) return false;
    for (const auto& child : content->Children()) {
        if (child->Name() != OwnNode().Name()) continue;
        if (const Ref<ScrollViewItem> row = ShownRow(*child)) return row->UniqueTag == UniqueTag;
    }
    return false;
}

bool ScrollViewItem::IsLast() const {
    // Every row asks in every frame, and the walk passes the parked rows behind the last shown one.
    const std::uint64_t shape = engine::SceneShapeChanges();
    const std::uint64_t rows = rowChanges.load(std::memory_order_relaxed);
    if (lastKnown.valid && lastKnown.shape == shape && lastKnown.rows == rows) return lastKnown.isLast;
    lastKnown = {.valid = true, .shape = shape, .rows = rows, .isLast = WalkToLast()};
    return lastKnown.isLast;
}

bool ScrollViewItem::WalkToLast() const {
    const Ref<Node> content = OwnNode().Parent();
    if (!content) return false;
    const auto& children = content->Children();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (const Ref<ScrollViewItem> row = ShownRow(**child)) return row->UniqueTag == UniqueTag;
    return false;
}

void ScrollViewItem::OnRecyclingItem() {
    if (!Show) return;
    // Only the first and the last shown rows act; the rows between them have nothing to look at.
    if (!IsFirst() && !IsLast()) return;
    if (!rect) return;
    const engine::Rect local = rect->LocalRect();
    const Node& self = OwnNode();
    rectCorners = {self.TransformPoint(Vec3(local.min.x, local.min.y, 0)),
                   self.TransformPoint(Vec3(local.min.x, local.max.y, 0)),
                   self.TransformPoint(Vec3(local.max.x, local.max.y, 0)),
                   self.TransformPoint(Vec3(local.max.x, local.min.y, 0))};
    const float bottom = rectCorners[0].y;
    const float top = rectCorners[1].y;
    // The actions may park this very row; what it decides, it decides from the corners taken above.
    if (IsFirst()) {
        if (bottom >= viewStart + kEdgeSlack && onRemoveHead) onRemoveHead();
        if (viewStart >= top - kEdgeSlack && onAddHead) onAddHead();
    }
    if (IsLast()) {
        if (viewEnd <= bottom + kEdgeSlack && onAddEnd) onAddEnd();
        if (top <= viewEnd - kEdgeSlack && onRemoveEnd) onRemoveEnd();
    }
}

void RecyclingScrollView::Adaptation(Node& row) const {
    const float width = content ? content->Size().x : 0;
    const float own = RectWidth(row);
    if (own == width - mAdaptationNum || own + mAdaptationNum == 0) return;
    row.SetLocalScale(Vec3(width / (own + mAdaptationNum)));
}

Ref<ScrollViewItem> RecyclingScrollView::GetChildItem(const ScrollItemData& entry) {
    Node& parent = *content->GetNode();
    for (const auto& child : parent.Children()) {
        const Ref<ScrollViewItem> parked = child->GetComponent<ScrollViewItem>();
        if (!parked || parked->Show || child->Name() != entry.InstantiateName) continue;
        child->SetActive(true);
        parked->Show = true;
        NoteRowChange();
        parked->obj = entry.obj;
        return parked;
    }

    const Ref<Node> made = ObjectPoolMgr::GetInstance()->TakePrefab(entry.InstantiateName, content->GetNode(), Vec3(0));
    if (!made) return nullptr;
    Adaptation(*made);
    made->SetName(entry.InstantiateName);
    Ref<ScrollViewItem> row = made->GetComponent<ScrollViewItem>();
    if (!row) row = made->AddComponent<ScrollViewItem>();
    const Ref<RecyclingScrollView> self = this;
    row->onAddHead = [self] { if (self) self->OnAddHead(); };
    row->onRemoveHead = [self] { if (self) self->OnRemoveHead(); };
    row->onAddEnd = [self] { if (self) self->OnAddEnd(); };
    row->onRemoveEnd = [self] { if (self) self->OnRemoveEnd(); };
    row->Show = true;
    row->obj = entry.obj;
    row->UniqueTag = parent.ChildCount();
    NoteRowChange();
    row->Init();
    made->SetActive(true);
    if (const Ref<RectTransform> rect = made->GetComponent<RectTransform>()) {
        rect->SetAnchors(kTopCentre, kTopCentre);
        rect->SetPivot(kTopCentre);
    }
    // The first row's top lies `TopSpacing` below the content's top, as the content's height counts it.
    const engine::Rect area = content->LocalRect();
    made->SetLocalPosition(Vec3((area.min.x + area.max.x) / 2, area.max.y - TopSpacing, made->LocalPosition().z));
    if (_UpdateAction) _UpdateAction();
    return row;
}

void RecyclingScrollView::Init(std::function<void()> action) {
    if (const Ref<engine::ScrollView> scroller = OwnNode().GetComponent<engine::ScrollView>())
        content = scroller->content;
    if (!content) {
        engine::Log::Error("ScrollView {}: no content", OwnNode().Path());
        return;
    }
    OnAddHead();
    contentH();
    _UpdateAction = std::move(action);
}

float RecyclingScrollView::EntriesHeight(std::size_t count) {
    const auto& entries = _scrollData.allDatas;
    KeptHeights& kept = heights;
    if (!kept.valid || kept.changes != _scrollData.Changes() || kept.top != TopSpacing || kept.spacing != spacing) {
        // Entries in a run of one template share its sample, and so its height: it is laid out once for the run.
        kept = {.valid = true,
                .changes = _scrollData.Changes(),
                .top = TopSpacing,
                .spacing = spacing,
                .runs = {},
                .ends = {}};
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string& name = entries[i]->InstantiateName;
            if (kept.runs.empty() || *kept.runs.back().name != name)
                kept.runs.push_back({.begin = i, .end = i, .name = &name});
            kept.runs.back().end = i + 1;
        }
    }
    const std::size_t wanted = std::min(count, entries.size());
    if (!MeasuredAsTheyStand(wanted)) MeasureSamples(wanted);
    if (wanted == 0) return TopSpacing;
    auto run = kept.runs.begin();
    while (kept.ends.size() < wanted) {
        const std::size_t i = kept.ends.size();
        while (run->end <= i) ++run;
        const float above = i == 0 ? TopSpacing : kept.ends[i - 1];
        kept.ends.push_back(above + (run->rowHeight + spacing));
    }
    return kept.ends[wanted - 1];
}

bool RecyclingScrollView::MeasuredAsTheyStand(std::size_t wanted) const {
    // A sample taken from its pool or given back, a pool emptied, or a rectangle added above moves the shape; a size,
    // anchor, pivot or scale written, by name or through a field table, is noted within its node.
    return heights.measuredFor >= wanted && heights.content == content.Get() && heights.adaptation == mAdaptationNum &&
           heights.shape == engine::SceneShapeChanges() && heights.noted == engine::Layout::NotedChanges();
}

void RecyclingScrollView::MeasureSamples(std::size_t wanted) {
    KeptHeights& kept = heights;
    const auto markUp = [](const Node* node) {
        for (; node; node = node->Parent().Get()) node->MarkReadByLayouts();
    };
    if (content) markUp(content->GetNode().Get());
    for (HeightRun& run : kept.runs) {
        if (run.begin >= wanted) break;
        const Ref<Node> sample = ObjectPoolMgr::GetInstance()->PreloadingPrefab(*run.name, 1);
        if (!sample) {
            engine::Log::Error(" content的高度 {}", *run.name);
            throw std::runtime_error("no row template " + *run.name);
        }
        markUp(sample.Get());
        Adaptation(*sample);
        const float rowHeight = RowHeight(*sample);
        if (run.measured && run.rowHeight == rowHeight) continue;
        run.rowHeight = rowHeight;
        run.measured = true;
        if (kept.ends.size() > run.begin) kept.ends.resize(run.begin);
    }
    // Taken after measuring, so that a scale that the measuring wrote is not taken for a change since.
    kept.measuredFor = wanted;
    kept.content = content.Get();
    kept.adaptation = mAdaptationNum;
    kept.shape = engine::SceneShapeChanges();
    kept.noted = engine::Layout::NotedChanges();
}

void RecyclingScrollView::contentH() {
    const float height = EntriesHeight(_scrollData.allDatas.size());
    content->SetSizeDelta({content->SizeDelta().x, height});
}

float RecyclingScrollView::AppointItemH(int index) {
    const std::size_t count = _scrollData.allDatas.size();
    const bool all = index < 0 || static_cast<std::size_t>(index) >= count;
    return EntriesHeight(all ? count : static_cast<std::size_t>(index) + 1);
}

void RecyclingScrollView::UpdateH() {
    if (!content) return;
    std::vector<Ref<ScrollViewItem>> rows;
    for (std::size_t pass = 0; pass < _scrollData.allDatas.size(); ++pass) {
        rows.clear();
        const auto& children = content->GetNode()->Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            if (const Ref<ScrollViewItem> row = (*child)->GetComponent<ScrollViewItem>()) rows.push_back(row);
        const std::size_t shownBefore = _scrollData.curDatas.size();
        const int firstBefore = _scrollData.GetFirstIndex();
        for (const Ref<ScrollViewItem>& row : rows)
            if (row) row->OnRecyclingItem();
        // A pass that changed nothing would be repeated exactly by every later one.
        if (_scrollData.curDatas.size() == shownBefore && _scrollData.GetFirstIndex() == firstBefore) break;
    }
}

void RecyclingScrollView::AllRefresh() {
    if (!content) return;
    for (const auto& child : content->GetNode()->Children())
        if (const Ref<ScrollViewItem> row = ShownRow(*child)) row->RefreshData();
}

Ref<ScrollViewItem> RecyclingScrollView::FirstShownRow() const {
    for (const auto& child : content->GetNode()->Children())
        if (const Ref<ScrollViewItem> row = ShownRow(*child)) return row;
    return nullptr;
}

Ref<ScrollViewItem> RecyclingScrollView::LastShownRow() const {
    const auto& children = content->GetNode()->Children();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (const Ref<ScrollViewItem> row = ShownRow(**child)) return row;
    return nullptr;
}

void RecyclingScrollView::OnAddHead() {
    if (!content) return;
    const Entry entry = _scrollData.GetHeadData();
    if (!entry) return;
    const Ref<ScrollViewItem> first = FirstShownRow();
    const Ref<ScrollViewItem> row = GetChildItem(*entry);
    if (!row) return;
    row->RefreshData();
    Node& node = *row->GetNode();
    node.SetSiblingIndex(0);
    if (_Master) _Master->SetSiblingIndex(0);
    if (first) node.SetLocalPosition(first->GetNode()->LocalPosition() + Vec3(0, RowHeight(node) + spacing, 0));
}

void RecyclingScrollView::OnAddEnd() {
    if (!content) return;
    const Entry entry = _scrollData.GetEndData();
    if (!entry) return;
    const Ref<ScrollViewItem> last = LastShownRow();
    const Ref<ScrollViewItem> row = GetChildItem(*entry);
    if (!row) return;
    Node& node = *row->GetNode();
    node.SetSiblingIndex(content->GetNode()->ChildCount() - 1);
    row->RefreshData();
    if (last) {
        const Node& above = *last->GetNode();
        node.SetLocalPosition(above.LocalPosition() - Vec3(0, RowHeight(above) + spacing, 0));
    }
}

void RecyclingScrollView::OnRemoveHead() {
    if (content && _scrollData.RemoveHeadData()) ParkRow(FirstShownRow());
}

void RecyclingScrollView::OnRemoveEnd() {
    if (content && _scrollData.RemoveEndData()) ParkRow(LastShownRow());
}

void RecyclingScrollView::ClearData() {
    _scrollData.Clear();
    if (!content) return;
    std::vector<Ref<ScrollViewItem>> rows;
    const auto& children = content->GetNode()->Children();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (const Ref<ScrollViewItem> row = (*child)->GetComponent<ScrollViewItem>()) rows.push_back(row);
    for (const Ref<ScrollViewItem>& row : rows) {
        row->ClearActions();
        row->Show = false;
        row->LogOff();
        row->obj.reset();
        row->UniqueTag = 0;
        NoteRowChange();
        ObjectPoolMgr::GetInstance()->SavePrefab(row->GetNode()->Name(), row->GetNode());
    }
    content->SetSizeDelta({content->SizeDelta().x, 0});
}

}  // namespace app
