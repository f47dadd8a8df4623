#pragma once

#include <string>

#include "core/board/item_type.h"
#include "core/prelude.h"

namespace core {

/// The root of every pooled effect. It is set up for one showing, and returns itself to the pool when its particles
/// have stopped, when both its travelling parts have gone their distance, or when a clip says that it is done.
class EliminateParticle : public Component {
public:
    static constexpr float kNoLimit = -1;

    /// Gives the systems with a fixed seed a new one. Those that shared a seed go on sharing.
    void ResetRandomSeed();
    /// Begins a showing. An effect without a controller never releases itself.
    void SetManager(Ref<EliminateManager> owner);
    void SetHook(Ref<Node> value) { hook = value; }
    /// How far the two travelling parts go before they vanish.
    void SetDistance(float forwardLimit, float oppositeLimit);
    /// Shows the badge that counts `count` pieces of a type.
    void SetPop(int count, ItemType popType);
    void PlayAnimation();
    void SetRightNowOrDelay(bool rightNowPlay);
    void ShowAdditional(bool shouldShow);
    /// Picks the variant for the life that a piece has just lost.
    void SetLife(int lifeIndex);
    /// Has a new special piece's own skeleton play this effect's clips, after `spineDelay`.
    void SetPropBornShow(Ref<EliminateItem> propItem);
    /// Turns the effect of a line and a bomb towards the swap, and shows the two pieces in it.
    void LineBombRotate(Ref<EliminateGrid> fromG, Ref<EliminateGrid> toG);
    Ref<Node> GetPropMoveHook() const { return uiPropMoveHook; }

    /// Ends the showing, once.
    void ReleaseParticle();
    void OnAnimationDone() { ReleaseParticle(); }

    void Fields(auto& field) {
        field("particle", particle);
        field("oppositeParticle", oppositeParticle);
        field("forwardTransform", forward.transform);
        field("forwardOriginPosition", forward.origin);
        field("oppositeTransform", opposite.transform);
        field("oppositeOriginPosition", opposite.origin);
        field("pops", pops);
        field("spineAnimator", spineAnimator);
        field("spineDelay", spineDelay);
        field("spinePlayClips", spinePlayClips);
        field("animator", animator);
        field("playState", playState);
        field("particleRightNowGO", particleRightNowGO);
        field("particleDelayGO", particleDelayGO);
        field("additionalGOs", additionalGOs);
        field("lifeShowGOs", lifeShowGOs);
        field("lifeMainParticles", lifeMainParticles);
        field("lineBombRotateRoot", lineBomb.root);
        field("lineBombLeftGOs", lineBomb.leftParts);
        field("lineBombRightGOs", lineBomb.rightParts);
        field("lineBombRotateParticles", lineBomb.particles);
        field("uiPropMoveHook", uiPropMoveHook);
    }

    void Methods(auto& method) {
        method("OnAnimationDone", &EliminateParticle::OnAnimationDone);
        method("ReleaseParticle", &EliminateParticle::ReleaseParticle);
    }

    Ref<Node> hook;            ///< What the effect follows.
    Ref<Node> uiPropMoveHook;  ///< The moving part of a booster's sweep.

private:
    struct Traveller {
        bool IsShown() const { return transform && transform->ActiveSelf(); }

        Ref<Node> transform;
        Ref<Node> origin;
        float limit = kNoLimit;
    };

    struct LineBomb {
        Ref<Node> root;
        List<Ref<engine::SpriteRenderer>> leftParts;
        List<Ref<engine::SpriteRenderer>> rightParts;
        List<Ref<Node>> particles;
    };

    void OnEnable() override;
    void Update() override;
    bool ParticlesEnded() const;
    /// Hides a part that has gone its distance. True when that leaves nothing travelling.
    static bool EndsJourney(const Traveller& part, const Traveller& other);
    void UpdateClipChain();
    void UpdateBornShow();

    Ref<EliminateManager> manager;
    List<Ref<engine::ParticleSystem>> allParticles;
    Ref<engine::ParticleSystem> particle;
    Ref<engine::ParticleSystem> oppositeParticle;
    Traveller forward;
    Traveller opposite;
    List<Ref<Node>> pops;
    Ref<engine::Animator> animator;
    std::string playState;
    Ref<Node> particleRightNowGO;
    Ref<Node> particleDelayGO;
    List<Ref<Node>> additionalGOs;
    List<Ref<Node>> lifeShowGOs;
    List<Ref<engine::ParticleSystem>> lifeMainParticles;
    LineBomb lineBomb;

    Ref<engine::Skeleton> spineAnimator;
    List<int> spinePlayClips;
    float spineDelay = -1;
    float spineCurrentDelay = -1;
    bool spinePlayed = false;
    Ref<engine::Skeleton> propBornShowSpine;
    float propBornShowDelay = -1;
};

}  // namespace core
