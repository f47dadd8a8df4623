/*
 * Runs a recycling scroll view against the shared object pool and checks which entries have row
 * objects, how many objects exist and where each entry ends. The fixture defines the row and list
 * templates, registers the rows with the pool and builds one list. Tests add entries, call Init
 * and usually UpdateH to lay rows out, then move the content node and step the world to scroll.
 * Entry heights are measured from the pool's sample rows, so the last two tests change samples,
 * spacing or view and ask again.
 */
#include <any>
#include <functional>
#include <numeric>

#include <gtest/gtest.h>

#include "app/ui/object_pool_mgr.h"
#include "app/ui/recycling_scroll_view.h"
#include "engine/scene/fields.h"
#include "engine/ui/rect_transform.h"
#include "support/world_test.h"

namespace {

using engine::Node;
using engine::Ref;
using engine::Vec3;

/// A row of the tests: it shows its entry's number and counts what the list asks of it.
class LedgerRow : public app::ScrollViewItem {
public:
    // The cast throws unless the entry's obj holds exactly an int, so every entry built here must
    // store one.
    void RefreshData() override { entry = std::any_cast<int>(obj); }
    void LogOff() override { ++logOffs; }
    void Fields(auto&) {}

    // -1 marks a row that was never refreshed, so it can't pass for entry 0.
    int entry = -1;
    int logOffs = 0;
};
ENGINE_COMPONENT(LedgerRow);

constexpr float kRowPitch = 110;  // 100 high, 10 apart

/// A list whose view is 500 high and 600 wide, over rows 100 high and 10 apart, its first row level with its top.
class RecyclingListSession : public WorldTest {
protected:
    RecyclingListSession() {
        // The pivots at the top left make positions count from the top edge: a row further down
        // has a more negative y. The content is stretched across the view's top, so its width
        // follows the view's.
        engine::Templates::Define(R"(
LedgerRow:
  RectTransform: {size: [600, 100]}
  Image: {color: "#ffe9b8"}
  LedgerRow: {}
  children:
    label: {RectTransform: {anchor: [0, 0, 1, 1]}, Text: {text: "Level 12", fontSize: 40, bold: true}}
TitleRow: {RectTransform: {size: [600, 60]}, LedgerRow: {}}
ledger:
  RectTransform: {size: [600, 500], pivot: [0, 1]}
  Image: {color: "#00000000"}
  ScrollView: {content: content, vertical: true}
  RecyclingScrollView: {spacing: 10}
  children:
    content: {RectTransform: {anchor: [0, 1, 1, 1], pivot: [0, 1]}}
)",
                                  "ledger.yaml");
        Pools()->Registered("LedgerRow", "LedgerRow");
        Pools()->Registered("TitleRow", "TitleRow");
        const Ref<Node> view = engine::Instantiate(engine::Templates::Require("ledger"));
        list = view->GetComponent<app::RecyclingScrollView>();
        content = view->Find("content");
    }

    static Ref<app::ObjectPoolMgr> Pools() { return app::ObjectPoolMgr::GetInstance(); }

    static std::vector<app::RecyclingScrollView::Entry> Entries(int count, const char* row = "LedgerRow") {
        std::vector<app::RecyclingScrollView::Entry> entries;
        for (int i = 0; i < count; ++i) {
            auto entry = std::make_shared<app::ScrollItemData>();
            entry->InstantiateName = row;
            // Numbers restart at 0 in each call, and the int type is what LedgerRow::RefreshData
            // casts back to.
            entry->obj = i;
            entries.push_back(entry);
        }
        return entries;
    }

    // Clearing first returns earlier rows to the pool. UpdateH then lays the rows out at once, so
    // tests may look at them without stepping the world.
    void Fill(int count) {
        list->ClearData();
        list->AddData(Entries(count));
        list->Init();
        list->UpdateH();
    }

