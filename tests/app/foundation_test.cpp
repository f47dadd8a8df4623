/*
 * Checks the ground layer that the rest of the app builds on: calendar time, records read from and
 * written to JSON, messages, services and component singletons. The time and JSON tests work on
 * plain values and need no world. The others need one, because listeners, services and components
 * live in a world, and a service registered in one must not be found in the next. Error logs are
 * captured where a refusal shows itself in the log and not as an exception.
 */
#include <limits>

#include <gtest/gtest.h>

#include "app/core/date_time.h"
#include "app/core/json_record.h"
#include "app/core/manager_node.h"
#include "app/core/message_center.h"
#include "app/core/service_mgr.h"
#include "support/log_capture.h"
#include "engine/scene/node.h"
#include "support/world_test.h"

namespace {

using app::DateTime;
using app::MessageCenter;

TEST(DateTimeTest, CalendarPartsAndIsoTextRoundTrip) {
    const DateTime date = DateTime::FromParts(2026, 12, 29, 23, 59, 58, DateTime::Kind::Utc);
    EXPECT_EQ(date.Year(), 2026);
    EXPECT_EQ(date.Month(), 12);
    EXPECT_EQ(date.Day(), 29);
    EXPECT_EQ(date.Hour(), 23);
    EXPECT_EQ(date.DayOfWeek(), 2);  // a Tuesday
    EXPECT_EQ(DateTime::FromUnixMilliseconds(0).Ticks(), DateTime::kTicksAtUnixEpoch);
    EXPECT_EQ(DateTime::FromParts(1970, 1, 1).Ticks(), DateTime::kTicksAtUnixEpoch);

    // A tick is 100 nanoseconds, so 1234567 of them are 0.1234567 seconds. The text carries all
    // seven digits, and that is what lets the next line get the same ticks back.
    const DateTime precise(date.Ticks() + 1234567, DateTime::Kind::Utc);
    EXPECT_EQ(precise.ToIso(), "2026-12-29T23:59:58.1234567Z");
    EXPECT_EQ(DateTime::Parse(precise.ToIso())->Ticks(), precise.Ticks());
    EXPECT_EQ(DateTime::Parse("2024-02-29")->Day(), 29);
    // The refused texts cover an empty string, a month and an hour out of range, a stray character
    // in front, and a decimal point with no digits after it.
    for (const char* bad : {"", "2024-13-01", "2024-01-01T25:00", "x2024-01-01", "2024-01-01T10:00:00.Z"})
        EXPECT_FALSE(DateTime::Parse(bad)) << bad;
}

TEST(DateTimeTest, MillisecondsThatABackendSendsPastEitherEndOfTheCalendarStopAtThatEnd) {
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
    const DateTime last(DateTime::kMaxTicks);
    // The end of the calendar is not a whole millisecond, so converting it drops the rest. Reading
    // the result back gives the last ticks less their remainder by 10,000, the number of ticks in
    // a millisecond.
    const std::int64_t lastMilliseconds = last.UnixMilliseconds();
    const std::int64_t firstMilliseconds = DateTime(0).UnixMilliseconds();
    // The first case is an ordinary moment: 20,822 whole days and 21,540 seconds after the epoch,
    // which is 05:59 on 4 January 2027. The others lie at or past an end. One millisecond beyond
    // stops at the limit, and the limit has to be tested before multiplying, since 2 to the 62nd
    // times 10,000 no longer fits in 64 bits.
    const struct {
        std::int64_t milliseconds;
        std::int64_t ticks;
    } kCases[] = {
        {1'799'042'340'000, DateTime::FromParts(2027, 1, 4, 5, 59).Ticks()},
        {lastMilliseconds, last.Ticks() - last.Ticks() % 10'000},
        {lastMilliseconds + 1, DateTime::kMaxTicks},
        {std::int64_t{1} << 62, DateTime::kMaxTicks},
        {kMost, DateTime::kMaxTicks},
        {firstMilliseconds, 0},
        {firstMilliseconds - 1, 0},
        {kLeast, 0},
    };
    for (const auto& test : kCases) {
        const DateTime read = DateTime::FromUnixMilliseconds(test.milliseconds);
        EXPECT_EQ(read.Ticks(), test.ticks) << test.milliseconds;
        EXPECT_EQ(read.GetKind(), DateTime::Kind::Utc);
    }
}

// Holds a date in the three shapes that get a mirror of ticks, alone, in a list and in a map, next
// to a number that gets none.
struct Stamp {
    int num = 0;
    DateTime tiem;
    std::vector<DateTime> days;
    std::map<std::string, DateTime> byName;
    // Writer and reader both walk this one function, so the names given here are the keys in both
    // directions and must stay as they are spelled for saved text to be read again.
    void Fields(auto& field) {
        field("num", num);
        field("tiem", tiem);
        field("days", days);
        field("byName", byName);
    }
};

TEST(JsonRecordTest, DatesAreMirroredIntoTicksWhichWinWhenRead) {
    Stamp stamp;
    stamp.num = 3;
    // Seven ticks are 700 nanoseconds, so a mirror that was cut to whole milliseconds would not
    // pass.
    stamp.tiem = DateTime(DateTime::FromParts(2025, 5, 1).Ticks() + 7);
    stamp.days = {DateTime::FromParts(2025, 1, 1)};
    stamp.byName = {{"a", DateTime::FromParts(2025, 2, 2)}};
    app::json::Json json = app::json::Write(stamp);
    // The mirror's key is the field's name with Ticks added. A list is mirrored element by element
    // in the same order, a map under the same keys.
    EXPECT_EQ(json["tiemTicks"], stamp.tiem.Ticks());
    EXPECT_EQ(json["daysTicks"][0], stamp.days[0].Ticks());
    EXPECT_EQ(json["byNameTicks"]["a"], stamp.byName["a"].Ticks());

    json["tiem"] = "2000-01-01T00:00:00";  // the ticks hold, whatever the text says
    Stamp read;
    app::json::Read(json, read);
    EXPECT_EQ(read.num, 3);
    EXPECT_EQ(read.tiem, stamp.tiem);
    json["tiemTicks"] = 0;  // no ticks: the text holds
    app::json::Read(json, read);
    EXPECT_EQ(read.tiem, DateTime::FromParts(2000, 1, 1));
    // Nor do ticks outside the calendar, which a damaged or edited save may hold.
    json["days"] = {"2001-01-01T00:00:00"};
    json["byName"] = {{"a", "2002-01-01T00:00:00"}};
    // The values sit just outside the range on both sides, at the lowest signed number, and at the
    // highest unsigned one, which would turn into -1 if it were forced into a signed integer.
    for (const app::json::Json& beyond :
         {app::json::Json(-1), app::json::Json(std::numeric_limits<std::int64_t>::min()),
          app::json::Json(DateTime::kMaxTicks + 1), app::json::Json(std::numeric_limits<std::uint64_t>::max())}) {
        json["tiemTicks"] = beyond;
        json["daysTicks"] = {beyond};
        json["byNameTicks"] = {{"a", beyond}};
        // A new record is used for each value, so a date left over from the previous pass cannot
        // make the check succeed.
        Stamp beyondRead;
        app::json::Read(json, beyondRead);
        EXPECT_EQ(beyondRead.tiem, DateTime::FromParts(2000, 1, 1)) << beyond;
        EXPECT_EQ(beyondRead.days, std::vector{DateTime::FromParts(2001, 1, 1)}) << beyond;
        EXPECT_EQ(beyondRead.byName.at("a"), DateTime::FromParts(2002, 1, 1)) << beyond;
    }
    // A value of the wrong type and text that is not JSON at all end in the same exception, so a
    // caller has one type to catch.
    EXPECT_THROW(app::json::Parse<Stamp>(R"({"num": "three"})"), app::json::ReadError);
    EXPECT_THROW(app::json::Parse<Stamp>("not json"), app::json::ReadError);
}

// A number written with a point reads as an integer only where it is a whole one that the field holds: a peer's 1e300
// or 2.5 is refused rather than converted.
TEST(JsonRecordTest, NumbersWithAPointReadAsIntegersOnlyWhereTheyAreWholeAndInRange) {
    // Both ends of a 32-bit integer are accepted and one step past either is refused. The lowest
    // value is written as a subtraction because 2147483648 on its own does not fit in an int.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"3.0", 3},
        {"-7.0", -7},
        {"2147483647.0", 2147483647},
        {"-2147483648.0", -2147483647 - 1},
        {"2.5", std::nullopt},
        {"2147483648.0", std::nullopt},
        {"-2147483649.0", std::nullopt},
        {"1e300", std::nullopt},
        {"-1e300", std::nullopt},
    };
    for (const auto& [number, read] : cases) {
        // Doubled braces stand for single ones in a format string, so the first case becomes
        // {"num": 3.0}.
        const std::string text = fmt::format(R"({{"num": {}}})", number);
        if (read) {
            EXPECT_EQ(app::json::Parse<Stamp>(text).num, *read) << number;
        } else {
            EXPECT_THROW(app::json::Parse<Stamp>(text), app::json::ReadError) << number;
        }
    }
    std::uint16_t small = 0;
    // The limits follow the type of the field: 65535 fits into 16 unsigned bits, while a plain
    // conversion could turn 65536 into 0 and -1 into 65535.
    app::json::Read(app::json::Json(65535.0), small);
    EXPECT_EQ(small, 65535);
    EXPECT_THROW(app::json::Read(app::json::Json(65536.0), small), app::json::ReadError);
    EXPECT_THROW(app::json::Read(app::json::Json(-1.0), small), app::json::ReadError);
    std::int64_t wide = 0;
    // This is 2 to the 63rd, one more than the field holds. The largest 64-bit integer rounds to
    // this same value as a double, so a check that compares against it with less-or-equal would
    // let the number through.
    EXPECT_THROW(app::json::Read(app::json::Json(9223372036854775808.0), wide), app::json::ReadError);
}

class MessageBusTest : public WorldTest {
protected:
    struct Counter {
        int calls = 0;
        void Hear(const app::Payload&) { ++calls; }
    };
};

TEST_F(MessageBusTest, ListenersAreRemovedByIdentityAndDeliveryRunsOverASnapshot) {
    Counter a, b;
    // Registering the same listener twice is allowed and it is then called twice, giving 2.
    // Removing by key takes away one registration, so the next message brings the count to 3.
    MessageCenter::AddMsgListener("Message_Updata_Data_Gold", app::Listen(&a, &Counter::Hear));
    MessageCenter::AddMsgListener("Message_Updata_Data_Gold", app::Listen(&a, &Counter::Hear));
    MessageCenter::SendMessage("Message_Updata_Data_Gold", 5);
    EXPECT_EQ(a.calls, 2);
    MessageCenter::RemoveMsgListener("Message_Updata_Data_Gold", app::Listen(&a, &Counter::Hear).key);
    MessageCenter::SendMessage("Message_Updata_Data_Gold", 5);
    EXPECT_EQ(a.calls, 3);

    // A listener removed or added during a delivery is skipped, or first called by the next message.
    int late = 0;
    // Listeners run in the order they were added, so the remover acts before the counter it
    // removes. It has the same owner but a name of its own, which gives it a different key and
    // keeps it from removing itself.
    MessageCenter::AddMsgListener("m", app::ListenAs(&b, "remover", [&](const app::Payload&) {
        MessageCenter::RemoveMsgListener("m", app::Listen(&b, &Counter::Hear).key);
        MessageCenter::AddMsgListener("m", app::ListenAs(&late, "late", [&](const app::Payload&) { ++late; }));
    }));
    MessageCenter::AddMsgListener("m", app::Listen(&b, &Counter::Hear));
    MessageCenter::SendMessage("m");
    EXPECT_EQ(b.calls, 0);
    EXPECT_EQ(late, 0);
    // The remover runs again and adds a second late listener, but this delivery works from the
    // list as it stood at the start. Only the one added by the previous message is called, so the
    // result is 1 and not 2.
    MessageCenter::SendMessage("m");
    EXPECT_EQ(late, 1);

    MessageCenter::ClearALLMsgListener();
    MessageCenter::SendMessage("Message_Updata_Data_Gold", 5);
    EXPECT_EQ(a.calls, 3);
}

// The exception comes out of SendMessage itself, and listeners added after the one that threw are
// not called for that message.
TEST_F(MessageBusTest, AListenerThatThrowsEndsTheDeliveryForTheSender) {
    Counter after;
    MessageCenter::AddMsgListener("m", app::ListenAs(nullptr, "thrower", [](const app::Payload&) {
        throw std::runtime_error("listener failed");
    }));
    MessageCenter::AddMsgListener("m", app::Listen(&after, &Counter::Hear));
    EXPECT_THROW(MessageCenter::SendMessage("m"), std::runtime_error);
    EXPECT_EQ(after.calls, 0);
}

class LifeServices : public app::Service {};

TEST_F(MessageBusTest, ServicesAreFoundByTheirOwnClassAndRegisteredOnce) {
    auto& registry = app::ServiceMgr::Instance();
    LogCapture log;
    // A lookup that fails returns null and logs one error. The logged text ends in the bare class
    // name, with no namespace in front.
    EXPECT_EQ(registry.Get<LifeServices>(), nullptr);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "尝试获取的service不存在：LifeServices");
    auto* first = registry.Register(std::make_unique<LifeServices>());
    // The second registration is refused with an error and the first object stays in place, so
    // pointers already handed out remain good.
    registry.Register(std::make_unique<LifeServices>());
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_EQ(log.errors[1], "service重复注册：LifeServices");
    EXPECT_EQ(registry.Get<LifeServices>(), first);
    EXPECT_TRUE(registry.IsServiceExist<LifeServices>());
}

