// The club race's screens as a player sees them: the chest that opens and hands its items on, and every race screen
// on both phone sizes in the languages of the longest lines. ZODOZ_SHOTS names a folder for PNGs.
#include <functional>

#include "app/ui/peer_links.h"
#include "app/ui/rewards/item_show.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mask_mgr.h"
#include "engine/ui/image.h"
#include "support/form_look.h"
#include "racing_session.h"

namespace {

using meta::competitions::RacingStartUIForm;
using meta::competitions::RacingUIForm;
using meta::competitions::RewardRacingChestEnum;
using meta::competitions::RewardRacingChestUIForm;

// Opens the club race's forms in a started race and checks what the player meets: sounds, the top
// form, the chest's items and the action that follows. RaceChest takes single forms step by step
// and lets frames run between a tap and its check, since clips and flights take time. RaceLook
// runs once for each look case and walks a table of pictures, each of which sets up its own state
// and form. The race must be started before a form opens, and RaceLook does that anew for every
// picture.
class RaceChest : public RacingGames {
protected:
    /// A gift of `items` kinds of booster and coins, as the tester panel hands one to the chest.
    static app::GiftData GiftOf(int items) {
        app::GiftData gift;
        gift.Content.emplace();
        // Amounts grow by position, 10, 20, 30, so a test can tell the items apart. The type ids
        // run 1, 6, 7, 5 and then repeat from 6, but each item keeps its own entry because the key
        // is its position.
        for (int i = 0; i < items; ++i)
            (*gift.Content)[i + 1] = app::GiftItemType{.typeID = i == 0 ? 1 : 5 + i % 3, .Path = "ui/form/coin",
                                                       .Reward = "", .num = 10 * (i + 1)};
        return gift;
    }
};

TEST_F(RaceChest, TheStartFormSoundsOnceAsItOpensAndAsItClosesByItsButton) {
    PlayRace("ike", false);
    Racing().OpenActivity();
    std::vector<std::string> sounds;
    app::ui_links::SetUISoundListener([&sounds](std::string_view name) { sounds.emplace_back(name); });
    // The second round catches a sound that is hooked up again on every opening: it would then
    // play twice.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening == 0 ? "first opening" : "opened again");
        sounds.clear();
        const auto start = RacingStartUIForm::Open(nullptr);
        ASSERT_TRUE(start);
        Frames(2);
        // The whole list is compared, so an extra sound fails as well as a missing one.
        EXPECT_EQ(sounds, std::vector<std::string>{"UI_PopUp"});
        sounds.clear();
        Tap(start->_Close);
        Frames(2);
        // The button's own sound comes first, then the one of the form as it closes.
        EXPECT_EQ(sounds, (std::vector<std::string>{"UI_Btn", "UI_PopUp"}));
    }
    // The listener writes into the local vector, so it is taken off before the vector goes out of
    // scope.
    app::ui_links::SetUISoundListener(nullptr);
}

TEST_F(RaceChest, OnlyTheCloseButtonLeavesTheStartFormAndTheNextPopupComesOnce) {
    PlayRace("iko", false);
    Racing().OpenActivity();
    int next = 0;
    const auto start = RacingStartUIForm::Open([&next] { ++next; });
    ASSERT_TRUE(start);
    Frames(2);
    // The announcement waits for an answer: the back key and a tap on the mask leave it up and run nothing.
    app::UIMgr::GetInstance()->ReturnKeyCloseUIForm();
    // Without an active mask the tap below would hit nothing, and the form staying up would prove
    // nothing.
    ASSERT_TRUE(app::UIMaskMgr::GetInstance()->MaskPanel()->ActiveInHierarchy());
    const engine::Vec2 beside{20, 20};  // the mask, outside the announcement's window
    engine::Input::Press(beside);
    // A frame between press and release lets the input be seen as a tap.
    Frames(1);
    engine::Input::Release(beside);
    Frames(2);
    EXPECT_EQ(app::UIMgr::GetInstance()->CurrentShowUIFormsTopName(), "RacingStartUIForm");
    EXPECT_EQ(next, 0);
    Tap(start->_Close);
    Frames(2);
    EXPECT_NE(app::UIMgr::GetInstance()->CurrentShowUIFormsTopName(), "RacingStartUIForm");
    EXPECT_EQ(next, 1);
    // The form is gone by now, so a further back key must not run its action a second time.
    app::UIMgr::GetInstance()->ReturnKeyCloseUIForm();
    Frames(2);
    EXPECT_EQ(next, 1);
}

