/*
 * Runs the pre-level popup inside a started game and checks what playing a level costs: boosters,
 * a life, a watched advert or a stage of the streak. Two kinds of test share the session: some
 * call the booster rules directly, others open the popup, tap nodes found by their path and then
 * read the inventory, the open forms or the logged errors. Hooks on Neighbours and the video
 * service play the other parts of the game, so a test sets them before the opening or tap that
 * asks them. Stock, lives and the unlock flag are likewise saved before the popup that should show
 * them is opened.
 */
#include <gmock/gmock.h>

#include "app/ui/dialogs/holds.h"
#include "engine/assets/picture.h"
#include "engine/ui/image.h"
#include "meta/levelflow/screens/prelevel_rules.h"
#include "prelevel_session.h"
#include "support/log_capture.h"

namespace {

using app::GameDataEnum;
using core::PrePropType;
using meta::levelflow::LevelFrontUIForm;
using meta::levelflow::MoreLivesUIForm;
using meta::levelflow::Neighbours;
using testing::ElementsAre;
using testing::ElementsAreArray;

// All three lie below level 30, which the session has reached, so the popup can be opened for any
// of them. They differ in difficulty, which decides whether advert play is offered.
constexpr int kNormalLevel = 10;
constexpr int kGoldLevel = 16;
constexpr int kHardLevel = 15;

// For kinds kept as a plain number. Lives are kept as a LifeData record and need Lives().
int Count(GameDataEnum kind) {
    return app::GameData::GetInstance()->GetData(kind);
}
int Lives() {
    return app::GameData::GetInstance()->GetData<app::LifeData>(GameDataEnum::LIFE).num;
}
// The record is read first so that fields other than these two keep their values. The number and
// its time are set together, the time to the present.
void SetLives(int lives) {
    auto record = app::GameData::GetInstance()->GetData<app::LifeData>(GameDataEnum::LIFE);
    record.num = lives;
    record.tiem = app::TimeMgr::GetInstance()->GetDateTime();
    app::DataMgr::SaveObjectData(app::GameData::kLifeKey, record);
}

// -- What the booster cards cost and place --

struct EntryCase {
    const char* what;
    std::vector<PrePropType> advert;    ///< What the advert adds before the cards.
    std::vector<GameDataEnum> cards;    ///< The cards' `GetProp`, in card order.
    // An exact sequence, not a set: the advert's pieces come first, then those of the cards in
    // card order, and a missile card gives two entries in a row.
    std::vector<PrePropType> placed;
    // Compared with the counts of BOMB, CUBE and PLANES, in that order.
    int bombs, balls, missiles;         ///< Left of the two of each that the player holds.
};

// The numbers left add up only when a case starts with none of the three boosters, as the test
// then adds two of each.
class BoosterEntry : public PreLevelSession, public testing::WithParamInterface<EntryCase> {};

// In the advert case the stock starts at 2, 2, 2. The advert's bomb and missile go in front and
// cost nothing, then the BOMB card takes one bomb, which gives Bomb, Missle, Bomb and leaves 1, 2,
// 2. The advert's missile is a single piece, while a PLANES card places two.
TEST_P(BoosterEntry, CardsCostWhatTheyShouldAndPlaceTheirPieces) {
    const EntryCase& entry = GetParam();
    for (GameDataEnum kind : {GameDataEnum::BOMB, GameDataEnum::CUBE, GameDataEnum::PLANES})
        app::GameData::GetInstance()->AddData(kind, 2, "test");
    const auto taken = meta::levelflow::prelevel::TakeBoosters(entry.advert, entry.cards, "LevelRestartUIForm");
    EXPECT_THAT(taken.props, ElementsAreArray(entry.placed));
    EXPECT_EQ(Count(GameDataEnum::BOMB), entry.bombs);
    EXPECT_EQ(Count(GameDataEnum::CUBE), entry.balls);
    EXPECT_EQ(Count(GameDataEnum::PLANES), entry.missiles);
}

// The unlimited kinds are values of their own, so a case can show that the two ordinary boosters
// in stock stay untouched. Cases are named by their index because the sentences hold spaces, which
// a test name may not.
INSTANTIATE_TEST_SUITE_P(
    Cards, BoosterEntry,
    testing::Values(
        EntryCase{"a chosen missile costs one and places two", {}, {GameDataEnum::NORMAL, GameDataEnum::NORMAL, GameDataEnum::PLANES},
                  {PrePropType::Missle, PrePropType::Missle}, 2, 2, 1},
        EntryCase{"an unlimited bomb costs none", {}, {GameDataEnum::UNLIMITEDBOMB, GameDataEnum::NORMAL, GameDataEnum::NORMAL},
                  {PrePropType::Bomb}, 2, 2, 2},
        EntryCase{"an unlimited bomb and a chosen colour ball", {}, {GameDataEnum::UNLIMITEDBOMB, GameDataEnum::CUBE, GameDataEnum::NORMAL},
                  {PrePropType::Bomb, PrePropType::Exchange}, 2, 1, 2},
        EntryCase{"unlimited missiles place two for nothing", {}, {GameDataEnum::NORMAL, GameDataEnum::NORMAL, GameDataEnum::UNLIMITEDPLANES},
                  {PrePropType::Missle, PrePropType::Missle}, 2, 2, 2},
        EntryCase{"the advert adds a bomb and a missile to the player's own choice",
                  {PrePropType::Bomb, PrePropType::Missle}, {GameDataEnum::BOMB, GameDataEnum::NORMAL, GameDataEnum::NORMAL},
                  {PrePropType::Bomb, PrePropType::Missle, PrePropType::Bomb}, 1, 2, 2},
        EntryCase{"nothing chosen costs nothing", {}, {GameDataEnum::NORMAL, GameDataEnum::NORMAL, GameDataEnum::NORMAL}, {}, 2, 2, 2}),
    [](const auto& info) { return std::to_string(info.index); });

// A card can still name a booster whose stock has run out since it was chosen. Here the player was
// given no PLANES, so the card must add neither a piece nor an entry to the list of what was
// taken.
TEST_F(PreLevelSession, ABoosterThatIsGoneByThePlayIsNeitherTakenNorPlaced) {
    const auto taken = meta::levelflow::prelevel::TakeBoosters({}, {GameDataEnum::PLANES}, "LevelRestartUIForm");
    EXPECT_TRUE(taken.props.empty());
    EXPECT_TRUE(taken.taken.empty());
}

// CION has no piece on the board and is dropped, while the others keep their order. Stage 2 has an
// arrival style of its own; 0 and 4 give None instead of failing.
TEST_F(PreLevelSession, TheStreaksBoostersBecomePiecesAndTheStageNamesHowTheyArrive) {
    using meta::levelflow::prelevel::EventBoosters;
    using meta::levelflow::prelevel::StyleOfStage;
    EXPECT_THAT(EventBoosters({GameDataEnum::BOMB, GameDataEnum::LINE, GameDataEnum::CION, GameDataEnum::PLANES}),
                ElementsAre(PrePropType::Bomb, PrePropType::Line, PrePropType::Missle));
    EXPECT_EQ(StyleOfStage(2), core::ActivityPropSendShowStyle::Three2);
    EXPECT_EQ(StyleOfStage(0), core::ActivityPropSendShowStyle::None);
    EXPECT_EQ(StyleOfStage(4), core::ActivityPropSendShowStyle::None);
}

TEST_F(PreLevelSession, WhileTheStreakRunsItsBarTakesTheGoalsPlaceAndAPlaySetsTheStageAside) {
    // The three hooks below write into one list, so that their order is checked as well as their
    // being called.
    std::vector<std::string> calls;
    Neighbours().thirdOrderIsStart = [] { return true; };
    Neighbours().thirdOrderStage = [] { return 2; };
    Neighbours().thirdOrderReward = [&] {
        calls.emplace_back("reward");
        return std::vector{GameDataEnum::BOMB, GameDataEnum::LINE};
    };
    Neighbours().thirdOrderFail = [&] { calls.emplace_back("fail"); };
    // True counts a win. False counts none and brings back the stage that thirdOrderFail set
    // aside.
    Neighbours().thirdOrderVictory = [&](bool won) { calls.emplace_back(won ? "win" : "restore"); };
    struct Drawn {
        engine::Ref<engine::Node> slot;
        // Neither -1 nor false is an expected value, so a hook that is never called fails the
        // checks below.
        int stage = -1;
        bool animated = false;
    } drawn;
    Neighbours().results.thirdOrderShowStage = [&drawn](engine::Ref<engine::Node> slot, int stage, bool animated) {
        drawn = {slot, stage, animated};
    };
    const auto form = OpenPreLevel(kNormalLevel);
    EXPECT_FALSE(form->GetNode()->Find("window/content/goals")->ActiveSelf());
    const auto bar = form->GetNode()->Find("window/content/streak");
    ASSERT_TRUE(bar->ActiveSelf());
    EXPECT_EQ(drawn.slot, bar) << "the streak's own panel is laid in the goals' place";
    EXPECT_EQ(drawn.stage, 2);
    EXPECT_TRUE(drawn.animated) << "it fills up from the stage before the last win";

    core::Eliminate::Instance().Show(1, 1, core::LevelDifficulty::Normal);  // so that the entry is refused
    // Starts after the popup is open, so the one error counted below belongs to the entry.
    const LogCapture refused;
    Tap(form->GetNode()->Find("window/content/play/button"));
    Play(1);
    EXPECT_EQ(refused.errors.size(), 1u) << "the refused entry is logged";
    // The stage's boosters are read and the stage set aside for the play, which could not be shown: it comes back.
    EXPECT_THAT(calls, ElementsAre("reward", "fail", "restore"));
}

// -- The cards on the screen --

TEST_F(PreLevelSession, ACardShowsItsStateAndATapChoosesItOrOpensThePurchase) {
    const auto locked = OpenPreLevel(kNormalLevel);
    const auto bomb = locked->Props()[0];
    EXPECT_TRUE(bomb->GetNode()->Find("lock")->ActiveSelf()) << "until the guide shows the boosters";
    Tap(bomb->GetNode());
    // The session's listener adds each sound at the end, so the last one is the tap's, whatever
    // the opening played.
    EXPECT_EQ(sounds.back(), "sound_unlock");
    EXPECT_EQ(bomb->GetProp(), GameDataEnum::NORMAL);

    app::DataMgr::SaveObjectData(meta::levelflow::LevelFrontProp::kUnlockKey, true);
    // The cards now stand in three different states: three bombs in stock, no colour ball, and
    // missiles without limit.
    app::GameData::GetInstance()->AddData(GameDataEnum::BOMB, 3, "test", true);
    app::GameData::GetInstance()->AddData(GameDataEnum::UNLIMITEDPLANES, 600, "test", true);
    // The stock and the unlock flag changed while this popup was open, so the cards are checked on
    // a newly opened one.
    locked->CloseUIForm(nullptr);
    const auto form = OpenPreLevel(kNormalLevel);
    const auto& cards = form->Props();
    EXPECT_EQ(cards[0]->GetNode()->Find("number/label")->GetComponent<engine::Text>()->text, "3");
    EXPECT_TRUE(cards[1]->GetNode()->Find("add")->ActiveSelf()) << "no colour ball: tap to buy";
    EXPECT_TRUE(cards[2]->GetNode()->Find("unlimited")->ActiveSelf());
    EXPECT_EQ(cards[2]->GetProp(), GameDataEnum::UNLIMITEDPLANES) << "used without being chosen";

    Tap(cards[0]->GetNode());
    EXPECT_TRUE(cards[0]->Checked());
    EXPECT_TRUE(cards[0]->GetNode()->Find("pitchon")->ActiveSelf());
    EXPECT_EQ(cards[0]->GetProp(), GameDataEnum::BOMB);
    Tap(cards[0]->GetNode());
    EXPECT_EQ(cards[0]->GetProp(), GameDataEnum::NORMAL) << "a second tap puts it back";

    Tap(cards[1]->GetNode());
    EXPECT_TRUE(Shown("LevelArrowUIForm")) << "an empty card sells the booster";
}

/// What a picture draws, at a small size: two names for one drawing draw alike.
std::vector<std::uint8_t> Drawn(const engine::Sprite& sprite) {
    // Pixels are compared because sprite names may differ for the same drawing. Both sides need
    // the same size, or their bytes could not match.
    return sprite.Source().Rasterise(48, 48).bytes;
}

TEST_F(PreLevelSession, EachCardShowsThePieceThatItPlaces) {
    app::DataMgr::SaveObjectData(meta::levelflow::LevelFrontProp::kUnlockKey, true);
    const auto form = OpenPreLevel(kNormalLevel);
    const auto& cards = form->Props();
    // An assertion, since the loop uses the card's index to read pieces, which has three entries.
    ASSERT_EQ(cards.size(), 3u);
    // In card order, the same order in which the cards are handed to TakeBoosters.
    const char* pieces[] = {"pieces/bomb", "pieces/exchange", "pieces/missle"};
    for (std::size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(pieces[i]);
        const auto picture = cards[i]->GetNode()->Find("picture")->GetComponent<engine::Image>();
        EXPECT_EQ(Drawn(picture->sprite.Get()), Drawn(engine::Sprite::Load(pieces[i])));
    }
}

/// The pictures that the goals' copies laid over the goals' plate, by name.
std::vector<std::string> LaidGoalParts(const engine::Ref<engine::Node>& form) {
    std::vector<std::string> parts;
    // The node's name marks a laid part, but the sprite's name is what is returned, so that it can
    // be compared with the goal's own picture.
    for (const auto& image : form->GetComponentsInChildren<engine::Image>())
        if (image->GetNode()->Name().starts_with("goal_part_")) parts.push_back(image->sprite->Name());
    return parts;
}

TEST_F(PreLevelSession, ACombinationGoalShowsBothOfItsPiecesAndAPlainGoalNoneLeftOver) {
    constexpr int kCombinationLevel = 6;  // ice, and a bomb swapped with a line
    // The expected picture is read from the core's own goal icon, so the test names no drawing.
    // The combination is the last goal of the level, after the ice.
    const auto goals = core::Eliminate::Instance().GetPreShowInfo(kCombinationLevel, 0);
    ASSERT_TRUE(goals);
    const engine::Ref<engine::Node> combination = goals->icons.back()->Find("partner");
    ASSERT_TRUE(combination);
    const std::string line = combination->GetComponent<engine::Image>()->sprite->Name();

    const auto form = OpenPreLevel(kCombinationLevel);
    EXPECT_THAT(LaidGoalParts(form->GetNode()), ElementsAre(line));
    // The second opening has to follow the first in the same test: a part left on the plate by
    // level 6 would then show up under level 10.
    form->CloseUIForm(nullptr);
    Play(0.5);
    const auto plain = OpenPreLevel(kNormalLevel);
    EXPECT_THAT(LaidGoalParts(plain->GetNode()), testing::IsEmpty());
}

// -- Advert play --

/// An advert service that the test answers: it keeps the reward until the player has watched.
struct ScriptedAdverts {
    ScriptedAdverts() {
        Neighbours().hasVideo = [](std::string_view) { return true; };
        // The service holds a pointer to this object, which must therefore stay alive and in its
        // place for as long as a popup can ask for a video.
        app::ui_links::SetVideoService([this](std::string_view placement, std::function<void()> onReward) {
            placements.emplace_back(placement);
            reward = std::move(onReward);
        });
    }
    // The reward is emptied before it runs, so one advert pays once and the callback may ask for a
    // new one without losing it. Without a request waiting, the call throws
    // std::bad_function_call.
    void Watch() { std::exchange(reward, nullptr)(); }

