// The analytics trackers: what reaches the data agent and the attribution agent, and the counters behind them.

#include "device_session.h"
#include "app/core/analytics/game_track_data.h"
#include "app/core/analytics/tracker.h"
#include "app/core/analytics/tracker_adjust.h"
#include "app/core/analytics/tracker_extension.h"
#include "app/core/analytics/abcd_tag_services.h"
#include "support/log_capture.h"

namespace {

using app::GameTrackData;
using app::Tracker;

class TrackersTest : public DeviceSession {
protected:
    // The launch comes first, then the counters, then the tracker. The case about once and daily
    // tokens repeats these three calls after its second launch.
    void SetUp() override {
        Launch();
        GameTrackData::Initialize();
        Tracker::This().Initialize();
    }
};

TEST_F(TrackersTest, TheDataAgentGetsNameValuePairsInTheTablesOrder) {
    struct Case {
        const char* event;
        app::TrackDetails details;
        std::vector<std::string> sent;
    };
    // Details are paired with the event's names by position, and those beyond the names are
    // dropped: "extra" does not reach the agent. An expected {""} means one event sent with no
    // pairs, while {} means nothing was sent at all. Event names must not repeat in this table,
    // since the sent events are looked up by name.
    const Case cases[] = {
        {"ad_end", {"57", "revive", "True"}, {"dungeon_id=57,view_reason=revive,view_complete=True"}},
        {"ad_tap", {"3", "shop", "extra"}, {"dungeon_id=3,view_reason=shop"}},
        {"enter_store", {""}, {"enter="}},
        {"server_resource_success", {}, {""}},
        {"server_resource_fail", {"ignored"}, {""}},
        {"ad_show_button_user", {"revive"}, {}},
    };
    for (const Case& test : cases) {
        Tracker::This().TrackEvent(test.event, test.details);
        EXPECT_EQ(DataAgentEvents(test.event), test.sent) << test.event;
    }
}

TEST_F(TrackersTest, TooFewDetailsSendNothingToTheDataAgentButStillReachTheAttributionAgent) {
    Tracker::This().Adjust()->Load({Always("order_finish", "tok_order")});
    LogCapture log;
    // The parentheses make fifteen details, each "1", which is fewer than this event needs.
    Tracker::This().TrackEvent("order_finish", app::TrackDetails(15, "1"));
    EXPECT_TRUE(DataAgentEvents("order_finish").empty());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("tallymark_track->[order_finish]->打点失败"), std::string::npos);
    // The two agents are served independently: the failure on the data agent's side does not hold
    // back the token.
    EXPECT_EQ(Tokens(), std::vector<std::string>{"tok_order"});
}

TEST_F(TrackersTest, TheAttributionSheetsConditionsChooseTheTokens) {
    // Each rule gives a token, an event, a kind of condition and its text. Kind 0 needs no
    // condition, 1 is a threshold, 2 an interval and 3 an exact text; the unlisted kind 7 sends
    // nothing. In an interval, # leaves the upper end open and blanks around the text are ignored.
    Tracker::This().Adjust()->Load({
        Rule("from10", "coins", 2, " [10,#) "),
        Rule("over10", "stars", 2, "(10,20]"),
        Rule("at10", "wins", 1, "10"),
        Rule("at20", "wins", 1, "20"),
        Rule("five", "level_up", 3, "5"),
        Rule("any", "user_active", 0, ""),
        Rule("odd", "odd_kind", 7, ""),
        Rule("first_two", "gems", 2, "[1,5,9)"),
    });
    struct Case {
        const char* event;
        app::TrackDetails details;
        std::vector<std::string> tokens;
    };
    // Whatever the brackets, the lower bound is inside and the upper one outside: "(10,20]" takes
    // 10 and 15.5 but not 20. Thresholds add up, so 25 wins send both at10 and at20 while 15 send
    // only the first. An exact condition compares text, so "5.0" does not match "5".
    const Case cases[] = {
        {"coins", {"10"}, {"from10"}},
        {"coins", {"9.99"}, {}},
        {"coins", {"1000000"}, {"from10"}},
        {"stars", {"10"}, {"over10"}},
        {"stars", {"20"}, {}},
        {"stars", {"15.5"}, {"over10"}},
        {"wins", {"25"}, {"at10", "at20"}},
        {"wins", {"15"}, {"at10"}},
        {"wins", {}, {}},
        {"level_up", {"5"}, {"five"}},
        {"level_up", {"5.0"}, {}},
        {"user_active", {}, {"any"}},
        {"odd_kind", {"1"}, {}},
        {"unknown", {"1"}, {}},
        // the bounds are the interval's first two pieces
        {"gems", {"3"}, {"first_two"}},
        {"gems", {"7"}, {}},
    };
    // Tokens() returns everything sent so far, so each case looks only at what was added past this
    // mark.
    std::size_t before = 0;
    for (const Case& test : cases) {
        Tracker::This().TrackEvent(test.event, test.details);
        const std::vector<std::string> tokens = Tokens();
        EXPECT_EQ(std::vector<std::string>(tokens.begin() + before, tokens.end()), test.tokens)
            << test.event << " " << (test.details.empty() ? "" : test.details[0]);
        before = tokens.size();
    }
    LogCapture log;
    Tracker::This().TrackEvent("coins", {"lots"});
    EXPECT_EQ(log.errors.size(), 1u) << "an unreadable value is logged and sends nothing";
    // The mark still stands at the end of the last case, so an equal size shows that no token was
    // added.
    EXPECT_EQ(Tokens().size(), before);
}