TEST_F(RaceChest, TheChestOpensOnATapAndItsItemsComeInTheirSlotsOrder) {
    PlayRace("ida");
    const auto chest = app::UIMgr::GetInstance()->ShowUIForms<RewardRacingChestUIForm>();
    bool done = false;
    chest->Giftbox(RewardRacingChestEnum::Silver, 612, "", [&done] { done = true; });
    Frames(2);
    EXPECT_EQ(chest->_Chest->skin, "silver");
    EXPECT_TRUE(chest->Shown().empty());
    Tap(chest->_BG);
    // Only the opening: the items come once the clip has played.
    EXPECT_TRUE(chest->Shown().empty());
    Seconds(0.8);
    ASSERT_EQ(chest->Shown().size(), 2u);
    EXPECT_TRUE(chest->_bg->ActiveSelf());
    Seconds(1);
    EXPECT_TRUE(chest->_CloseText->ActiveSelf());
    // This copies the list before the chest closes, so that the item views can still be checked
    // afterwards.
    const auto views = chest->Shown();
    Tap(chest->_BG);
    EXPECT_FALSE(IsShown("RewardRacingChestUIForm"));
    // Every item view went back to its pool, and the flights carried the items on.
    for (const auto& shown : views) EXPECT_FALSE(shown.itemShow->ActiveSelf());
    // The action runs later than the closing, once the flights have ended, so it has to be waited
    // for.
    ASSERT_TRUE(StepUntil([&] { return done; }));

    // Three items: the k-th of the gift goes to the k-th slot, but the slots of this layout take their turns as
    // middle, left, right, and hand the items on to the fly-out as left, middle, right.
    const auto three = app::UIMgr::GetInstance()->ShowUIForms<RewardRacingChestUIForm>();
    const app::GiftData gift = GiftOf(3);
    three->Giftbox(RewardRacingChestEnum::Gold, gift, "", nullptr);
    Frames(2);
    Tap(three->_BG);
    ASSERT_TRUE(StepUntil([&] { return three->Shown().size() == 3u; }));
    std::vector<int> appeared;
    // The order is read from the picture: each frame, an item whose image is no longer fully
    // transparent is noted once. The limit of 60 frames ends the loop if an item never appears.
    for (int frame = 0; frame < 60 && appeared.size() < 3; ++frame) {
        for (int k = 0; k < 3; ++k) {
            const auto image = three->Shown()[k].itemShow->GetComponentInChildren<engine::Image>();
            if (image && image->color->a > 0 && std::ranges::find(appeared, k) == appeared.end()) appeared.push_back(k);
        }
        Frames(1);
    }
    // Item 1 lies in the middle slot, item 0 in the left and item 2 in the right, so middle, left,
    // right reads as 1, 0, 2.
    EXPECT_EQ(appeared, (std::vector<int>{1, 0, 2}));
    Seconds(1);
    // The layouts are indexed by item count less one, so three items use entry 2.
    const engine::Ref<engine::Node> slots = three->_RewardList[2];
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const app::RewardAnimationData& shown = three->Shown()[k];
        EXPECT_EQ(shown.giftItemType.num, 10 * (k + 1)) << "in the gift's own order";
        EXPECT_EQ(shown.sequence, slots->Child(k)->GetComponent<app::RewardItemData>()->FlyOutInSequence());
        // The slot and the item have different parents, so the slot's place is converted into the
        // item's space before the two are compared.
        const engine::Vec2 slot = app::CoordinateTransformation::CalPositionAt(*slots->Child(k), *three->_Item);
        EXPECT_NEAR(shown.itemShow->LocalPosition().x, slot.x, 1);
        EXPECT_NEAR(shown.itemShow->LocalPosition().y, slot.y, 1);
    }
}

// No layout fits seven items, so none are shown. The close text and the final action must come all
// the same, or the queue of popups would stop at this chest.
TEST_F(RaceChest, AGiftWithMoreItemsThanLayoutsStillLetsThePlayerOn) {
    PlayRace("jon");
    const auto chest = app::UIMgr::GetInstance()->ShowUIForms<RewardRacingChestUIForm>();
    bool done = false;
    chest->Giftbox(RewardRacingChestEnum::Gold, GiftOf(7), "", [&done] { done = true; });
    Frames(2);
    Tap(chest->_BG);
    Seconds(2);
    EXPECT_TRUE(chest->Shown().empty());
    EXPECT_TRUE(chest->_CloseText->ActiveSelf());
    Tap(chest->_BG);
    ASSERT_TRUE(StepUntil([&] { return done; }));
}

