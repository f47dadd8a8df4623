#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"

namespace {

using namespace engine;

/// 1,000 sprites that cover a 540 x 960 screen, and the camera that sees them.
Ref<Camera> ThousandSpritesScene() {
    constexpr int kColumns = 25;
    constexpr int kRows = 40;
    constexpr float kPitch = 0.3f;
    const Ref<Camera> camera = Node::Create("camera")->AddComponent<Camera>();
    camera->orthographicSize = 6.4f;
    for (int i = 0; i < kColumns * kRows; i++) {
        const Ref<Node> node = Node::Create("piece");
        node->SetPosition(Vec3(i % kColumns - kColumns / 2, i / kColumns - kRows / 2, 0) * kPitch);
        node->SetLocalScale(Vec3(0.4f));
        node->AddComponent<SpriteRenderer>()->sprite = Sprite::Load(fmt::format("pieces/match{}", i % 6 + 1));
    }
    return camera;
}

/// One whole frame of 1,000 sprites. They must take one draw call. The camera moves by a pixel in each frame, so that
/// every pixel changes and the frame is drawn whole.
void ThousandSprites(benchmark::State& state) {
    const World world({.screenSize = {540, 960}});
    const Ref<Camera> camera = ThousandSpritesScene();
    const std::unique_ptr<Display> display = Display::OpenOffScreen();
    display->Draw();
    constexpr float kPixel = 6.4f * 2 / 960;
    for (int frame = 0; auto _ : state) {
        camera->GetNode()->SetPosition({(++frame % 2) * kPixel, 0, -10});
        display->Draw();
    }
    state.counters["draw_calls"] = display->DrawCalls();
    if (display->DrawCalls() != 1) state.SkipWithError("the sprites were not batched");
}
BENCHMARK(ThousandSprites)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The same frame again, unchanged: it is only compared with the last, and neither drawn nor shown.
void ThousandSpritesStill(benchmark::State& state) {
    const World world({.screenSize = {540, 960}});
    ThousandSpritesScene();
    const std::unique_ptr<Display> display = Display::OpenOffScreen();
    display->Draw();
    for (auto _ : state) {
        if (display->Draw()) state.SkipWithError("a frame that changed nothing was drawn");
    }
}
BENCHMARK(ThousandSpritesStill)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
