/*
 * Drives the shipped home screen, the loading screen and the decoration scenes with pointer input,
 * messages and played time, and checks what then stands on the screen or went over the bus. One
 * fixture opens the main screen directly, one boots the whole game on its own data, and one adds
 * the scenes to the main screen. Hooks answer for online services, downloads and team play. Hooks
 * and listeners must be in place before the boot or message they are to catch, and time must be
 * played before a check wherever a slide, a form or a retry has to run.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/app_session.h"
#include "app/core/boot/start_game.h"
#include "app/core/game_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/language/language_mgr.h"
#include "app/core/service_mgr.h"
#include "app/core/temporary_data.h"
#include "app/ui/head_item.h"
#include "app/ui/rewards/reward_animation_ui_form.h"
#include "app/ui/ui_mgr.h"
#include "engine/animation/animator.h"
#include "engine/assets/templates.h"
#include "engine/host/device.h"
#include "engine/host/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "level_flow_session.h"
#include "meta/home/bg_item_mgr.h"
#include "meta/home/home_messages.h"
#include "meta/home/loaging_ui_form.h"
#include "meta/home/main_ui_form.h"
#include "meta/home/navigation.h"
#include "meta/home/scroll_rect_base.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/levelflow/screens/lives_screens.h"

namespace {

using engine::Ref;
using meta::home::MainUIForm;
using meta::home::ScrollRectBase;

constexpr float kCentreX = 360;

/// The player at home: the shipped main screen over the shipped tables, in English.
class MainScreen : public LevelFlowSession {
protected:
    // The form paths and the language are set before the main screen is shown, since its level
    // button has to find its text. The other paths belong to screens that can open over it.
    MainScreen() {
        for (const char* name : {"MainUIForm", "GameQuitUIForm", "ConfirmUIForm", "LevelFrontUIForm"})
            app::UIMgr::GetInstance()->AddFormPath(name, std::string("UI/Forms/") + name);
        app::LanguageMgr::GetInstance().InitDicLauguageCache(app::LanguageType::EN);
        main = app::UIMgr::GetInstance()->ShowUIForms<MainUIForm>("MainUIForm");
        Play(0.1);
        pager = main->Pager();
    }

    /// Where the pager rests, in pages.
    float RestingPage() const { return pager->NormalizedPosition().x * (MainUIForm::kPageSlots - 1); }

    /// A drag across the pager: the finger moves `travel` pixels, its last step `lastDelta` of them.
    void DragAcross(float travel, float lastDelta) {
        const engine::Vec2 start{kCentreX, 640};
        const engine::Vec2 end = start + engine::Vec2{travel, 0};
        auto event = [&](engine::Vec2 at, float delta) {
            engine::PointerEvent pointer;
            pointer.position = at;
            pointer.pressPosition = start;
            pointer.delta = {delta, 0};
            return pointer;
        };
        pager->OnBeginDrag(event(start, 0));
        // The travel is split so that the last step is exactly `lastDelta`: a travel of -300 with
        // -6 moves by -294 and then by -6. `OnEndDrag` brings a delta of 0, so the pager has to
        // judge a flick by the step before it.
        pager->OnDrag(event(end - engine::Vec2{lastDelta, 0}, travel - lastDelta));
        pager->OnDrag(event(end, lastDelta));
        pager->OnEndDrag(event(end, 0));
    }

    Ref<MainUIForm> main;
    Ref<ScrollRectBase> pager;
};

// One drag and the page it must end on. `from` and `page` count from 1 for the shop to 5 for the
// settings.
struct DragCase {
    const char* what;
    int from;
    float travel;     ///< Positive: the finger moves right.
    float lastDelta;  ///< The pointer's last step.
    int page;
};

TEST_F(MainScreen, ADragTurnsAPageOnlyWhenLongOrQuickAndNeverBeyondTheFivePages) {
    // Two limits are tried from both sides: a slow travel of 400 px stays and 401 turns, a last
    // step of 20 stays and 21 turns even after only 80 px. On pages 1 and 5 a flick outwards
    // changes nothing, although the pager has a further slot on either side of them.
    const DragCase cases[] = {
        {"a slow 300 px drag snaps back", 3, -300, -6, 3},
        {"a slow drag of exactly 400 px snaps back", 3, -400, -6, 3},
        {"a slow drag over 400 px turns to the next page", 3, -401, -6, 4},
        {"a quick short flick turns a page", 3, -80, -21, 4},
        {"a last step of 20 is no flick", 3, -300, -20, 3},
        {"the finger moving right brings the page before", 3, 450, 8, 2},
        {"a flick right on the shop stays on the shop", 1, 300, 30, 1},
        {"a flick left on the settings stays on the settings", 5, -300, -30, 5},
    };
    for (const DragCase& row : cases) {
        SCOPED_TRACE(row.what);
        pager->SetPage(row.from, false);
        Play(0.2);
        // Made after the jump to the starting page, so that only the drag's own report is heard.
        Heard chosen({meta::home::kEndDragItemMessage.data()});
        DragAcross(row.travel, row.lastDelta);
        Play(1.5);
        EXPECT_EQ(pager->CurrentPage(), row.page);
        EXPECT_NEAR(RestingPage(), row.page, 1e-3);
        ASSERT_EQ(chosen.Names().size(), 1u) << "a drag reports the page it ends on, even the same one";
        // The message counts pages from 0 and the pager from 1, so page 4 is reported as 3.
        EXPECT_EQ(chosen.Payload<int>(0), row.page - 1);
    }
}

TEST_F(MainScreen, TheMainScreenOpensOnHomeAndJumpsOrSlidesToThePagesThatMessagesAskFor) {
    EXPECT_EQ(pager->CurrentPage(), meta::home::kHomePage);
    EXPECT_NEAR(pager->NormalizedPosition().x, 0.5f, 1e-4) << "home is the middle of seven slots";
    const auto& tabs = main->TabBar()->btnIconList;
    EXPECT_EQ(tabs[2]->GetNode()->GetComponent<engine::RectTransform>()->SizeDelta().x, main->TabBar()->MaxWidth);
    EXPECT_EQ(tabs[0]->GetNode()->GetComponent<engine::RectTransform>()->SizeDelta().x, main->TabBar()->MinWidth);

    // Jumps: there at once, without a frame.
    const std::pair<std::string_view, int> jumps[] = {
        {meta::home::kMapShopMessage, 1}, {meta::home::kMapSettingMessage, 5}, {meta::home::kMapTeamMessage, 4}};
    for (const auto& [message, page] : jumps) {
        app::MessageCenter::SendMessage(message);
        EXPECT_EQ(pager->CurrentPage(), page) << message;
        EXPECT_NEAR(RestingPage(), page, 1e-3) << message;
    }

    // An animated move: on the way after a frame, there after a second. A payload that is no number is ignored.
    bool skipping = false;
    meta::levelflow::Neighbours().setClubActivitySkip = [&](bool value) { skipping = value; };
    app::MessageCenter::SendMessage(meta::home::kNavigationSetPageMessage, std::string("2"));
    EXPECT_EQ(pager->CurrentPage(), 4);
    app::MessageCenter::SendMessage(meta::home::kNavigationSetPageMessage, 2);
    Play(engine::Time::kStep);
    // One frame into the slide from 4 to 2 the pager must have left 4 and not reached 2. The
    // margin of 0.05 tells a slide from a jump and from no move at all.
    EXPECT_GT(RestingPage(), 2.05f);
    EXPECT_LT(RestingPage(), 3.95f);
    Play(1);
    EXPECT_NEAR(RestingPage(), 2, 1e-3);
    EXPECT_TRUE(skipping) << "the request holds the queue until the player is back home";
    app::MessageCenter::SendMessage(meta::home::kNavigationSetPageMessage, 3);
    Play(1);
    EXPECT_FALSE(skipping) << "arriving home lets the queue go on";

    // The page already shown: nothing at all runs.
    int reports = 0;
    pager->SetPageAniFinish([&](int) { ++reports; });
    pager->SetPage(3, true);
    Play(0.5);
    EXPECT_EQ(reports, 0);
    // The callback refers to the local `reports`, which ends with this test, while the pager lives
    // on in the fixture.
    pager->SetPageAniFinish(nullptr);
}

TEST_F(MainScreen, ATabSlidesToItsPageAndTheBackKeyAsksWhetherToQuit) {
    Heard sounds({});
    const Ref<engine::Node> shopTab = main->TabBar()->btnIconList[0]->GetNode();
    const engine::Vec2 at = engine::Pointer::ScreenRect(*shopTab).Center();
    // Press and release are a frame apart, so the pointer is seen down before it goes up. The tap
    // takes the whole way through the input and the tab bar, without a direct call to the pager.
    engine::Input::Press(at);
    Play(engine::Time::kStep);
    engine::Input::Release(at);
    Play(1.5);
    EXPECT_EQ(pager->CurrentPage(), meta::home::kShopPage);
    EXPECT_NEAR(RestingPage(), 1, 1e-3);
    EXPECT_EQ(main->TabBar()->btnIconList[0]->GetNode()->GetComponent<engine::RectTransform>()->SizeDelta().x,
              main->TabBar()->MaxWidth);

    app::UIMgr::GetInstance()->ReturnKeyCloseUIForm();
    Play(0.5);
    EXPECT_EQ(app::UIMgr::GetInstance()->CurrentShowUIFormsTopName(), "GameQuitUIForm");
    EXPECT_TRUE(main->GetNode()->ActiveInHierarchy()) << "the main screen itself never closes";
}

TEST_F(MainScreen, APagerOfOneSlotRestsAtItsStart) {
    // With one slot there are no gaps, so a position worked out as page over slots minus one would
    // be 0 / 0, which is NaN in floating point. The pager has to treat this case apart and rest at
    // 0.
    pager->SetPageGrid(main->GetNode()->Find("pager/content"), 1, 0, 0);
    pager->SetPage(0, false);
    EXPECT_EQ(pager->ScrollEndPos(), 0.0f);
    EXPECT_FALSE(std::isnan(pager->NormalizedPosition().x));
}

// A pager of three pages with a list in the middle one. The rows are 3000 px tall in a frame of
// 800, which leaves room to scroll. From the list, `../../..` climbs over `middle` and `content`
// to `pager`, the outer scroll that must get the drags across. Neither scroll has inertia, so the
// list stops with the finger.
constexpr std::string_view kListInAPage = R"(
subject:
  extends: _ui_form
  Canvas: {sortingOrder: 1000}
  children:
    pager:
      RectTransform: {anchor: [0, 0, 1, 1]}
      Image: {color: "#00000000"}
      ScrollRectBase: {content: content, horizontal: true, vertical: false, inertia: false}
      children:
        content:
          RectTransform: {anchor: [0, 0, 1, 1]}
          children:
            first: {RectTransform: {anchor: [0, 0, 1, 1]}}
            middle:
              RectTransform: {anchor: [0, 0, 1, 1]}
              children:
                list:
                  RectTransform: {size: [600, 800]}
                  Image: {color: "#ffffff20"}
                  MainUIScrollRectInsideCtrl: {anotherScrollRect: ../../.., thisScrollRect: .}
                  ScrollRectBase: {content: rows, horizontal: false, vertical: true, inertia: false}
                  children:
                    rows: {RectTransform: {anchor: [0.5, 1], pivot: [0.5, 1], size: [600, 3000]}}
            last: {RectTransform: {anchor: [0, 0, 1, 1]}}
)";

TEST_F(MainScreen, AVerticalDragOnAListScrollsTheListAndAnAcrossDragTurnsThePage) {
    engine::Templates::Define(kListInAPage, "list_in_a_page.yaml");
    const Ref<engine::Node> subject = engine::Instantiate(engine::Templates::Require("subject"));
    subject->SetParent(app::UIMgr::GetInstance()->GetTraCanvasTransfrom()->Find("PopUp"), false);
    const Ref<ScrollRectBase> outer = subject->Find("pager")->GetComponent<ScrollRectBase>();
    const Ref<engine::Node> list = subject->Find("pager/content/middle/list");
    const Ref<engine::RectTransform> rows = list->Find("rows")->GetComponent<engine::RectTransform>();
    Play(0.1);
    // Three slots with pages from 0 to 2: unlike on the main screen, each slot is a page, and the
    // middle one is page 1.
    outer->SetPageGrid(subject->Find("pager/content"), 3, 0, 2);
    outer->SetPage(1, false);
    Play(0.1);

    // Moves the finger one step per frame, so the direction shows itself only during the drag.
    // Each place is worked out from `from`, and the release falls where the last move ended. The
    // second afterwards lets a page slide come to rest.
    auto gesture = [](engine::Vec2 from, engine::Vec2 step, int steps) {
        engine::Input::Press(from);
        Play(engine::Time::kStep);
        for (int i = 1; i <= steps; ++i) {
            engine::Input::Move(from + step * static_cast<float>(i));
            Play(engine::Time::kStep);
        }
        engine::Input::Release(from + step * static_cast<float>(steps));
        Play(1);
    };
    const engine::Vec2 centre = engine::Pointer::ScreenRect(*list).Center();
    const float rowsBefore = rows->AnchoredPosition().y;
    gesture(centre, {0, 60}, 10);  // 600 px up the screen, slowly
    EXPECT_EQ(outer->CurrentPage(), 1) << "a vertical drag on the list does not page";
    EXPECT_GT(rows->AnchoredPosition().y, rowsBefore + 100) << "the list scrolled";

    // This drag passes both paging limits: 500 px is more than 400, and a step of 50 is more than
    // 20. It starts on the list, which scrolls only vertically, so the move must be passed on to
    // the pager.
    gesture(centre, {-50, 0}, 10);  // 500 px to the left
    EXPECT_EQ(outer->CurrentPage(), 2) << "a drag across the list turns the page";
}

// ---- the loading screen ----

/// The game from its boot, on a data folder of its own.
class LoadingSession : public AppSession {
protected:
    void RestartGame() { Restart(); }
    static meta::levelflow::AllLevelData& Levels() { return *app::GetService<meta::levelflow::AllLevelData>(); }
    // Two frames are enough for the loading screen to stand there and too few for it to finish,
    // which the check right after the first boot counts on.
    static void BootGame() {
        app::StartGame::Boot(false);
        Play(engine::Time::kStep * 2);
    }
    static int Coins() { return app::GameData::GetInstance()->GetData(app::GameDataEnum::CION); }
    static int EnterGameNum() {
        return app::DataMgr::GetObjectData<int>(meta::home::LoagingUIForm::kEnterGameNumKey, 0);
    }
    static std::vector<std::string> Forms() { return app::UIMgr::GetInstance()->CurrentShowUIFormNames(); }
};

TEST_F(LoadingSession, TheFirstStartGivesTheGiftOnceAndGoesStraightIntoLevelOne) {
    // Set up before the boot, or the message could be missed. Both ways out of the loading screen
    // are heard, so that leaving by the wrong one shows up too.
    Heard heard({"Message_Update_Enter_Game", "Message_StartScene"});
    BootGame();
    EXPECT_EQ(Forms(), std::vector<std::string>{"LoagingUIForm"});
    Play(2);
    EXPECT_EQ(EnterGameNum(), 1);
    EXPECT_EQ(Coins(), 1000) << "the first-run gift";
    ASSERT_EQ(heard.Names(), std::vector<std::string>{"Message_Update_Enter_Game"}) << "level 1 directly, not home";
    EXPECT_TRUE(heard.Payload<bool>(0)) << "the level entered is the newest";
    EXPECT_EQ(app::TemporaryData::Instance().InLevel, 1);

    // The next start counts on and gives nothing again.
    RestartGame();
    BootGame();
    Play(2);
    EXPECT_EQ(EnterGameNum(), 2);
    EXPECT_EQ(Coins(), 1000);

    // A count at the end of its range, as a damaged save may hold, stays there.
    app::DataMgr::SaveObjectData(meta::home::LoagingUIForm::kEnterGameNumKey, std::numeric_limits<int>::max());
    RestartGame();
    BootGame();
    Play(2);
    EXPECT_EQ(EnterGameNum(), std::numeric_limits<int>::max());
}

TEST_F(LoadingSession, PastTheFirstLevelsTheLoadingScreenLeadsHome) {
    // The first start has to run to its end, since it pays the gift. The 1000 coins checked at the
    // end then show that the later start paid nothing.
    BootGame();
    Play(2);
    // The player has won the first three levels.
    meta::levelflow::LevelMap records;
    // Levels 1 to 3 are passed and 4 is unlocked but not won, so 4 is what the level button must
    // show. The records are set before the restart, so that the next boot finds them.
    for (int won = 1; won < 4; ++won)
        records[won] = {.Star = 3, .EnterNum = 1, .WinNum = 1, .Type = meta::levelflow::LevelBtnType::Pass};
    records[4] = {.Type = meta::levelflow::LevelBtnType::Unlock};
    Levels().SetLevel(0, records);
    RestartGame();
    Heard heard({"Message_Update_Enter_Game", "Message_StartScene"});
    BootGame();
    Play(2);
    EXPECT_EQ(heard.Names(), std::vector<std::string>{"Message_StartScene"});
    // Home, with whatever the start's popup queue opened over it, and the loading screen gone.
    EXPECT_THAT(Forms(), testing::Contains("MainUIForm"));
    EXPECT_THAT(Forms(), testing::Not(testing::Contains("LoagingUIForm")));
    EXPECT_EQ(Coins(), 1000) << "no second gift";
    const Ref<MainUIForm> main =
        app::UIMgr::GetInstance()->GetCurrentShowUIForm("MainUIForm")->GetNode()->GetComponent<MainUIForm>();
    EXPECT_EQ(main->HomePage()->ShownLevel(), 4);
    EXPECT_EQ(main->HomePage()->_levelText->text, "Level 4");
}

// A backend played by the test. It counts the calls and answers each one within the call itself,
// so no time passes between question and answer. The hooks keep a pointer to the object, which
// therefore must stay in place while the game runs. A `code` of 200 signs the player in; another
// value, like the default -2, does not.
struct SignIn {
    int attempts = 0;
    int code = -2;
    std::string userData;
    int categories = 0, categoriesWithCompletion = 0, launches = 0;
    bool signedIn = false;

    /// The online services as this backend answers them: the sign-in, the category upload and the launch request.
    void Install() {
        meta::levelflow::NeighbourHooks& hooks = meta::levelflow::Neighbours();
        hooks.makeTheFirstLogin = [this](std::function<void(int, const std::string&)> done) {
            ++attempts;
            // Set before `done`, so that whoever is told of the result gets the matching answer
            // from `isServerLogin` at once.
            signedIn = code == 200;
            done(code, userData);
        };
        hooks.isServerLogin = [this] { return signedIn; };
        hooks.userSaveCategory = [this](std::function<void()> done) {
            ++categories;
            // The completion may be empty, and calling an empty `std::function` throws. The two
            // counts tell a save that someone waits for from one that nobody does.
            if (done) ++categoriesWithCompletion, done();
        };
        hooks.firstStartLaunch = [this](std::function<void()> done) {
            ++launches;
            done();
        };
    }
};

TEST_F(LoadingSession, SignInRetriesEveryTenSecondsUntilItSucceedsAndThenLaunches) {
    SignIn signIn;
    signIn.Install();
    BootGame();
    // In seconds from the boot, the first attempt comes at once, 9 is still too early for the
    // second, 12 is past it, 23 is past the third and 34 past the fourth. The attempts fall at
    // about 0, 10, 20 and 30.
    Play(1);
    EXPECT_EQ(signIn.attempts, 1);
    Play(8);
    EXPECT_EQ(signIn.attempts, 1) << "not before ten seconds";
    Play(3);
    EXPECT_EQ(signIn.attempts, 2) << "ten seconds after the failure";
    Play(11);
    EXPECT_EQ(signIn.attempts, 3);
    EXPECT_EQ(signIn.launches, 0);

    // The backend comes back; its user data does not parse, which reads as a record without a category.
    signIn.code = 200;
    signIn.userData = "{not json";
    Play(11);
    EXPECT_EQ(signIn.attempts, 4);
    // Without a category the save is asked for with no completion, so the launch cannot wait for
    // it and has to come by another way.
    EXPECT_EQ(signIn.categories, 1);
    EXPECT_EQ(signIn.categoriesWithCompletion, 0);
    EXPECT_EQ(signIn.launches, 1);
    Play(30);
    EXPECT_EQ(signIn.attempts, 4) << "no retry after a success";
}

TEST_F(LoadingSession, AUserDataWithACategoryLaunchesAfterTheCategoryIsSaved) {
    SignIn signIn{.code = 200, .userData = R"({"userCategory": "b"})"};
    signIn.Install();
    BootGame();
    Play(1);
    // Here the save gets a completion, and exactly one launch follows; a launch from the
    // completion and another beside it would count 2.
    EXPECT_EQ(signIn.categoriesWithCompletion, 1);
    EXPECT_EQ(signIn.launches, 1);
}

}  // namespace

namespace {

TEST_F(MainScreen, AfterAWinTheFrameLeavesAtOnceAndComesBackInHalfASecond) {
    const Ref<meta::home::LogonUIForm> home = main->HomePage();
    auto y = [](const Ref<engine::Node>& node) {
        return node->GetComponent<engine::RectTransform>()->AnchoredPosition().y;
    };
    auto x = [](const Ref<engine::Node>& node) {
        return node->GetComponent<engine::RectTransform>()->AnchoredPosition().x;
    };
    home->OutColumn();
    EXPECT_EQ(y(home->_UpColumn), 120);
    EXPECT_EQ(y(home->_DownColumn), -200);
    EXPECT_EQ(x(home->_LeftColumn), -200);
    EXPECT_EQ(x(home->_RightColumn), 200);
    EXPECT_GT(x(home->_LeftButton), 360) << "the level button is off the screen";
    // Nothing of the top bar, the collect strip or the avatar is left hanging at the screen's top edge.
    Play(engine::Time::kStep);
    // The positions of the columns do not tell whether something in them sticks out, so each
    // graphic under the three nodes is measured on the screen. It must lie wholly above the top
    // edge, with even its lowest point beyond it, or wholly left of the screen.
    for (const Ref<engine::Node>& gone : {home->_UpColumn, home->_MainCollect, home->_HeadPortrait->GetNode()})
        for (const auto& graphic : gone->GetComponentsInChildren<engine::Graphic>()) {
            const engine::Rect box = engine::Pointer::ScreenRect(*graphic->GetNode());
            EXPECT_TRUE(box.min.y >= engine::Screen::Height() || box.max.x <= 0)
                << graphic->GetNode()->Path() << " still shows from " << box.min.y;
        }

    bool back = false;
    home->EnterMoveColumn([&] { back = true; });
    // 0.4 s is before the end of the way back and 0.6 s is after it, which catches a callback that
    // comes too early as well as one that never comes.
    Play(0.4);
    EXPECT_FALSE(back);
    EXPECT_LT(y(home->_DownColumn), 0);
    Play(0.2);
    EXPECT_TRUE(back);
    EXPECT_EQ(y(home->_UpColumn), 0);
    // The collect strip rests below the top edge, so its place is -170.5 and not 0 as for the
    // columns.
    EXPECT_EQ(y(home->_MainCollect), -170.5f);
    EXPECT_EQ(y(home->_DownColumn), 0);
    EXPECT_EQ(x(home->_LeftButton), 0) << "alone, the level button comes back to the middle";
}

// Rewards fly home to the top bar: its coin and lives counters are what the flights look for. With the bar pushed off
// the screen after a win there is nothing to fly to, and the amounts reach the counters at once.
TEST_F(MainScreen, RewardsFlyToTheTopBarsCountersWhileTheBarIsOnTheScreen) {
    app::UIMgr::GetInstance()->AddFormPath("RewardAnimationUIForm", "UI/Forms/RewardAnimationUIForm");
    const Ref<meta::home::LogonUIForm> home = main->HomePage();
    const Ref<engine::Node> coins = home->_UpColumn->Find("coins");
    const Ref<engine::Node> lives = home->_UpColumn->Find("lives");
    EXPECT_EQ(app::RewardAnimationUIForm::FindGameObjectsWithTag("coin"), coins);
    EXPECT_EQ(app::RewardAnimationUIForm::FindGameObjectsWithTag("life"), lives);

    const auto flights = app::UIMgr::GetInstance()->ShowUIForms<app::RewardAnimationUIForm>();
    ASSERT_TRUE(flights);
    // The amount of 300 does not set the number of coins in the air, which is the constant
    // `kFlyingCoins`.
    flights->InitCion({{static_cast<int>(app::GameDataEnum::CION), "Texture/Items/coin", "", 300}}, nullptr);
    const Ref<engine::Node> layer = flights->GetNode()->Find("layer");
    // Counts only active children with the name of a flying coin, so a landed coin drops out
    // whether it is removed or just switched off.
    const auto flying = [&] {
        std::vector<Ref<engine::Node>> found;
        for (const auto& child : layer->Children())
            if (child->ActiveSelf() && child->Name() == app::ProConst::Fly_Coin) found.emplace_back(child.get());
        return found;
    };
    EXPECT_EQ(flying().size(), static_cast<std::size_t>(app::RewardAnimationUIForm::kFlyingCoins));
    // Past the burst and most of the flight, the coins still in the air are closing on the counter.
    Play(1.3);
    const engine::Vec2 counter = engine::Pointer::ScreenRect(*coins).Center();
    for (const Ref<engine::Node>& coin : flying())
        EXPECT_LT(glm::distance(engine::Pointer::ScreenRect(*coin).Center(), counter), 120) << coin->Path();
    Play(2);
    EXPECT_TRUE(flying().empty());

    home->OutColumn();
    // With the bar out, the lookup must give nothing although its nodes still exist, or a flight
    // would head for a place off the screen.
    Play(engine::Time::kStep);
    EXPECT_FALSE(app::RewardAnimationUIForm::FindGameObjectsWithTag("coin"));
    EXPECT_FALSE(app::RewardAnimationUIForm::FindGameObjectsWithTag("life"));
}

}  // namespace

namespace {

TEST_F(MainScreen, TheLevelButtonCarriesTheHighestLevelInTheCurrentLanguageAndRestsAtTheLast) {
    const Ref<meta::home::LogonUIForm> home = main->HomePage();
    EXPECT_EQ(home->_levelText->text, "Level 1");
    Heard heard({"Message_Mystery_Box"});
    ReachLevel(16);
    app::MessageCenter::SendMessage(meta::home::kPopUpLevelMessage);
    EXPECT_EQ(home->_levelText->text, "Level 16");
    EXPECT_EQ(heard.Names(), std::vector<std::string>{"Message_Mystery_Box"})
        << "past LevelFrontNotPop the pre-level screen does not open by itself";

    // Every level played: the button shows the last one and a press opens nothing.
    ReachLevel(101);
    app::MessageCenter::SendMessage(meta::home::kPopUpLevelMessage);
    EXPECT_EQ(home->_levelText->text, "Level 100");
    const engine::Vec2 at = engine::Pointer::ScreenRect(*home->_levelBtn).Center();
    engine::Input::Press(at);
    Play(engine::Time::kStep);
    engine::Input::Release(at);
    Play(0.5);
    EXPECT_EQ(app::UIMgr::GetInstance()->CurrentShowUIFormNames(), std::vector<std::string>{"MainUIForm"});

    app::LanguageMgr::GetInstance().InitDicLauguageCache(app::LanguageType::FR);
    app::MessageCenter::SendMessage("Update_Lauguage");
    EXPECT_EQ(home->_levelText->text, "Niveau 100") << "the word follows the language, the number stays";
}

TEST_F(MainScreen, TheTeamBadgeCountsUnreadMessagesOnlyOnceTeamsAreOpenAndClearsOnTheTeamPage) {
    const Ref<engine::Node> badge = main->GetNode()->Find("tabs/row/team/redDot");
    int cleared = 0;
    bool unlocked = false;
    meta::levelflow::NeighbourHooks& hooks = meta::levelflow::Neighbours();
    hooks.teamUnlocked = [&] { return unlocked; };
    hooks.setTeamRedDotNum = [&](int value) { cleared += value == 0; };
    // The messages up to the first visible badge change one thing at a time: locked with a number,
    // open with a text, open with a number. Only the last may show it.
    app::MessageCenter::SendMessage(meta::home::kTeamRedDotMessage, 3);
    EXPECT_FALSE(badge->ActiveSelf()) << "team play is still locked";
    unlocked = true;
    app::MessageCenter::SendMessage(meta::home::kTeamRedDotMessage, std::string("3"));
    EXPECT_FALSE(badge->ActiveSelf()) << "a payload that is no number is ignored";
    app::MessageCenter::SendMessage(meta::home::kTeamRedDotMessage, 3);
    ASSERT_TRUE(badge->ActiveSelf());
    EXPECT_EQ(badge->Find("count")->GetComponent<engine::Text>()->text, "3");

    Heard analytics({meta::home::kEndDragItemMessage.data()});
    app::MessageCenter::SendMessage(meta::home::kMapTeamMessage);
    EXPECT_FALSE(badge->ActiveSelf()) << "the team page reads them";
    EXPECT_EQ(cleared, 1);
    app::MessageCenter::SendMessage(meta::home::kTeamRedDotMessage, 2);
    EXPECT_TRUE(badge->ActiveSelf()) << "requests that come in meanwhile count until the page is left";
    app::MessageCenter::SendMessage(meta::home::kMapShopMessage);
    EXPECT_EQ(cleared, 2) << "leaving the team page clears the count again";
    app::MessageCenter::SendMessage(meta::home::kTeamRedDotMessage, 1);
    EXPECT_TRUE(badge->ActiveSelf()) << "away from the team page a new request shows again";
    // Two page changes, to the team and to the shop, give two reports. A jump reports its page as
    // a drag does, and the badge messages add none.
    EXPECT_EQ(analytics.Names().size(), 2u);
}

}  // namespace

namespace {

TEST_F(LoadingSession, ALevelDownloadThatReportsItsEndTwiceEntersLevelOneOnce) {
    // A soft restart in the middle of the first download leaves the old download to finish too, and a download that
    // the player gave up may finish later: either end after the first goes unheard.
    std::function<void(const std::string&)> finish;
    meta::levelflow::NeighbourHooks& hooks = meta::levelflow::Neighbours();
    // The update check answers at once, and the download only hands its end callback to the test,
    // which can then call it when and as often as it likes.
    hooks.checkLevelUpdate = [](std::function<void(const std::string&, int)> done) { done("", 1); };
    hooks.startLevelUpdate = [&](std::function<void(float)>, std::function<void(const std::string&)> finished) {
        finish = std::move(finished);
    };
    Heard heard({"Message_Update_Enter_Game"});
    BootGame();
    Play(0.2);
    // Calling an empty `std::function` would throw, so the test stops here if no download was
    // started.
    ASSERT_TRUE(finish);
    const int errors = engine::Log::ErrorCount();
    finish("");
    Play(0.5);
    finish("");
    Play(2);
    EXPECT_EQ(heard.Names(), std::vector<std::string>{"Message_Update_Enter_Game"});
    EXPECT_EQ(engine::Log::ErrorCount(), errors) << "no second entry onto the board already shown";
}

TEST_F(LoadingSession, WhileLevelsDownloadTheNoNetworkDialogComesAndGoesWithTheNetwork) {
    bool online = true;
    int pauses = 0;
    meta::levelflow::NeighbourHooks& hooks = meta::levelflow::Neighbours();
    hooks.networkReachable = [&] { return online; };
    hooks.checkLevelUpdate = [](std::function<void(const std::string&, int)> done) { done("", 2); };
    // Reports a quarter and drops the end callback, so the download stays open until it is given
    // up.
    hooks.startLevelUpdate = [](std::function<void(float)> progress, std::function<void(const std::string&)>) {
        progress(0.25f);  // and the download goes on
    };
    hooks.pauseLevelDownload = [&] { ++pauses; };
    BootGame();
    Play(0.2);
    const Ref<meta::home::LoagingUIForm> loading = app::UIMgr::GetInstance()
                                                       ->GetCurrentShowUIForm("LoagingUIForm")
                                                       ->GetNode()
                                                       ->GetComponent<meta::home::LoagingUIForm>();
    ASSERT_TRUE(loading->IsDownloading());
    EXPECT_EQ(loading->progressText->text, "Loading: 25%");

    online = false;
    Play(0.1);
    EXPECT_EQ(Forms().back(), "ConfirmUIForm");
    online = true;
    Play(0.1);
    EXPECT_EQ(Forms(), std::vector<std::string>{"LoagingUIForm"}) << "the dialog closes by itself";
    // The 2 s pause is tried from both sides: after 1 s offline there is no dialog, after 2.5 s
    // there is. The dialog is only held back, not lost.
    online = false;
    Play(1);
    EXPECT_EQ(Forms(), std::vector<std::string>{"LoagingUIForm"}) << "not again within 2 s";
    Play(1.5);
    ASSERT_EQ(Forms().back(), "ConfirmUIForm");

    // The player gives the update up: loading goes on without it.
    const Ref<engine::Node> red =
        app::UIMgr::GetInstance()->GetCurrentShowUIForm("ConfirmUIForm")->GetNode()->Find("window/content/buttons/red");
    const engine::Vec2 at = engine::Pointer::ScreenRect(*red).Center();
    engine::Input::Press(at);
    Play(engine::Time::kStep);
    engine::Input::Release(at);
    Play(2);
    // The download itself was told to stop, once. The screen's own state and the count of starts
    // then show that loading went on to its end without it.
    EXPECT_EQ(pauses, 1);
    EXPECT_FALSE(loading->IsDownloading());
    EXPECT_EQ(EnterGameNum(), 1) << "the start went on";
}

}  // namespace

namespace {

TEST_F(MainScreen, TheReturnHomePushesTheFrameOutAndBackAfterANormalWinButNotAfterAGoldLevel) {
    const Ref<meta::home::LogonUIForm> home = main->HomePage();
    auto up = [&] { return home->_UpColumn->GetComponent<engine::RectTransform>()->AnchoredPosition().y; };
    app::TemporaryData::Instance().LevelEnum = app::LevelBtnEnum::Normal;
    // Reached before the message is sent, because the button must already read 6 while the frame
    // is still out.
    ReachLevel(6);
    app::MessageCenter::SendMessage(meta::home::kMoveAvatarMessage);
    EXPECT_EQ(up(), meta::home::LogonUIForm::kColumnOutUp) << "out at once";
    EXPECT_EQ(home->_levelText->text, "Level 6") << "the button shows the next level at once";
    Play(0.6);
    EXPECT_EQ(up(), 0) << "back in half a second";

    app::TemporaryData::Instance().LevelEnum = app::LevelBtnEnum::GoldLevels;
    app::MessageCenter::SendMessage(meta::home::kMoveAvatarMessage);
    // Checked at once and again after 1.2 s: an immediate push fails the first check, and a frame
    // left out of place at the end fails the second.
    EXPECT_EQ(up(), 0) << "a gold level leaves the frame in place";
    Play(1.2);
    EXPECT_EQ(up(), 0);
}

}  // namespace

namespace {

/// The player at home with the decoration scenes, at a level of the test's choosing.
class HomeScene : public LevelFlowSession {
protected:
    // The level comes first, so that the scenes and the home page start from its step. The scenes
    // are registered before the form is shown, since the home page puts the scene into its own
    // holder.
    void OpenHome(int level) {
        ReachLevel(level);
        app::UIMgr::GetInstance()->AddFormPath("MainUIForm", "UI/Forms/MainUIForm");
        app::LanguageMgr::GetInstance().InitDicLauguageCache(app::LanguageType::EN);
        // The service manager takes over the object, and the fixture keeps only a plain pointer to
        // it.
        scenes = app::ServiceMgr::Instance().Register(std::make_unique<meta::home::BgItemMgr>());
        scenes->Init();
        home = app::UIMgr::GetInstance()->ShowUIForms<MainUIForm>("MainUIForm")->HomePage();
        Play(0.1);
    }
    std::string IconState() const {
        return std::string(home->_ProgressImage->GetComponent<engine::Animator>()->CurrentState());
    }

    meta::home::BgItemMgr* scenes = nullptr;
    Ref<meta::home::LogonUIForm> home;
};

TEST_F(HomeScene, TheHomePageDrawsTheSceneOfItsStepUnderAHiddenWipeAndAWinBuildsTheNextStep) {
    OpenHome(4);
    const Ref<engine::Node> scene = scenes->SceneObject();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->Parent(), home->GetNode()->Find("scene/holder"));
    EXPECT_TRUE(scene->ActiveInHierarchy());
    EXPECT_FALSE(home->_BGMask->ActiveSelf()) << "the wipe shows only while scenes change";
    // A scene below the wipe would vanish with it, as an inactive node hides what hangs under it.
    EXPECT_FALSE(scene->IsChildOf(*home->_BGMask));
    EXPECT_EQ(IconState(), "gardenInitial") << "the hammer idles";
    EXPECT_TRUE(home->GetNode()->Find("up/lives")->GetComponent<meta::levelflow::LifeColumn>());

    app::TemporaryData::Instance().LevelEnum = app::LevelBtnEnum::Normal;
    ASSERT_TRUE(scenes->IsScene());
    const int before = scenes->GetSceneIndex();
    app::MessageCenter::SendMessage(meta::home::kMoveAvatarMessage);
    // 8 s cover the way of the frame, the building and the hammer's return to idle; only the
    // outcome is checked. The scene node must be the same as before, since a step is built into
    // the scene and does not replace it.
    Play(8);
    EXPECT_EQ(scenes->GetSceneIndex(), before + 1) << "the step of the won level is built";
    EXPECT_EQ(scenes->SceneObject(), scene);
    EXPECT_EQ(IconState(), "gardenInitial") << "and the hammer idles again";
}

TEST_F(HomeScene, TheLastScenesBarCountsToItsLastStepAndGoesOnceThatStepIsBuilt) {
    for (const char* name : {"SceneRewardUIForm", "RewardAnimationUIForm"})
        app::UIMgr::GetInstance()->AddFormPath(name, std::string("UI/Forms/") + name);
    // Finishing a scene pays a gift, so the gift data has to be loaded for this test, before the
    // home page opens.
    app::ServiceMgr::Instance().Register(std::make_unique<app::GiftConfigureData>())->Init();
    OpenHome(99);
    ASSERT_TRUE(scenes->GetLast());
    EXPECT_TRUE(home->_Progress->ActiveSelf()) << "the pond is built as the other scenes are";
    EXPECT_EQ(home->_ProgressBarText->text, "29/30");

    // Level 99 won: the pond's last step fills the bar, pays the pond's gift and leaves the scene finished.
    ReachLevel(100);
    app::TemporaryData::Instance().LevelEnum = app::LevelBtnEnum::Normal;
    ASSERT_TRUE(scenes->IsScene());
    app::MessageCenter::SendMessage(meta::home::kMoveAvatarMessage);
    Ref<app::BaseUIForm> reward;
    // Waits frame by frame until the reward appears, for at most 900 frames or 15 s. The bar can
    // then be read at that very moment, when it must be full and still shown, as it goes only once
    // the reward has been tapped away.
    for (int frame = 0; frame < 900 && !reward; ++frame) {
        Play(1.0 / 60);
        reward = app::UIMgr::GetInstance()->GetCurrentShowUIForm("SceneRewardUIForm");
    }
    ASSERT_TRUE(reward);
    EXPECT_EQ(home->_ProgressBarText->text, "30/30");
    EXPECT_TRUE(home->_Progress->ActiveSelf());
    Play(1);
    const Ref<engine::Node> tap = reward->GetNode()->Find("tap");
    const engine::Vec2 at = engine::Pointer::ScreenRect(*tap).Center();
    engine::Input::Press(at);
    engine::World::Step();
    engine::Input::Release(at);
    Play(8);
    EXPECT_TRUE(scenes->Finished());
    EXPECT_FALSE(home->_Progress->ActiveSelf()) << "every scene is built";
}

}  // namespace
