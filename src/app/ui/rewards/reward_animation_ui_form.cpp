/*
 * Flies reward items to the counters of the screen below as a chain of phases: `InitPorp` hands on
 * to `InitCion`, that to `InitLife`, that to `End`. Each phase picks its own kinds from the full
 * list, looks its counter up anew and starts one animation sequence per view. The next phase is
 * started by a timer worked out beforehand, not by the landings, so the timings here must be
 * changed together. A phase without items or without a counter passes straight on, and the
 * caller's callback travels through the chain to `End`.
 */
#include "app/ui/rewards/reward_animation_ui_form.h"

#include <fmt/format.h>

#include "app/core/game_data.h"
#include "app/core/time_mgr.h"
#include "app/ui/animation.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/screen_utils.h"
#include "engine/base/random.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace app {

ENGINE_COMPONENT(RewardAnimationUIForm);

namespace {

using engine::Vec3;

// The boosters are a range of the enum's values, both ends included, so a kind numbered between
// these two flies as a booster.
constexpr int kFirstBooster = static_cast<int>(GameDataEnum::BOMB);
constexpr int kLastBooster = static_cast<int>(GameDataEnum::LINE);

bool IsBooster(int kind) {
    return kind >= kFirstBooster && kind <= kLastBooster;
}
bool IsLife(int kind) {
    return kind == static_cast<int>(GameDataEnum::LIFE) || kind == static_cast<int>(GameDataEnum::UNLIMITEDLIFE);
}
bool IsCoin(int kind) {
    return kind == static_cast<int>(GameDataEnum::CION);
}

// Called at each landing, and also wherever an item gets no flight, so that its counter is still
// told.
void Announce(int kind) {
    GameData::GetInstance()->UpdatMessage(static_cast<GameDataEnum>(kind));
}

/// A column of item views, alternating left and right of the middle.
constexpr float kColumnSide = 35;
constexpr int kColumnStep = 80;
constexpr float kViewStartScale = 0.8f;
constexpr float kViewArrivalScale = 0.4f;
constexpr float kLiftBeforeFlight = 100;

/// The pulse of a counter when an item lands: up, down, back.
constexpr float kPulse = 0.2f;
constexpr float kPulseSeconds = 0.2f;
constexpr float kPulseBackSeconds = 0.1f;

}  // namespace

struct RewardAnimationUIForm::PhaseTiming {
    float firstWait;     ///< Before view i shows: (i + 1) times this.
    float grow;          ///< Its growth to full size.
    float queueWait;     ///< Then (n - i) times this before it leaves.
    float flight;        ///< Its flight to the counter.
    float phaseBase;     ///< The next phase starts n times `phasePerItem` plus this after the call.
    float phasePerItem;
};

namespace {

using PhaseTiming = RewardAnimationUIForm::PhaseTiming;
// For three boosters, view 0 shows at 0.1 s, is grown at 0.5, waits 0.6, lifts for 0.1 and flies
// for 0.5, so it lands at 1.7 s. View 2 shows at 0.3 s and lands at 1.5.
constexpr PhaseTiming kBoosters{0.1f, 0.4f, 0.2f, 0.5f, 1.2f, 0.05f};
constexpr PhaseTiming kLives{0.2f, 0.2f, 0.5f, 0.3f, 2.2f, 0.5f};
constexpr float kLiftSeconds = 0.1f;
// Counted from the start of the flight: a booster is small 0.3 s into its 0.5, a life just as it
// lands.
constexpr float kShrinkSeconds = 0.3f;

// The coins: a burst around the middle along a curve, then each to the counter in its own time.
constexpr int kCoinSpread = 100;
constexpr Vec3 kCoinCurveControl{0, 200, 0};
constexpr float kCoinBurstSeconds = 0.6f;
constexpr float kCoinFlightShortest = 0.2f;
constexpr float kCoinFlightLongest = 0.8f;
constexpr Vec3 kPromptRise{0, 200, 0};
constexpr float kPromptSeconds = 1;
constexpr float kCoinPhaseSeconds = 1.1f;

// Keeps the order of `items`, which then decides each view's place in the column and its turn to
// leave.
std::vector<GiftItemType> Matching(const std::vector<GiftItemType>& items, bool (*test)(int)) {
    std::vector<GiftItemType> found;
    for (const GiftItemType& item : items)
        if (test(item.typeID)) found.push_back(item);
    return found;
}

}  // namespace