TEST_F(TrackersTest, AMalformedIntervalIsReportedAndStillUsed) {
    LogCapture log;
    Tracker::This().Adjust()->Load(
        {Rule("wide", "coins", 2, "{1,5>")});
    // Both lines come from Load. The bounds 1 and 5 are taken all the same, so the value 3 sends
    // the token.
    EXPECT_EQ(log.lines.size(), 2u);
    Tracker::This().TrackEvent("coins", {"3"});
    EXPECT_EQ(Tokens(), std::vector<std::string>{"wide"});
}

TEST_F(TrackersTest, AnIntervalWithoutItsTwoBoundsIsLeftOutAndTheRestOfTheSheetLoads) {
    LogCapture log;
    // With a semicolon in place of the comma the text does not split into two bounds. Only that
    // rule is dropped: the open interval from 1 still takes the 7 sent below.
    Tracker::This().Adjust()->Load({Rule("broken", "stars", 2, "[5;10)"), Rule("after", "stars", 2, "[1,#)"),
                                    Always("user_active", "active")});
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("adjustID->broken"), std::string::npos);
    Tracker::This().TrackEvent("stars", {"7"});
    Tracker::This().TrackEvent("user_active");
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"after", "active"}));
}

TEST_F(TrackersTest, OnceTokensStaySentAndDailyTokensComeBackAfterTheDailyReset) {
    const auto sendAll = [] {
        // The last argument sets how often a token may go out: 1 is once ever, 3 once until the
        // daily reset, 2 each time. Loading the rules again on every call does not clear the marks
        // of what was sent.
        Tracker::This().Adjust()->Load({Always("first_win", "once", 1), Always("daily_win", "daily", 3),
                                        Always("any_win", "every", 2)});
        for (const char* event : {"first_win", "daily_win", "any_win", "first_win", "daily_win", "any_win"})
            Tracker::This().TrackEvent(event);
    };
    sendAll();
    // Six events give four tokens, as the second first_win and daily_win are held back.
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"once", "daily", "every", "every"}));

    Launch(kMonday + kHour);  // the marks outlive the process
    GameTrackData::Initialize();
    Tracker::This().Initialize();
    sendAll();
    // Tokens sent before the launch are still in the list: four earlier ones plus two of "every".
    EXPECT_EQ(Tokens().size(), 6u);
    // The reset frees the daily mark only, so the last round adds daily and two of "every", nine
    // in all, and "once" stays held back.
    GameTrackData::ResetDailyDatas();
    sendAll();
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"once", "daily", "every", "every", "every", "every", "daily",
                                                  "every", "every"}));
}

