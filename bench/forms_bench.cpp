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

// The gift-box popup as the game ships it: a burst of light, six layouts of item slots, the box, the continue line.
constexpr const char* kGiftBox = "RewardOptimizationUIForm";

void PrepareGiftBox() {
    Log::SetLevel(Log::Level::Warning);
    app::LanguageMgr::GetInstance().InitDicLauguageCache(app::LanguageType::EN);
    app::UIMgr::GetInstance()->AddFormPath(kGiftBox, "UI/Forms/RewardOptimizationUIForm");
}

/// Opening and closing a popup whose form is cached: the logic of showing, sorting, laying the mask, and hiding.
template <class Form, void (*prepare)()>
void OpenCached(benchmark::State& state) {
    const World world({.draws = false});
    prepare();
    const auto manager = app::UIMgr::GetInstance();
    manager->ShowUIForms<Form>()->CloseUIForm(nullptr);
    World::Step();
    for (auto _ : state) {
        const auto form = manager->ShowUIForms<Form>();
        benchmark::DoNotOptimize(form);
        state.PauseTiming();
        form->CloseUIForm(nullptr);
        World::Step();
        state.ResumeTiming();
    }
}

/// The first opening in a game: the form is made from its template, which an earlier game of the process read. The
/// very first opening in the process also reads the template (its file, for a shipped form) and works it out; the
/// benchmark's function runs more than once in a process, so that one is kept apart.
template <class Form, void (*prepare)()>
void OpenForTheFirstTime(benchmark::State& state) {
    static double firstEver = 0, firstEverCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const World world({.draws = false});
        prepare();
        const bool reading = firstEver == 0;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = ThreadMs();
        benchmark::DoNotOptimize(app::UIMgr::GetInstance()->ShowUIForms<Form>());
        if (reading) {
            firstEver = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            firstEverCpu = ThreadMs() - startCpu;
        }
    }
    state.counters["with_reading_ms"] = firstEver;
    state.counters["with_reading_cpu_ms"] = firstEverCpu;
}

void OpenACachedPopup(benchmark::State& state) {
    OpenCached<BenchGiftForm, Prepare>(state);
}
BENCHMARK(OpenACachedPopup)->Unit(benchmark::kMicrosecond);

void OpenAPopupForTheFirstTime(benchmark::State& state) {
    OpenForTheFirstTime<BenchGiftForm, Prepare>(state);
}
BENCHMARK(OpenAPopupForTheFirstTime)->Unit(benchmark::kMicrosecond);

void OpenTheCachedGiftBox(benchmark::State& state) {
    OpenCached<app::RewardOptimizationUIForm, PrepareGiftBox>(state);
}
BENCHMARK(OpenTheCachedGiftBox)->Unit(benchmark::kMicrosecond);

void OpenTheGiftBoxForTheFirstTime(benchmark::State& state) {
    OpenForTheFirstTime<app::RewardOptimizationUIForm, PrepareGiftBox>(state);
}
BENCHMARK(OpenTheGiftBoxForTheFirstTime)->Unit(benchmark::kMicrosecond);

}  // namespace
