/*
 * Checks the guides at two levels: the manager that decides which guide is due, records it and
 * grants its gift or unlock, and the windows whose steps let touches through to a form. The
 * session loads the table and the templates, creates the services and then binds the names Guide1
 * to Guide10 to test windows, all before a guide starts. The manager tests ask with `IsGuide`,
 * start with `IsStartGuide` and read the record in memory and in the save. The step tests tap real
 * nodes and count which handlers ran and when the guide's end callback fired.
 */
#include <map>

#include <gtest/gtest.h>

#include "app/core/gift_configure_data.h"
#include "app/core/language/language_mgr.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/peer_links.h"
#include "app/ui/ui_mgr.h"
#include "engine/assets/content.h"
#include "engine/assets/templates.h"
#include "engine/host/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer.h"
#include "home_host.h"
#include "level_flow_session.h"
#include "meta/home/guide_mrg.h"
#include "meta/home/guide_window.h"

// Registered so that the templates below can name the component and set its fields.
ENGINE_COMPONENT(HomeHostForm);

/// A popup that the back key, a tap on its mask or its close button closes.
class GuideCoverForm : public app::BaseUIForm {
public:
    // The form adds no fields of its own, but it has to pass the base's on, since the template
    // sets `uiType`.
    void Fields(auto& field) { BaseUIForm::Fields(field); }
    void OnClose() override { CloseUIForm(nullptr); }

protected:
    void OnCreate() override {
        RigisterButtonObjectEvent(GetNode()->Find("close"), app::Handle(this, &GuideCoverForm::OnClose));
    }
};
ENGINE_COMPONENT(GuideCoverForm);

namespace {

using home_session::Step;
using home_session::Tap;

using meta::home::GuideMrg;

/// The forms that the guides point at, and windows of one step each that a tap anywhere finishes.
constexpr std::string_view kGuideForms = R"(
TestGuideTarget:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    go: {extends: _form_button, with: {text: Go}, position: [0, -300]}
    other: {extends: _form_button, with: {text: Other}, position: [0, 300]}
    edge: {extends: _form_button, with: {text: Edge}, RectTransform: {anchor: [0, 0.5]}, position: [60, 0]}

TestGuideCover:
  extends: _ui_form
  GuideCoverForm: {uiType: {UIForms_Type: PopUp}}
  children:
    panel: {RectTransform: {anchor: [0, 0, 1, 1]}, Image: {color: "#ffffff"}}
    close: {extends: _form_button, with: {text: Close}, position: [0, 100]}

TestGuideWindow:
  extends: _guide_window
  GuideWindow: {_guideList: [first, second]}
  children:
    first:
      extends: _guide_step_circle
      with: {window: HomeHostForm, targets: [go], mask: go, text: 4101}
    second:
      extends: _guide_step_rect
      with: {window: HomeHostForm, targets: [go], mask: go, arrowOn: go, text: 4101, clickNext: true}

TestGuideEdge:
  extends: _guide_window
  GuideWindow: {_guideList: [edge]}
  children:
    edge:
      extends: _guide_step_circle
      with: {window: HomeHostForm, targets: [edge], mask: edge, text: 4101}

TestGuideCopy:
  extends: _guide_window
  GuideWindow: {_guideList: [copy]}
  children:
    copy:
      extends: _guide_step_rect
      with: {window: HomeHostForm, targets: [go], mask: go, arrowOn: go, text: 4101}
      GuideItemRectangle: {_Copy: true}

TestGuideWait:
  extends: _guide_window
  GuideWindow: {_guideList: [wait]}
  children:
    wait:
      extends: _guide_step_circle
      with: {window: HomeHostForm, targets: [go], mask: go, text: 4110, wait: true}
)";

