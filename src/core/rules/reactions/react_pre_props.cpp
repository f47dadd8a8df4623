// Special pieces that come from outside the board: chosen before the level, sent by an event, or won with an advert.

#include "core/board/utility.h"
#include "core/presentation/activity_send.h"
#include "core/presentation/particle.h"
#include "core/rules/reactions/common.h"
#include "engine/render/camera.h"

namespace core {

using namespace reactions;

namespace {

// Also sets the time that ActivitySendProp hands to the show, so the two stay in step when it
// changes.
constexpr float kPlacingGap = 0.2f;

// The table of these rows serves twice: its order is the order of placing, and its effect names
// are looked up by type.
struct PreProp {
    ItemType type;
    std::string_view sendEffect;
};

/// In the order of placing.
constexpr PreProp kPreProps[] = {
    {ItemType::Exchange, PARTICLE_EXCHANGE_SYNTHETIC_SEND},
    {ItemType::Bomb, PARTICLE_BOMB_SYNTHETIC_SEND},
    {ItemType::Horizon, PARTICLE_LINE_HORIZON_SYNTHETIC_SEND},
    {ItemType::Vertical, PARTICLE_LINE_VERTICAL_SYNTHETIC_SEND},
    {ItemType::Missle, PARTICLE_MISSLE_SYNTHETIC_SEND},
};

constexpr float kSentCornerRise = 2.28f;
// Added once per frame to a speed that starts at 1, so the boosters accelerate towards their
// cells.
constexpr float kSentSpeedGainPerFrame = 0.06f;

constexpr float kVideoFlySeconds = 4;
/// An advert's booster swings either below its start or above its cell.
constexpr float kVideoCornerDrop = 2;
constexpr float kVideoCornerRise = 3.5f;

std::string_view SendEffect(ItemType type) {
    const PreProp* found = std::ranges::find(kPreProps, type, &PreProp::type);
    return found == std::end(kPreProps) ? std::string_view() : found->sendEffect;
}

/// Where the show last had a booster of this type; each place is used once.
std::optional<EliminateActivitySend::PropInfo> TakeStart(const EliminateActivitySend::PropPoints& points,
                                                         ItemType type) {
    // No entry, a null list and a used-up list all count as no place. The list is reached through
    // a pointer, so removing from it changes what the next call sees: two bombs get the first and
    // the second place.
    const auto* places = points.Find(type);
    if (!places || !*places || (*places)->empty()) return std::nullopt;
    // Copied out before the removal, which would otherwise take away the element being returned.
    const EliminateActivitySend::PropInfo start = (*places)->front();
    (*places)->RemoveAt(0);
    return start;
}

}  // namespace

/// An event's booster on its way from the show to its cell.
struct EliminateReact::SentProp {
    // Puts the booster and its trail at the same point of the curve, for a rate from 0 to 1.
    // Either may be null without stopping the other. The scale runs to 1 along the way, so from 2
    // it is 1.5 at half the rate.
    void MoveTo(const List<int>& coefficients, float rate) const {
        const Vec3 position(EliminateUtility::GetBesierPoint(coefficients, path, rate), 0);
        if (trail) trail->SetPosition(position);
        if (!flyGO) return;
        flyGO->SetPosition(position);
        flyGO->SetLocalScale(engine::Lerp(startScale, Vec3(1), rate));
    }

