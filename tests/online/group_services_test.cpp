/*
 * Checks that group requests carry the right user, window and category, and what a caller hears
 * when an answer is late or nobody is signed in. The fixture registers a player with a local
 * backend and hands that id to the service through `currentUser`. The backend's clock callback can
 * be made to block, which turns `holdReplies` into a switch for slow answers while game time goes
 * on. The last test covers the time conversion alone and needs no backend.
 */
#include <atomic>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "app/app_session.h"
#include "local_backend.h"
#include "meta/online/group_services.h"
#include "support/log_capture.h"

namespace {

using meta::online::GroupServices;
using meta::online::UserInfo;

// The category is part of a group's identity: a query for a crown group under the balloon category
// is refused.
constexpr int kCrown = 2;
constexpr int kBalloon = 3;

/// A player of the solo competitions against the local backend, whose answers a test can hold back.
class Groups : public AppSession {
protected:
    Groups() {
        backend = StartLocalBackend(folder, [this] {
            // The backend reads its clock for every request: holding it holds the answer.
            while (holdReplies) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // A fixed moment, so the backend's time does not move however long an answer is held.
            return kStart;
        });
        ConnectGameClient(*backend);

        groups = app::ServiceMgr::Instance().Register(std::make_unique<GroupServices>());
        std::optional<sdk::Res_UserRegister> registered;
        // The handler writes to locals of this constructor, so the stepping below has to finish
        // before they go out of scope.
        engine::Object owner;
        sdk::OssiluneSdk::UserUidRegister(owner.Bind([&](std::optional<sdk::Res_UserRegister> reply) { registered = reply; }));
        StepUntil([&] { return registered.has_value(); });
        user.emplace();
        user->Userid = registered.value().serverUserInfo->userId.value();
        groups->currentUser = [this] { return user; };
    }

    ~Groups() override {
        // Released before Stop, since a request still asleep in the clock loop would otherwise
        // never finish.
        holdReplies = false;
        backend->Stop();
    }

    template <class F>
    static void StepUntil(F done) {
        // A failed assertion leaves this helper only, and the calling test runs on.
        ASSERT_TRUE(StepFramesUntil(done));
    }

    /// A join of this week's window, with the answer held back for `heldSeconds` of game time.
    std::optional<sdk::Res_GroupInfo> Join(int category, const std::string& data, int level, float delay,
                                           double heldSeconds = 0) {
        bool heard = false;
        std::optional<sdk::Res_GroupInfo> reply;
        // Set before the request goes out, so that no answer can slip through ahead of the hold.
        holdReplies = heldSeconds > 0;
        groups->GroupJoin(weekStart, weekStart.AddDays(7), data, category,
                          [&](std::optional<sdk::Res_GroupInfo> answer) {
                              reply = std::move(answer);
                              heard = true;
                          },
                          level, delay);
        // Game time passes while the backend is blocked. Held for 3.5 seconds against a `delay` of
        // 3, the answer is late; a negative `delay` sets no time-out. With nothing held, no time
        // is played.
        Play(heldSeconds);
        EXPECT_FALSE(heard) << "the action waits for the request";
        holdReplies = false;
        StepUntil([&] { return heard; });
        return reply;
    }

    /// The data text of the member whose text holds `marker`.
    static std::optional<std::string> MemberWith(const sdk::Res_GroupInfo& group, const std::string& marker) {
        // Searches by text because the test does not know its own member key. The group must have
        // a member dictionary; members without data are skipped.
        for (const auto& [key, data] : *group.memberInfoDict)
            if (data && data->find(marker) != std::string::npos) return data;
        return std::nullopt;
    }

    // Atomic because the game's thread sets it while the backend's thread polls it.
    std::atomic<bool> holdReplies = false;
    std::unique_ptr<server::Server> backend;
    GroupServices* groups = nullptr;
    std::optional<UserInfo> user;
    const app::DateTime weekStart = app::DateTime::FromParts(2026, 12, 28);
};

TEST_F(Groups, TheCrownCompetitionJoinsReadsAndWritesItsGroup) {
    const auto joined = Join(kCrown, R"({"crowns":0,"marker":"me"})", 0, -1);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->code, 200);
    ASSERT_TRUE(joined->groupId);
    ASSERT_TRUE(MemberWith(*joined, "\"marker\":\"me\""));

