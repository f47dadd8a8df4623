#include <chrono>
#include <ctime>

#include <benchmark/benchmark.h>

#include "app/core/language/language_mgr.h"
#include "app/ui/rewards/reward_optimization_ui_form.h"
#include "app/ui/ui_mgr.h"
#include "engine/assets/templates.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"

/// A popup as a reward screen is built: the shared panel, a ribbon, a glowing icon, an amount and a button.
class BenchGiftForm : public app::BaseUIForm {};
ENGINE_COMPONENT(BenchGiftForm);

namespace {

using namespace engine;

constexpr std::string_view kBenchForms = R"(
BenchGiftForm:
  extends: _form_popup
  with: {title: Daily Gift}
  BenchGiftForm: {uiType: {UIForms_Type: PopUp, UIForm_LucencyType: Translucence}}
  children:
    window:
      children:
        content:
          children:
            glow: {extends: _form_picture, with: {sprite: ui/glow;fill=#ffd95a, size: [360, 360]}, position: [0, 70]}
            coin: {extends: _form_picture, with: {sprite: ui/form/coin, size: [180, 180]}, position: [0, 70]}
            amount: {extends: _form_label, with: {size: [300, 80], fontSize: 64, text: "+500"}, position: [0, -70]}
            claim: {extends: _form_button, with: {width: 300, height: 104, text: Claim}, position: [0, -190]}
)";

/// The time this thread has spent on the processor, in ms: on a shared machine the wall clock also counts the waits.
double ThreadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void Prepare() {
    Log::SetLevel(Log::Level::Warning);
    Templates::Define(kBenchForms, "bench_forms.yaml");
    app::UIMgr::GetInstance()->AddFormPath("BenchGiftForm", "BenchGiftForm");
}

/// Opening and closing a popup whose form is cached: the logic of showing, sorting, laying the mask, and hiding.
void OpenACachedPopup(benchmark::State& state) {
    const World world({.draws = false});
    Prepare();
    const auto manager = app::UIMgr::GetInstance();
    manager->ShowUIForms<BenchGiftForm>()->CloseUIForm(nullptr);
    World::Step();
    for (auto _ : state) {
        const auto form = manager->ShowUIForms<BenchGiftForm>();
        benchmark::DoNotOptimize(form);
        state.PauseTiming();
        form->CloseUIForm(nullptr);
        World::Step();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenACachedPopup)->Unit(benchmark::kMicrosecond);

/// The first opening in a game: the form is made from its template, which was read before.
void OpenAPopupForTheFirstTime(benchmark::State& state) {
    // The benchmark's function runs more than once in a process: only its very first opening reads.
    static double firstEver = 0, firstEverCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const World world({.draws = false});
        Prepare();
        const bool reading = firstEver == 0;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = ThreadMs();
        benchmark::DoNotOptimize(app::UIMgr::GetInstance()->ShowUIForms<BenchGiftForm>());
        if (reading) {
            firstEver = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            firstEverCpu = ThreadMs() - startCpu;
        }
    }
    // The very first opening in the process also reads the template's definitions.
    state.counters["with_reading_ms"] = firstEver;
    state.counters["with_reading_cpu_ms"] = firstEverCpu;
}
BENCHMARK(OpenAPopupForTheFirstTime)->Unit(benchmark::kMicrosecond);

// The gift-box popup as the game ships it: a burst of light, six layouts of item slots, the box, the continue line.
constexpr const char* kGiftBox = "RewardOptimizationUIForm";

void PrepareGiftBox() {
    Log::SetLevel(Log::Level::Warning);
    app::LanguageMgr::GetInstance().InitDicLauguageCache(app::LanguageType::EN);
    app::UIMgr::GetInstance()->AddFormPath(kGiftBox, "UI/Forms/RewardOptimizationUIForm");
}

/// Opening and closing the shipped gift-box popup once its form is cached.
void OpenTheCachedGiftBox(benchmark::State& state) {
    const World world({.draws = false});
    PrepareGiftBox();
    const auto manager = app::UIMgr::GetInstance();
    manager->ShowUIForms<app::RewardOptimizationUIForm>()->CloseUIForm(nullptr);
    World::Step();
    for (auto _ : state) {
        const auto form = manager->ShowUIForms<app::RewardOptimizationUIForm>();
        benchmark::DoNotOptimize(form);
        state.PauseTiming();
        form->CloseUIForm(nullptr);
        World::Step();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenTheCachedGiftBox)->Unit(benchmark::kMicrosecond);

/// The first opening of the shipped gift-box popup in a game: its form is copied from the template, and in the
/// process's first run the template's file is read and worked out too.
void OpenTheGiftBoxForTheFirstTime(benchmark::State& state) {
    static double firstEver = 0, firstEverCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const World world({.draws = false});
        PrepareGiftBox();
        const bool reading = firstEver == 0;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = ThreadMs();
        benchmark::DoNotOptimize(app::UIMgr::GetInstance()->ShowUIForms<app::RewardOptimizationUIForm>());
        if (reading) {
            firstEver = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            firstEverCpu = ThreadMs() - startCpu;
        }
    }
    state.counters["with_reading_ms"] = firstEver;
    state.counters["with_reading_cpu_ms"] = firstEverCpu;
}
BENCHMARK(OpenTheGiftBoxForTheFirstTime)->Unit(benchmark::kMicrosecond);

}  // namespace