/// A player's game with the guides: the level records, the gifts, the forms, on a Guide table of the test's own.
class GuideSession : public LevelFlowSession {
protected:
    /// Rows in walk order: a fixed-level guide of the home page, one due at any level, one that the check does not
    /// announce, and one of the pre-level form that grants and unlocks.
    static constexpr std::string_view kTable =
        "id,Desc,trigger,level,WindowName,Gift,Unlock,Action,FixedLevel\n"
        "1,,1,4,MainUIForm,186,,false,true\n"
        "2,,1,-1,MainUIForm,0,,false,false\n"
        "3,,0,2,MainUIForm,0,,false,false\n"
        "4,,1,6,LevelFrontUIForm,182,HammerUnlock,true,false\n"
        "5,,1,7,LevelFrontUIForm,0,DicerUnlock,true,false\n";

    explicit GuideSession(bool ownTable = true) { StartGuides(ownTable); }

    // Order matters here: the table is in place before `GuideMrg.Init` runs, and the templates and
    // form paths exist before a test shows a form.
    void StartGuides(bool ownTable) {
        if (ownTable)
            app::ExcelMgr::GetInstance().LoadData([](const app::tables::TableName& name) -> std::optional<std::string> {
                // Only the guide table is replaced; every other table is still read from the
                // game's content, so gifts such as 186 keep their shipped amounts.
                if (name.SimpleName() == "Guide_Sheet1") return std::string(kTable);
                return engine::Content::Read(name.File());
            });
        app::LanguageMgr::GetInstance().InitDicLauguageCache(app::LanguageType::EN);
        engine::Templates::Define(kGuideForms, "guide_forms.yaml");
        // Both services are created before either `Init` runs, and the gifts are set up ahead of
        // the guides that grant them.
        for (const char* name : {"GiftConfigureData", "GuideMrg"}) app::ServiceCatalogue::Create(name);
        for (const char* step : {"GiftConfigureData.Init", "GuideMrg.Init"}) app::ServiceCatalogue::Run(step);
        const auto manager = app::UIMgr::GetInstance();
        // The first path of a name stays: the guides' own come before the table's.
        manager->AddFormPath("HomeHostForm", "TestGuideTarget");
        manager->AddFormPath("GuideCoverForm", "TestGuideCover");
        manager->AddFormPath("Guide8", "TestGuideCopy");
        manager->AddFormPath("Guide9", "TestGuideEdge");
        manager->AddFormPath("Guide10", "TestGuideWait");
        // Ids 1 to 7 get the two-step window here. 8, 9 and 10 already have theirs, so this call
        // leaves them as they are.
        for (int id = 1; id <= 10; ++id) manager->AddFormPath("Guide" + std::to_string(id), "TestGuideWindow");
        const auto paths = app::ui_links::FormPaths();
        manager->InitUIFormsPathData(&paths);
    }

    // The save outlives the restart while the services are built anew, so whatever the guides
    // still know afterwards was stored.
    void RestartGuides() {
        RestartGame();
        StartGuides(true);
    }

    static GuideMrg& Guides() { return *app::GetService<GuideMrg>(); }
    static int Coins() { return app::GameData::GetInstance()->GetData(app::GameDataEnum::CION); }
    static std::vector<std::string> Shown() { return app::UIMgr::GetInstance()->CurrentShowUIFormNames(); }
    static bool Flag(const char* key) { return app::DataMgr::GetObjectData<bool>(key, false); }
    // The stored record, to be compared with `GuideStep()`, which is the manager's copy in memory.
    static std::vector<int> Saved() { return app::DataMgr::GetObjectData<std::vector<int>>(GuideMrg::kSaveKey, {}); }
    // Closes the windows without finishing their steps. Records, gifts and unlocks stay, since
    // they are made when a guide starts.
    static void CloseGuides() {
        for (int id = 1; id <= 10; ++id) app::UIMgr::GetInstance()->CloseUIForms("Guide" + std::to_string(id));
    }
};

// One call of `IsGuide` followed by one of `IsStartGuide`, from a given level and record; `due` is
// the answer of the first, `after` the record left by the second.
struct DueCase {
    const char* story;
    int level;
    std::vector<int> recorded;
    const char* form;
    bool due;
    /// The guide ids recorded after the form asks to start its guides.
    std::vector<int> after;
};