    bool saved = false;
    groups->GroupSaveData(*joined->groupId, R"({"crowns":4,"marker":"me"})", kCrown,
                          [&](std::optional<sdk::Res_GroupSaveData> reply) {
                              EXPECT_EQ(reply.value().code, 200);
                              saved = true;
                          });
    StepUntil([&] { return saved; });

    std::optional<sdk::Res_GroupInfo> read;
    groups->GroupQuery(*joined->groupId, kCrown, [&](std::optional<sdk::Res_GroupInfo> reply) { read = reply; });
    StepUntil([&] { return read.has_value(); });
    EXPECT_EQ(read->code, 200);
    // The save replaced the player's own entry and added none.
    EXPECT_EQ(read->memberInfoDict->Count(), joined->memberInfoDict->Count());
    EXPECT_THAT(MemberWith(*read, "\"marker\":\"me\"").value_or(""), testing::HasSubstr("\"crowns\":4"));

    // The category travels with the request: the same group is no balloon race.
    std::optional<sdk::Res_GroupInfo> wrong;
    // Kept apart from `wrong`, which would also be empty if the callback came without a reply.
    bool heard = false;
    groups->GroupQuery(*joined->groupId, kBalloon, [&](std::optional<sdk::Res_GroupInfo> reply) {
        wrong = reply;
        heard = true;
    });
    StepUntil([&] { return heard; });
    EXPECT_NE(wrong.value().code, 200);
}

TEST_F(Groups, ABalloonJoinThatAnswersAfterItsTimeOutReportsOneHundred) {
    LogCapture log;
    const auto quick = Join(kBalloon, "{}", 2, 3);
    EXPECT_EQ(quick.value().code, 200) << "an answer within the time-out passes through";
    EXPECT_EQ(quick->level, 2);

    // Half a second past the time-out. The caller gets a reply made up on the game's side, with
    // the late code and no group id, in place of the server's 200.
    const auto late = Join(kBalloon, "{}", 2, 3, 3.5);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->code, GroupServices::kLateReplyCode) << "the server answered 200, too late";
    EXPECT_FALSE(late->groupId);
    // The logged text means "called after 3 seconds", matching the time-out passed in.
    EXPECT_THAT(log.lines, testing::Contains(testing::HasSubstr("3秒后调用")));

    const auto patient = Join(kCrown, "{}", 0, -1, 5);
    EXPECT_EQ(patient.value().code, 200) << "without a time-out, a slow answer is still the answer";
}

TEST_F(Groups, WithoutAUserNothingIsSentAndTheCallerHearsNothingAtOnce) {
    groups->currentUser = [] { return std::optional<UserInfo>(); };
    // An empty reply adds 1 and a real one 10, so 2 means two empty replies. No frame is stepped
    // before the check, so both callbacks ran inside their calls.
    int heard = 0;
    groups->GroupJoin(weekStart, weekStart.AddDays(7), "{}", kBalloon,
                      [&](std::optional<sdk::Res_GroupInfo> reply) { heard += reply ? 10 : 1; }, 1, 3);
    groups->GroupSaveData("some-group", "{}", kBalloon,
                          [&](std::optional<sdk::Res_GroupSaveData> reply) { heard += reply ? 10 : 1; });
    EXPECT_EQ(heard, 2);
}

TEST(GroupTimes, TimesGoAsMillisecondsInTheirOwnClockRoundedToTheNearest) {
    using app::DateTime;
    const std::int64_t dayTwo = DateTime::FromParts(1970, 1, 2).Ticks();
    struct Case {
        std::int64_t ticks;
        std::int64_t milliseconds;
    };
    // A millisecond is 10,000 ticks, so 4,999 extra ticks round down and 5,000 round up. Halves go
    // away from zero on both sides: 5,000 ticks before the epoch is -0.5 and becomes -1, while
    // 4,999 before it becomes 0.
    const Case cases[] = {
        {dayTwo, 86'400'000},
        {dayTwo + 4'999, 86'400'000},
        {dayTwo + 5'000, 86'400'001},
        {DateTime::kTicksAtUnixEpoch - 5'000, -1},
        {DateTime::kTicksAtUnixEpoch - 4'999, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GroupServices::ToMilliseconds(DateTime(c.ticks)), c.milliseconds) << c.ticks;
    EXPECT_EQ(GroupServices::ToMilliseconds(DateTime::FromParts(1970, 1, 2, 0, 0, 0, DateTime::Kind::Local)), 86'400'000)
        << "no zone is applied";
}

}  // namespace
