#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/core/data_mgr.h"
#include "cold_caches.h"
#include "engine/host/log.h"
#include "engine/host/device.h"
#include "engine/render/cpu/device.h"
#include "engine/render/frame_building.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/world.h"
#include "meta/home/guide_mrg.h"
#include "meta/levelflow/all_level_data.h"
#include "tools/whole_game/driver.h"
#include "tools/whole_game/game_session.h"

namespace {

using namespace engine;

/// The morning of the window's benchmark.
constexpr std::int64_t kMorning = 1'798'509'600'000;

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// A save of a player who has won `levels` levels with three stars each and has seen the home screen's guides.
void MakeSave(const std::filesystem::path& folder, int levels) {
    std::filesystem::remove_all(folder);
    tools::GameSession first({.dataFolder = folder, .unixMilliseconds = kMorning});
    for (int frame = 0; frame < 120; ++frame) World::Step();
    meta::levelflow::LevelMap records;
    for (int won = 1; won <= levels; ++won)
        records[won] = {.Score = 5000, .Star = 3, .EnterNum = 1, .WinNum = 1, .Type = meta::levelflow::LevelBtnType::Pass};
    records[levels + 1] = {.Type = meta::levelflow::LevelBtnType::Unlock};
    app::GetService<meta::levelflow::AllLevelData>()->SetLevel(0, records);
    app::DataMgr::SaveObjectData(meta::home::GuideMrg::kSaveKey, std::vector<int>{1, 2, 3, 4, 5, 6, 9, 10});
}

/// Closes what a start opens over the home screen, as a player would: the back key, or a popup's close button where
/// the back key leaves it; until none has come for five seconds.
void CloseThePopups(tools::Driver& driver) {
    for (int tries = 0, quiet = 0; tries < 60 && quiet < 5; ++tries) {
        const auto forms = nlohmann::json::parse(driver.Execute("forms"))["forms"];
        if (forms.size() <= 1) {
            ++quiet;
            driver.Execute("step 60");
            continue;
        }
        quiet = 0;
        const std::string top = forms.front();
        if (top == "RacingStartUIForm") {
            driver.Execute("click Canvas/canvas/PopUp/RacingStartUIForm/window/close");
        } else if (top == "Guide10") {
            // The pass's first run points at its first reward and waits to be tapped there.
            driver.Execute("click Canvas/canvas/Fixed/Guide10/claim/step/overlay");
        } else if (top == "RewardUIForm") {
            // What that tap claims is shown, and taken as it is.
            driver.Execute("click Canvas/canvas/PopUp/RewardUIForm/noThanks");
        } else if (top == "PassCheckUIForm") {
            driver.Execute("click Canvas/canvas/PopUp/PassCheckUIForm/close");
        } else {
            driver.Execute("back");
        }
        driver.Execute("step 90");
    }
}

/// A renderer that has every picture at hand, each in a texture of its own as the CPU device keeps them, and draws
/// nothing: laying a frame out for it costs what laying out and comparing cost a device, without its pictures or its
/// pixels.
class StandInTextures final : public FrameTextures {
public:
    /// Each picture by the name that the CPU device gives it, which finds it again as that device does.
    PictureRegion Find(Sprite sprite, Vec2) override {
        const auto picture = reinterpret_cast<std::uintptr_t>(&sprite.Source());
        return {.texture = picture, .picture = picture};
    }
    std::optional<PictureRegion> FoundAgain(std::uintptr_t picture) override {
        return PictureRegion{.texture = picture, .picture = picture};
    }
    bool NoteFoundAgain(std::span<const std::uintptr_t>) override { return true; }
    PictureRegion White() const override { return {1}; }
    bool Forgets() const override { return true; }
    void Defer() override {}
    bool RasteriseDeferred() override { return false; }
    int Generation() const override { return 0; }
    std::uintptr_t Resolve(const Texture&) override { return 2; }
    const ShaderFace& ShaderOf(const std::string&, bool) override { return face; }

private:
    ShaderFace face{.id = 1, .uniforms = {}};
};

/// Times a window's frame at rest, as the main thread spends it, in processor time of that thread alone: the step of
/// the scene (`step_us`), the draw list made from it (`draw_us`, and its `vertices`), the list laid out and compared
/// with the frame before (`layout_us`, for a renderer that draws nothing), and all that an off-screen CPU device does
/// with it, its drawing of what changed included (`device_us`); and the share of the list's vertices that it kept from
/// the frame before (`kept`). The backend's threads are left out. With `cold`, memory elsewhere is written between
/// frames, outside the time, so that each frame starts from caches as cold as the window's: frames that follow each
/// other at once find theirs warm, and in level 6 at rest take a third of the step's time that cold caches give, half
/// of the draw list's and two thirds of laying out's and the device's.
void TimeFrames(benchmark::State& state, bool cold) {
    const glm::ivec2 size = Screen::Size();
    const PixelRect whole{{0, 0}, size};
    DrawList list;
    StandInTextures standIn;
    FrameHistory laidOut;
    cpu::Device device;
    device.ForgetUnusedPictures();
    cpu::Image target(size);
    FrameHistory drawn;
    ColdCaches caches(cold);
    double step = 0, draw = 0, layout = 0, onDevice = 0;
    long frames = 0;
    for (auto _ : state) {
        caches.Before(state);
        const double start = ThreadSeconds();
        World::Step();
        const double stepped = ThreadSeconds();
        DrawFrame(list);
        const double painted = ThreadSeconds();
        FrameRecord record = laidOut.Recycled();
        LayOutFrame(list, standIn, {.viewport = whole}, record);
        benchmark::DoNotOptimize(laidOut.Compare(std::move(record)));
        const double compared = ThreadSeconds();
        device.DrawFrame(list, target, whole, 0, &drawn);
        const double done = ThreadSeconds();
        state.counters["vertices"] = static_cast<double>(list.vertices.size());
        size_t kept = 0;
        for (const DrawList::Kept& run : list.kept) kept += run.count;
        const double vertices = static_cast<double>(std::max<size_t>(list.vertices.size(), 1));
        state.counters["kept"] = static_cast<double>(kept) / vertices;
        list.LetGo();
        step += stepped - start;
        draw += painted - stepped;
        layout += compared - painted;
        onDevice += done - compared;
        frames++;
    }
    const auto perFrame = [&](double seconds) { return seconds / static_cast<double>(frames) * 1e6; };
    state.counters["step_us"] = perFrame(step);
    state.counters["draw_us"] = perFrame(draw);
    state.counters["layout_us"] = perFrame(layout);
    state.counters["device_us"] = perFrame(onDevice);
    state.counters["frame_us"] = perFrame(step + draw + onDevice);
}

/// The home screen at rest, its popups closed, at 540 x 960, for a player `levels` in: 5, as the window's benchmark
/// starts, or 40, who meets the events, the offers and the teams; its caches warm or `cold`, as `TimeFrames` has them.
void AFrameAtHomeAtRest(benchmark::State& state) {
    Log::SetLevel(Log::Level::Error);
    const int levels = static_cast<int>(state.range(0));
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / fmt::format("zodoz-rest-bench-{}", getpid());
    MakeSave(folder, levels);
    {
        tools::Driver driver({.dataFolder = folder, .unixMilliseconds = kMorning, .screenSize = {540, 960}});
        driver.Execute("step 600");
        CloseThePopups(driver);
        driver.Execute("step 300");
        // A popup that the backend's answers bring late, or the loading screen of a start still waiting on them, would
        // make the frames another screen's: the home screen is waited for, and what comes over it closed too.
        const auto formsNow = [&driver] { return nlohmann::json::parse(driver.Execute("forms"))["forms"]; };
        const nlohmann::json home = {"MainUIForm"};
        for (int tries = 0; tries < 6 && formsNow() != home; ++tries) {
            CloseThePopups(driver);
            driver.Execute("step 300");
        }
        if (const auto forms = formsNow(); forms != home) {
            fmt::print(stderr, "shown instead of the home screen alone: {}\n", forms.dump());
            state.SkipWithError("the home screen is not on screen alone");
        }
        TimeFrames(state, state.range(1) == 1);
    }
    std::filesystem::remove_all(folder);
    Log::SetLevel(Log::Level::Info);
}
BENCHMARK(AFrameAtHomeAtRest)->ArgNames({"levels", "cold"})->ArgsProduct({{5, 40}, {0, 1}})->Iterations(3000);

/// Level 6 at rest, its guide waiting for its move, entered from the home screen of a player 5 levels in by its level
/// button and the pre-level popup's Play; its caches warm or `cold`, as `TimeFrames` has them.
void AFrameInALevelAtRest(benchmark::State& state) {
    Log::SetLevel(Log::Level::Error);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / fmt::format("zodoz-rest-bench-{}", getpid());
    MakeSave(folder, 5);
    {
        tools::Driver driver({.dataFolder = folder, .unixMilliseconds = kMorning, .screenSize = {540, 960}});
        driver.Execute("step 600");
        CloseThePopups(driver);
        // As a player enters it: the driver's own way in would leave the home screen over the level. A popup that
        // the backend's answers bring late may take the taps; it is closed, and the level entered again.
        for (int tries = 0; tries < 3 && !nlohmann::json::parse(driver.Execute("forms"))["forms"].empty(); ++tries) {
            CloseThePopups(driver);
            driver.Execute("click Canvas/canvas/Normal/MainUIForm/pager/content/home/buttons/left/levelBtn");
            driver.Execute("step 60");
            driver.Execute("click Canvas/canvas/PopUp/LevelFrontUIForm/window/content/play/button");
            driver.Execute("settle");
            driver.Execute("step 300");
        }
        if (const auto forms = nlohmann::json::parse(driver.Execute("forms"))["forms"]; !forms.empty()) {
            fmt::print(stderr, "shown over the level: {}\n", forms.dump());
            state.SkipWithError("the level is not on screen alone");
        }
        TimeFrames(state, state.range(0) == 1);
    }
    std::filesystem::remove_all(folder);
    Log::SetLevel(Log::Level::Info);
}
BENCHMARK(AFrameInALevelAtRest)->ArgName("cold")->Arg(0)->Arg(1)->Iterations(3000);

}  // namespace
