/*
 * Plays the reward screens from the grant of a gift to the callback that leads on, and checks what
 * is shown, heard and counted at chosen moments. The older path goes from RewardUIForm to
 * RewardAnimationUIForm, the newer one from RewardUIForm2 to RewardAnimationUIForm2, and
 * RewardOptimizationUIForm bursts items out of a box. The flights look for tagged counters, so a
 * test first opens a home form that has them or a map form that has none. Time moves on only
 * through Play and Tap, and the expected values depend on the sum of those spans.
 */
#include <set>

#include <gtest/gtest.h>

#include "app/core/game_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/service_mgr.h"
#include "app/core/time_mgr.h"
#include "app/ui/dialogs/fail_ui_form.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/reward_animation_ui_form.h"
#include "app/ui/rewards/reward_optimization_ui_form.h"
#include "app/ui/rewards/reward_ui_form.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/widgets/coin_columns.h"
#include "app_session.h"
#include "engine/animation/animator.h"
#include "engine/assets/templates.h"
#include "engine/host/input.h"
#include "engine/render/display.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/log_capture.h"
#include "support/renderers.h"

namespace {

using app::GameData;
using app::GameDataEnum;
using app::GiftItemType;
using engine::Ref;

/// A home screen with the coin, life and booster counters that flights aim at; `bare` has none.
constexpr std::string_view kHome = R"(
_home_counter:
  params: {tag: ~, y: 0}
  tag: $(tag)
  RectTransform: {anchor: [0.5, 1], size: [230, 60]}
  position: [0, $(y)]
  Image: {sprite: ui/form/bar, type: Sliced}
  children: {amount: {RectTransform: {size: [140, 44]}, Text: {text: "?", fontSize: 36}}}
HomeForm:
  extends: _ui_form
  HomeForm: {uiType: {UIForms_Type: Normal}}
  children:
    coins: {extends: _home_counter, with: {tag: coin, y: -70}, CionColumn: {_Text: amount}}
    lives: {extends: _home_counter, with: {tag: life, y: -150}}
    boosters: {extends: _home_counter, with: {tag: prop, y: -230}}
MapForm:
  extends: _ui_form
  MapForm: {uiType: {UIForms_Type: Normal}}
)";

// The form whose template carries the counters tagged coin, life and prop. It adds no fields of
// its own and passes the base form's on, so that the template can set uiType.
class HomeForm : public app::BaseUIForm {
public:
    void Fields(auto& field) { BaseUIForm::Fields(field); }
};
ENGINE_COMPONENT(HomeForm);
// Stands in the same place as the home form but has no tagged counter, which leaves the flights
// without a target.
class MapForm : public app::BaseUIForm {
public:
    void Fields(auto& field) { BaseUIForm::Fields(field); }
};
ENGINE_COMPONENT(MapForm);

/// A gift of 500 coins, two bombs and an hour of unlimited lives, with its pictures from the shipped table.
app::GiftData Gift(std::initializer_list<std::pair<GameDataEnum, int>> items) {
    // Entries are stored under their kind, so naming a kind twice keeps the last amount. The fixed
    // ID 900 is what the box tests use to look the gift up in the table.
    app::GiftData gift;
    gift.ID = 900;
    gift.Content.emplace();
    for (const auto& [kind, num] : items) {
        const int id = static_cast<int>(kind);
        (*gift.Content)[id] = GiftItemType{id, "Texture/Items/coin", "Texture/Rewards/coin", num};
    }
    return gift;
}

