#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/core/message_center.h"
#include "app/ui/base_item.h"
#include "engine/scene/node.h"

namespace engine {
class RectTransform;
}

namespace app {

/// What every list entry may carry for its row; the recycling list itself reads none of it.
struct BaseScrollData {
    virtual ~BaseScrollData() = default;
    int ID = 0;
    bool SetNativeSize = false;
    engine::Vec2 SizeDelta{};
};

/// One entry of a recycling list: the pool of its row template (the template's object name) and what the row shows.
/// The template stays as it was when the entry was added.
struct ScrollItemData : BaseScrollData {
    std::string InstantiateName;
    Payload obj;
};

/// The entries of a list, and the contiguous run of them that has a row on screen now. Entries are kept by identity:
/// each entry object stands in the list once. The entries change only through `AddData` and `Clear`, which count it.
template <class T>
class ScrollData {
public:
    using Entry = std::shared_ptr<T>;

    void AddData(std::span<const Entry> t) {
        allDatas.insert(allDatas.end(), t.begin(), t.end());
        ++changes;
    }
    void AddData(const std::vector<Entry>& t) { AddData(std::span<const Entry>(t)); }
    /// Puts the entry before all others and counts it as shown.
    void AddData(Entry t) {
        allDatas.insert(allDatas.begin(), t);
        curDatas.push_front(std::move(t));
        ++changes;
    }

    /// The entry before the first shown one, now shown; entry 0 when none is shown; null at the top.
    Entry GetHeadData() {
        if (allDatas.empty()) return nullptr;
        if (curDatas.empty()) {
            curDatas.push_front(allDatas.front());
            return allDatas.front();
        }
        const int first = GetFirstIndex();
        if (first <= 0) return nullptr;
        curDatas.push_front(allDatas[first - 1]);
        return curDatas.front();
    }
    /// The entry after the last shown one, now shown; entry 0 when none is shown; null at the end.
    Entry GetEndData() {
        if (allDatas.empty()) return nullptr;
        if (curDatas.empty()) {
            curDatas.push_back(allDatas.front());
            return allDatas.front();
        }
        const int last = GetFirstIndex() + static_cast<int>(curDatas.size()) - 1;
        if (last < 0 || last + 1 >= static_cast<int>(allDatas.size())) return nullptr;
        curDatas.push_back(allDatas[last + 1]);
        return curDatas.back();
    }
    /// The last shown entry is never dropped, so that a row is always left to ask for its neighbours.
    bool RemoveHeadData() {
        if (curDatas.size() < 2) return false;
        curDatas.pop_front();
        ++firstShown;
        return true;
    }
    bool RemoveEndData() {
        if (curDatas.size() < 2) return false;
        curDatas.pop_back();
        return true;
    }

    void Clear() {
        allDatas.clear();
        ClearCurData();
        ++changes;
    }
    void ClearCurData() {
        curDatas.clear();
        firstShown = -1;
    }
    /// Where the first shown entry stands in all of them; -1 when none is shown.
    int GetFirstIndex() const {
        if (curDatas.empty()) return -1;
        // The run moves by one entry at a time, so the last answer is almost always right.
        const Entry& first = curDatas.front();
        for (const int guess : {firstShown, firstShown - 1, firstShown + 1})
            if (guess >= 0 && guess < static_cast<int>(allDatas.size()) && allDatas[guess] == first)
                return firstShown = guess;
        for (std::size_t i = 0; i < allDatas.size(); ++i)
            if (allDatas[i] == first) return firstShown = static_cast<int>(i);
        return -1;
    }
    const std::vector<Entry>& GetDataCount() const { return allDatas; }
    /// How many times the entries have changed.
    std::uint64_t Changes() const { return changes; }

    std::vector<Entry> allDatas;
    std::list<Entry> curDatas;

private:
    mutable int firstShown = -1;
    std::uint64_t changes = 0;
};

class RecyclingScrollView;

/// The base of the rows of a recycling list. A row checks its own place every frame: the first and the last shown rows
/// ask the list for a neighbour when there is room beside them, and give their entry back once they are out of view.
class ScrollViewItem : public BaseItem {
public:
    /// Measures the view; the list calls it once, when it sets the row object up. Rows that override it call it.
    void Init() override;
    /// Shows `obj`. Rows override it.
    virtual void RefreshData() {}
    /// Lets go of what the row shows, as it is parked or pooled. Rows override it.
    virtual void LogOff() {}

    /// Runs the checks of the first and the last row once.
    void OnRecyclingItem();

    /// Which row object this is: the content's child count when it was set up; 0 once the list is cleared.
    int UniqueTag = 0;
    bool Show = false;
    Payload obj;
    engine::Ref<engine::RectTransform> viewRect;
    engine::Ref<engine::RectTransform> rect;
    float viewStart = 0;
    float viewEnd = 0;
    /// Bottom left, top left, top right, bottom right, in the world, as the row last took them while it was the first
    /// or the last shown row.
    std::array<engine::Vec3, 4> rectCorners{};
    std::function<void()> onAddHead, onRemoveHead, onAddEnd, onRemoveEnd;

