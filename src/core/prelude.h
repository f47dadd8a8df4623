/*
 * Lets core code write `List`, `Ref` or `Vec3` without the `engine` prefix and name the main
 * classes without including their headers. The aliases hold throughout the namespace `core`, so a
 * new core type must not reuse one of these names.
 */
#pragma once

// The engine's everyday names, and the core's main classes declared ahead, for every header of the core.

#include "engine/base/containers.h"
#include "engine/base/math.h"
#include "engine/base/random.h"
#include "engine/host/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace engine {
// A declared name is enough for a `Ref` in a header; a source that uses the members includes the
// class's own header.
class Animator;
class Camera;
class ParticleSystem;
class Skeleton;
class SpriteRenderer;
}  // namespace engine

namespace core {

namespace Log = engine::Log;

using engine::Action;
using engine::Array;
using engine::Callback;
using engine::Color;
using engine::Component;
using engine::Delay;
using engine::Frames;
using engine::Instantiate;
using engine::List;
using engine::NextFrame;
using engine::Node;
using engine::OrderedMap;
using engine::Random;
using engine::Ref;
using engine::Routine;
using engine::RoutineHandle;
using engine::Seconds;
using engine::Signal;
using engine::Time;
using engine::Vec2;
using engine::Vec3;
using engine::World;

class EliminateCoverUI;
class EliminateGamingUI;
class EliminateGrid;
class EliminateItem;
class EliminateManager;
class EliminateMove;
class EliminatePage;
class EliminateParticle;
class EliminateReact;
class EliminateRule;

}  // namespace core