// A fixed-level row counts only at exactly its level, recorded or not; another row counts from its
// level upwards until it is recorded. One asking starts the fixed guide and at most one other: at
// level 4 with an empty record, rows 1, 2 and 3 all fit, but only 1 and 2 are recorded. Row 3 has
// trigger 0, so `IsGuide` passes over it and `IsStartGuide` does not.
TEST_F(GuideSession, AGuideIsDueByItsTriggerLevelFormAndRecordAndStartsByTheSameRulesButTheTrigger) {
    const DueCase cases[] = {
        {"a new player: the any-level guide", 1, {}, "MainUIForm", true, {2}},
        {"the any-level guide ran: the unannounced one still starts", 3, {2}, "MainUIForm", false, {2, 3}},
        {"at its level the fixed guide comes first, then one guide due once", 4, {}, "MainUIForm", true, {1, 2}},
        {"the fixed guide ran at this level: it is due and shows, but is not recorded again", 4, {1, 2, 3},
         "MainUIForm", true, {1, 2, 3}},
        {"past its level the fixed guide is never due", 5, {2, 3}, "MainUIForm", false, {2, 3}},
        {"before its level the pre-level guide waits", 5, {}, "LevelFrontUIForm", false, {}},
        {"at its level it is due", 6, {}, "LevelFrontUIForm", true, {4}},
        {"one guide due once per asking, the first in row order", 9, {}, "LevelFrontUIForm", true, {4}},
        {"then the next", 9, {4}, "LevelFrontUIForm", true, {4, 5}},
        {"a form without guides", 9, {}, "MagmaUIForm", false, {}},
    };
    for (const DueCase& row : cases) {
        SCOPED_TRACE(row.story);
        ReachLevel(row.level);
        // The record has to be saved before `Init`, which loads it into the manager.
        app::DataMgr::SaveObjectData(GuideMrg::kSaveKey, row.recorded);
        Guides().Init();
        // Asked before the start, because starting a guide adds it to the record and changes the
        // answer.
        EXPECT_EQ(Guides().IsGuide(row.form), row.due);
        Guides().IsStartGuide(row.form);
        EXPECT_EQ(Guides().GuideStep(), row.after);
        EXPECT_EQ(Saved(), row.after);
        CloseGuides();
        // Lets the closed windows go before the next row opens windows of the same names.
        Step();
    }
}

TEST_F(GuideSession, AFixedLevelGuideShowsAtEveryOpeningOfItsLevelButGrantsItsGiftOnce) {
    ReachLevel(4);
    Guides().Init();
    const int before = Coins();
    Guides().IsStartGuide("MainUIForm");
    Step();
    EXPECT_TRUE(std::ranges::count(Shown(), "Guide1"));
    const int granted = Coins() - before;
    EXPECT_EQ(granted, 300);  // gift 186
    CloseGuides();

    // By now guide 1 is in the record, yet it must still be due and show both times.
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_TRUE(Guides().IsGuide("MainUIForm"));
        Guides().IsStartGuide("MainUIForm");
        Step();
        EXPECT_TRUE(std::ranges::count(Shown(), "Guide1"));
        CloseGuides();
    }
    RestartGuides();
    Guides().IsStartGuide("MainUIForm");
    // Guide 1 has been asked for four times by now: once at first, twice in the loop and once
    // after the restart. The coins are still up by a single gift, and the id stands once in the
    // record.
    EXPECT_EQ(Coins() - before, granted);
    EXPECT_EQ(std::ranges::count(Guides().GuideStep(), 1), 1);
}