    /// The entries that shown rows hold, in sibling order.
    std::vector<int> Shown() const {
        std::vector<int> shown;
        for (const auto& child : content->Children())
            if (const auto row = child->GetComponent<LedgerRow>(); row && row->Show) shown.push_back(row->entry);
        return shown;
    }
    static std::vector<int> Range(int first, int last) {
        // Both ends are included: Range(0, 4) holds five numbers.
        std::vector<int> range(last - first + 1);
        std::iota(range.begin(), range.end(), first);
        return range;
    }
    // Raising the content scrolls the list down. The offset counts from top, which a test must
    // record after filling the list.
    void ScrollTo(float down) { content->SetLocalPosition(top + Vec3(0, down, 0)); }

    Ref<app::RecyclingScrollView> list;
    Ref<Node> content;
    Vec3 top{};
};

TEST_F(RecyclingListSession, AThousandRowsKeepAHandfulOfRowObjectsThatAreParkedAndReusedAsTheListScrolls) {
    Fill(1000);
    top = content->LocalPosition();
    EXPECT_EQ(Shown(), Range(0, 4));  // row 4 reaches from 440 to 540 below the top of a view 500 high
    EXPECT_EQ(content->GetComponent<engine::RectTransform>()->SizeDelta().y, 1000 * kRowPitch);
    // An entry's end includes the gap after it: entries 0 to 2 take 3 * 110 = 330. Index -1 asks
    // for the whole list.
    EXPECT_EQ(list->AppointItemH(2), 330);
    EXPECT_EQ(list->AppointItemH(-1), 1000 * kRowPitch);

    int mostObjects = 0;
    // That is 109390, where the view's lower edge lies at 109890, exactly where row 999 starts.
    const float end = 999 * kRowPitch - 500;
    for (float down = 0; down <= end; down += 37) {  // a steady scroll of a third of a row a frame
        ScrollTo(down);
        Step();
        const std::vector<int> shown = Shown();
        ASSERT_FALSE(shown.empty());
        // At down = 370, rows 370 / 110 = 3 to 870 / 110 = 7 are in view, so those five must be
        // shown, with at most two more around them.
        const int firstInView = static_cast<int>(down / kRowPitch);
        const int lastInView = std::min(999, static_cast<int>((down + 500) / kRowPitch));
        ASSERT_EQ(shown, Range(shown.front(), shown.back())) << down;
        ASSERT_LE(shown.front(), firstInView) << down;  // nothing in view lacks a row
        ASSERT_GE(shown.back(), lastInView) << down;
        ASSERT_LE(shown.size(), 7u) << down;  // and little beyond it has one
        // Counts parked rows as well as shown ones, so it catches a list that keeps making objects
        // instead of reusing them.
        mostObjects = std::max(mostObjects, content->ChildCount());
    }
    EXPECT_LE(mostObjects, 8);
    for (float down = end; down >= 0; down -= 53) {  // and back up a little faster
        ScrollTo(down);
        Step();
        // Scrolling up, rows go missing at the front first, so the front is what this checks.
        ASSERT_LE(Shown().front(), static_cast<int>(down / kRowPitch)) << down;
    }
    ScrollTo(0);
    Step(3);
    EXPECT_EQ(Shown(), Range(0, 4));
    EXPECT_LE(content->ChildCount(), 8);  // the way back reused the parked rows
}

TEST_F(RecyclingListSession, ClearingGivesTheRowsBackToThePoolAndANewListTakesThemAgain) {
    Fill(20);
    const int made = content->ChildCount();
    list->ClearData();
    EXPECT_EQ(content->ChildCount(), 0);
    // Everything made, parked rows included, must be waiting in the pool again.
    EXPECT_EQ(Pools()->WaitingCount("LedgerRow"), made);
    EXPECT_EQ(content->GetComponent<engine::RectTransform>()->SizeDelta().y, 0);

    Fill(20);
    EXPECT_EQ(content->ChildCount(), made);
    std::vector<int> tags;
    for (const auto& child : content->Children()) tags.push_back(child->GetComponent<LedgerRow>()->UniqueTag);
    // Sorted because the order in which the pool hands rows out doesn't matter, only that the tags
    // are distinct and run from 1.
    std::ranges::sort(tags);
    EXPECT_EQ(tags, Range(1, made));  // told again from the number of the content's children
}

