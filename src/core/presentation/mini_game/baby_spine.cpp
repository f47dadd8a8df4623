/*
 * Dresses a skeleton by exchanging the sprites in its slots, and plays its clips in sequence.
 * `Initialize` comes first: it remembers each slot's own picture and material, and the length of
 * each clip. `ChangeCloth` then covers the slots that have a matching sprite and gives the rest
 * their own look back. `Update` watches for slots without a remembered picture and dresses again
 * with the last clothes.
 */
#include "core/presentation/mini_game/baby_spine.h"

#include "engine/animation/skeleton.h"
#include "engine/render/sprite_renderer.h"

namespace core {

ENGINE_COMPONENT(BabySpine);

namespace {

// Counted from the last dressing; once it has run out, `Update` checks in every frame.
constexpr float kClothCheckSeconds = 5;

// The spelling must equal the slot names and the last part of the sprite names, since both are
// looked up by these strings.
constexpr std::string_view kWearPartNames[] = {
    "Back_01",       "Clothing_01", "Clothing_L_01", "Clothing_L_02", "Clothing_R_01", "Clothing_R_02",
    "Pants_01",      "Pants_L_01",  "Pants_R_01",    "Glasses_01",    "Hat_01",        "Hat_Back_01",
    "Braces_01",     "Overalls_01", "Overalls_L_01", "Overalls_R_01", "Sock_L_01",     "Sock_L_02",
    "Sock_R_01",     "Sock_R_02",   "Skirt_01",      "Overalls_00",   "Clothing_L_00", "Clothing_L_03",
    "Clothing_R_03", "Skirt_00",    "Skirt_03",      "Sock_L_01_01",  "Sock_L_02_02",  "Sock_R_01_01",
    "Sock_R_02_02",  "Teat_01",     "Wing_L_01",     "Wing_R_01"};

/// "Hat_01" for "baby/cloth/Hat_01;fill=red".
std::string_view SlotOf(const engine::Sprite& sprite) {
    // A name without ';' is kept whole, and one without '/' starts at its first character.
    const std::string_view path = std::string_view(sprite.Name()).substr(0, sprite.Name().find(';'));
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

std::span<const std::string_view> BabySpine::GetAllWearPartNames() {
    return kWearPartNames;
}

// Returns false and changes nothing without a skeleton or clips. The lists are emptied before they
// are filled, so a second call does not double them.
bool BabySpine::Initialize(int sortingOrder, bool isEliminateModule) {
    const auto found = OwnNode().GetComponent<engine::Skeleton>();
    if (!found || found->ClipCount() == 0) return false;
    skeleton = found;
    // One material for all the clothes, so `SetScreenMask` reaches every covered slot at once.
    clothMaterial = std::make_shared<engine::Material>(isEliminateModule ? "screen_masked" : "sprite");

    animateDelays.clear();
    // Indexed by clip number, as `Play` expects.
    for (int i = 0; i < skeleton->ClipCount(); ++i) animateDelays.push_back(skeleton->ClipDuration(i));
    parts.clear();
    for (const std::string_view name : kWearPartNames) {
        // A baby without some slot simply cannot wear that part.
        const Ref<Node> slot = skeleton->SlotNode(name);
        if (const auto renderer = slot ? slot->GetComponent<engine::SpriteRenderer>() : nullptr) {
            parts.push_back({name, renderer, renderer->sprite, renderer->SharedMaterial()});
        }
    }
    if (!isEliminateModule) Start(SortLater(sortingOrder));
    return true;
}

// The order is set two frames late, and only if the node has a sorting group.
Routine BabySpine::SortLater(int sortingOrder) {
    co_await Frames(2);
    if (const auto group = OwnNode().GetComponent<engine::SortingGroup>()) group->sortingOrder = sortingOrder;
}

void BabySpine::ChangeCloth(const List<engine::Sprite>& sprites) {
    if (!skeleton) return;
    if (sprites.empty()) return Log::Warning("{} was given no cloth", OwnNode().Name());
    // Stored before the check for gaps, so `Update` can try the same list again. `Update` passes
    // this very list, so assigning it to itself must leave it intact.
    clothSprites = sprites;
    untilClothCheck = kClothCheckSeconds;
    skeleton->Reset();
    // One missing sprite stops the dressing after the reset, before any slot is changed.
    if (const int index = clothSprites.IndexOf(nullptr); index >= 0) {
        return Log::Warning("cloth sprite {} of {} is missing", index, OwnNode().Name());
    }

    for (WearPart& part : parts) {
        if (!part.attachment) {
            Log::Warning("slot {} of {} shows nothing", part.name, OwnNode().Name());
            // Takes whatever the slot shows after the reset as its own picture.
            part.attachment = part.renderer->sprite;
        }
        const auto cloth = std::ranges::find(clothSprites, part.name, SlotOf);
        const bool covered = cloth != clothSprites.end();
        // A slot without a matching sprite returns to its own picture, so earlier clothes do not
        // linger.
        part.renderer->sprite = covered ? *cloth : part.attachment;
        part.renderer->SetMaterial(covered ? clothMaterial : part.material);
    }
}

void BabySpine::Update() {
    if (!skeleton || clothSprites.empty()) return;
    if (untilClothCheck > 0) {
        untilClothCheck -= Time::Delta();
    } else if (std::ranges::any_of(parts, [](const WearPart& part) { return !part.attachment; })) {
        Log::Warning("{} has lost a slot's picture, and dresses again", OwnNode().Name());
        ChangeCloth(clothSprites);
    }
}

// Needs at least one clip, and a loop flag for each. For the clips {2, 5}, 2 starts at once and 5
// is queued with the length of clip 2 as its delay.
void BabySpine::Play(const List<int>& indexes, const List<bool>& enableLoop) {
    skeleton->Play(0, indexes[0], enableLoop[0]);
    for (int i = 1; i < indexes.Count(); ++i)
        skeleton->Queue(0, indexes[i], enableLoop[i], animateDelays[indexes[i - 1]]);
}

bool BabySpine::IsPlaying(int expression) const {
    return skeleton && skeleton->CurrentClip(0) == expression;
}

// Has no effect before `Initialize` has made the material.
void BabySpine::SetScreenMask(engine::Texture screenMask) {
    if (clothMaterial) clothMaterial->SetTexture("_MaskTex", std::move(screenMask));
}

}  // namespace core
