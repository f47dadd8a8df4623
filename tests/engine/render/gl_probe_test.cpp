#include <signal.h>

#include <thread>

#include <gtest/gtest.h>

#include "engine/render/gl_probe.h"

namespace engine {
namespace {

// A probe's child may answer, fail, crash or hang: only an answer gives a renderer, and the rest say why not.
TEST(GlProbe, OnlyAnAnswerGivesARendererAndAnythingElseSaysWhyNot) {
    struct Case {
        const char* what;
        const char* script;
        const char* renderer;
        const char* failure;
    };
    const Case cases[] = {
        {"a graphics card", "echo 'renderer AMD Radeon RX 6600 (radeonsi, navi23)'",
         "AMD Radeon RX 6600 (radeonsi, navi23)", ""},
        {"an answer in pieces", "printf 'renderer llvmpipe'; sleep 0.1; echo ' (LLVM 15.0.6, 256 bits)'",
         "llvmpipe (LLVM 15.0.6, 256 bits)", ""},
        {"no context", "echo 'none OpenGL ES 3.0 is not available: no EGL'", "", "OpenGL ES 3.0 is not available"},
        {"a renderer without a name", "echo 'renderer '", "", "no renderer"},
        {"something else on the line", "echo 'Running main() from gtest_main.cc'", "", "no answer"},
        {"a crash", "kill -SEGV $$", "", "signal 11"},
        {"a failure", "exit 3", "", "ended with 3"},
        {"a hang", "exec sleep 30", "", "within 300 ms"},
        {"a hang after half an answer", "printf 'renderer llvm'; exec sleep 30", "", "within 300 ms"},
    };
    for (const Case& probe : cases) {
        SCOPED_TRACE(probe.what);
        const auto started = std::chrono::steady_clock::now();
        const GlProbeAnswer answer =
            GlProbe({"/bin/sh", "-c", probe.script}, {}).Answer(std::chrono::milliseconds(300));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_EQ(answer.renderer, probe.renderer);
        EXPECT_NE(answer.failure.find(probe.failure), std::string::npos) << answer.failure;
        EXPECT_EQ(answer.renderer.empty(), !answer.failure.empty()) << answer.failure;
    }
}

// The patience runs from the child's start, and the window may be opened after it has run out: an answer that came
// within it is taken, however late it is asked for.
TEST(GlProbe, AnAnswerGivenInTimeIsTakenWhenAskedForLater) {
    GlProbe probe({"/bin/sh", "-c", "echo 'renderer AMD Radeon RX 6600 (radeonsi, navi23)'"}, {});
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const GlProbeAnswer answer = probe.Answer(std::chrono::milliseconds(300));
    EXPECT_EQ(answer.renderer, "AMD Radeon RX 6600 (radeonsi, navi23)") << answer.failure;
}

TEST(GlProbe, AProgramThatCannotStartGivesNoRenderer) {
    const GlProbeAnswer answer = GlProbe({"/nonexistent/program"}, {}).Answer();
    EXPECT_TRUE(answer.renderer.empty());
    EXPECT_FALSE(answer.failure.empty());
}

// The environment given reaches the child beside this process's own.
TEST(GlProbe, TheChildHasTheVariablesGivenAndThisProcesssOwn) {
    setenv("ZODOZ_PROBE_TEST_INHERITED", "inherited", 1);
    const GlProbeAnswer answer =
        GlProbe({"/bin/sh", "-c", "echo \"renderer $ZODOZ_PROBE_TEST_INHERITED $ZODOZ_PROBE_TEST_GIVEN\""},
                {"ZODOZ_PROBE_TEST_GIVEN=given"})
            .Answer();
    unsetenv("ZODOZ_PROBE_TEST_INHERITED");
    EXPECT_EQ(answer.renderer, "inherited given");
}

// This program answers the probe before anything else of its own, as every program that links the engine does: it
// does not run its tests again, which would print anything but an answer, or take far longer.
TEST(GlProbe, ThisProgramAnswersBeforeItDoesAnythingElse) {
    const GlProbeAnswer answer = GlProbe::OfThisProgram(true).Answer();
    EXPECT_EQ(answer.failure.find("no answer"), std::string::npos) << answer.failure;
    EXPECT_NE(answer.renderer.empty(), answer.failure.empty()) << answer.failure;
}

}  // namespace
}  // namespace engine