TEST_F(RecyclingListSession, AnEmptyListShowsNothingAndTheLastRowIsNeverDropped) {
    list->TopSpacing = 24;
    Fill(0);
    EXPECT_TRUE(Shown().empty());
    // The top spacing counts towards the height even without entries.
    EXPECT_EQ(content->GetComponent<engine::RectTransform>()->SizeDelta().y, 24);

    Fill(1);
    top = content->LocalPosition();
    EXPECT_EQ(content->Find("LedgerRow")->LocalPosition().y, -24);
    // The content is only 24 + 110 = 134 high, so the single row lies wholly out of view and would
    // be parked if it weren't the last.
    ScrollTo(2000);  // far above the view
    Step(3);
    EXPECT_EQ(Shown(), std::vector<int>{0});
}

TEST_F(RecyclingListSession, AnEntryAddedAtTheFrontCountsAsShownAndRowsOfSeveralTemplatesMix) {
    list->AddData(Entries(6));
    auto title = std::make_shared<app::ScrollItemData>();
    title->InstantiateName = "TitleRow";
    title->obj = 100;
    list->AddData(title);
    // A vector is appended without being shown, while a single entry goes to the front and joins
    // the shown range at once. The range therefore holds just the title, and GetEndData gives the
    // old first entry, now at index 1.
    EXPECT_EQ(list->Data().GetFirstIndex(), 0);
    EXPECT_EQ(list->Data().curDatas.size(), 1u);
    EXPECT_EQ(list->Data().GetEndData(), list->Data().allDatas[1]);

    list->ClearData();
    // Wrapped in a vector so that the appending overload is taken and the title isn't counted as
    // shown before Init.
    list->AddData(std::vector{title});
    list->AddData(Entries(6));
    list->Init();
    list->UpdateH();
    // The title takes 60 + 10, so the rows start at 70, 180, 290, 400 and 510.
    EXPECT_EQ(Shown(), (std::vector<int>{100, 0, 1, 2, 3, 4}));  // row 3 ends level with the view, so 4 follows
    EXPECT_EQ(content->Find("LedgerRow")->LocalPosition().y, -70);
    EXPECT_EQ(list->AppointItemH(0), 70);
}

TEST_F(RecyclingListSession, WhereAnEntryEndsFollowsTheEntriesTheSpacingAndTheTemplatesSizes) {
    // Asked in every frame, the heights are kept between asks; each of these changes must show in the next answer.
    auto title = [](int shown) {
        auto entry = std::make_shared<app::ScrollItemData>();
        entry->InstantiateName = "TitleRow";
        entry->obj = shown;
        return entry;
    };
    list->AddData(std::vector{title(100)});
    list->AddData(Entries(6));
    list->Init();
    EXPECT_EQ(list->AppointItemH(0), 70);
    EXPECT_EQ(list->AppointItemH(3), 70 + 3 * kRowPitch);
    EXPECT_EQ(list->AppointItemH(-1), 70 + 6 * kRowPitch);

    // A row template's sample grows: every entry after the first of its run ends lower.
    Pools()->PreloadingPrefab("LedgerRow", 1)->GetComponent<engine::RectTransform>()->SetSizeDelta({600, 200});
    // Entry 0 is a title, whose own sample didn't change.
    EXPECT_EQ(list->AppointItemH(0), 70);
    EXPECT_EQ(list->AppointItemH(3), 70 + 3 * 210);
    EXPECT_EQ(list->AppointItemH(6), 70 + 6 * 210);

    // Removing the gap changes every entry: 60 for the title and 200 for each row, so entry 3 ends
    // at 660.
    list->spacing = 0;
    EXPECT_EQ(list->AppointItemH(3), 60 + 3 * 200);
    list->TopSpacing = 5;
    EXPECT_EQ(list->AppointItemH(-1), 5 + 60 + 6 * 200);

    list->AddData(title(101));  // at the front
    // The new title moves every index up by one: entry 1 is now the old title and entry 2 the
    // first row.
    EXPECT_EQ(list->AppointItemH(1), 5 + 2 * 60);
    EXPECT_EQ(list->AppointItemH(2), 5 + 2 * 60 + 200);

    list->ClearData();
    // Clearing drops the entries but keeps the spacings, and the enlarged sample stays at 200 for
    // the entries added next.
    EXPECT_EQ(list->AppointItemH(-1), 5);
    list->AddData(Entries(2));
    list->AddData(std::vector{title(102)});
    EXPECT_EQ(list->AppointItemH(-1), 5 + 2 * 200 + 60);
}

