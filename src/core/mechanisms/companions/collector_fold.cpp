/*
 * Drives a collector's curtain and chain from set-up to folding. Initialize selects the parts for
 * the given size and colour; StartFold plays the animations and particles and starts two
 * countdowns, which Update runs down before it calls the completion callback. `width` and `height`
 * serve as indices and as parts of state and node names, so the arrays, animations and effects
 * must all have an entry for them.
 */
#include "core/mechanisms/companions/collector_fold.h"

#include "core/board/animator.h"
#include "core/controller/manager.h"
#include "core/mechanisms/display.h"
#include "core/presentation/particle.h"
#include "core/rules/react.h"
#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"

namespace core {

ENGINE_COMPONENT(EliminateCollectorFold);

namespace {

constexpr int kColourCount = 6;

/// From 0; anything that is not a colour passes for `otherwise`.
int ColourIndex(ItemType type, ItemType otherwise) {
    // Match1 gives 0, and the result indexes the colour arrays directly.
    return static_cast<int>(EliminateConstant::IsMatchItemType(type) ? type : otherwise) -
           static_cast<int>(ItemType::Match1);
}

}  // namespace

void EliminateCollectorFold::Initialize(int columns, int rows, ItemType collected, Ref<EliminateManager> levelManager) {
    width = columns;
    height = rows;
    collectType = collected;
    manager = levelManager;
    isFolding = false;

    curtainScaleX->SetLocalScale({widthItems[width].scale, 1, 1});
    curtain->OwnMaterial()->SetFloat("_ScaleX", widthItems[width].mScale);
    PlayOnCurtain("idle");

    chains[height]->SetActive(true);
    chainAnimator = chains[height]->GetComponent<engine::Animator>();
    // The height is settled for good here, since the chains for other heights are destroyed. Empty
    // entries are skipped.
    for (const Ref<Node>& chain : chains) {
        if (!chain || chain == chains[height]) continue;
        chain->SetActive(false);
        chain->Destroy();
    }

    const int colour = ColourIndex(collectType, ItemType::Match1);
    tagBackgrounds[height]->sprite = tagColor[colour];
    lifeTextMeshs[height]->outlineColor = textMaterialColor[colour];
}

/// The curtain has the state once for each height.
void EliminateCollectorFold::PlayOnCurtain(std::string_view state) const {
    const auto animator = curtain->GetNode()->Parent()->GetComponent<engine::Animator>();
    EliminateAnimator::Play(animator, fmt::format("{}{}", state, height));
}

void EliminateCollectorFold::Shake() {
    EliminateAnimator::Play(chainAnimator, "shake");
}

void EliminateCollectorFold::StartFold(Callback onComplete) {
    // Stored until Update finds both countdowns below zero.
    onFolded = std::move(onComplete);
    EliminateAnimator::Play(chainAnimator, "break");
    PlayOnCurtain("fold");
    isFolding = true;
    foldLeftTime = curtainFoldTime;
    chainBreakLeftTime = chainBreakTime;
    ShowChainBreak();
    ShowCurtainDust();
}

void EliminateCollectorFold::ShowChainBreak() const {
    const auto effect = manager->reactions->ShowBaseParticle(EliminateConstant::PARTICLE_COLLECTOR_CHAIN,
                                                             OwnNode().Position(), {.lifeIndex = height});
    if (!effect) return;
    const Node& root = *effect->GetNode();
    const auto tag = [&](int colour) { return root.Find(fmt::format("tags/{}", colour)); };

    for (int colour = 0; colour < kColourCount; ++colour) SetShown(tag(colour), false);
    // The fallback is Match5 here but Match1 in Initialize, so it matters only for a collected
    // type that is not a colour.
    const Ref<Node> ownTag = tag(ColourIndex(collectType, ItemType::Match5));
    ownTag->SetPosition(root.Find(fmt::format("{}/tagHook", height))->Position());
    ownTag->SetActive(true);
}

void EliminateCollectorFold::ShowCurtainDust() const {
    const auto effect = manager->reactions->ShowBaseParticle(EliminateConstant::PARTICLE_COLLECTOR_CURTAIN,
                                                             OwnNode().Position(), {.lifeIndex = width});
    if (!effect) return;
    const Node& root = *effect->GetNode();
    const Vec3 position = root.Find(fmt::format("height{}", height))->LocalPosition();
    // The dust for this width is moved to the marker for this height, so one effect covers each
    // combination of the two.
    root.Find(fmt::format("width{}", width))->SetLocalPosition(position);
}

void EliminateCollectorFold::Update() {
    if (!isFolding) return;
    foldLeftTime -= Time::Delta();
    chainBreakLeftTime -= Time::Delta();
    // The chain has to finish first even if the fold time is shorter: with 1 second for the chain
    // and 0.5 for the fold, the callback comes after 1 second.
    if (chainBreakLeftTime >= 0) return;

    chains[height]->SetActive(false);
    if (foldLeftTime >= 0) return;
    // Cleared before the callback, so that a fold started from within it is not cancelled on
    // return.
    isFolding = false;
    onFolded();
}

}  // namespace core
