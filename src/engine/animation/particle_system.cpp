/*
 * Draws particles without storing them. Draw works out from the clock which births may still be
 * alive, and DrawParticle rebuilds each from the seed and its number, so a particle keeps its look
 * from frame to frame. Between frames the system keeps its start, its stop and its seed, and in
 * world space also the emitter's recent positions, which Animate collects. Play, Stop and Clear
 * reach every system on the node and below it.
 */
#include "engine/animation/particle_system.h"

#include <limits>

#include "engine/base/random.h"
#include "engine/render/painter.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

float Pick(Generator& dice, FloatRange range) {
    return dice.Range(range.min, range.max);
}

Vec2 Heading(float degrees) {
    return {std::cos(degrees * kDegreesToRadians), std::sin(degrees * kDegreesToRadians)};
}

float AngleOf(Vec2 direction) {
    return std::atan2(direction.y, direction.x) * kRadiansToDegrees;
}

void ForEachSystem(Node& node, const auto& action) {
    for (const auto& component : node.Components())
        if (auto* system = dynamic_cast<ParticleSystem*>(component.get())) action(*system);
    for (const auto& child : node.Children()) ForEachSystem(*child, action);
}

}  // namespace

ENGINE_COMPONENT(ParticleSystem);

void FloatRange::Read(const Value& value, const Loader&) {
    // One number sets both bounds, so 3 means 3 to 3. A list is taken as written, unsorted, which
    // is why the longest life is always the larger of the two bounds.
    Vec2 bounds(value.IsList() ? 0 : value.Float());
    if (value.IsList()) LoadValue(bounds, value);
    min = bounds.x;
    max = bounds.y;
}

void ParticleSystem::Play() {
    ForEachSystem(OwnNode(), [](ParticleSystem& system) {
        // A system still emitting runs on undisturbed. One that has finished emitting starts
        // afresh, and its remaining particles vanish.
        if (!system.started || system.Age() >= system.EmissionEnd()) system.Restart();
    });
}

void ParticleSystem::Stop() {
    ForEachSystem(OwnNode(), [](ParticleSystem& system) {
        // The smaller value wins, so a second Stop cannot prolong the emission. Particles already
        // born live out their lives.
        system.stoppedAfter = std::min(system.stoppedAfter, system.Age());
        // Stopped before its delay was over, the system has nothing to show and is dropped at
        // once.
        if (system.stoppedAfter <= 0) system.started = false;
    });
}

void ParticleSystem::Clear() {
    ForEachSystem(OwnNode(), [](ParticleSystem& system) { system.started = false; });
}

bool ParticleSystem::IsPlaying() const {
    // With a duration of 2 and lives of 0.5 to 1, this holds until age 3. It also holds during the
    // delay, when the age is negative.
    return started && Age() < EmissionEnd() + std::max(lifetime.min, lifetime.max);
}

float ParticleSystem::Length() const {
    return loop ? std::numeric_limits<float>::infinity() : delay + duration + std::max(lifetime.min, lifetime.max);
}

void ParticleSystem::OnEnable() {
    if (playOnEnable) Restart();
}

void ParticleSystem::OnDisable() {
    started = false;
}

void ParticleSystem::Restart() {
    if (!IsActiveAndEnabled()) return;
    started = true;
    startedAt = Time::Now();
    stoppedAfter = kForever;
    // Zero asks for a new look at each start; any other seed repeats the same one.
    showingSeed = seed != 0 ? static_cast<unsigned>(seed) : Random::Looks().Next();
    waypoints.clear();
    // Only world space needs the emitter's trail, so other systems go without Animate.
    SetAnimating(worldSpace && World::Draws());
}

/// Seconds since the first particle was due. A double, as a loop may run for days, and the particles' ages are the
/// differences of such times.
double ParticleSystem::Age() const {
    return Time::Now() - startedAt - delay;
}

double ParticleSystem::EmissionEnd() const {
    return std::min(stoppedAfter, loop ? kForever : double{duration});
}

void ParticleSystem::Animate() {
    if (!IsPlaying()) return SetAnimating(false);
    // Waypoints are kept for the longest life and one step more, so that the oldest living
    // particle still has one before its birth.
    const double oldest = Age() - std::max(lifetime.min, lifetime.max) - Time::kStep;
    std::erase_if(waypoints, [oldest](const Waypoint& waypoint) { return waypoint.time < oldest; });
    // Ages grow from call to call, which keeps the list sorted for the search in EmitterAt.
    waypoints.push_back({Age(), OwnNode().Position()});
}

Vec2 ParticleSystem::EmitterAt(double time) const {
    const auto next = std::ranges::upper_bound(waypoints, time, {}, &Waypoint::time);
    if (next == waypoints.end()) return waypoints.empty() ? Vec2(OwnNode().Position()) : waypoints.back().position;
    if (next == waypoints.begin()) return next->position;
    const Waypoint& last = *(next - 1);
    // With waypoints at 1.00 and 1.02, a birth at 1.005 lies a quarter of the way between them.
    return Lerp(last.position, next->position, static_cast<float>((time - last.time) / (next->time - last.time)));
}

