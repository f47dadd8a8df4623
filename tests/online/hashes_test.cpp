/*
 * Checks the text digests, the time stamp and the hand-over of work to the main thread. The
 * digests are compared with fixed results, CRC-32 read from a stream and MD5 from a string. The
 * hand-over test queues actions on a worker, joins it, steps the world once and then looks at what
 * ran and what was logged.
 */
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gmock/gmock.h>

#include "meta/online/hashes.h"
#include "support/log_capture.h"
#include "support/world_test.h"

namespace {

using meta::online::Dispatcher;
using meta::online::Utility;
using testing::ElementsAre;
using testing::HasSubstr;

TEST(Digests, AreTheUsualLowercaseTexts) {
    // The first row guards the leading zeros: an empty input has the checksum 0 and must still
    // give eight digits.
    const std::vector<std::pair<std::string, std::string>> crcs{
        {"", "00000000"}, {"abc", "352441c2"}, {"123456789", "cbf43926"}};
    for (const auto& [bytes, crc] : crcs) {
        std::istringstream stream(bytes);
        EXPECT_EQ(Utility::GetCRC32Hash(stream), crc) << bytes;
    }
    std::istringstream partway("xxabc");
    partway.ignore(2);
    EXPECT_EQ(Utility::GetCRC32Hash(partway), "352441c2") << "from the stream's position on";
    EXPECT_EQ(Utility::GetMD5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Utility::GetMD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Digests, TextsAskedAgainAndAgainInTurnKeepTheirOwnDigests) {
    // More texts than are kept, in turn, as the home screen's icons ask for a member key in every frame.
    const std::string longText(130, '7');
    // The eight rows hold seven different texts, as "a" comes twice. The 130 sevens with MD5's
    // padding fill three 64-byte blocks.
    const std::vector<std::pair<std::string, std::string>> digests{
        {"a", "0cc175b9c0f1b6a831c399e269772661"}, {"b", "92eb5ffee6ae2fec3ad71c777531578f"},
        {"c", "4a8a08f09d37b73795649038408b5f33"}, {"d", "8277e0910d750195b448797616e091ad"},
        {"e", "e1671797c52e15f763380b45e841ec32"}, {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"}, {longText, "3628d09bafef3f14923e1451a79db7f3"},
    };
    for (int round = 0; round < 3; ++round)
        for (const auto& [text, digest] : digests) EXPECT_EQ(Utility::GetMD5Hash(text), digest) << text << round;
}

TEST(Digests, TheTimeStampCountsFromMidnightOfTheFirstDayOnTheLocalClock) {
    const engine::World world(engine::WorldOptions{.localOffsetSeconds = 8 * 3600});
    const LogCapture log;
    // Eight hours are 28,800,000 ms, so the argument is 28,801,234 and taking the offset away
    // leaves 1234.
    EXPECT_EQ(Utility::GetTimeStamp(8 * 3600 * 1000LL + 1234), 1234);
}

using MainThreadDispatch = WorldTest;

TEST_F(MainThreadDispatch, AWorkersActionsRunInOrderOnTheMainThreadAndAFailureSparesTheRest) {
    Dispatcher::Initialize();
    std::vector<std::string> ran;
    const std::thread::id main = std::this_thread::get_id();
    std::thread worker([&] {
        Dispatcher::Run([&] { ran.push_back(std::this_thread::get_id() == main ? "A" : "A off the main thread"); });
        Dispatcher::Run({});
        Dispatcher::Run([] { throw std::runtime_error("a broken action"); });
        Dispatcher::Run([&] { ran.push_back("B"); });
        Dispatcher::Run([&] { ran.push_back("C"); });
    });
    // The join also makes the worker's writes visible here, so ran can be read without a lock.
    worker.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs on the worker";
    const LogCapture log;
    Step();
    EXPECT_THAT(ran, ElementsAre("A", "B", "C"));
    // The empty action leaves no trace: the throwing one logs the single error.
    EXPECT_THAT(log.errors, ElementsAre(HasSubstr("a broken action")));
}

}  // namespace
