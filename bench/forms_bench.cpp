#include <chrono>

#include <benchmark/benchmark.h>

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
    double firstEver = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const World world({.draws = false});
        Prepare();
        const bool reading = firstEver == 0;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(app::UIMgr::GetInstance()->ShowUIForms<BenchGiftForm>());
        if (reading)
            firstEver = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // The very first opening in the process also reads the template's definitions.
    state.counters["with_reading_ms"] = firstEver;
}
BENCHMARK(OpenAPopupForTheFirstTime)->Unit(benchmark::kMicrosecond);

}  // namespace