void RewardAnimationUIForm::OnCreate() {
    const auto pools = ObjectPoolMgr::GetInstance();
    pools->Registered(ProConst::Reward_Item, ProConst::kRewardItemPath);
    pools->Registered(ProConst::Fly_Coin, ProConst::kFlyCoinPath);
    pools->Registered(ProConst::Prompt_Text, ProConst::kPromptTextPath);
}

engine::Ref<engine::Node> RewardAnimationUIForm::FindGameObjectsWithTag(std::string_view str) {
    engine::Ref<engine::Node> found;
    // The loop does not stop at the first match: a later object on the screen replaces an earlier
    // one.
    for (const engine::Ref<engine::Node>& tagged : engine::Node::FindWithTag(str))
        if (tagged && tagged->ActiveInHierarchy() && IsInScreen(*tagged)) found = tagged;
    return found;
}

bool RewardAnimationUIForm::IsInScreen(const engine::Node& transform) {
    return CoordinateTransformation::IsVisibleFrom(transform);
}

// Views move by their local position under `_BG`, while a counter belongs to another screen, so
// its place must be converted first. Without `_BG` the answer is the origin.
Vec3 RewardAnimationUIForm::PositionOf(const engine::Node& target) const {
    if (!_BG) return {};
    return Vec3(CoordinateTransformation::CalPositionAt(target, *_BG), 0);
}

engine::Ref<engine::Node> RewardAnimationUIForm::ColumnView(const GiftItemType& item, int index, int count) {
    const float x = index % 2 == 0 ? -kColumnSide : kColumnSide;
    // The column is centred on its whole length: three views stand at -120, -40 and 40.
    const float y = static_cast<float>(kColumnStep * index - kColumnStep * count / 2);
    const engine::Ref<engine::Node> view = ObjectPoolMgr::GetInstance()->TakePrefab(ProConst::Reward_Item, _BG, {x, y, 0});
    if (!view) return nullptr;
    // A flight leaves its view shrunk to 0.4, so the scale is set again each time a view is taken.
    view->SetLocalScale(Vec3(kViewStartScale));
    if (const auto shows = view->GetComponent<ItemDistinguishUnlimitedData>())
        shows->Init(item, ItemDistinguishUnlimitedUnitEnum::ShopItemUnit1);
    // Hidden only once it is filled; the first callback of its sequence shows it.
    view->SetActive(false);
    return view;
}

namespace {

/// Swells and shrinks a counter once an item lands on it, about the scale `s` that it had when the flight began, so
/// that landings close together do not make it drift.
void PulseCounter(engine::Ref<engine::Node> target, Vec3 s) {
    if (!target) return;
    const auto sequence = SequenceAnimation::New();
    // The pulse is added to the scale, not multiplied: a counter at 1 goes to 1.2, 0.8 and back to
    // 1 in 0.5 s, one at 0.5 goes to 0.7 and 0.3.
    sequence->Append(ToolsAnimation::DOLocalScale(target, {s.x + kPulse, s.y + kPulse, s.z}, kPulseSeconds));
    sequence->Append(ToolsAnimation::DOLocalScale(target, {s.x - kPulse, s.y - kPulse, s.z}, kPulseSeconds));
    sequence->Append(ToolsAnimation::DOLocalScale(target, s, kPulseBackSeconds));
}

/// The sequence of one item of a column: show, grow, wait its turn, lift, fly to the counter while shrinking, land.
void FlyColumnView(engine::Ref<engine::Node> view, engine::Ref<engine::Node> target, Vec3 to, int kind, int index,
                   int count, const PhaseTiming& timing, const char* appearSound) {
    const auto sequence = SequenceAnimation::New();
    sequence->AppendInterval(timing.firstWait * static_cast<float>(index + 1));
    sequence->AppendCallback([view, appearSound] {
        if (appearSound) ui_links::PlayUISound(appearSound);
        if (view) view->SetActive(true);
    });
    sequence->Append(ToolsAnimation::DOLocalScale(view, Vec3(1), timing.grow));
    // This wait falls with the index faster than the first wait rises, so the column empties from
    // its last view: of three boosters, view 2 lifts at 0.9 s, view 1 at 1.0 and view 0 at 1.1.
    sequence->AppendInterval(timing.queueWait * static_cast<float>(count - index));
    // Read while the sequence is built, when the view still stands at its place in the column. The
    // lift goes to this fixed point.
    const Vec3 lifted = view->LocalPosition() + Vec3(0, kLiftBeforeFlight, 0);
    sequence->Append(ToolsAnimation::ToolDOLocalMove(view, lifted, kLiftSeconds));
    sequence->AppendCallback([view] {
        // Shrinks alongside the flight, as a step of its own.
        ToolsAnimation::DOLocalScale(view, Vec3(kViewArrivalScale), kShrinkSeconds);
    });
    sequence->Append(ToolsAnimation::ToolDOLocalMove(view, to, timing.flight));
    // Also read now rather than at the landing, when an earlier landing may have the counter in
    // mid-pulse.
    const Vec3 rest = target ? target->LocalScale() : Vec3(1);
    sequence->AppendCallback([view, target, kind, rest] {
        ui_links::PlayUISound("sound_getlife");
        Announce(kind);
        ObjectPoolMgr::GetInstance()->SavePrefab(ProConst::Reward_Item, view);
        PulseCounter(target, rest);
    });
}

}  // namespace