    void ClearActions() { onAddHead = onRemoveHead = onAddEnd = onRemoveEnd = nullptr; }

protected:
    void Update() override { OnRecyclingItem(); }

private:
    /// What `IsLast` found, and the counts of the scene's shape and of the lists' shown rows that it found it at: the
    /// last shown row follows from the order of the content's children and from which of them are shown rows.
    struct KnownPlace {
        bool valid = false;
        std::uint64_t shape = 0;
        std::uint64_t rows = 0;
        bool isLast = false;
    };
    /// What `IsFirst` found, and the counts that it found it at: the first is found among the rows of its template, by
    /// name, so the nodes' renamings count too.
    struct KnownFirst {
        bool valid = false;
        std::uint64_t shape = 0;
        std::uint64_t rows = 0;
        std::uint64_t names = 0;
        bool isFirst = false;
    };

    bool IsFirst() const;
    bool IsLast() const;
    bool WalkToFirst() const;
    bool WalkToLast() const;

    mutable KnownPlace lastKnown;
    mutable KnownFirst firstKnown;
};

/// The recycling list (its component name differs from the engine's scroll view, which it sits beside). A vertical
/// list that keeps row objects only for the entries that reach into its view. Rows come from the object
/// pools named by the entries, are parked (hidden, still under the content) when they leave the view and are reused
/// first for later entries of their template; one list may mix several templates.
///
/// Owners call `ClearData()`, `AddData(entries)`, `Init(action)` and `UpdateH()`; later `AllRefresh()` to redraw,
/// `AppointItemH(index)` to learn where an entry ends, and `ClearData()` when they close.
class RecyclingScrollView : public engine::Component {
public:
    using Entry = std::shared_ptr<ScrollItemData>;

    void AddData(std::span<const Entry> t) { _scrollData.AddData(t); }
    void AddData(const std::vector<Entry>& t) { _scrollData.AddData(t); }
    void AddData(Entry t) { _scrollData.AddData(std::move(t)); }

    /// Binds the content, shows the first entry, sizes the content and keeps `action`, which runs after every row
    /// object that is set up from then on.
    void Init(std::function<void()> action = nullptr);
    /// Fills the view at once.
    void UpdateH();
    void AllRefresh();
    /// Drops every entry and gives every row object back to its pool.
    void ClearData();
    /// Where entry `index` ends below the content's top: all entries when it is negative or past the end.
    float AppointItemH(int index);

    /// The list's four ways of following the view, which its rows call.
    void OnAddHead();
    void OnAddEnd();
    void OnRemoveHead();
    void OnRemoveEnd();

    ScrollData<ScrollItemData>& Data() { return _scrollData; }

    void Fields(auto& field) {
        field("content", content);
        field("mAdaptationNum", mAdaptationNum);
        field("spacing", spacing);
        field("TopSpacing", TopSpacing);
        field("_Master", _Master);
    }

    engine::Ref<engine::RectTransform> content;
    float mAdaptationNum = 0;
    float spacing = 0;
    float TopSpacing = 0;
    engine::Ref<engine::Node> _Master;
    std::function<void()> _UpdateAction;

private:
    engine::Ref<ScrollViewItem> GetChildItem(const ScrollItemData& entry);
    void Adaptation(engine::Node& row) const;
    /// The height of the content for every entry, from pooled samples of their templates.
    float EntriesHeight(std::size_t count);
    /// Whether the samples of the runs that the first `wanted` entries fall in were measured as they stand now.
    bool MeasuredAsTheyStand(std::size_t wanted) const;
    void MeasureSamples(std::size_t wanted);
    void contentH();
    engine::Ref<ScrollViewItem> FirstShownRow() const;
    engine::Ref<ScrollViewItem> LastShownRow() const;

    /// A run of entries of one template, and the height that its sample gave a row when it was last measured.
    struct HeightRun {
        std::size_t begin = 0;
        std::size_t end = 0;
        const std::string* name = nullptr;
        float rowHeight = 0;
        bool measured = false;
    };
    /// The content's height down to the end of each entry, summed as `EntriesHeight` sums it. Owners ask for it in
    /// every frame, and the entries' templates are read only when the entries change. The samples are measured again
    /// only once the scene's shape has changed or a change was noted within a node marked as read by layouts, as the
    /// samples and the content are, with every node above them, whose rectangles their sizes follow from; the sums are
    /// taken again from the first run whose row height differs.
    struct KeptHeights {
        bool valid = false;
        std::uint64_t changes = 0;
        float top = 0;
        float spacing = 0;
        std::vector<HeightRun> runs;
        std::vector<float> ends;
        /// The entries whose runs' samples were measured, and the content, the adaptation, the scene's shape and the
        /// count of noted changes that they were measured at.
        std::size_t measuredFor = 0;
        const engine::RectTransform* content = nullptr;
        float adaptation = 0;
        std::uint64_t shape = 0;
        std::uint64_t noted = 0;
    };

    ScrollData<ScrollItemData> _scrollData;
    KeptHeights heights;
};

}  // namespace app
