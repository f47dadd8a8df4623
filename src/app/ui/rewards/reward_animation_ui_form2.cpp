/*
 * Flies won items to the coin, life and prop counters, then runs the caller's callback and closes
 * the form. Init finds the counters and gives each entry a pooled view and a delayed start;
 * StartAnimation then picks the flight that suits the item's kind. The flights end in Land, which
 * pulses the counter and adds a sparkle, while an item without a counter ends in Vanish. All paths
 * meet in DisplayCompleted, whose shared count _ShowNum has to fall by exactly one for each
 * expected landing, or the form would close early or not at all.
 */
#include "app/ui/rewards/reward_animation_ui_form2.h"

#include <glm/geometric.hpp>

#include "app/core/game_data.h"
#include "app/core/message_center.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/item_show.h"
#include "app/ui/rewards/reward_animation_ui_form.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "app/ui/screen_utils.h"
#include "engine/animation/animator.h"
#include "engine/base/random.h"
#include "engine/render/renderer.h"

namespace app {

ENGINE_COMPONENT(RewardAnimationUIForm2);

namespace {

using engine::Tweens;
using engine::Vec3;

constexpr std::string_view kReviseSortOrderMessage = "Message_Revise_Sort_Order";
// At or below this length FlyBooster skips the recoil direction, since normalizing a zero vector
// would give NaN.
constexpr float kShortestDirection = 0.00001f;
/// How long a landing's sparkle stays before it is taken away.
constexpr float kEffectSeconds = 1;
/// A landing's sparkle lies over whatever else the counter's screen draws.
constexpr int kEffectSortingOrder = 999999;

constexpr const char* kCoinRotatePath = "UIPrefabs/UIReward/CoinRotateImage";
constexpr const char* kCoinShadowPath = "UIPrefabs/UIReward/CoinRotateImageShadow";

// Measures the axis columns of the world transform, so rotation does not disturb the result: an
// axis turned to (0, 2, 0) still reads 2.
Vec3 WorldScale(const engine::Node& node) {
    const engine::Affine& world = node.ToWorld();
    return {glm::length(world.x), glm::length(world.y), glm::length(world.z)};
}

bool IsLifeKind(int kind) {
    return kind == static_cast<int>(GameDataEnum::LIFE) || kind == static_cast<int>(GameDataEnum::UNLIMITEDLIFE);
}

}  // namespace

void RewardAnimationUIForm2::OnCreate() {
    const auto pools = ObjectPoolMgr::GetInstance();
    pools->Registered(RewardUIForm2::ITEM_SHOW, RewardUIForm2::kItemShowPath);
    pools->Registered(COIN_ROTATE_IMAGE, kCoinRotatePath);
    pools->Registered(COIN_ROTATE_IMAGE_SHADOW, kCoinShadowPath);
}

// Gives the target's place in the space of _BG, where the views fly, with z set to 0. Without _BG
// the answer is the origin.
Vec3 RewardAnimationUIForm2::PositionOf(const engine::Node& target) const {
    return _BG ? Vec3(CoordinateTransformation::CalPositionAt(target, *_BG), 0) : Vec3{};
}

engine::Ref<engine::Node> RewardAnimationUIForm2::FindGameObjectsWithTag(std::string_view str) {
    return RewardAnimationUIForm::FindGameObjectsWithTag(str);
}

bool RewardAnimationUIForm2::IsInScreen(const engine::Node& transform) {
    return RewardAnimationUIForm::IsInScreen(transform);
}

void RewardAnimationUIForm2::FadeIn(engine::Node& obj, float startTime, float time) {
    ItemShow::FadeIn(obj, startTime, time);
}

void RewardAnimationUIForm2::Init(const std::vector<RewardAnimationData>& giftItemTypeLise,
                                  std::function<void()> action) {
    _CoinObj = FindGameObjectsWithTag("coin");
    _LifeObj = FindGameObjectsWithTag("life");
    _PropObj = FindGameObjectsWithTag("prop");
    // The resting scale is read here, before this run's landings pulse the counter, so that each
    // pulse has a fixed scale to return to.
    if (_CoinObj) _TargetCoinScale = _CoinObj->LocalScale();
    if (_LifeObj) _TargetLifeScale = _LifeObj->LocalScale();
    if (_PropObj) _TargetPropScale = _PropObj->LocalScale();
    _ShowNum = static_cast<int>(giftItemTypeLise.size());
    // Nothing to fly would leave the form waiting for a landing that never comes.
    if (_ShowNum == 0) {
        // A single landing is counted and reported at once, taking the count from 1 to 0, so the
        // callback runs before Init returns.
        _ShowNum = 1;
        DisplayCompleted(action);
        return;
    }
    for (const RewardAnimationData& entry : giftItemTypeLise) {
        const Vec3 start = entry.itemShow ? PositionOf(*entry.itemShow) : Vec3{};
        const engine::Ref<engine::Node> view = ObjectPoolMgr::GetInstance()->TakePrefab(RewardUIForm2::ITEM_SHOW, _BG, start);
        if (view)
            if (const auto shows = view->GetComponent<ItemShow>()) shows->Show(entry.giftItemType);
        const GiftItemType item = entry.giftItemType;
        // At the default spacing of 0.15 s an entry with sequence 2 leaves after 0.3 s, and
        // entries that share a number leave together.
        Tweens::Delay(_SequentialExitWaitingTime * static_cast<float>(entry.sequence))
            .OnComplete(Bind([this, view, item, action] { StartAnimation(view, item, action); }));
    }
}

void RewardAnimationUIForm2::StartAnimation(engine::Ref<engine::Node> obj, const GiftItemType& giftItem,
                                            std::function<void()> action) {
    const int kind = giftItem.typeID;
    // The pool gave no view, so the item counts as landed now and its kind is still announced;
    // otherwise the count would not reach zero.
    if (!obj) {
        DisplayCompleted(action);
        GameData::GetInstance()->UpdatMessage(static_cast<GameDataEnum>(kind));
        return;
    }
    if (kind == static_cast<int>(GameDataEnum::CION) && _CoinObj) return FlyCoins(obj, giftItem, std::move(action));
    if (IsLifeKind(kind) && _LifeObj) return FlyLife(obj, giftItem, std::move(action));
    // A coin or life item whose counter was not found is kept out here, so it falls through to
    // Vanish instead of flying to the prop counter.
    if (kind != static_cast<int>(GameDataEnum::CION) && !IsLifeKind(kind) && _PropObj)
        return FlyBooster(obj, giftItem, std::move(action));
    Vanish(obj, giftItem, std::move(action));
}

void RewardAnimationUIForm2::FlyCoins(engine::Ref<engine::Node> obj, const GiftItemType& item,
                                      std::function<void()> action) {
    // Raised before the loop, because a coin that the pool cannot supply lands inside it. With
    // three items still out the count goes from 3 to 12: two single landings and ten coins.
    _ShowNum += kCoinsPerItem - 1;  // ten coin landings in place of the item's one
    Tweens::Scale(obj, _CoinScale, _CoinScaleTime).OnComplete(Bind([obj] {
        ObjectPoolMgr::GetInstance()->SavePrefab(RewardUIForm2::ITEM_SHOW, obj);
    }));
    const auto pools = ObjectPoolMgr::GetInstance();
    const Vec3 from = obj->LocalPosition();
    const Vec3 to = PositionOf(*_CoinObj);
    for (int coin = 0; coin < kCoinsPerItem; ++coin) {
        const float rx = engine::Random::Range(-_CoinRandom.x, _CoinRandom.x);
        const float ry = engine::Random::Range(-_CoinRandom.y, _CoinRandom.y);
        // Each coin starts at a point of its own in the turn, so that the ten do not turn as one.
        const float turn = engine::Random::Range(0.0f, 1.0f);
        const float delay = engine::Random::Range(0.0f, _CoinAppearScaleRandomTime);
        const Vec3 at = from + Vec3(rx, ry, 0);
        // The shadow first, so that it lies below its coin.
        for (const bool shadow : {true, false}) {
            const char* pool = shadow ? COIN_ROTATE_IMAGE_SHADOW : COIN_ROTATE_IMAGE;
            const engine::Ref<engine::Node> flier = pools->TakePrefab(pool, _BG, at);
            // A missing coin still lands so that the total holds; a missing shadow is just
            // skipped, since shadows are not counted.
            if (!flier) {
                if (!shadow) Land(_CoinObj, _TargetCoinScale, item.typeID, action);
                continue;
            }
            flier->SetLocalScale(Vec3(_CoinAppearScale));
            // Coin and shadow are given the same turn, so the shadow spins in step with its coin.
            if (const auto spin = flier->GetComponent<engine::Animator>()) spin->Play(COIN_ROTATE_IMAGE, turn);
            FadeIn(*flier, delay, _CoinAppearScaleTime);
            // With the defaults the coin moves by -40 and its shadow by -52, which parts the two
            // before both head for the same point.
            const float drop = _CoinDropDistance + (shadow ? _CoinDropDistanceShadow : 0);
            engine::Tween flight = Tweens::Sequence();
            flight.Append(Tweens::Scale(flier, 1, _CoinAppearScaleTime).SetDelay(delay));
            flight.Append(Tweens::Move(flier, at + Vec3(0, drop, 0), _CoinFlyTime1).SetEase(_CoinFlyTimeCurve1));
            flight.Append(Tweens::Move(flier, to, _CoinFlyTime2).SetEase(_CoinFlyTimeCurve2));
            flight.OnComplete(Bind([this, flier, pool, shadow, kind = item.typeID, action] {
                ObjectPoolMgr::GetInstance()->SavePrefab(pool, flier);
                if (shadow) return;
                ui_links::PlayUISound("UI_Coin");
                Land(_CoinObj, _TargetCoinScale, kind, action);
            }));
        }
    }
}

void RewardAnimationUIForm2::FlyLife(engine::Ref<engine::Node> obj, const GiftItemType& item,
                                     std::function<void()> action) {
    const Vec3 to = PositionOf(*_LifeObj);
    const auto image = obj->GetComponentInChildren<engine::Image>();
    const Vec3 imageScale = image ? WorldScale(*image->GetNode()) : Vec3(1);
    // Brings the picture to the counter's size, measured before the swell starts. A counter at
    // world scale 0.5 and a picture at 1 take a view of local scale 1 down to 0.5. The floor of
    // 1e-4 avoids dividing by a zero scale.
    const Vec3 arrival = WorldScale(*_LifeObj) / glm::max(imageScale, Vec3(1e-4f)) * obj->LocalScale();
    engine::Tween flight = Tweens::Sequence();
    flight.Append(Tweens::Scale(obj, _LifeScale, _LifeScaleTime).SetEase(_LifeScaleCurve));
    flight.Append(Tweens::Scale(obj, arrival, _LifeFlyTime));
    flight.Join(Tweens::Move(obj, to, _LifeFlyTime).SetEase(_LifeFlyTimeCurve));
    flight.OnComplete(Bind([this, obj, kind = item.typeID, action] {
        ui_links::PlayUISound("sound_getlife");
        ObjectPoolMgr::GetInstance()->SavePrefab(RewardUIForm2::ITEM_SHOW, obj);
        Land(_LifeObj, _TargetLifeScale, kind, action);
    }));
}

void RewardAnimationUIForm2::FlyBooster(engine::Ref<engine::Node> obj, const GiftItemType& item,
                                        std::function<void()> action) {
    const Vec3 to = PositionOf(*_PropObj);
    const Vec3 away = obj->LocalPosition() - Vec3(to.x, to.y, obj->LocalPosition().z);
    const Vec3 direction = glm::length(away) <= kShortestDirection ? Vec3{} : glm::normalize(away);
    engine::Tween flight = Tweens::Sequence();
    // The view first backs away from its counter. From (0, 0) with the counter at (300, 400) the
    // direction is (-0.6, -0.8), and a distance of 60 takes it to (-36, -48).
    flight.Append(Tweens::Move(obj, obj->LocalPosition() + direction * _FallbackDistance, _PropFlyTime1)
                      .SetEase(_PropFlyCurve1));
    flight.Append(Tweens::Move(obj, to, _PropFlyTime2).SetEase(_PropFlyCurve2));
    flight.OnComplete(Bind([this, obj, kind = item.typeID, action] {
        ui_links::PlayUISound("sound_getlife");
        ObjectPoolMgr::GetInstance()->SavePrefab(RewardUIForm2::ITEM_SHOW, obj);
        Land(_PropObj, _TargetPropScale, kind, action);
    }));
}

// Ends an item that has no counter to fly to: after _LifeScaleTime its view returns to the pool
// and it reports like a landing, but without pulse or sparkle.
void RewardAnimationUIForm2::Vanish(engine::Ref<engine::Node> obj, const GiftItemType& item,
                                    std::function<void()> action) {
    for (const auto& graphic : obj->GetComponentsInChildren<engine::Graphic>(true)) Tweens::Fade(graphic, 1, _LifeScaleTime);
    Tweens::Delay(_LifeScaleTime).OnComplete(Bind([this, obj, kind = item.typeID, action] {
        ObjectPoolMgr::GetInstance()->SavePrefab(RewardUIForm2::ITEM_SHOW, obj);
        DisplayCompleted(action);
        GameData::GetInstance()->UpdatMessage(static_cast<GameDataEnum>(kind));
        MessageCenter::SendMessage(kReviseSortOrderMessage);
    }));
}

void RewardAnimationUIForm2::Land(engine::Ref<engine::Node> target, Vec3 rest, int kind,
                                  const std::function<void()>& action) {
    DisplayCompleted(action);
    GameData::GetInstance()->UpdatMessage(static_cast<GameDataEnum>(kind));
    MessageCenter::SendMessage(kReviseSortOrderMessage);
    if (!target) return;
    engine::Tween pulse = Tweens::Sequence();
    // Both steps are built from the resting scale and not from the current one, so overlapping
    // landings, as coins make, do not let the counter grow step by step.
    pulse.Append(Tweens::Scale(target, rest + Vec3(_TargetScale), _TargetZoomInOut));
    pulse.Append(Tweens::Scale(target, rest, _TargetReduction));
    if (_EffectName.empty()) return;
    if (const engine::Ref<engine::Node> effect = ui_links::InstantiateTemplate(_EffectName, target)) {
        effect->SetLocalPosition({0, 0, 0});
        for (const auto& renderer : effect->GetComponentsInChildren<engine::Renderer>(true))
            renderer->sortingOrder = kEffectSortingOrder;
        // Kept so that the last landing can clear sparkles still showing. That landing empties the
        // list before it makes its own sparkle, which is left to the delay below.
        ListEffectName.push_back(effect);
        Tweens::Delay(kEffectSeconds).OnComplete(effect->Bind([effect] {
            if (effect) effect->Destroy();
        }));
    }
}

void RewardAnimationUIForm2::DisplayCompleted(const std::function<void()>& action) {
    // Only the call that reaches exactly zero ends the form, so the callback runs once; a further
    // call would go below zero and stop here.
    if (--_ShowNum != 0) return;
    if (action) action();
    CloseUIForm(nullptr);
    for (auto effect = ListEffectName.rbegin(); effect != ListEffectName.rend(); ++effect)
        if (*effect) (*effect)->Destroy();
    ListEffectName.clear();
}

}  // namespace app
