#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"

namespace {

using namespace engine;

/// One whole frame of 1,000 sprites that cover a 540 x 960 screen. They must take one draw call.
void ThousandSprites(benchmark::State& state) {
    constexpr int kColumns = 25;
    constexpr int kRows = 40;
    constexpr float kPitch = 0.3f;
    const World world({.screenSize = {540, 960}});
    Node::Create("camera")->AddComponent<Camera>()->orthographicSize = 6.4f;
    for (int i = 0; i < kColumns * kRows; i++) {
        const Ref<Node> node = Node::Create("piece");
        node->SetPosition(Vec3(i % kColumns - kColumns / 2, i / kColumns - kRows / 2, 0) * kPitch);
        node->SetLocalScale(Vec3(0.4f));
        node->AddComponent<SpriteRenderer>()->sprite = Sprite::Load(fmt::format("pieces/match{}", i % 6 + 1));
    }

    const std::unique_ptr<Display> display = Display::OpenOffScreen();
    display->Draw();
    for (auto _ : state) display->Draw();
    state.counters["draw_calls"] = display->DrawCalls();
    if (display->DrawCalls() != 1) state.SkipWithError("the sprites were not batched");
}
BENCHMARK(ThousandSprites)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