class StarServices : public app::Service {};

TEST(ServiceRegistryTest, AServiceFoundInOneWorldIsNotTheAnswerInTheNext) {
    StarServices* earlier = nullptr;
    {
        engine::World first;
        earlier = app::ServiceMgr::Instance().Register(std::make_unique<StarServices>());
        // The lookup is made while the first world lives, so an answer that was remembered per
        // class, and not per world, would show up after the change.
        EXPECT_EQ(app::GetService<StarServices>(), earlier);
        EXPECT_TRUE(app::ServiceMgr::Instance().IsServiceExist<StarServices>());
    }
    // The first world and its services ended with the block above. From here on the earlier
    // pointer must not be used, not even to compare.
    engine::World second;
    LogCapture log;
    EXPECT_FALSE(app::ServiceMgr::Instance().IsServiceExist<StarServices>());
    EXPECT_EQ(app::GetService<StarServices>(), nullptr);
    // Asking whether a service exists logs nothing; the single error comes from the failed lookup.
    EXPECT_EQ(log.errors.size(), 1u);
    // The new one may lie where the old one did: it is still the world's own that is found.
    auto* own = app::ServiceMgr::Instance().Register(std::make_unique<StarServices>());
    EXPECT_EQ(app::GetService<StarServices>(), own);
    EXPECT_TRUE(app::ServiceMgr::Instance().IsServiceExist<StarServices>());
}

class Lonely : public app::ComponentSingleton<Lonely> {
public:
    void Fields(auto&) {}
};
ENGINE_COMPONENT(Lonely);

// Asking for the instance before there is one gives an empty reference and creates nothing. A
// second component is logged as an error but lives on, while the instance stays the first one.
TEST_F(MessageBusTest, AComponentSingletonKeepsTheFirstOfItsKindAndNeverMakesOne) {
    EXPECT_FALSE(Lonely::Instance());
    LogCapture log;
    const engine::Ref<Lonely> first = engine::Node::Create("first")->AddComponent<Lonely>();
    EXPECT_EQ(Lonely::Instance(), first);
    const engine::Ref<Lonely> second = engine::Node::Create("second")->AddComponent<Lonely>();
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "Get a second instance of this classLonely");
    EXPECT_TRUE(second) << "the second stays as it is";
    EXPECT_EQ(Lonely::Instance(), first);
}

}  // namespace
