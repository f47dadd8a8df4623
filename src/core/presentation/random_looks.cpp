/*
 * Draws a state and a starting point once, on the first frame, and a sprite at every enabling.
 * Each list must have at least one entry, because the drawn number is used directly as an index.
 */
#include "core/presentation/random_looks.h"

#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"

namespace core {

ENGINE_COMPONENT(EliminateRandomAnimation);
ENGINE_COMPONENT(EliminateRandonSprite);

void EliminateRandomAnimation::OnFirstFrame() {
    const int state = Random::Looks().Range(0, stateNames.Count());
    const float start = Random::Looks().Range(0.0f, 1.0f);
    OwnNode().GetComponent<engine::Animator>()->Play(stateNames[state], start);
}

void EliminateRandonSprite::OnEnable() {
    OwnNode().GetComponent<engine::SpriteRenderer>()->sprite = sprites[Random::Looks().Range(0, sprites.Count())];
}

}  // namespace core