class RewardSession : public AppSession {
protected:
    RewardSession() {
        engine::Templates::Define(kHome, "home.yaml");
        const auto manager = app::UIMgr::GetInstance();
        for (const char* name : {"HomeForm", "MapForm"}) manager->AddFormPath(name, name);
        for (const char* name : {"RewardUIForm", "RewardAnimationUIForm", "FailUIForm", "RewardUIForm2",
                                 "RewardAnimationUIForm2", "RewardOptimizationUIForm"})
            manager->AddFormPath(name, std::string("UI/Forms/") + name);
        // The service manager takes ownership; `gifts` is a plain pointer to the registered
        // service and is not to be deleted here.
        gifts = app::ServiceMgr::Instance().Register(std::make_unique<app::GiftConfigureData>());
        // A known starting balance: a grant of 500 must give 1500, and doubling it 2000.
        GameData::GetInstance()->AddData(GameDataEnum::CION, 1000, "test");
        app::TimeMgr::GetInstance()->Init();  // the flights' phases follow on the clock's seconds
    }

    // Gives null when no form of that name is open, so the result also serves as the test for open
    // or closed.
    static Ref<app::BaseUIForm> Shown(std::string_view name) {
        return app::UIMgr::GetInstance()->GetCurrentShowUIForm(name);
    }
    // Presses at the node's centre on the screen, lets one frame see the press, then releases and
    // plays 0.05 s. Those 0.05 s count towards whatever the tap has started.
    static void Tap(const engine::Node& node) {
        const engine::Vec2 at = engine::Pointer::ScreenRect(node).Center();
        engine::Input::Press(at);
        engine::World::Step();
        engine::Input::Release(at);
        Play(0.05);
    }
    // Reads the number the coin counter displays, which may lag behind the balance that Coins
    // returns while coins are in flight. The home form must be open.
    static std::string Bar() {
        return Shown("HomeForm")->GetNode()->Find("coins/amount")->GetComponent<engine::Text>()->text;
    }
    static int Coins() { return GameData::GetInstance()->GetData(GameDataEnum::CION); }
    // Counts the coins in the flight layer that are active; switched-off ones and other children,
    // such as the prompt text, are left out. With no flight form open the answer is 0.
    static int Flying() {
        int flying = 0;
        if (const auto flights = Shown("RewardAnimationUIForm"))
            for (const auto& child : flights->GetNode()->Find("layer")->Children())
                if (child->ActiveSelf() && child->Name() == app::ProConst::Fly_Coin) ++flying;
        return flying;
    }

    /// The opener's part: grant, open, show.
    Ref<app::RewardUIForm> Open(const app::GiftData& gift, const std::string& advert) {
        // The grant comes before the form opens, so the balance is already at its new value while
        // the counter still displays the old one.
        gifts->ReceiveGift(gift, "test", false);
        const auto reward = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm>();
        reward->Init(gift, [this] {
            ++callbacks;
            // Noted inside the callback, because by the time a test looks, the flight form would
            // be gone whichever of the two came first.
            closedBeforeCallback = !Shown("RewardAnimationUIForm");
        }, advert);
        Play(0.5);
        return reward;
    }

    app::GiftConfigureData* gifts = nullptr;
    int callbacks = 0;
    // True if the flight form was already closed when the callback ran, so that whatever the
    // callback opens does not meet it.
    bool closedBeforeCallback = false;
};