// `target` must not be null; the phases check it before they call. The length returned counts
// items without a view too, so the start of the next phase depends on the items alone.
int RewardAnimationUIForm::FlyColumn(const Items& items, engine::Ref<engine::Node> target, const PhaseTiming& timing,
                                     const char* appearSound) {
    const int count = static_cast<int>(items.size());
    for (int index = 0; index < count; ++index) {
        const engine::Ref<engine::Node> view = ColumnView(items[index], index, count);
        if (!view) {
            // Without a view there is no landing to announce this item, so it is announced now.
            Announce(items[index].typeID);
            continue;
        }
        FlyColumnView(view, target, PositionOf(*target), items[index].typeID, index, count, timing, appearSound);
    }
    return count;
}

void RewardAnimationUIForm::InitPorp(const Items& giftItemTypeLise, std::function<void()> action) {
    const Items items = giftItemTypeLise;
    _PropObj = FindGameObjectsWithTag("prop");
    const Items boosters = Matching(items, IsBooster);
    // With a counter but no boosters there is nothing to tell; with boosters but no counter each
    // is announced unseen. Either way the coins start within this call, without a wait.
    if (!_PropObj || boosters.empty()) {
        if (!_PropObj)
            for (const GiftItemType& booster : boosters) Announce(booster.typeID);
        InitCion(items, std::move(action));
        return;
    }
    const int count = FlyColumn(boosters, _PropObj, kBoosters, "booster_appear");
    // Tested when the timer fires: if the form is gone by then, neither the later phases nor
    // `action` run.
    const engine::Ref<RewardAnimationUIForm> self = this;
    // Three boosters give 0.05 * 3 + 1.2 = 1.35 s, while they land between 1.5 and 1.7 s: the
    // coins set off before the last booster is home.
    TimeMgr::GetInstance()->SetTimeout(kBoosters.phasePerItem * static_cast<float>(count) + kBoosters.phaseBase,
                                       [self, items, action] {
                                           if (self) self->InitCion(items, action);
                                       });
}

// Needs `_CoinObj`, which `InitCion` has checked before it raises the prompt.
Vec3 RewardAnimationUIForm::PromptRest(const engine::Node& prompt) const {
    Vec3 rest = _CoinObj->LocalPosition() + kPromptRise;
    // A counter at the top of the screen would send the amount past the edge: it stops where it can still be read.
    const auto area = _BG ? _BG->GetComponent<engine::RectTransform>() : nullptr;
    const auto own = prompt.GetComponent<engine::RectTransform>();
    // Only the height is limited. With the area's top at 960 and a prompt 100 high, a counter at
    // 800 would give 1000, and the prompt stops at 860.
    if (area && own) rest.y = std::min(rest.y, area->LocalRect().max.y - own->Size().y);
    return rest;
}

void RewardAnimationUIForm::BurstCoins(const engine::Ref<engine::Node>& parent, Vec3 to, engine::Generator& random,
                                       std::function<void()> landed) {
    const auto pools = ObjectPoolMgr::GetInstance();
    const auto land = [landed] {
        Announce(static_cast<int>(GameDataEnum::CION));
        if (landed) landed();
    };
    for (int coin = 0; coin < kFlyingCoins; ++coin) {
        const engine::Ref<engine::Node> flier = pools->TakePrefab(ProConst::Fly_Coin, parent, {0, 0, 0});
        // A missing coin counts as landed at once, so a caller that counts `landed` still reaches
        // `kFlyingCoins`.
        if (!flier) {
            land();
            continue;
        }
        // Each flying coin draws its two offsets and then its flight time. `random` is the
        // caller's generator, so changing the number or order of the draws changes what it gives
        // afterwards.
        const int a = random.Range(-kCoinSpread, kCoinSpread);
        const int b = random.Range(-kCoinSpread, kCoinSpread);
        const float flight = random.Range(kCoinFlightShortest, kCoinFlightLongest);
        const auto sequence = SequenceAnimation::New();
        // The burst ends up to about 100 to either side of the middle, both across and up or down.
        // With the flight of 0.2 to 0.8 s after it, a coin lands between 0.8 and 1.4 s.
        sequence->Append(ToolsAnimation::DOLocalCurveMove(
            flier, {kCoinCurveControl, Vec3(static_cast<float>(a), static_cast<float>(b), 0)}, kCoinBurstSeconds));
        sequence->Append(ToolsAnimation::ToolDOLocalMove(flier, to, flight));
        sequence->AppendCallback([flier, land] {
            ui_links::PlayUISound("UI_Coin");
            if (flier) ObjectPoolMgr::GetInstance()->SavePrefab(ProConst::Fly_Coin, flier);
            land();
        });
    }
}