TEST_F(RecyclingListSession, WhereAnEntryEndsFollowsWhatTheSamplesAreMeasuredFromWhereverItIsWritten) {
    // Kept while nothing that the samples' heights follow from is noted as changed: each change must show in the next
    // answer, within the frame.
    const auto sampleRect = [] {
        // The pool hands out the sample that the list measures, so altering it alters the heights.
        return Pools()->PreloadingPrefab("LedgerRow", 1)->GetComponent<engine::RectTransform>();
    };
    const std::pair<const char*, std::function<void(Node&)>> changes[] = {
        {"the view narrowed through its field table, as a clip writes it: the rows scale down to the content",
         [](Node& view) {
             engine::RectTransform& rect = *view.GetComponent<engine::RectTransform>();
             // Writing through the field table bypasses SetSizeDelta, so noticing changes in that
             // setter alone wouldn't be enough. At 300 wide, rows of 600 shrink by half, from 100
             // to 50 high.
             engine::WriteField(*rect.Type().FindField("size"), &rect, engine::Vec2(300, 500));
         }},
        {"the sample's height written through its field table",
         [&](Node&) {
             engine::RectTransform& rect = *sampleRect();
             engine::WriteField(*rect.Type().FindField("size"), &rect, engine::Vec2(600, 40));
         }},
        {"the sample scaled", [](Node&) { Pools()->PreloadingPrefab("LedgerRow", 1)->SetLocalScale(Vec3(2)); }},
        {"the list's adaptation widened: the rows scale down to the content",
         [](Node& view) { view.GetComponent<app::RecyclingScrollView>()->mAdaptationNum = 600; }},
        {"the sample taken for a row, a narrower one made in its place",
         [&](Node&) {
             // Taking the sample forces the pool to make another. At 300 wide it is scaled up to
             // the content's 600, which doubles its height to 200.
             Pools()->TakePrefab("LedgerRow", nullptr, Vec3(0));
             sampleRect()->SetSizeDelta({300, 100});
         }},
    };
    // In the order of the changes above: three entries, each the scaled row height plus the gap of
    // 10.
    const float expected[] = {3 * (50 + 10), 3 * (40 + 10), 3 * (200 + 10), 3 * (50 + 10), 3 * (200 + 10)};
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        // Drops the sample that the previous change altered, so each case starts again from rows
        // of 600 by 100.
        Pools()->ClearPool();
        Pools()->Registered("LedgerRow", "LedgerRow");
        const Ref<Node> view = engine::Instantiate(engine::Templates::Require("ledger"));
        const Ref<app::RecyclingScrollView> ledger = view->GetComponent<app::RecyclingScrollView>();
        ledger->AddData(Entries(6));
        ledger->Init();
        Step(2);
        // This ask also fills the kept heights; without it the next one would measure afresh and
        // prove nothing about noticing the change.
        ASSERT_EQ(ledger->AppointItemH(2), 3 * kRowPitch) << changes[i].first;
        changes[i].second(*view);
        EXPECT_EQ(ledger->AppointItemH(2), expected[i]) << changes[i].first;
        view->Destroy();
        Step();
    }
}

}  // namespace
