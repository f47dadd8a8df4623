#pragma once

#include "engine/animation/curve.h"
#include "engine/assets/sprite.h"
#include "engine/render/renderer.h"

namespace engine {

/// A number drawn anew for each particle: `[min, max]`, or one number.
struct FloatRange {
    void Read(const Value& value, const Loader& loader);

    float min = 0;
    float max = 0;
};

/// A spray of sprites. Nothing is simulated: where a particle is follows from the seed and its age, and is worked out
/// only when it is drawn. So a system that nobody sees costs nothing, and plays for just as long.
class ParticleSystem : public Renderer {
public:
    /// Starts from the beginning unless it is still emitting. Both take in the systems below this node.
    void Play();
    /// Stops emitting; the particles in flight live on.
    void Stop();
    /// Removes the particles in flight too.
    void Clear();
    /// Whether it emits or may still have particles in flight. Systems below it do not count.
    bool IsPlaying() const;
    /// Seconds from `Play` until the last particle can be gone; infinite for a loop.
    float Length() const;

    void Fields(auto& field) {
        Renderer::Fields(field);
        field("playOnEnable", playOnEnable);
        field("loop", loop);
        field("delay", delay);
        field("duration", duration);
        field("burst", burst);
        field("rate", rate);
        field("seed", seed);
        field("worldSpace", worldSpace);
        field("shapeRadius", shapeRadius);
        field("onRim", onRim);
        field("shapeBox", shapeBox);
        field("direction", direction);
        field("spread", spread);
        field("sprites", sprites);
        field("lifetime", lifetime);
        field("speed", speed);
        field("size", size);
        field("angle", angle);
        field("spin", spin);
        field("alignToMotion", alignToMotion);
        field("stretch", stretch);
        field("gravity", gravity);
        field("drag", drag);
        field("color", color);
        field("colors", colors);
        field("sizeOverLife", sizeOverLife);
        field("colorOverLife", colorOverLife);
    }

    // Emission
    bool playOnEnable = true;
    bool loop = false;
    float delay = 0;
    float duration = 0;       ///< How long `rate` runs; for a loop, the time between bursts.
    int burst = 0;            ///< Particles made at the start.
    float rate = 0;           ///< Particles a second.
    int seed = 0;             ///< Zero takes a new one for each showing.
    bool worldSpace = false;  ///< Particles stay behind when the node moves.

    // Where they start, and which way they leave
    float shapeRadius = 0;
    bool onRim = false;
    Vec2 shapeBox{};
    float direction = 90;  ///< Degrees from the x axis.
    float spread = 360;

    // Each particle
    List<Sprite> sprites;
    FloatRange lifetime{0.5f, 0.5f};
    FloatRange speed;
    FloatRange size{0.2f, 0.2f};  ///< Its width in units.
    FloatRange angle;
    FloatRange spin;  ///< Degrees a second.
    bool alignToMotion = false;
    float stretch = 1;  ///< Lengthens it along its own x axis.
    float gravity = 0;  ///< Downwards, in units a second squared.
    float drag = 0;
    Color color;
    List<Color> colors;  ///< One is drawn for each particle.
    Curve sizeOverLife;
    Gradient colorOverLife;

private:
    struct Waypoint {
        double time;
        Vec2 position;
    };

    void OnEnable() override;
    void OnDisable() override;
    void Animate() override;
    void Draw(Painter& painter) const override;

    void Restart();
    double Age() const;
    double EmissionEnd() const;
    Vec2 EmitterAt(double time) const;
    void DrawParticle(Painter& painter, int index, double birth, double now) const;

    bool started = false;
    double startedAt = 0;
    double stoppedAfter = 0;
    unsigned showingSeed = 0;
    std::vector<Waypoint> waypoints;
};

}  // namespace engine
