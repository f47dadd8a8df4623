/*
 * Checks how a program that has called EndCleanlyWhenMemoryRunsOut ends when memory runs out, and
 * that other failures keep their own end. The ways of running out are functions in a table, each
 * run in a death test's child process, so that neither the handlers set there nor the exit reach
 * the test program itself. The last test leans on that: it runs in the parent, where nothing here
 * makes that call, and so sees the failure logged.
 */
#include <glib.h>

#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

#include "engine/host/out_of_memory.h"
#include "support/log_capture.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

/// What running out of memory looks like in each place that ends a program: a fatal message of the text layout's
/// libraries, an exception that no thread catches, and one that a component throws and the scene reports.
struct OutOfMemoryCase {
    const char* name;
    void (*runOut)();
};

const OutOfMemoryCase kRunningOut[] = {
    {"a thread that the text layout cannot start",
     [] { g_error("creating thread '%s': %s", "[pango] fontconfig", "Error creating thread: Resource temporarily unavailable"); }},
    {"an allocation that the text layout cannot make", [] { g_error("%s: failed to allocate %d bytes", "gmem.c:112", 64); }},
    {"bad_alloc that a thread does not catch", [] { std::thread([] { throw std::bad_alloc(); }).join(); }},
    {"a thread that cannot start its own",
     [] {
         // An exception that leaves a thread's function ends in std::terminate, so this join does
         // not return.
         std::thread([] {
             throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
         }).join();
     }},
    {"bad_alloc that a component throws", [] { ReportFailure("Start of /Home", std::bad_alloc()); }},
};

TEST(OutOfMemory, EndsTheProgramWithOneLineAndExitCodeOneWhereverMemoryRunsOut) {
    // The threadsafe style runs the test binary afresh for each child instead of only forking,
    // which matters as some cases start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const OutOfMemoryCase& running : kRunningOut) {
        SCOPED_TRACE(running.name);
        // The pattern is anchored at both ends, so one more line on stderr, such as GLib's own
        // message, fails the case.
        EXPECT_EXIT(
            {
                EndCleanlyWhenMemoryRunsOut("zodoz-test");
                running.runOut();
            },
            testing::ExitedWithCode(1), "^zodoz-test: out of memory\n$");
    }
}

TEST(OutOfMemory, OtherFailuresKeepTheirOwnEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            EndCleanlyWhenMemoryRunsOut("zodoz-test");
            g_error("the font map is broken");
        },
        "the font map is broken");
    // A thread dies here as in the table, but of a logic_error, whose text must still reach
    // stderr.
    EXPECT_DEATH(
        {
            EndCleanlyWhenMemoryRunsOut("zodoz-test");
            std::thread([] { throw std::logic_error("a bug"); }).join();
        },
        "a bug");
    // A component's other failure is reported, and the game goes on.
    EXPECT_EXIT(
        {
            EndCleanlyWhenMemoryRunsOut("zodoz-test");
            LogCapture log;
            ReportFailure("Start of /Home", std::runtime_error("no such form"));
            std::_Exit(log.errors == std::vector<std::string>{"Start of /Home: no such form"} ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

TEST(OutOfMemory, ProgramsThatDoNotAskKeepReportingIt) {
    LogCapture log;
    ReportFailure("Start of /Home", std::bad_alloc());
    EXPECT_EQ(log.errors, std::vector<std::string>{"Start of /Home: std::bad_alloc"});
    EXPECT_TRUE(IsOutOfMemory(std::bad_alloc()));
    // The error code decides, not the exception's type: the next line's system_error does not
    // count.
    EXPECT_TRUE(IsOutOfMemory(std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again))));
    EXPECT_FALSE(IsOutOfMemory(std::system_error(std::make_error_code(std::errc::invalid_argument))));
}

}  // namespace
}  // namespace engine
