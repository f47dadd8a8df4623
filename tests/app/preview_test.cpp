/*
 * Opens the item bubble and the text bubble in a form session and compares where their parts end
 * up with fixed coordinates. The fixture registers both forms, loads the English texts and opens a
 * home form; Bubble then shows an item preview and steps the world before a test reads it. Most
 * tests close a bubble by tapping before they open the next. Item views come from shared pools, so
 * two tests also follow the views after the close, to see that no scale or plus sign is carried
 * over to the next user.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "app/core/language/language_mgr.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/previews/preview_ui_form.h"
#include "app/ui/screen_utils.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "form_session.h"

namespace {

using app::PreviewDirection;
using app::PreviewUIForm;
using engine::Vec3;

class PreviewSession : public FormSession {
protected:
    PreviewSession() {
        for (const char* name : {"PreviewUIForm", "PreviewTextUIForm"})
            Manager()->AddFormPath(name, std::string("UI/Forms/") + name);
        // English has to be loaded before a bubble asks for a text by id, since one test compares
        // a whole English sentence.
        app::LanguageMgr::GetInstance().InitDicLauguageCache(app::LanguageType::EN);
        app::PlexiScreen::GetInstance();  // the boot makes it; it measures the screen on its first frame
        Open<HomeForm>();
    }
    // Kinds run from 1 to count and each holds as many pieces as its number, so Items(3) gives
    // three entries with amounts 1, 2 and 3. A count of 0 gives an empty content.
    static app::GiftContent Items(int count) {
        app::GiftContent items;
        for (int kind = 1; kind <= count; ++kind) items[kind] = {kind, "Texture/Items/coin", "Texture/Rewards/coin", kind};
        return items;
    }
    // The anchor `at` is the point the bubble belongs to. A text id of 0 means no text; otherwise
    // the "3" passed last fills the gap in that text. The 0.85 is the scale the views are expected
    // to take.
    static engine::Ref<PreviewUIForm> Bubble(int count, PreviewDirection side, Vec3 at, bool plus = true,
                                             int text = 0) {
        const auto preview = Manager()->ShowUIForms<PreviewUIForm>();
        preview->Init(side, Items(count), at, PreviewUIForm::kCollectRewardItem, PreviewUIForm::UnitEnum::Racing, plus,
                      0.85f, text, {"3"});
        Step(2);
        return preview;
    }
};

TEST_F(PreviewSession, ItemsLieInOneRowUpToFourAndInTwoBeyond) {
    struct Case {
        int count;
        std::vector<engine::Vec2> at;
    };
    // Cells are 120 wide and the rows 100 apart. Four items centre on 0 as -180, -60, 60, 180;
    // five split into three and two, and the two sit at -60 and 60.
    const Case cases[] = {
        {4, {{-180, 55}, {-60, 55}, {60, 55}, {180, 55}}},
        {5, {{-120, 150}, {0, 150}, {120, 150}, {-60, 50}, {60, 50}}},  // the short row half a cell right
        {6, {{-120, 150}, {0, 150}, {120, 150}, {-120, 50}, {0, 50}, {120, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const auto preview = Bubble(c.count, PreviewDirection::Up, {0, 0, 0});
        ASSERT_EQ(preview->Views().size(), c.at.size());
        // The index at which the second row begins: 5 items give (5 + 1) / 2 = 3, and 6 give 3 as
        // well. With four or fewer it equals the number of items, which no index reaches, so only
        // item 0 then counts as a row's start.
        const std::size_t firstRow = c.count > 4 ? (c.count + 1) / 2 : c.at.size();
        for (std::size_t i = 0; i < c.at.size(); ++i) {
            const auto& view = preview->Views()[i];
            EXPECT_EQ(engine::Vec2(view->LocalPosition()), c.at[i]) << i;
            EXPECT_EQ(view->LocalScale(), Vec3(0.85f, 0.85f, 1));
            // A plus sign stands between two neighbours, so the view that begins a row has none to
            // its left.
            const bool rowStart = i == 0 || i == firstRow;
            EXPECT_EQ(view->Find("plus")->ActiveSelf(), !rowStart) << i;
        }
        // This copy of the list is taken before the tap, so the views can still be examined after
        // the form has closed and given them up.
        const auto views = preview->Views();
        Tap(*preview->GetNode()->Find("close"));
        EXPECT_FALSE(Manager()->GetCurrentShowUIForm("PreviewUIForm"));
        for (const auto& view : views) {
            EXPECT_FALSE(view->ActiveSelf());
            EXPECT_EQ(view->LocalScale(), Vec3(1));
            EXPECT_FALSE(view->Find("plus")->ActiveSelf());
        }
    }
}

// The row layout is not the matter here but the pools: each named pool has its own item view, and
// each must have a "plus" child that the preview can switch on and must switch off again.
TEST_F(PreviewSession, EveryItemViewShowsItsPlusSignsAndGoesBackToItsPoolWithout) {
    for (const char* pool : {"PassCheckRewardItem", "PreviewRewardItem"}) {
        SCOPED_TRACE(pool);
        const auto preview = Manager()->ShowUIForms<PreviewUIForm>();
        preview->Init(PreviewDirection::Down, Items(3), {0, 200, 0}, pool, PreviewUIForm::UnitEnum::Shop, true, 0.7f, 0,
                      {});
        Step(2);
        const auto views = preview->Views();
        ASSERT_EQ(views.size(), 3u);
        for (std::size_t i = 0; i < views.size(); ++i) {
            ASSERT_TRUE(views[i]->Find("plus"));
            EXPECT_EQ(views[i]->Find("plus")->ActiveSelf(), i != 0) << i;
        }
        Tap(*preview->GetNode()->Find("close"));
        for (const auto& view : views) EXPECT_FALSE(view->Find("plus")->ActiveSelf());
        // The pass's own rows take their views from the same pool.
        const auto reused = app::ObjectPoolMgr::GetInstance()->TakePrefab(pool, nullptr, {0, 0, 0});
        ASSERT_TRUE(reused);
        EXPECT_FALSE(reused->Find("plus")->ActiveSelf());
    }
}

TEST_F(PreviewSession, EachSideHasItsPlaceForTheBubbleAndItsPointer) {
    struct Case {
        PreviewDirection side;
        float x;  // the anchor's, so that the bubble needs no shift
        engine::Vec2 pivot;
        float bubbleY, pointerY, turn;        // the item bubble
        float textBubbleY, textPointerY, textTurn;  // the text bubble
    };
    // Offsets are measured from an anchor at height 100: for Up the bubble lies at 150 and its
    // pointer at 145. The pivot is the side facing the anchor, so {0.5, 0} lets the bubble grow
    // upwards and {0, 0.5} to the right. The two kinds of bubble differ in a few offsets and
    // turns, hence the separate columns.
    const Case cases[] = {
        {PreviewDirection::Up, 0, {0.5f, 0}, 50, 45, 180, 50, 45, 0},
        {PreviewDirection::Down, 0, {0.5f, 1}, -50, -40, 0, -50, -45, 0},
        {PreviewDirection::Left, -300, {0, 0.5f}, -50, -40, 270, -50, -45, 270},
        {PreviewDirection::Right, 300, {1, 0.5f}, 50, 45, 90, 70, 45, 90},
    };
    const auto expectPlace = [](const engine::Node& form, float x, engine::Vec2 pivot, float bubbleY, float pointerY,
                                float turn) {
        const engine::Node& bubble = *form.Find("bubble");
        const engine::Node& pointer = *form.Find("pointer");
        EXPECT_EQ(bubble.GetComponent<engine::RectTransform>()->Pivot(), pivot);
        EXPECT_EQ(engine::Vec2(bubble.LocalPosition()), engine::Vec2(x, 100 + bubbleY));
        EXPECT_EQ(engine::Vec2(pointer.LocalPosition()), engine::Vec2(x, 100 + pointerY));
        // Adding 360 before the remainder brings a negative angle into range, so a pointer turned
        // by -90 compares equal to 270.
        EXPECT_NEAR(std::fmod(pointer.LocalEulerAngles().z + 360, 360), turn, 1e-3);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.side));
        const auto items = Bubble(2, c.side, {c.x, 100, 0});
        expectPlace(*items->GetNode(), c.x, c.pivot, c.bubbleY, c.pointerY, c.turn);
        Tap(*items->GetNode()->Find("close"));

        const auto text = Manager()->ShowUIForms<app::PreviewTextUIForm>();
        text->Init(c.side, "Twice the stars", {c.x, 100, 0});
        Step(2);
        expectPlace(*text->GetNode(), c.x, c.pivot, c.textBubbleY, c.textPointerY, c.textTurn);
        TapBeside();  // a tap off the bubble
        EXPECT_FALSE(Manager()->GetCurrentShowUIForm("PreviewTextUIForm"));
    }
}

TEST_F(PreviewSession, ABubbleStaysOnTheScreen) {
    // Near the left edge: pushed right by its overhang, so that it starts at the screen's edge.
    const auto left = Bubble(3, PreviewDirection::Up, {-340, 0, 0});
    const engine::Rect bubble = engine::Pointer::ScreenRect(*left->GetNode()->Find("bubble"));
    EXPECT_NEAR(bubble.min.x, 0, 1.5);
    Tap(*left->GetNode()->Find("close"));

    // Low on the screen, a bubble that would open downwards opens upwards, its pointer turned over.
    const auto low = Bubble(2, PreviewDirection::Down, {0, -600, 0});
    const engine::Node& form = *low->GetNode();
    EXPECT_EQ(form.Find("bubble")->GetComponent<engine::RectTransform>()->Pivot(), engine::Vec2(0.5f, 0));
    // The upward offset of 50 applies after the flip: -600 + 50 = -550. Had the bubble kept its
    // downward place, it would lie at -650.
    EXPECT_EQ(form.Find("bubble")->LocalPosition().y, -550);
    EXPECT_NEAR(form.Find("pointer")->LocalEulerAngles().z, 180, 1e-3);
}

TEST_F(PreviewSession, TheTextShowsOnlyWhenItHasAnId) {
    const auto quiet = Bubble(2, PreviewDirection::Up, {0, 0, 0}, false, 0);
    EXPECT_FALSE(quiet->GetNode()->Find("bubble/text")->ActiveSelf());
    Tap(*quiet->GetNode()->Find("close"));

    const auto told = Bubble(2, PreviewDirection::Up, {0, 0, 0}, false, 866);
    EXPECT_EQ(told->GetNode()->Find("bubble/text")->GetComponent<engine::Text>()->text,
              "Do you want to remove 3 from the team?");
    Tap(*told->GetNode()->Find("close"));

    // This Init takes no items, just a place and a text id. The grid has to shrink to nothing, or
    // the bubble would keep room for an empty row.
    const auto only = Manager()->ShowUIForms<PreviewUIForm>();
    only->Init(PreviewDirection::Down, {0, 200, 0}, 1812);
    Step(2);
    EXPECT_TRUE(only->Views().empty());
    EXPECT_EQ(only->GetNode()->Find("bubble/grid")->GetComponent<engine::RectTransform>()->SizeDelta(),
              engine::Vec2(0, 0));
}

}  // namespace