class RaceLook : public RacingGames, public testing::WithParamInterface<LookCase> {
public:
    // Twelve bots fill the backend with teams to join. The screen is chosen in the constructor,
    // which runs before the fixture's SetUp.
    RaceLook() : RacingGames(12) { screen = GetParam().screen; }

    /// The player in the bots' first team, whose members have raced a while.
    void JoinBotsRace() {
        const std::vector<sdk::TeamBaseInfo> teams = Suggested();
        ASSERT_FALSE(teams.empty());
        ASSERT_TRUE(Await<std::optional<sdk::Res_TeamJoin>>(
            [&](auto done) { Team().TeamJoin("TeamInfo", teams.front().id.value_or(""), done); }));
        // The race is opened only after the join has been answered, so it begins with the player
        // already in the bots' club.
        Racing().OpenActivity();
        for (int round = 0; round < 40; ++round) backend->PlayBots();
        // The player's 6 medals go straight to the backend, so the form shows them only from the
        // reply it fetches.
        SaveMedals(current->userId.value_or(""), 6);
    }
};

TEST_P(RaceLook, EveryRaceScreenFitsTheScreenAndItsTexts) {
    struct Picture {
        const char* name;
        bool withClub;
        std::function<void(RaceLook&)> open;
    };
    const Picture pictures[] = {
        {"racing_start", false,
         [](RaceLook&) {
             Racing().OpenActivity();
             RacingStartUIForm::Open(nullptr);
         }},
        {"racing_race", false,
         [](RaceLook& test) {
             test.JoinBotsRace();
             const auto form = RacingUIForm::Open(nullptr);
             ASSERT_TRUE(StepUntil([&] { return !form->_Loading->ActiveSelf(); }));
         }},
        {"racing_settle", false,
         [](RaceLook& test) {
             test.JoinBotsRace();
             ASSERT_TRUE(Refreshed());
             // The reward state is set by hand, since the clock stays inside the race. It comes
             // after the refresh, so the record already holds the club's members and medals.
             Record().racingActivityEnum = State::Reward;
             const auto form = RacingUIForm::Open(nullptr);
             ASSERT_TRUE(StepUntil([&] { return !form->_Loading->ActiveSelf(); }));
             EXPECT_TRUE(form->_PlayBG->ActiveSelf());
             EXPECT_FALSE(form->_Close->ActiveSelf());
         }},
        {"racing_icon", true,
         [](RaceLook&) {
             // The icon is not a form of its own, so a small host form is defined here and its
             // path registered, which lets ShowForm put it up like any other.
             engine::Templates::Define(R"(
RacingIconLook:
  extends: _ui_form
  TeamScreensHost: {uiType: {UIForms_Type: Normal}}
  children:
    garden: {extends: _form_picture, with: {sprite: ui/form/backdrop, size: [0, 0]}, RectTransform: {anchor: [0, 0, 1, 1]}}
    icon: {extends: _racing_entrance, RectTransform: {anchor: [0, 1]}, position: [90, -300]}
)",
                                       "racing_icon_look.yaml");
             app::UIMgr::GetInstance()->AddFormPath("RacingIconLook", "RacingIconLook");
             Racing().OpenActivity();
             Racing().ClaimTreasureChest(2);
             app::UIMgr::GetInstance()->ShowForm("RacingIconLook");
         }},
        {"racing_chest", true,
         [](RaceLook&) {
             const auto chest = app::UIMgr::GetInstance()->ShowUIForms<RewardRacingChestUIForm>();
             chest->Giftbox(RewardRacingChestEnum::Gold, 613, "", nullptr);
             Frames(2);
             Tap(chest->_BG);
         }},
    };
    // Each picture starts the game anew, so a state set for one, such as the reward, does not
    // reach the next.
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        PlayWithScreens(picture.name, GetParam().language);
        ReachLevel(30);
        Team().Unlocked();
        StartRace();
        // The race and settle pictures join a bots' club themselves and the start picture is shown
        // without one, so only the icon and the chest need a club made here.
        if (picture.withClub) {
            ASSERT_NE(MakeTeam("Item7", "Hares"), 0) << "no reply";
        }
        picture.open(*this);
        // Two seconds let opening clips, and the chest's items after its tap, come to rest before
        // the texts are measured.
        Seconds(2);
        const auto top = app::UIMgr::GetInstance()->CurrentShowUIFormsTop();
        ASSERT_TRUE(top);
        ExpectFormFits(*top, GetParam(), picture.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, RaceLook, LookCases());

}  // namespace