void ParticleSystem::Draw(Painter& painter) const {
    const double now = Age();
    if (!IsPlaying() || now < 0) return;
    if (worldSpace) painter.UseWorldSpace();
    const double earliest = std::max(0.0, now - std::max(lifetime.min, lifetime.max));
    const double latest = std::min(now, EmissionEnd());

    // Particles of the stream are numbered from zero upwards, those of bursts downwards.
    if (rate > 0) {
        // At rate 10, age 2.05 and a longest life of 1, indices 10 to 20 are tried; number 10,
        // already 1.05 old, is dropped in DrawParticle. Births come from the index, so no error
        // adds up.
        for (int index = static_cast<int>(earliest * rate); index / double{rate} <= latest; ++index)
            DrawParticle(painter, index, index / double{rate}, now);
    }
    // A loop of no duration would divide by zero, so it gets a single burst.
    const bool repeats = loop && duration > 0;
    const int lastBurst = repeats ? static_cast<int>(latest / duration) : 0;
    for (int round = repeats ? static_cast<int>(earliest / duration) : 0; round <= lastBurst; ++round) {
        // With a burst of 4, round 1 has the numbers -5 to -8, so no two rounds share a particle.
        for (int i = 0; i < burst; ++i) DrawParticle(painter, -1 - round * burst - i, round * double{duration}, now);
    }
}

void ParticleSystem::DrawParticle(Painter& painter, int index, double birth, double now) const {
    // Seed and index fill separate halves of the number, and multiplying by an odd one keeps
    // different pairs different. The draws below must keep their order, as moving or adding one
    // changes all that follow.
    Generator dice((std::uint64_t{showingSeed} << 32 | static_cast<std::uint32_t>(index)) * 0x9e3779b97f4a7c15u);
    const auto age = static_cast<float>(now - birth);
    const float life = Pick(dice, lifetime);
    if (age >= life) return;

    // A burst is dealt evenly round its arc, so that a few particles never bunch on one side.
    const float place =
        index < 0 ? (static_cast<float>((-1 - index) % burst) + dice.Range(0.1f, 0.9f)) / static_cast<float>(burst)
                  : dice.Range(0.0f, 1.0f);
    // A place of 0 to 1 covers the arc: direction 90 and spread 60 give 60 to 120 degrees. In a
    // burst of 4, the third particle's place is between 0.525 and 0.725.
    const Vec2 heading = Heading(direction + (place - 0.5f) * spread);
    // The square root spreads particles evenly over the disc; without it they would crowd at the
    // centre.
    Vec2 start = heading * shapeRadius * (onRim ? 1 : std::sqrt(dice.Range(0.0f, 1.0f)));
    start.x += shapeBox.x * dice.Range(-0.5f, 0.5f);
    start.y += shapeBox.y * dice.Range(-0.5f, 0.5f);

    const Vec2 launch = heading * Pick(dice, speed);
    const float slowed = std::exp(-drag * age);
    // The distance covered under drag: at drag 1 and age 1, a launch speed of 100 gives about 63.
    // Without drag the formula would be zero over zero.
    Vec2 position = start + launch * (drag > 0 ? (1 - slowed) / drag : age);
    Vec2 velocity = launch * slowed;
    float width = Pick(dice, size) * (sizeOverLife.IsEmpty() ? 1 : sizeOverLife.Evaluate(age / life));
    if (worldSpace) {
        const Affine& toWorld = OwnNode().ToWorld();
        // The emitter's place is that at birth, but its turn and scale are those of now.
        position = EmitterAt(birth) + Vec2(toWorld.Vector({position, 0}));
        velocity = toWorld.Vector({velocity, 0});
        width *= glm::length(toWorld.x);
    }
    // Applied after the change to world space, so there gravity pulls along the world's axis
    // however the node is turned.
    position.y -= gravity * age * age / 2;
    velocity.y -= gravity * age;

    float degrees = Pick(dice, angle);
    degrees += Pick(dice, spin) * age;
    // A particle at rest has no direction of motion, so its heading stands in.
    if (alignToMotion) degrees += AngleOf(velocity == Vec2(0) ? heading : velocity);

    const Sprite sprite = sprites.empty() ? Sprite() : sprites[dice.Range(0, sprites.Count())];
    // Keeps the picture's proportions: 64 by 32 at width 10 is 5 high. The stretch below then
    // widens it alone.
    const float height = sprite ? width * sprite.Size().y / sprite.Size().x : width;
    const Color own = colors.empty() ? kWhite : colors[dice.Range(0, colors.Count())];
    painter.Stamp(sprite, position, {width * stretch, height}, degrees,
                  color * own * colorOverLife.Evaluate(age / life));
}

}  // namespace engine