TEST_F(TrackersTest, TheInstallWindowIsTwentyFourHours) {
    // The window is open at both ends: an install at this very moment or in the future does not
    // count, a second short of 24 hours does, and exactly 24 hours no longer does.
    const std::pair<std::int64_t, bool> cases[] = {
        {0, false}, {-kHour, false}, {10 * kHour, true}, {24 * kHour - 1000, true}, {24 * kHour, false},
        {10 * kDay, false}};
    for (const auto& [sinceInstall, within] : cases) {
        // The factor 10'000 turns the time constants into the ticks in which FirstLaunchDate is
        // kept.
        GameTrackData::FirstLaunchDate.Set(app::analytics::LocalNow().Ticks() - sinceInstall * 10'000);
        EXPECT_EQ(GameTrackData::InstallWithin24Hours(), within) << sinceInstall / kHour << " hours";
    }
    // Three days and one tick: InstallDays counts whole days, so the extra tick does not make a
    // fourth.
    GameTrackData::FirstLaunchDate.Set(app::analytics::LocalNow().Ticks() - 3 * kDay * 10'000 - 1);
    EXPECT_EQ(GameTrackData::InstallDays(), 3);
    EXPECT_FALSE(GameTrackData::InstallFirstDay());
}

TEST_F(TrackersTest, AdvertRecordsAreKeptPerNetworkAndTheDailyResetZeroesEveryOne) {
    EXPECT_FALSE(GameTrackData::GetAdTrackData("unity"));
    EXPECT_FALSE(GameTrackData::GetAdTrackData(""));
    EXPECT_FALSE(GameTrackData::GetAdTrackEventName("unity"));
    EXPECT_EQ(GameTrackData::GetAdTrackEventName("facebook")->ShowVideo, "ad_fb_video");
    // Written straight to the save under the network's key, before anything has asked for this
    // network, so the next read has to fetch it from there. The first two numbers are the totals,
    // the last two the daily counts.
    app::DataMgr::SaveObjectData("[AD_TRACK_DATA]-[admob]", app::AdTrackData{4, 3, 2, 1});
    EXPECT_EQ(GameTrackData::GetAdTrackData("admob")->ShowVideoTimes, 4) << "read from the save";

    Launch(kMonday + kDay);  // a record saved in an earlier process
    GameTrackData::Initialize();
    // No record has been read since this launch, so the reset has to reach those that exist only
    // in the save.
    GameTrackData::ResetDailyDatas();
    const app::AdTrackData reset = *GameTrackData::GetAdTrackData("admob");
    EXPECT_EQ(reset.ShowVideoTimes, 4);
    EXPECT_EQ(reset.ShowInterstitialTimes, 3);
    EXPECT_EQ(reset.ShowVideoTimesDaily, 0);
    EXPECT_EQ(reset.ShowInterstitialTimesDaily, 0);
    // The zeros are written back as well, not just held in memory.
    EXPECT_EQ(app::DataMgr::GetObjectData<app::AdTrackData>("[AD_TRACK_DATA]-[admob]").ShowVideoTimesDaily, 0);
}

TEST_F(TrackersTest, UserPropertiesGoToTheDataAgentAsJson) {
    Tracker& tracker = Tracker::This();
    app::TrackerExtension::TrackUserLogin(tracker, "u-42");
    // With no source set this sends nothing, which is why two entries, not three, are found below.
    app::TrackerExtension::TrackUserSource(tracker);  // an organic install: nothing to say
    engine::Native::Call("UtilityPlugin", "setPlayerSource", {"", "spring"});
    app::TrackerExtension::TrackUserSource(tracker);
    const auto once = UserProperties("trackUserSetOnce");
    ASSERT_EQ(once.size(), 2u);
    EXPECT_EQ(once[0]["role_id"], "u-42");
    // On a first login one moment serves as both times.
    EXPECT_EQ(once[0]["register_time"], once[0]["first_login_time"]);
    EXPECT_EQ(once[1], (Json{{"campaign", "spring"}}));
    EXPECT_EQ(UserProperties("trackUserAdd").at(0), (Json{{"total_login", 1}}));
}

TEST_F(TrackersTest, TheTestGroupIsDrawnOnceAndKept) {
    app::ABCDTagServices tags;
    tags.Init();
    // The draw is random, so only its range can be checked here; the launches below must then
    // repeat it.
    const app::ABCDTagEnum drawn = tags.GetTagEnum();
    EXPECT_GE(drawn, app::ABCDTagEnum::A);
    EXPECT_LE(drawn, app::ABCDTagEnum::D);
    for (int launch = 0; launch < 3; ++launch) {
        Launch(kMonday + (launch + 1) * kDay);
        // A new object has no memory of the draw, so an equal group can only come from the save,
        // and a later day does not draw again.
        app::ABCDTagServices again;
        again.Init();
        EXPECT_EQ(again.GetTagEnum(), drawn);
    }
    // A saved value outside A to D is not used as a group; Init has to end with one in the range.
    app::DataMgr::SaveObjectData(app::ABCDTagServices::kSaveKey, 9);
    app::ABCDTagServices damaged;
    damaged.Init();
    EXPECT_GE(damaged.GetTagEnum(), app::ABCDTagEnum::A);
    EXPECT_LE(damaged.GetTagEnum(), app::ABCDTagEnum::D);
}

}  // namespace
