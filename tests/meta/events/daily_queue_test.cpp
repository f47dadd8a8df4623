// The home screen's queue with the daily events in it: the win streak starts silently, the calendar claims its box,
// the wheel follows, and each hands on to the next.

#include <gtest/gtest.h>

#include "daily_session.h"
#include "meta/home/home_messages.h"
#include "meta/home/pop_up_services.h"

namespace {

using meta::home::PopUpServices;

class DailyQueue : public DailySession {
protected:
    // The base constructor has already run, so the daily services and their hooks exist before the
    // queue's Init.
    DailyQueue() {
        app::ServiceCatalogue::Create("PopUpServices");
        app::ServiceCatalogue::Run("PopUpServices.Init");
    }
    static PopUpServices& Queue() { return *app::GetService<PopUpServices>(); }
    static void EnterHome(int entries) {
        // The entry number is stored before the queue is built, since it decides what may pop up:
        // 1 brings no calendar, 2 does.
        app::DataMgr::SaveObjectData(PopUpServices::kEnterGameNumKey, entries);
        Queue().InitPopUp(std::string(meta::home::kInitLongMap));
        Queue().NextPopUp();
        // Half a second leaves the calendar on show, short of the second after which it claims.
        Play(0.5);
    }
};

TEST_F(DailyQueue, TheFirstEntryShowsNeitherTheCalendarNorTheWheel) {
    advertReady = true;
    EnterHome(1);
    EXPECT_TRUE(Streak().IsStart()) << "the streak starts whatever the entry";
    EXPECT_FALSE(IsShown("DailyBonusUIForm"));
    EXPECT_FALSE(IsShown("TurntableActivityUIForm"));
    // Still true because the wheel has not popped up yet; once it has, this turns false.
    EXPECT_TRUE(Wheel().IsPopUp());
}

TEST_F(DailyQueue, TheCalendarClaimsItsBoxThenTheWheelFollowsOnce) {
    advertReady = true;
    EnterHome(2);
    ASSERT_TRUE(IsShown("DailyBonusUIForm"));
    EXPECT_FALSE(IsShown("TurntableActivityUIForm")) << "one popup at a time";
    // Covers the calendar's wait and its handover to the reward screen.
    Play(4);
    ASSERT_TRUE(IsShown("RewardUIForm"));
    Play(1);
    Tap(Find("RewardUIForm", "noThanks"));
    Play(3);
    ASSERT_TRUE(IsShown("TurntableActivityUIForm")) << "the reward screen moved the queue on";
    EXPECT_FALSE(Wheel().IsPopUp());
    Tap(Find("TurntableActivityUIForm", "window/close"));
    EXPECT_FALSE(IsShown("TurntableActivityUIForm"));

    // Same day and same run, with an advert still ready, so only the earlier claim and the earlier
    // popup hold the two back.
    EnterHome(3);
    EXPECT_FALSE(IsShown("DailyBonusUIForm")) << "one box a day";
    EXPECT_FALSE(IsShown("TurntableActivityUIForm")) << "the wheel pops up only once";
}

}  // namespace