TEST_F(RewardSession, FiveHundredCoinsFlyAsFifteenAndTheBarRollsOnlyWhenTheFirstLands) {
    app::UIMgr::GetInstance()->ShowUIForms<HomeForm>();
    Play(0.1);
    const auto reward = Open(Gift({{GameDataEnum::CION, 500}}), "");
    EXPECT_EQ(Coins(), 1500);
    EXPECT_TRUE(reward->GetNode()->Find("tapToContinue")->ActiveSelf());
    EXPECT_FALSE(reward->GetNode()->Find("double")->ActiveSelf());
    EXPECT_TRUE(reward->GetNode()->Find("items/one")->ActiveSelf());
    EXPECT_EQ(reward->GetNode()->Find("items/one/a/amount")->GetComponent<engine::Text>()->text, "X500");

    Tap(*reward->GetNode()->Find("tap"));
    EXPECT_FALSE(Shown("RewardUIForm"));
    ASSERT_TRUE(Shown("RewardAnimationUIForm"));
    EXPECT_EQ(Flying(), app::RewardAnimationUIForm::kFlyingCoins);
    const auto prompt = Shown("RewardAnimationUIForm")->GetNode()->Find("layer/PromptText");
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->GetComponent<engine::Text>()->text, "+500");

    // Every coin takes 0.6 s to burst and at least 0.2 s more to land.
    Play(0.7);
    // Tap has already played 0.05 s, so about 0.75 s have passed, just short of the earliest
    // landing at 0.8 s. The balance is 1500 all along; it is the displayed number that waits.
    EXPECT_EQ(Bar(), "1000");
    // Then the bar rolls, and stands at the total 0.5 s after the last coin, which lands by 1.4 s.
    Play(0.9);
    EXPECT_EQ(Flying(), 0);
    Play(0.5);
    EXPECT_EQ(Bar(), "1500");
    // The flight ends on the first second of the clock after the coins' 1.1 s.
    Play(1);
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(closedBeforeCallback);
    EXPECT_FALSE(Shown("RewardAnimationUIForm"));
}

TEST_F(RewardSession, WithNoCounterOnScreenTheFlightStillEnds) {
    app::UIMgr::GetInstance()->ShowUIForms<MapForm>();
    const auto reward = Open(Gift({{GameDataEnum::CION, 500}, {GameDataEnum::BOMB, 2}, {GameDataEnum::LIFE, 1}}), "");
    Tap(*reward->GetNode()->Find("tap"));
    EXPECT_EQ(Flying(), 0);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(Shown("RewardAnimationUIForm"));
}

TEST_F(RewardSession, BoostersLandFirstThenCoinsThenLivesAndTheCallbackComesLast) {
    app::UIMgr::GetInstance()->ShowUIForms<HomeForm>();
    const auto reward = Open(Gift({{GameDataEnum::LIFE, 1}, {GameDataEnum::CION, 50}, {GameDataEnum::BOMB, 2}}), "");
    std::vector<std::string> order;
    // Listening begins after Open, so messages sent by the grant or on opening do not get into the
    // order.
    Heard heard{"Message_Update_Data_Level_Front_1", "Message_Updata_Data_Gold", "Message_Updata_Data_Life"};
    Tap(*reward->GetNode()->Find("tap"));
    const auto flights = Shown("RewardAnimationUIForm");
    ASSERT_TRUE(flights);
    EXPECT_EQ(Flying(), 0);  // the booster's turn first: no coin flies yet
    Play(8);
    // Repeats in a row are folded into one, but a name that comes back later is kept: A, A, B, C
    // becomes A, B, C, while A, B, A, C stays and would fail the comparison.
    for (const auto& [name, payload] : heard.messages)
        if (order.empty() || order.back() != name) order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"Message_Update_Data_Level_Front_1", "Message_Updata_Data_Gold",
                                               "Message_Updata_Data_Life"}));
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(closedBeforeCallback);
}

