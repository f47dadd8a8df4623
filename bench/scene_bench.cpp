/*
 * Times World::Step over 3000 nodes made from one template, each with a sprite and an animator
 * whose one state is empty.
 */
#include <benchmark/benchmark.h>

#include "engine/assets/templates.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace {

using namespace engine;

/// What does nothing should cost nothing.
void FrameOver3000RestingNodes(benchmark::State& state) {
    const World world({.draws = false});
    Templates::Define("resting: {SpriteRenderer: {}, Animator: {states: {idle: {}}}}", "bench.yaml");
    for (int i = 0; i < 3000; ++i) Instantiate(Templates::Require("resting"));
    // Taken before the loop, so whatever the nodes do only on their first frame is not timed.
    World::Step();
    for (auto _ : state) World::Step();
    state.counters["nodes"] = static_cast<double>(World::Roots().size());
}
BENCHMARK(FrameOver3000RestingNodes)->Unit(benchmark::kMicrosecond);

}  // namespace
