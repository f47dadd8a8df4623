/*
 * Feeds lists of server strategies in with the time they were stored, then sends them and checks
 * what reaches the handlers added under each entry's id. The fixture's handlers append to one
 * vector, so routing, content, end time and order are all read from there. A list has to be set
 * before a send, and it stays after one, so the same entries can be sent again.
 */
#include <gmock/gmock.h>

#include "level_flow_session.h"
#include "support/log_capture.h"

namespace {

using app::DateTime;
using app::TimeSpan;
using meta::levelflow::UserStrategy;
using testing::ElementsAre;
using testing::Pair;

/// The events that read the server's strategies, recording what reaches them.
class ServerStrategiesSession : public LevelFlowSession {
protected:
    ServerStrategiesSession() {
        ServerStrategies().Add("PassCheck", Record("PassCheck"));
        ServerStrategies().Add("CollectActivity", Record("CollectActivity"));
    }

    // The handler holds its own copy of the id but only a pointer to the fixture, so it must not
    // be called once the fixture is gone.
    meta::levelflow::StrategyInfoServices::Handler Record(std::string id) {
        return [this, id](const std::string& content, DateTime end) { received.push_back({id, content, end}); };
    }

    struct Received {
        std::string id;
        std::string content;
        DateTime end;
        bool operator==(const Received&) const = default;
    };
    std::vector<Received> received;
};

TEST_F(ServerStrategiesSession, EachEntryReachesTheEventOfItsIdWithTheStrategysEnd) {
    const DateTime stored = Now();
    // remainingTime counts milliseconds from the stored time: 90'000 ends 90 seconds later and 0
    // ends at the stored time itself. Turntable has no handler, so its entry reaches nobody.
    ServerStrategies().SetUserStrategies(
        {UserStrategy{.remainingTime = 90'000,
                      .createTime = 1,
                      .strategyInfoList = {R"({"_id": "PassCheck", "content": {"vip": 2, "track": "b"}})",
                                           R"({"_id": "Turntable", "content": {}})",
                                           R"({"_id": "PassCheck", "content": "second"})"}},
         UserStrategy{.remainingTime = 0, .createTime = 2, .strategyInfoList = {R"({"_id": "CollectActivity"})"}}},
        stored);
    ServerStrategies().SendUserStrategies();
    const DateTime later = stored + TimeSpan::FromSeconds(90);
    // An object arrives as compact JSON, a string without its quotes and a missing content as
    // empty text.
    EXPECT_THAT(received, ElementsAre(Received{"PassCheck", R"({"vip":2,"track":"b"})", later},
                                      Received{"PassCheck", "second", later},
                                      Received{"CollectActivity", "", stored}));

    received.clear();
    // A second Add under the same id replaces the first handler; keeping both would give five rows
    // below, not three.
    ServerStrategies().Add("PassCheck", [this](const std::string&, DateTime end) {
        received.push_back({"replaced", "", end});
    });
    ServerStrategies().SendUserStrategies();
    EXPECT_EQ(received.size(), 3u) << "sent again each time the home screen shows";
    EXPECT_EQ(received[0].id, "replaced");

    received.clear();
    ServerStrategies().Clear();
    ServerStrategies().SendUserStrategies();
    EXPECT_TRUE(received.empty()) << "the strategies stay, their handlers went";
    EXPECT_EQ(ServerStrategies().UserStrategies().size(), 2u);
}

TEST_F(ServerStrategiesSession, WhatTheServerGotWrongIsSkippedAndTheTimeHeldToADate) {
    const DateTime stored = Now();
    LogCapture log;
    ServerStrategies().SetUserStrategies(
        {UserStrategy{.remainingTime = -5'000,
                      .createTime = 0,
                      .strategyInfoList = {"not json", R"(["PassCheck"])", R"({"content": 1})", R"({"_id": 7})",
                                           R"({"_id": "PassCheck", "content": 3})"}},
         UserStrategy{.remainingTime = INT64_MAX, .createTime = 0, .strategyInfoList = {R"({"_id": "CollectActivity"})"}}},
        stored);
    ServerStrategies().SendUserStrategies();
    ASSERT_EQ(received.size(), 2u) << "the entries after a bad one still arrive";
    EXPECT_EQ(received[0], (Received{"PassCheck", "3", stored})) << "a past end is the storage time";
    // The end is the last date a whole number of milliseconds, 10'000 ticks each, after the stored
    // time. With 25'000 ticks left before the maximum, it would lie 20'000 ticks on.
    EXPECT_EQ(received[1].end.Ticks(), DateTime::kMaxTicks - (DateTime::kMaxTicks - stored.Ticks()) % 10'000);
    const auto said = std::ranges::count_if(log.lines, [](const std::string& line) { return line.find("用户策略") != std::string::npos; });
    EXPECT_EQ(said, 6) << "two times and four entries logged";
}

}  // namespace