void RewardAnimationUIForm::RisePrompt(const engine::Ref<engine::Node>& parent, int amount,
                                       const std::function<Vec3(const engine::Node& prompt)>& restOf) {
    const engine::Ref<engine::Node> prompt =
        ObjectPoolMgr::GetInstance()->TakePrefab(ProConst::Prompt_Text, parent, {0, 0, 0});
    if (!prompt) return;
    // Set before the resting place is asked for, as `restOf` receives the prompt and may go by its
    // size.
    if (const auto text = prompt->GetComponentInChildren<engine::Text>()) text->text = fmt::format("+{}", amount);
    const auto rise = SequenceAnimation::New();
    rise->Append(ToolsAnimation::ToolDOLocalMove(prompt, restOf(*prompt), kPromptSeconds));
    rise->AppendCallback([prompt] {
        if (prompt) ObjectPoolMgr::GetInstance()->SavePrefab(ProConst::Prompt_Text, prompt);
    });
}

void RewardAnimationUIForm::InitCion(const Items& giftItemTypeLise, std::function<void()> action) {
    const Items items = giftItemTypeLise;
    _CoinObj = FindGameObjectsWithTag("coin");
    _LifeObj = FindGameObjectsWithTag("life");
    _PropObj = FindGameObjectsWithTag("prop");
    const Items coins = Matching(items, IsCoin);
    if (!_CoinObj || coins.empty()) {
        if (!_CoinObj)
            for (const GiftItemType& coin : coins) Announce(coin.typeID);
        InitLife(items, std::move(action));
        return;
    }
    // The number of coins is fixed, whatever the amount won. Nothing here waits for the landings,
    // hence no `landed`.
    BurstCoins(_BG, PositionOf(*_CoinObj), engine::Random::Logic(), nullptr);
    // The lambda may hold a bare `this`, because `RisePrompt` calls it before returning and does
    // not keep it.
    RisePrompt(_BG, coins.front().num, [this](const engine::Node& prompt) { return PromptRest(prompt); });
    const engine::Ref<RewardAnimationUIForm> self = this;
    // At 1.1 s the prompt, which takes 1 s, has risen, but the slowest coins are still flying as
    // the lives begin.
    TimeMgr::GetInstance()->SetTimeout(kCoinPhaseSeconds, [self, items, action] {
        if (self) self->InitLife(items, action);
    });
}

void RewardAnimationUIForm::InitLife(const Items& giftItemTypeLise, std::function<void()> action) {
    const Items items = giftItemTypeLise;
    _LifeObj = FindGameObjectsWithTag("life");
    const Items lives = Matching(items, IsLife);
    if (!_LifeObj || lives.empty()) {
        if (!_LifeObj)
            for (const GiftItemType& life : lives) Announce(life.typeID);
        // When every phase is skipped, the whole chain runs inside the first call, so `action` can
        // run before `InitPorp` returns.
        End(std::move(action));
        return;
    }
    const int count = FlyColumn(lives, _LifeObj, kLives, nullptr);
    const engine::Ref<RewardAnimationUIForm> self = this;
    // View 0 is the last life to land, at 0.8 + 0.5 * n seconds, and the timer fires at 2.2 + 0.5
    // * n. The form thus closes 1.4 s after the last landing for any number of lives, which leaves
    // room for the 0.5 s pulse.
    TimeMgr::GetInstance()->SetTimeout(kLives.phasePerItem * static_cast<float>(count) + kLives.phaseBase,
                                       [self, action] {
                                           if (self) self->End(action);
                                       });
}

// The form is told to close first, so anything `action` opens comes after that. `action` may be
// empty.
void RewardAnimationUIForm::End(std::function<void()> action) {
    CloseUIForm(nullptr);
    if (action) action();
}

}  // namespace app