    // One entry for each request, so an empty list means that no advert was asked for.
    std::vector<std::string> placements;
    std::function<void()> reward;
};

TEST_F(PreLevelSession, AGoldLevelOffersNoAdvertPlayAndOtherLevelsDoWhenAVideoIsReady) {
    // Has to come before ScriptedAdverts is made, which reports a video as ready from then on.
    EXPECT_FALSE(OpenPreLevel(kNormalLevel)->AdvertPlayShown()) << "no advert service, no video";
    ScriptedAdverts adverts;
    EXPECT_TRUE(OpenPreLevel(kHardLevel)->AdvertPlayShown());
    // The same service has just offered a video for the hard level, so the refusal comes from the
    // level's difficulty.
    EXPECT_FALSE(OpenPreLevel(kGoldLevel)->AdvertPlayShown());
    const auto form = OpenPreLevel(kNormalLevel);
    EXPECT_TRUE(form->AdvertPlayShown());
    EXPECT_EQ(form->LevelEnum(), core::LevelDifficulty::Normal);
}

TEST_F(PreLevelSession, AdvertPlayTakesTheLifeOnlyOnceTheAdvertWasWatched) {
    ScriptedAdverts adverts;
    SetLives(3);
    // Listens from after SetLives, so that setting up the lives cannot be taken for a spent one.
    Heard heard{app::GameData::kLifeMessage};
    const auto form = OpenPreLevel(kNormalLevel);
    Tap(form->GetNode()->Find("window/content/advert/button"));
    EXPECT_THAT(adverts.placements, ElementsAre("play"));
    EXPECT_EQ(Lives(), 3) << "nothing is taken for an advert that may never be shown";
    EXPECT_TRUE(heard.messages.empty());

    adverts.Watch();
    Play(0.5);
    ASSERT_FALSE(heard.messages.empty());
    // The message carries the change in lives, not the number left.
    EXPECT_EQ(heard.Payload<int>(0), -1) << "the life goes as the reward arrives";
}

TEST_F(PreLevelSession, AdvertPlayWithoutAVideoKeepsTheLife) {
    // The hook promises a video, so the button is there to tap, but this test provides no service
    // that could play one.
    Neighbours().hasVideo = [](std::string_view) { return true; };
    SetLives(3);
    const auto form = OpenPreLevel(kNormalLevel);
    Tap(form->GetNode()->Find("window/content/advert/button"));
    EXPECT_TRUE(Shown("FailUIForm")) << "the no-video notice";
    EXPECT_EQ(Lives(), 3);
}

TEST_F(PreLevelSession, WithoutALifePlayAndAdvertPlayOpenTheLivesPopupInPlayMode) {
    ScriptedAdverts adverts;
    SetLives(0);
    for (const char* button : {"window/content/play/button", "window/content/advert/button"}) {
        const auto form = OpenPreLevel(kNormalLevel);
        Tap(form->GetNode()->Find(button));
        const auto lives = app::UIMgr::GetInstance()->GetCurrentShowUIForm("MoreLivesUIForm");
        ASSERT_TRUE(lives) << button;
        // In play mode the lives popup was opened from a play, not just to look at the lives.
        EXPECT_TRUE(lives->GetNode()->GetComponent<MoreLivesUIForm>()->PlayGame());
        EXPECT_FALSE(Shown("LevelFrontUIForm")) << "it comes back when the lives popup closes";
        lives->OnClose();
        Play(0.5);
        EXPECT_TRUE(Shown("LevelFrontUIForm")) << button;
        // Clears the forms of this round, so that the next button is tried with no popup left from
        // the first.
        app::UIMgr::GetInstance()->CloseALLUIForms(false);
    }
    // The second round taps the advert button, so this shows that lives are checked before a video
    // is asked for.
    EXPECT_TRUE(adverts.placements.empty());
}

// -- A level that cannot be shown --

TEST_F(PreLevelSession, ALevelThatCannotBeShownGivesBackTheLifeTheBoostersAndTheStreak) {
    int restored = 0;
    // The weights keep the outcomes apart: one restore gives 1, two give 2, and a win on top of a
    // restore gives 101.
    Neighbours().thirdOrderVictory = [&](bool won) { restored += won ? 100 : 1; };
    // The board already holds a level, so the entry is refused.
    core::Eliminate::Instance().Show(1, 1, core::LevelDifficulty::Normal);
    app::DataMgr::SaveObjectData(meta::levelflow::LevelFrontProp::kUnlockKey, true);
    app::GameData::GetInstance()->AddData(GameDataEnum::PLANES, 2, "test");
    SetLives(3);
    const auto form = OpenPreLevel(kNormalLevel);
    // The chosen missile card costs one of the two PLANES when play is tapped. A count of 2 at the
    // end therefore means that it was given back.
    Tap(form->Props()[2]->GetNode());
    const LogCapture refused;
    Tap(form->GetNode()->Find("window/content/play/button"));
    Play(1);
    EXPECT_EQ(refused.errors.size(), 1u) << "the refused entry is logged";
    EXPECT_EQ(Lives(), 3);
    EXPECT_EQ(Count(GameDataEnum::PLANES), 2);
    EXPECT_EQ(app::TemporaryData::Instance().DepositLife, 0);
    EXPECT_EQ(restored, 1) << "the streak comes back, with no win counted";
    EXPECT_TRUE(Shown("MainUIForm"));
    EXPECT_FALSE(Shown("LevelLoagingUIForm"));
}

TEST_F(PreLevelSession, TheFirstLevelsHaveNoCloseButtonAndTheCloseKeyOnlyRunsTheAction) {
    // The session starts at level 30, so the player has to be taken back to the first levels.
    ReachLevel(2);
    int actions = 0;
    // Opened by hand because OpenPreLevel passes no action, and the action is what this test
    // counts.
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<LevelFrontUIForm>();
    form->Init(2, [&] { ++actions; });
    Play(0.5);
    EXPECT_FALSE(form->GetNode()->Find("window/close")->ActiveSelf());
    form->OnClose();
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(Shown("LevelFrontUIForm"));
}

}  // namespace