    // LaunchSentProp fills these fields by position, so their order must match its return
    // statement.
    ItemType type;
    Ref<EliminateGrid> grid;
    Ref<Node> flyGO;
    Ref<Node> trail;
    // Start, corner and end. The coefficients passed to MoveTo are made for exactly three points.
    List<Vec2> path;
    Vec3 startScale;
};

// Counts each type and writes it out in table order, so {Missle, Bomb, Missle} becomes {Bomb,
// Missle, Missle}. Types outside kPreProps are dropped, which can make the result shorter than the
// input.
List<ItemType> EliminateReact::SortPrePropTypes(const List<ItemType>& prePropTypes) {
    List<ItemType> sorted;
    for (const PreProp& prop : kPreProps) {
        sorted.insert(sorted.end(), std::ranges::count(prePropTypes, prop.type), prop.type);
    }
    return sorted;
}

// The lists are taken by value because the routine goes on after the caller has returned. There
// must be a type for each cell. The gap also comes before the first piece, so three pieces appear
// after about 0.2, 0.4 and 0.6 seconds.
Routine EliminateReact::SetPreProps(List<Ref<EliminateGrid>> replaceGrids, List<ItemType> prePropTypes, bool silence) {
    for (int i = 0; i < replaceGrids.Count(); ++i) {
        co_await BusyFor(kPlacingGap, &EliminateReact::somethingSynthetic);
        ReplaceOnePropToGrid(replaceGrids[i], prePropTypes[i], silence);
    }
    somethingSynthetic = false;
}

void EliminateReact::ReplaceOnePropToGrid(Ref<EliminateGrid> replaceGrid, ItemType propType, bool silence) {
    const Ref<EliminateItem> prop = EliminateItem::Take(manager, propType);
    // The old piece is cleared before the new one takes the cell.
    if (replaceGrid->GetMatchItem()) ClearMatchItem(replaceGrid, ReactionCount());

    const Vec3 position = replaceGrid->Position();
    if (silence) {
        replaceGrid->ReplaceItem(prop, true, false, true);
        ShowBaseParticle(PARTICLE_SYNTHETIC_SEND, position);
    } else {
        CountAndShowSyntheticPop(propType, position);
        const auto effect = ShowBaseParticle(SendEffect(propType), position, {.hook = prop->GetNode()});
        replaceGrid->Born(prop, true, true);
        if (effect) effect->SetPropBornShow(prop);
    }
    manager->PlaySound(EliminateSoundType::PrePropSend, prop->Position());
}

void EliminateReact::ActivitySendProp(ActivityPropSendShowStyle showStyle, const List<ItemType>& preProps,
                                      const List<Ref<EliminateGrid>>& grids, int prePropCount) {
    // Copies both lists, as the show calls this later, when the caller's references may be gone.
    // Each booster needs a cell at the same index.
    const auto sendProps = [this, preProps, grids](const EliminateActivitySend::PropPoints& points) {
        List<SentProp> props;
        for (int i = 0; i < preProps.Count(); ++i) {
            const auto start = TakeStart(points, preProps[i]);
            // Without a place from the show, a booster starts at the world's origin at its normal
            // size.
            props.push_back(start ? LaunchSentProp(preProps[i], grids[i], start->position, start->scale)
                                  : LaunchSentProp(preProps[i], grids[i], Vec2(0), Vec2(1)));
        }
        Start(MovePropToGrid(std::move(props)));
    };

    const Ref<Node> show = manager->GetEffect(ACTIVITY_SEND_PROP, true);
    // If the show cannot be had, the boosters are sent at once with no places, so they still reach
    // the board.
    if (!show) return sendProps({});
    // SetPreProps waits this gap before each piece, so three of them make 0.6 seconds.
    show->GetComponent<EliminateActivitySend>()->StartMove(showStyle, static_cast<float>(prePropCount) * kPlacingGap,
                                                           Bind(sendProps),
                                                           Bind([this, show] { ReleaseEffect(show); }));
}

EliminateReact::SentProp EliminateReact::LaunchSentProp(ItemType type, Ref<EliminateGrid> grid, Vec2 start,
                                                        Vec2 startScale) {
    const std::string_view name =
        type == ItemType::Missle ? SEND_FLY_MISSLE : GetFlyItemName(type, ItemType::None, FlyType::Target);
    const Ref<Node> flyGO = PlaceEffect(name, Vec3(start, 0));
    ShowSuperForm(flyGO, "show/exchange", "show/exchange_super");
    const Ref<Node> trail = PlaceEffect(ACTIVITY_SEND_RPOP_TAIL, Vec3(start, 0));

    const Vec2 end = grid->Position();
    // Halfway across and a fixed height above the start, whatever the height of the cell: from (0,
    // 0) to (4, -3) the corner is (2, 2.28).
    const Vec2 corner{(start.x + end.x) / 2, start.y + kSentCornerRise};
    return {type, grid, flyGO, trail, {start, corner, end}, Vec3(startScale, 1)};
}

// All boosters share one rate and so land together, however far each has to go. At a steady 60
// frames per second the rate passes 1 after 31 frames, about half a second.
Routine EliminateReact::MovePropToGrid(List<SentProp> props) {
    const List<int> coefficients = EliminateUtility::CountPascalTriangle(3);
    float speed = 1;
    for (float rate = 0; rate < 1;) {
        for (const SentProp& prop : props) prop.MoveTo(coefficients, rate);
        speed += kSentSpeedGainPerFrame;
        rate += Time::Delta() * speed;
        co_await NextFrame();
    }
    // The loop ends without drawing the rate that reached 1, so the last position is set here
    // before the flying copies go.
    for (const SentProp& prop : props) {
        prop.MoveTo(coefficients, 1);
        ReleaseEffect(prop.flyGO);
        ReleaseEffect(prop.trail);
    }
    for (const SentProp& prop : props) ReplaceOnePropToGrid(prop.grid, prop.type, true);
    // Play is allowed again only when the last booster is in its cell.
    manager->EnableInteraction(true);
    co_await NextFrame();
}

void EliminateReact::VideoPropToGrid(const List<Ref<EliminateGrid>>& replaceGrids, const List<ItemType>& prePropTypes,
                                     Vec2 startScreenPosition) {
    // The shorter list decides, and surplus cells or types are ignored.
    for (int i = 0; i < std::min(replaceGrids.Count(), prePropTypes.Count()); ++i) {
        OneVideoPropToGrid(replaceGrids[i], prePropTypes[i], startScreenPosition);
    }
}

void EliminateReact::OneVideoPropToGrid(Ref<EliminateGrid> replaceGrid, ItemType propType, Vec2 startScreenPosition) {
    const Ref<Node> flyGO = TakeFlyingCopy(propType, ItemType::None);
    const Vec3 start = manager->baseCamera->ScreenToWorldPoint(startScreenPosition);
    const Vec3 end = replaceGrid->Position();
    const bool swingsLow = Random::Range(-1.0f, 1.0f) < 0;
    // From (0, -4) to (2, 1) the corner is (1, -6) on the low way and (1, 4.5) on the high one.
    const Vec3 corner{(start.x + end.x) / 2, swingsLow ? start.y - kVideoCornerDrop : end.y + kVideoCornerRise, 0};
    // The cell is changed on arrival, not at the throw. The flying copy is released last, when the
    // real piece is already in place.
    Throw(flyGO, start, corner, end, kVideoFlySeconds, kNoDelay, false,
          BusyUntilArrival(Bind([this, flyGO, replaceGrid, propType] {
              ReplaceOnePropToGrid(replaceGrid, propType, true);
              ShowBaseParticle(PARTICLE_SYNTHETIC_SEND, replaceGrid->Position());
              manager->PlaySound(EliminateSoundType::Synthetic, replaceGrid->Position(), false);
              ReleaseEffect(flyGO);
          })));
}

}  // namespace core