TEST_F(GuideSession, AGuideOnceDoneStaysDoneAfterARestartAndSetsItsUnlockFlag) {
    ReachLevel(6);
    Guides().Init();
    EXPECT_FALSE(Flag("HammerUnlock"));
    Guides().IsStartGuide("LevelFrontUIForm");
    // The flag is set by the start alone; no step of the guide has been tapped.
    EXPECT_TRUE(Flag("HammerUnlock"));
    EXPECT_FALSE(Flag("DicerUnlock"));
    CloseGuides();
    // Level 6 is past the fixed guide's level 4, so the any-level guide 2 is the one that starts.
    Guides().IsStartGuide("MainUIForm");
    CloseGuides();

    RestartGuides();
    // The record keeps the order in which guides started, so 4 stands before 2; it is not sorted
    // by id.
    EXPECT_EQ(Guides().GuideStep(), (std::vector<int>{4, 2}));
    EXPECT_FALSE(Guides().IsGuide("LevelFrontUIForm"));
    Guides().IsStartGuide("LevelFrontUIForm");
    Step();
    EXPECT_FALSE(std::ranges::count(Shown(), "Guide4"));
    EXPECT_TRUE(Flag("HammerUnlock"));
}

TEST_F(GuideSession, ThePassGuideCountsAsDoneAsSoonAsItsWindowOpensAndTheTeamGuideOnceStarted) {
    ReachLevel(1);
    Guides().Init();
    EXPECT_FALSE(Guides().IsPassCheckGuide());
    EXPECT_FALSE(Guides().IsTeamGuide());
    int ended = 0;
    Guides().StartGuide(GuideMrg::kPassGuide, 1, [&ended] { ++ended; });
    // This puts the guide on record while its window stays open. It does not run the end callback,
    // which still waits for the step itself to finish.
    Guides().EndGuide(GuideMrg::kPassGuide);
    EXPECT_TRUE(Guides().IsPassCheckGuide());
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(std::ranges::count(Shown(), "Guide10"));
    // The team guide is judged by the record alone, so writing its id to the save and loading it
    // is enough.
    app::DataMgr::SaveObjectData(GuideMrg::kSaveKey, std::vector<int>{GuideMrg::kTeamGuide});
    Guides().Init();
    EXPECT_TRUE(Guides().IsTeamGuide());
}

/// The shipped table: walking the levels on the pre-level form unlocks each booster at the level that teaches it.
class ShippedGuides : public GuideSession {
protected:
    // Passing false keeps the shipped Guide table; templates, services and window names are the
    // same as for the other sessions.
    ShippedGuides() : GuideSession(false) {}
};

TEST_F(ShippedGuides, TheBoostersUnlockJustBeforeTheLevelsThatTeachThem) {
    // Maps each flag to the first level at which it must be set.
    const std::map<std::string, int> unlockedAt = {{"FrontPropsUnlock", 5}, {"HammerUnlock", 7},
                                                   {"HorizrUnlock", 8},     {"VertUnlock", 9},
                                                   {"DicerUnlock", 10}};
    for (int level = 1; level <= 25; ++level) {
        ReachLevel(level);
        Guides().IsStartGuide("LevelFrontUIForm");
        CloseGuides();
        // Checks every flag at every level, so one that comes too early fails as well as one that
        // comes too late: `HammerUnlock` must be off at 6 and on from 7.
        for (const auto& [flag, at] : unlockedAt) EXPECT_EQ(Flag(flag.c_str()), level >= at) << flag << " at " << level;
    }
    ReachLevel(19);
    // The loop only asked for the guides of the pre-level form, so the team guide, which belongs
    // to the home page, has not run yet.
    EXPECT_FALSE(Guides().IsTeamGuide());
    ReachLevel(20);
    ASSERT_TRUE(Guides().IsGuide("MainUIForm"));
    Guides().IsStartGuide("MainUIForm");
    EXPECT_TRUE(Guides().IsTeamGuide());
}

/// The steps over a form: touches reach only the target, whose own handler still runs.
class GuideSteps : public GuideSession {
protected:
    // The form is shown and stepped once before its buttons are looked up, and the handlers are in
    // place before a guide opens over them.
    GuideSteps() {
        home = app::UIMgr::GetInstance()->ShowUIForms<HomeHostForm>();
        Step();
        go = home->GetNode()->FindDescendant("go");
        other = home->GetNode()->FindDescendant("other");
        app::BaseItem::RigisterButtonObjectEvent(go, app::HandleAs(go.Get(), "go", [this](auto) { ++goes; }));
        app::BaseItem::RigisterButtonObjectEvent(other, app::HandleAs(other.Get(), "other", [this](auto) { ++others; }));
    }