TEST_F(RewardSession, BoostersAndLivesWaitInAColumnCentredOnItsWholeLength) {
    app::UIMgr::GetInstance()->ShowUIForms<HomeForm>();
    Play(0.1);
    struct Case {
        GameDataEnum kind;
        int count;
        std::vector<engine::Vec3> places;  // left and right of the middle in turn, 80 apart
    };
    // The column is 80 times the count long and starts at minus half of that: three items make
    // 240, so they lie at -120, -40 and 40. Even places go 35 to the left, odd ones 35 to the
    // right.
    const std::vector<Case> cases{
        {GameDataEnum::BOMB, 1, {{-35, -40, 0}}},
        {GameDataEnum::BOMB, 2, {{-35, -80, 0}, {35, 0, 0}}},
        {GameDataEnum::BOMB, 3, {{-35, -120, 0}, {35, -40, 0}, {-35, 40, 0}}},
        {GameDataEnum::LIFE, 3, {{-35, -120, 0}, {35, -40, 0}, {-35, 40, 0}}},
        {GameDataEnum::BOMB, 5, {{-35, -200, 0}, {35, -120, 0}, {-35, -40, 0}, {35, 40, 0}, {-35, 120, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " x" << c.count);
        const auto flights = app::UIMgr::GetInstance()->ShowUIForms<app::RewardAnimationUIForm>();
        ASSERT_TRUE(flights);
        const int kind = static_cast<int>(c.kind);
        const std::vector<GiftItemType> items(c.count, GiftItemType{kind, "Texture/Items/coin", "Texture/Rewards/coin", 1});
        // Lives and boosters enter through separate calls but must share one layout, so the same
        // three places are expected for both.
        if (c.kind == GameDataEnum::LIFE) flights->InitLife(items, nullptr);
        else flights->InitPorp(items, nullptr);
        // The places are read before any frame plays, while the views still wait where they were
        // put; later they are on their way to the counter.
        std::vector<engine::Vec3> places;
        for (const auto& child : flights->GetNode()->Find("layer")->Children())
            if (child->Name() == app::ProConst::Reward_Item) places.push_back(child->LocalPosition());
        EXPECT_EQ(places, c.places);
        // Pictures are made only when the environment variable names a folder, and only for the
        // two cases of three items. The kind in the file name keeps the booster picture and the
        // life picture apart.
        if (const char* folder = std::getenv("ZODOZ_SHOTS"); folder && c.count == 3) {
            Play(0.6);  // every view shown at its full size, none gone yet
            const std::string name = fmt::format("reward_column_{}", static_cast<int>(c.kind));
            ExpectRenderersAgree(name);
            engine::Display::OpenOffScreen()->Capture().SavePng(fmt::format("{}/{}.png", folder, name));
        }
        // Long enough for the flight to finish and close its form, so that the next case starts
        // with an empty layer.
        Play(8);
        EXPECT_FALSE(Shown("RewardAnimationUIForm"));
    }
}

// Of the counters that carry a tag, the flights take the last that lies on the screen.
TEST_F(RewardSession, TheTargetIsTheLastTaggedCounterOnTheScreen) {
    app::UIMgr::GetInstance()->ShowUIForms<HomeForm>();
    Play(0.1);
    const Ref<engine::Node> home = Shown("HomeForm")->GetNode();
    const Ref<engine::Node> first = home->Find("coins");
    // The copy keeps the tag of the original and is added to the same parent after it, which makes
    // it the last candidate.
    const Ref<engine::Node> second = engine::Instantiate(first, home);
    struct Case {
        float secondX;
        const char* expected;
    };
    // At x = 2000 the copy lies off the screen and the search must fall back to the original; at
    // 100 it is visible and wins by coming last. Its height is left alone.
    for (const Case& c : {Case{2000, "first"}, Case{100, "second"}}) {
        SCOPED_TRACE(c.expected);
        const auto rect = second->GetComponent<engine::RectTransform>();
        rect->SetAnchoredPosition({c.secondX, rect->AnchoredPosition().y});
        Play(0.05);
        const Ref<engine::Node> target = app::RewardAnimationUIForm::FindGameObjectsWithTag("coin");
        EXPECT_EQ(target, std::string_view(c.expected) == "first" ? first : second);
    }
}

TEST_F(RewardSession, WatchingTheAdvertDoublesTheGiftAndGrantsItOnceMore) {
    app::UIMgr::GetInstance()->ShowUIForms<HomeForm>();
    // Holds the reward callback back, so that the test decides when the video has been watched and
    // can look at the form in between.
    std::function<void()> watched;
    std::vector<std::string> placements;
    app::ui_links::SetVideoService([&](std::string_view placement, std::function<void()> onReward) {
        placements.emplace_back(placement);
        watched = std::move(onReward);
    });
    const auto reward = Open(Gift({{GameDataEnum::CION, 500}}), "logindouble");
    const engine::Node& form = *reward->GetNode();
    EXPECT_TRUE(form.Find("double")->ActiveSelf());
    EXPECT_TRUE(form.Find("noThanks")->ActiveSelf());  // half a second after the advert button
    EXPECT_FALSE(form.Find("tapToContinue")->ActiveSelf());

    Tap(*form.Find("double"));
    ASSERT_EQ(placements, std::vector<std::string>{"logindouble"});
    watched();
    // 1000 at the start, 500 from the grant in Open and another 500 for the video.
    EXPECT_EQ(Coins(), 2000);
    EXPECT_EQ(form.Find("items/one/a/amount")->GetComponent<engine::Text>()->text, "X1000");
    EXPECT_FALSE(form.Find("double")->ActiveSelf());
    EXPECT_TRUE(form.Find("tapToContinue")->ActiveSelf());
    ASSERT_EQ(reward->GiftItemTypeList().size(), 1u);
    // The list that is handed on must be doubled along with the label, otherwise the flight would
    // announce the old amount.
    EXPECT_EQ(reward->GiftItemTypeList()[0].num, 1000);
    // The service captured two local variables by reference, so it has to be removed before they
    // go out of scope.
    app::ui_links::SetVideoService(nullptr);
}

// No video service is set here. The advert button must remain, so that the player can try again,
// and nothing is granted beyond the first 500.
TEST_F(RewardSession, WithNoVideoTheNoticeOpensAndTheRewardStaysAsItWas) {
    app::UIMgr::GetInstance()->ShowUIForms<HomeForm>();
    const auto reward = Open(Gift({{GameDataEnum::CION, 500}}), "spindouble");
    Tap(*reward->GetNode()->Find("double"));
    EXPECT_TRUE(Shown("FailUIForm"));
    EXPECT_TRUE(reward->GetNode()->Find("double")->ActiveSelf());
    EXPECT_EQ(Coins(), 1500);
}

TEST_F(RewardSession, ReopeningKillsTheEarlierDeclineHint) {
    // Open is avoided because it plays half a second, in which the first decline hint would
    // already appear.
    const auto reward = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm>();
    reward->Init(Gift({{GameDataEnum::CION, 5}}), nullptr, "logindouble");
    Play(0.25);
    // The first Init would show its hint at 0.5 s. This one comes at 0.25 s, and the check follows
    // at 0.75 s, when a hint left running would have appeared.
    reward->Init(Gift({{GameDataEnum::CION, 5}}), nullptr, "");
    Play(0.5);
    EXPECT_FALSE(reward->GetNode()->Find("noThanks")->ActiveSelf());
    EXPECT_TRUE(reward->GetNode()->Find("tapToContinue")->ActiveSelf());
}

// The first box drops in and wobbles, the glow comes up behind it, and then it opens; the second box stands there from
// the start and only opens, with no glow. Taps wait for the items either way.
TEST_F(RewardSession, AGiftBoxOpensBeforeTheItemsAndTapsWaitForIt) {
    app::UIMgr::GetInstance()->ShowUIForms<HomeForm>();
    const auto gift = Gift({{GameDataEnum::CION, 500}, {GameDataEnum::BOMB, 2}});
    // The box calls receive just an ID and fetch the contents from this table, so the gift must be
    // entered before either is used.
    gifts->_ShopExcelDataDic[gift.ID] = gift;
    struct Case {
        const char* box;
        bool first;
        // Seconds to play after the early tap until the items must be out; the box that first
        // drops in needs 1.2, the other 0.4.
        double opening;
    };
    for (const Case& c : {Case{"box", true, 1.2}, Case{"giftbox", false, 0.4}}) {
        SCOPED_TRACE(c.box);
        callbacks = 0;
        const auto reward = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm>();
        if (c.first)
            reward->Lihe(gift.ID, "violet", [this] { ++callbacks; });
        else
            reward->Giftbox(gift.ID, [this] { ++callbacks; });
        Play(0.2);
        const engine::Node& form = *reward->GetNode();
        EXPECT_TRUE(form.Find(c.box)->ActiveSelf());
        EXPECT_EQ(form.Find(c.box)->LocalScale().x < 1, c.first);  // still dropping in, or there at once
        // A tap during the opening must neither close the form nor bring the items out early.
        Tap(*form.Find("tap"));
        EXPECT_TRUE(Shown("RewardUIForm"));
        EXPECT_FALSE(form.Find("items/two")->ActiveSelf());
        Play(c.opening);
        EXPECT_TRUE(form.Find("items/two")->ActiveSelf());
        EXPECT_EQ(form.Find("sparkle")->ActiveSelf(), c.first);
        EXPECT_EQ(form.Find(c.box)->ActiveSelf(), c.first);  // the first box stays in sight, opened
        EXPECT_FALSE(form.Find("double")->ActiveSelf());
        Tap(*form.Find("tap"));
        EXPECT_FALSE(Shown("RewardUIForm"));
        Play(4);
        EXPECT_EQ(callbacks, 1);
    }
}

// More items than the six layouts hold: none is shown and none flies, but the counters hear of the amounts at once
// and continuing still runs the callback.
TEST_F(RewardSession, AGiftTooBigForTheLayoutsStillReachesTheCountersAndLeadsOn) {
    app::UIMgr::GetInstance()->ShowUIForms<HomeForm>();
    app::GiftData gift = Gift({{GameDataEnum::CION, 500}});
    // Coins and the kinds 2 to 7 make seven entries, which no layout can hold.
    for (int kind = 2; kind <= 7; ++kind) (*gift.Content)[kind] = GiftItemType{kind, "Texture/Items/coin", "", kind};
    // Unlike in the test of the landing order, listening starts before Open, because here the
    // message is expected while the form opens and not from a landing.
    Heard heard{"Message_Updata_Data_Gold"};
    const auto reward = Open(gift, "");
    EXPECT_EQ(heard.messages.size(), 1u);
    for (const auto& layout : reward->GetNode()->Find("items")->Children()) EXPECT_FALSE(layout->ActiveSelf());
    EXPECT_TRUE(reward->GiftItemTypeList().empty());
    EXPECT_TRUE(reward->GetNode()->Find("tapToContinue")->ActiveSelf());
    Tap(*reward->GetNode()->Find("tap"));
    Play(1);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(Shown("RewardAnimationUIForm"));
}

// Opens the home form for every test, so that flights always find their counters.
class NewerRewardSession : public RewardSession {
protected:
    NewerRewardSession() {
        app::UIMgr::GetInstance()->ShowUIForms<HomeForm>();
        Play(0.1);
    }
    // Unlike Open, this grants nothing and plays no time: a test counts its seconds from the
    // moment of Init. The empty last argument means no advert.
    Ref<app::RewardUIForm2> Open2(const app::GiftContent& items) {
        const auto reward = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm2>();
        reward->Init(items, [this] { ++callbacks; }, "");
        return reward;
    }
    // Amounts are ten times the kind, so Items(3) holds 10, 20 and 30. A count of 0 gives an empty
    // content.
    static app::GiftContent Items(int count) {
        app::GiftContent items;
        for (int kind = 1; kind <= count; ++kind) items[kind] = GiftItemType{kind, "Texture/Items/coin", "", 10 * kind};
        return items;
    }
};

TEST_F(NewerRewardSession, ThePromptPopsInOnlyAfterTheLastItemHasAppeared) {
    const auto reward = Open2(Items(3));
    const engine::Node& form = *reward->GetNode();
    // The mask fades in over 0.3 s and the items start at its half; the last slot appears two steps of 0.15 s later
    // and pops for 0.3 s, so the prompt comes at 0.75 s.
    Play(0.7);
    EXPECT_FALSE(form.Find("tapToContinue")->ActiveSelf());
    // Counts the items still appearing. The slots start at 0.15, 0.30 and 0.45 s and take 0.3 s
    // each, so at 0.7 s the first two are done and one is left.
    EXPECT_EQ(reward->ShowNum(), 1);
    Play(0.1);
    ASSERT_TRUE(form.Find("tapToContinue")->ActiveSelf());
    EXPECT_LT(form.Find("tapToContinue")->LocalScale().x, 0.9f);
    // The tap area comes on only once the prompt has reached full size, so a hasty tap cannot skip
    // the end of its pop.
    EXPECT_FALSE(form.Find("tap")->ActiveSelf());
    Play(0.2);
    EXPECT_EQ(form.Find("tapToContinue")->LocalScale().x, 1);
    EXPECT_TRUE(form.Find("tap")->ActiveSelf());

    Tap(*form.Find("tap"));
    Tap(*form.Find("tap"));  // the fade has begun: a second tap does nothing
    Play(0.4);
    EXPECT_FALSE(Shown("RewardUIForm2"));
    ASSERT_TRUE(Shown("RewardAnimationUIForm2"));
    // Three items: a coin item (ten coins), a life and a booster-like star, all landing before the end.
    EXPECT_EQ(Shown("RewardAnimationUIForm2")->GetNode()->GetComponent<app::RewardAnimationUIForm2>()->ShowNum(), 12);
    Play(3);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(Shown("RewardAnimationUIForm2"));
}

// The ten coins of a coin item turn out of step with one another, each shadow in step with its coin.
TEST_F(NewerRewardSession, BurstCoinsTurnOutOfStepAndTheirShadowsWithThem) {
    const auto flights = app::UIMgr::GetInstance()->ShowUIForms<app::RewardAnimationUIForm2>();
    ASSERT_TRUE(flights);
    flights->Init({{GiftItemType{1, "Texture/Items/coin", "", 300}, nullptr, 0}}, nullptr);
    Play(0.05);
    std::vector<float> coins, shadows;
    for (const auto& child : flights->GetNode()->Find("layer")->Children()) {
        if (!child->ActiveSelf()) continue;
        const auto turn = child->GetComponent<engine::Animator>();
        // A picture without an animator is entered as -1, so the number of coins still matches and
        // the check below can name the coin that does not turn.
        if (child->Name() == app::RewardAnimationUIForm2::COIN_ROTATE_IMAGE)
            coins.push_back(turn ? turn->NormalizedTime() : -1);
        else if (child->Name() == app::RewardAnimationUIForm2::COIN_ROTATE_IMAGE_SHADOW)
            shadows.push_back(turn ? turn->NormalizedTime() : -1);
    }
    ASSERT_EQ(coins.size(), static_cast<std::size_t>(app::RewardAnimationUIForm2::kCoinsPerItem));
    ASSERT_EQ(shadows.size(), coins.size());
    for (std::size_t coin = 0; coin < coins.size(); ++coin) {
        EXPECT_GE(coins[coin], 0) << "coin " << coin << " does not turn";
        // Coins and shadows are paired by their order in the layer, so both lists must be gathered
        // in the same pass.
        EXPECT_NEAR(shadows[coin], coins[coin], 1e-4) << "coin " << coin;
    }
    // With ten coins at least six different phases are required; a few may coincide by chance
    // without failing the test.
    EXPECT_GT(std::set<float>(coins.begin(), coins.end()).size(), coins.size() / 2) << "the coins turn as one";
}

// Each landing pulses its counter and sparkles on it; the sparkle goes once it has played.
TEST_F(NewerRewardSession, EachLandingSparklesOnItsCounterAndTheSparkleGoes) {
    const auto flights = app::UIMgr::GetInstance()->ShowUIForms<app::RewardAnimationUIForm2>();
    ASSERT_TRUE(flights);
    flights->Init({{GiftItemType{static_cast<int>(GameDataEnum::BOMB), "Texture/Items/coin", "", 2}, nullptr, 0}},
                  [this] { ++callbacks; });
    const Ref<engine::Node> boosters = Shown("HomeForm")->GetNode()->Find("boosters");
    // Counts afresh at each call, and only active children, so a sparkle that has been switched
    // off no longer counts.
    const auto sparkles = [&] {
        int found = 0;
        for (const auto& child : boosters->Children())
            if (child->ActiveSelf() && child->Name() == "RewardLandEffect") ++found;
        return found;
    };
    Play(0.8);  // the recoil and the flight
    // The callback runs on landing and does not wait for the sparkle or the pulse, both of which
    // are still under way.
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(sparkles(), 1);
    EXPECT_GT(boosters->LocalScale().x, 1);  // the pulse
    Play(1.2);
    EXPECT_EQ(sparkles(), 0);
    EXPECT_EQ(boosters->LocalScale().x, 1);
}

// A mail may hold no items, or more than the layouts: the screen can still be left, the counters still hear of the
// items, and the callback still runs.
TEST_F(NewerRewardSession, NoItemsOrTooManyStillLeadOn) {
    for (const int count : {0, 11}) {
        SCOPED_TRACE(count);
        callbacks = 0;
        // Created anew for each count, so an error from one case is not counted in the next.
        const LogCapture log;
        Heard heard{"Message_Updata_Data_Gold"};
        const auto reward = Open2(Items(count));
        Play(0.5);
        EXPECT_TRUE(reward->GetNode()->Find("tap")->ActiveSelf());
        EXPECT_EQ(heard.messages.size(), count > 0 ? 1u : 0u);
        // An empty content is a normal case and stays silent, while 11 items must leave one error
        // in the log.
        EXPECT_EQ(log.errors.size(), count > 0 ? 1u : 0u);
        Tap(*reward->GetNode()->Find("tap"));
        Play(0.5);
        EXPECT_EQ(callbacks, 1);
        EXPECT_FALSE(Shown("RewardUIForm2"));
        EXPECT_FALSE(Shown("RewardAnimationUIForm2"));
    }
}

TEST_F(NewerRewardSession, ItemsBurstFromTheBoxIntoTheirSlotsBeforeAContinue) {
    const auto gift = Gift({{GameDataEnum::CION, 500}, {GameDataEnum::BOMB, 2}});
    gifts->_ShopExcelDataDic[gift.ID] = gift;
    const auto burst = app::UIMgr::GetInstance()->ShowUIForms<app::RewardOptimizationUIForm>();
    burst->Giftbox(gift.ID, [this] { ++callbacks; });
    const engine::Node& form = *burst->GetNode();
    Play(0.2);
    Tap(*form.Find("tap"));
    EXPECT_TRUE(Shown("RewardOptimizationUIForm"));  // the box is still opening
    Play(0.8);
    ASSERT_EQ(form.Find("fliers")->ChildCount(), 2);
    // Both positions are converted into the form's own space, since slot and flier have different
    // parents and their local positions could not be compared.
    const engine::Vec2 slot = app::CoordinateTransformation::CalPositionAt(*form.Find("items/two/b"), form);
    const engine::Vec2 landed = app::CoordinateTransformation::CalPositionAt(*form.Find("fliers")->Child(1), form);
    EXPECT_NEAR(landed.x, slot.x, 0.5);
    EXPECT_NEAR(landed.y, slot.y, 0.5);
    EXPECT_TRUE(form.Find("tapToContinue")->ActiveSelf());
    Tap(*form.Find("tap"));
    EXPECT_FALSE(Shown("RewardOptimizationUIForm"));
    // The two fliers' views must be waiting in the pool again as soon as the form has closed.
    EXPECT_EQ(app::ObjectPoolMgr::GetInstance()->WaitingCount(app::ProConst::Reward_Item), 2);
    Play(5);
    EXPECT_EQ(callbacks, 1);
}

}  // namespace
