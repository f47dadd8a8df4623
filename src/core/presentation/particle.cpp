/*
 * Runs one showing of a pooled effect, from its setup to its return. SetManager opens the showing
 * and the other setters shape it; Update then looks for an end, follows the hook and counts down
 * the delayed skeleton clips. ReleaseParticle hands the node back and undoes what the showing
 * changed, so that the next one starts from a known state. The manager reference doubles as the
 * sign that a showing is running.
 */
#include "core/presentation/particle.h"

#include "core/board/animator.h"
#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/auto_player.h"
#include "core/controller/manager.h"
#include "core/presentation/effects/skeleton_players.h"
#include "engine/animation/animator.h"
#include "engine/animation/particle_system.h"
#include "engine/animation/skeleton.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"

namespace core {

ENGINE_COMPONENT(EliminateParticle);

namespace {

/// In the order of `pops`. The sixth colour has no badge.
constexpr ItemType kPopTypes[] = {ItemType::Match1,   ItemType::Match2,   ItemType::Match3, ItemType::Match4,
                                  ItemType::Match5,   ItemType::Exchange, ItemType::Bomb,   ItemType::Horizon,
                                  ItemType::Vertical, ItemType::Missle};

// The super look falls back to the ordinary one when the effect lacks it. Types without a look
// give null, which the caller takes as nothing to show.
Ref<Node> BornShowOf(const Node& show, ItemType type, bool isSuperExchangeMode) {
    switch (type) {
        case ItemType::Missle: return show.Find("missle");
        case ItemType::Vertical: return show.Find("vertical");
        case ItemType::Horizon: return show.Find("horizon");
        case ItemType::Bomb: return show.Find("bomb");
        case ItemType::Exchange: {
            const Ref<Node> super = isSuperExchangeMode ? show.Find("exchange_super") : nullptr;
            return super ? super : show.Find("exchange");
        }
        default: return nullptr;
    }
}

// Turning each part by the opposite of the root's angle keeps the picture upright: a root at 90
// gets parts at -90. Without an item the old sprite stays.
void ShowPieceUpright(const List<Ref<engine::SpriteRenderer>>& parts, Ref<EliminateItem> item, float rootAngle) {
    for (const auto& part : parts) {
        part->GetNode()->SetLocalAngle(-rootAngle);
        if (item) part->sprite = item->GetMaxSprite();
    }
}

}  // namespace

void EliminateParticle::ResetRandomSeed() {
    // The list is gathered once and reused, so systems added below the node later are not
    // included.
    if (allParticles.empty()) allParticles = OwnNode().GetComponentsInChildren<engine::ParticleSystem>(true);
    OrderedMap<int, int> newSeeds;
    for (const auto& system : allParticles) {
        system->Stop();
        if (system->seed == 0) continue;
        // Maps an old seed to its replacement. With seeds 7, 7, 9 and 0, both sevens get one new
        // number, nine gets another, and 0 stays. Draws start at 1, so a 0 in the map means that
        // none has been made yet.
        int& seed = newSeeds[system->seed];
        if (seed == 0) seed = Random::Looks().Range(1, 10000);
        system->seed = seed;
    }
}

void EliminateParticle::SetManager(Ref<EliminateManager> owner) {
    manager = owner;
    spineCurrentDelay = spineDelay;
    spinePlayed = false;  // Its last showing may have been ended by its owner.
}

void EliminateParticle::SetDistance(float forwardLimit, float oppositeLimit) {
    forward.limit = forwardLimit;
    opposite.limit = oppositeLimit;
}

// Hides all badges first, so that none is left from an earlier showing. The type's place in the
// table picks the badge: Bomb is at 6 and uses pops[6]. A type outside the table, or beyond the
// badges that the effect has, shows none.
void EliminateParticle::SetPop(int count, ItemType popType) {
    for (const auto& pop : pops) pop->SetActive(false);
    const auto* type = std::ranges::find(kPopTypes, popType);
    if (type == std::end(kPopTypes) || type - kPopTypes >= pops.Count()) return;

    const Ref<Node> pop = pops[type - kPopTypes];
    pop->Find("count")->GetComponent<engine::TextMesh>()->text = std::to_string(count);
    pop->SetActive(true);
    EliminateAnimator::Play(pop->GetComponent<engine::Animator>(), "pop");
}

void EliminateParticle::PlayAnimation() {
    if (animator && !playState.empty()) EliminateAnimator::Play(animator, playState);
}

void EliminateParticle::SetRightNowOrDelay(bool rightNowPlay) {
    // Both nodes are needed; with either missing, the other keeps its state.
    if (!particleRightNowGO || !particleDelayGO) return;
    particleRightNowGO->SetActive(rightNowPlay);
    particleDelayGO->SetActive(!rightNowPlay);
}

void EliminateParticle::ShowAdditional(bool shouldShow) {
    for (const auto& part : additionalGOs) part->SetActive(shouldShow);
}

void EliminateParticle::SetLife(int lifeIndex) {
    for (const auto& show : lifeShowGOs) show->SetActive(false);
    // Beyond the last variant, all stay hidden and the main particle is left as it was.
    if (lifeIndex >= lifeShowGOs.Count()) return;
    try {
        lifeShowGOs[lifeIndex]->SetActive(true);
        // The end of the showing is now judged by this variant's system, because ParticlesEnded
        // watches `particle`.
        particle = lifeMainParticles[lifeIndex];
    } catch (const std::exception& failure) {
        Log::Error("{}\n{}  lifeIndex={}  lifeShowGOs={}  lifeMainParticles={}", failure.what(), OwnNode().Name(),
                   lifeIndex, lifeShowGOs.Count(), lifeMainParticles.Count());
    }
}

// Only arms the countdown; UpdateBornShow plays the clips. Call it after SetManager, since without
// a manager the super look is never chosen.
void EliminateParticle::SetPropBornShow(Ref<EliminateItem> propItem) {
    const Ref<Node> show = propItem->GetNode()->Find("wave/show");
    if (!show) return;
    const Ref<Node> born = BornShowOf(*show, propItem->GetItemType(), manager && manager->isSuperExchangeMode);
    if (!born) return;
    propBornShowSpine = born->GetComponent<engine::Skeleton>();
    propBornShowDelay = spineDelay;
}

void EliminateParticle::LineBombRotate(Ref<EliminateGrid> fromG, Ref<EliminateGrid> toG) {
    if (!lineBomb.root) return;
    const int rows = toG->hIndex - fromG->hIndex;
    // A swap to a higher row index gives 90 and to a lower one -90. Within a row, a higher column
    // index gives 0 and a lower one 180.
    const float rootAngle = rows > 0 ? 90 : rows < 0 ? -90 : toG->wIndex > fromG->wIndex ? 0 : 180;
    lineBomb.root->SetLocalAngle(rootAngle);
    ShowPieceUpright(lineBomb.leftParts, fromG->GetMatchItem(), rootAngle);
    ShowPieceUpright(lineBomb.rightParts, toG->GetMatchItem(), rootAngle);
    // The particles need only the axis, so both vertical directions share 90 and both horizontal
    // ones 0.
    for (const auto& part : lineBomb.particles) part->SetLocalAngle(rows != 0 ? 90 : 0);
}

void EliminateParticle::ReleaseParticle() {
    // Taking the manager out first makes a second call do nothing, whether it comes from a clip's
    // end or from Update.
    const Ref<EliminateManager> owner = std::exchange(manager, nullptr);
    if (!owner) return;
    owner->ReleaseEffect(GetNode());

    hook = nullptr;
    SetDistance(kNoLimit, kNoLimit);
    for (const auto& system : {particle, oppositeParticle}) {
        // A system on the effect's own node is left out, because activating it would switch on the
        // whole effect just after it was handed back.
        if (system && system->GetNode() != GetNode()) system->GetNode()->SetActive(true);
    }
    // Brings back the parts that EndsJourney hid.
    for (const auto& part : {forward.transform, opposite.transform}) {
        if (part) part->SetActive(true);
    }
    if (spineAnimator) spineAnimator->GetNode()->SetActive(false);
    spinePlayed = false;
    spineCurrentDelay = spineDelay;
    propBornShowSpine = nullptr;
}

void EliminateParticle::OnEnable() {
    if (AutoPlayer* player = AutoPlayer::Active()) player->ParticleSet(GetNode());
}

void EliminateParticle::Update() {
    // Nothing may follow a release: the effect is already set up for its next showing.
    if (manager && ParticlesEnded()) return ReleaseParticle();
    if (hook) OwnNode().SetPosition(hook->Position());
    // The second test also runs when the first has just hidden its part. If both pass their limits
    // in one frame, the first gives false because the other still shows, and the second then gives
    // true.
    if (EndsJourney(forward, opposite) || EndsJourney(opposite, forward)) return ReleaseParticle();
    UpdateClipChain();
    UpdateBornShow();
}

// Without a main particle this never ends the showing. An opposite system that still plays holds
// it open.
bool EliminateParticle::ParticlesEnded() const {
    return particle && !particle->IsPlaying() && !(oppositeParticle && oppositeParticle->IsPlaying());
}

bool EliminateParticle::EndsJourney(const Traveller& part, const Traveller& other) {
    // The margin around kNoLimit avoids comparing floats for equality: -1 is no limit, while 0
    // ends the journey at the first movement.
    if (part.limit <= -0.5f || !part.IsShown()) return false;
    if (glm::distance(part.origin->Position(), part.transform->Position()) <= part.limit) return false;
    part.transform->SetActive(false);
    return !other.IsShown();
}

void EliminateParticle::UpdateClipChain() {
    if (spineCurrentDelay > 0) {
        spineCurrentDelay -= Time::Delta();
        return;
    }
    // The flag is set even when there is nothing to play, so this is decided once a showing. A
    // delay of -1 gets here on the first update.
    if (std::exchange(spinePlayed, true) || !spineAnimator || spinePlayClips.empty()) return;
    spineAnimator->GetNode()->SetActive(true);
    spineAnimator->Reset();
    spineAnimator->ClearTracks();
    PlayClipChain(*spineAnimator, spinePlayClips);
}

void EliminateParticle::UpdateBornShow() {
    propBornShowDelay -= Time::Delta();
    if (propBornShowDelay > 0 || !propBornShowSpine) return;
    // Clearing the reference makes the clips play once. A release before the delay is over clears
    // it too, and they never play.
    const auto skeleton = std::exchange(propBornShowSpine, nullptr);
    skeleton->Reset();
    skeleton->ClearTracks();
    PlayClipChain(*skeleton, spinePlayClips, true);
}

}  // namespace core