    engine::Ref<HomeHostForm> home;
    engine::Ref<engine::Node> go, other;
    // Count the taps that reached the buttons' own handlers, which tells a touch let through from
    // one that the overlay swallowed.
    int goes = 0, others = 0;
};

TEST_F(GuideSteps, AStepSwallowsTouchesButOnItsTargetWhichStillWorksAndMovesTheGuideOn) {
    int ended = 0;
    ReachLevel(1);
    Guides().StartGuide(7, 1, [&ended] { ++ended; });
    Step();
    // Guide7 is open since `StartGuide`; asking for it by name is how the test gets hold of its
    // window.
    const auto window = app::UIMgr::GetInstance()->ShowUIForms<meta::home::GuideWindow>("Guide7");
    ASSERT_TRUE(window);
    const auto first = window->Steps()[0];
    EXPECT_TRUE(first->Targets().Contains("go"));
    // The meaning is easily taken the wrong way round: true says that the overlay takes the touch.
    // Over the target it must be false, so that the touch falls through to the button below.
    EXPECT_FALSE(first->IsRaycastLocationValid(engine::Pointer::ScreenRect(*go).Center()));
    EXPECT_TRUE(first->IsRaycastLocationValid(engine::Pointer::ScreenRect(*other).Center()));

    Tap(*other);
    EXPECT_EQ(others, 0);
    EXPECT_EQ(window->StepIndex(), 0);
    // One tap does two things: the button's own handler runs and the step finishes, which hides
    // its overlay at once.
    Tap(*go);
    EXPECT_EQ(goes, 1);
    EXPECT_FALSE(first->GetNode()->ActiveSelf());
    Play(0.5);  // the pause, then the rectangle fades in
    EXPECT_EQ(window->StepIndex(), 1);
    const auto second = window->Steps()[1];
    EXPECT_TRUE(second->GetNode()->ActiveSelf());
    EXPECT_FALSE(app::OccludeUIForm::IsOcclude());

    // The second step also finishes on a tap beside the target, which the overlay takes.
    Tap(*other);
    EXPECT_EQ(others, 0);
    // The callback runs with the tap, while the window is only checked to be gone after the next
    // step.
    EXPECT_EQ(ended, 1);
    Step();
    EXPECT_FALSE(std::ranges::count(Shown(), "Guide7"));
    Tap(*go);
    EXPECT_EQ(goes, 2);  // the target's handler is its own again
}

// Met by the random player: the home page's guide started while the player had a popup open over the home page; the
// guide let touches through only over its target, which the popup covered, and swallowed the rest, the popup's close
// button too, and the back key.
TEST_F(GuideSteps, AStepWhoseTargetAPopupCoversStandsAsideUntilThePopupIsClosedAndThenLeadsOn) {
    ReachLevel(1);
    // Tells whether a touch at the node's centre lands on it. The ray may hit a child, such as a
    // button's label, so the parents are walked up until the node is found; no hit at all gives
    // false.
    const auto hit = [](const engine::Node& node) {
        for (engine::Ref<engine::Node> at = engine::Pointer::Raycast(engine::Pointer::ScreenRect(node).Center()); at;
             at = at->Parent())
            if (at.Get() == &node) return true;
        return false;
    };
    struct WayOut {
        const char* how;
        int guide;
        bool backKey;
    };
    // The two rounds use different guide ids because a window kept from an earlier run goes on at
    // its last step. Guide 7 therefore starts at step 0 in the second round.
    for (const WayOut way : {WayOut{"its close button", 6, false}, WayOut{"the back key", 7, true}}) {
        SCOPED_TRACE(way.how);
        // The popup has to be open before the guide starts, so that the guide finds its target
        // covered from the beginning.
        const auto cover = app::UIMgr::GetInstance()->ShowUIForms<GuideCoverForm>();
        ASSERT_TRUE(cover);
        Play(0.5);
        int ended = 0;
        Guides().StartGuide(way.guide, 1, [&ended] { ++ended; });
        Step();
        const auto window =
            app::UIMgr::GetInstance()->ShowUIForms<meta::home::GuideWindow>("Guide" + std::to_string(way.guide));
        const auto step = window->Steps()[0];
        const engine::Ref<engine::Node> close = cover->GetNode()->Find("close");
        EXPECT_TRUE(hit(*close)) << "the popup under the guide takes touches";
        if (way.backKey)
            app::UIMgr::GetInstance()->ReturnKeyCloseUIForm();
        else
            Tap(*close);
        Play(0.5);
        EXPECT_FALSE(std::ranges::count(Shown(), "GuideCoverForm"));
        EXPECT_TRUE(hit(*step->GetNode())) << "the guide is back over its form";
        // With the popup gone, the overlay swallows touches beside the target again.
        EXPECT_FALSE(hit(*other));
        Tap(*go);
        EXPECT_EQ(window->StepIndex(), 1);
        Play(0.5);
        Tap(*other);  // the last step ends on a tap anywhere
        EXPECT_EQ(ended, 1);
        Step();
    }
    // One tap on the target in each round; neither closing the popup nor the tap that ended the
    // guide reached it.
    EXPECT_EQ(goes, 2);
}

TEST_F(GuideSteps, ACopiedTargetOverTheOverlayTakesTheTapAndRunsTheTargetsHandler) {
    ReachLevel(1);
    int ended = 0;
    Guides().StartGuide(8, 1, [&ended] { ++ended; });
    Play(0.5);
    const auto window = app::UIMgr::GetInstance()->ShowUIForms<meta::home::GuideWindow>("Guide8");
    const auto step = window->Steps()[0];
    ASSERT_EQ(step->Copies().size(), 1u);
    const auto copy = step->Copies()[0];
    // The opposite of a plain step: the overlay blocks the target itself too, because the copy
    // lying above it is what takes the tap.
    EXPECT_TRUE(step->IsRaycastLocationValid(engine::Pointer::ScreenRect(*go).Center()));
    // The copy must lie over the original to within one unit on both axes, or the player would see
    // the button jump.
    EXPECT_NEAR(engine::Pointer::ScreenRect(*copy).Center().x, engine::Pointer::ScreenRect(*go).Center().x, 1);
    EXPECT_NEAR(engine::Pointer::ScreenRect(*copy).Center().y, engine::Pointer::ScreenRect(*go).Center().y, 1);
    // This step is not set to finish on a tap anywhere, so a tap beside the target must leave the
    // guide running.
    Tap(*other);
    EXPECT_EQ(ended, 0);
    // The guide has a single step, so this tap both runs the original button's handler and ends
    // the guide.
    Tap(*copy);
    EXPECT_EQ(goes, 1);
    EXPECT_EQ(ended, 1);
}

// The home page hands the guide the opening of the pre-level form; a fixed-level guide shown again at its level must
// still open it when it ends.
TEST_F(GuideSteps, AFixedLevelGuideShownAgainEndsWithWhatItsFormAskedFor) {
    ReachLevel(4);
    // With 2 and 3 already on record only the fixed guide starts. Otherwise guide 2 would open its
    // window in the same asking and get in the way of the taps.
    app::DataMgr::SaveObjectData(GuideMrg::kSaveKey, std::vector<int>{2, 3});
    Guides().Init();
    int ended = 0;
    // Registered once, outside the loop, so the action has to survive the first ending to run
    // again at the second.
    Guides().AddActionDic("MainUIForm", [&ended] { ++ended; });
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        Guides().IsStartGuide("MainUIForm");
        Play(0.5);
        ASSERT_TRUE(std::ranges::count(Shown(), "Guide1"));
        // The first opening has both steps to go; a window kept from an earlier run goes on at its last.
        if (opening == 1) {
            Tap(*go);
            Play(0.5);
        }
        // The last step finishes on a tap anywhere, so a tap beside the target is enough to end
        // the guide.
        Tap(*other);
        EXPECT_EQ(ended, opening);
        Step();
        EXPECT_FALSE(std::ranges::count(Shown(), "Guide1"));
    }
}

TEST_F(GuideSteps, AStepThatWaitsForItsFormEndsOnTheFormsMessageAloneAndOnlyOnce) {
    ReachLevel(1);
    int ended = 0;
    Guides().StartGuide(GuideMrg::kPassGuide, 2, [&ended] { ++ended; });
    // Puts the guide on record right after the start; the step goes on waiting for its message all
    // the same.
    Guides().EndGuide(GuideMrg::kPassGuide);
    Step();
    Tap(*go);
    Tap(*other);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(goes, 1);  // the step passes touches over its target, but a tap does not end it
    app::MessageCenter::SendMessage(meta::home::GuideItem::kNextMessage);
    EXPECT_EQ(ended, 1);
    Step();
    EXPECT_FALSE(std::ranges::count(Shown(), "Guide10"));
    // The guide has ended and its window is gone, so a repeated message must not run the callback
    // again.
    app::MessageCenter::SendMessage(meta::home::GuideItem::kNextMessage);
    EXPECT_EQ(ended, 1);
}

TEST_F(GuideSteps, TheWordsStayOnTheScreenOverAHoleAtItsEdgeAndTheHandOnTheHole) {
    ReachLevel(1);
    Guides().StartGuide(9, 1);
    Play(0.5);
    const auto window = app::UIMgr::GetInstance()->ShowUIForms<meta::home::GuideWindow>("Guide9");
    ASSERT_TRUE(window);
    const auto hint = window->Steps()[0]->GetNode()->Find("hint");
    ASSERT_TRUE(hint);
    const engine::Rect screen = engine::Pointer::ScreenRect(*window->GetNode());
    const engine::Rect words = engine::Pointer::ScreenRect(*hint->Find("words"));
    // The button is anchored to the middle of the left edge and sits 60 units in, which leaves
    // less room than half the width of the words.
    const float hole = engine::Pointer::ScreenRect(*home->GetNode()->FindDescendant("edge")).Center().x;
    // A condition on the scene, not on the guide: if the words fitted when centred on the hole,
    // the two checks below would pass without any shift.
    ASSERT_LT(hole - words.Size().x * 0.5f, screen.min.x) << "centred on the hole, the words would leave the screen";
    EXPECT_GE(words.min.x, screen.min.x - 0.5f);
    EXPECT_LE(words.max.x, screen.max.x + 0.5f);
    const engine::Ref<engine::Node> hand = hint->Find("hand");
    // The hand's local origin serves as the fingertip. It goes through the root canvas so that it
    // can be compared with the screen rectangles above.
    const float fingertip = engine::Canvas::RootOf(*hand)->WorldToScreen(hand->ToWorld().Point(engine::Vec2{})).x;
    EXPECT_NEAR(fingertip, hole, words.Size().x * 0.15f) << "the hand stays on the hole";
}

TEST_F(GuideSteps, ArrowsBobTowardsWhatTheyPointAt) {
    const auto arrow = engine::Node::Create("arrow", home->GetNode());
    // Inactive while the component is added, so that it first becomes active with `arrowsType`
    // already set to `Up`.
    arrow->SetActive(false);
    arrow->AddComponent<meta::home::Arrows>()->arrowsType = meta::home::Arrows::ArrowsType::Up;
    arrow->SetActive(true);
    std::vector<float> heights;
    for (int leg = 0; leg < 3; ++leg) {
        // Each sample falls at the end of a leg, where the arrow turns round. The first leg ends
        // at 50, and every later one crosses 100 units to the opposite end.
        Play(meta::home::Arrows::kLegSeconds);
        heights.push_back(arrow->LocalPosition().y);
    }
    EXPECT_NEAR(heights[0], 50, 1);
    EXPECT_NEAR(heights[1], -50, 1);
    EXPECT_NEAR(heights[2], 50, 1);
}

}  // namespace
