/*
 * Shows the gifts of filled stages and sends their items to the counters on screen. Either `Init`
 * pairs items with the views that stand for them and arms a tap on the background; the tap leads
 * to `rewardFly`, which starts the flights and keeps their number in `record`. Each flight reports
 * to `Landed`, and the last one calls the completion and closes the form. `completion` is emptied
 * before it is called, both there and in `OnClose`, so it runs once whether the flights finish or
 * the form closes early.
 */
#include <utility>

#include "app/core/game_data.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/reward_animation_ui_form.h"
#include "app/ui/screen_utils.h"
#include "engine/animation/particle_system.h"
#include "engine/base/random.h"
#include "meta/events/collect/collect_forms.h"

namespace meta::events {

ENGINE_COMPONENT(CollectRewardUIForm);

namespace {

using engine::Vec3;

constexpr float kCopyScaleXY = 0.5f;
constexpr float kCopyScaleZ = 2;
constexpr float kFlyInSeconds = 0.45f;
// A prop or life waits 0.5 s, rises 100 units in 0.1 s and reaches its counter 0.3 s later: 0.9 s
// in all.
constexpr float kBeforeLift = 0.5f;
constexpr float kLift = 100;
constexpr float kLiftSeconds = 0.1f;
constexpr float kToCounterSeconds = 0.3f;
constexpr Vec3 kPromptRise{0, 200, 0};

// `Counter` moves the item's own view, `Coin` hides the view and bursts coins in its place, and
// `None` keeps the item out of the flights.
enum class RewardFlight { None, Counter, Coin };

/// Where an item flies: boosters and double collection to the boosters, lives to the lives, coins to the coins.
std::pair<RewardFlight, const char*> CollectFlightOf(int kind) {
    using app::GameDataEnum;
    // This is a range test, so it depends on the order of `GameDataEnum`: a kind added between
    // `BOMB` and `LINE` would fly to the boosters as well.
    if ((kind >= static_cast<int>(GameDataEnum::BOMB) && kind <= static_cast<int>(GameDataEnum::LINE)) ||
        kind == static_cast<int>(GameDataEnum::COLLECT_DOUBLE))
        return {RewardFlight::Counter, "prop"};
    if (kind == static_cast<int>(GameDataEnum::LIFE) || kind == static_cast<int>(GameDataEnum::UNLIMITEDLIFE))
        return {RewardFlight::Counter, "life"};
    if (kind == static_cast<int>(GameDataEnum::CION)) return {RewardFlight::Coin, "coin"};
    return {RewardFlight::None, nullptr};
}

void CollectRewardParticles(const engine::Ref<engine::Node>& node) {
    if (!node) return;
    for (const auto& system : node->GetComponentsInChildren<engine::ParticleSystem>(true)) system->Play();
}

// The flights move local positions, so the target's place is converted into the space that the
// flying view sits in, with z set to 0. Without a space the result is the origin.
Vec3 CollectPointIn(const engine::Node& target, const engine::Ref<engine::Node>& space) {
    if (!space) return {};
    return Vec3(app::CoordinateTransformation::CalPositionAt(target, *space), 0);
}

}  // namespace

void CollectRewardUIForm::OnCreate() {
    // The loading screen registers the pool; again here in case this form opens first.
    app::ObjectPoolMgr::GetInstance()->Registered(collect_looks::kRewardPool, collect_looks::kRewardPoolPath);
}

// Clears what an earlier showing left behind. It has to run before either `Init`: afterwards it
// would hide the prompt again and, with `tapWanted` false, the form would ignore the tap.
void CollectRewardUIForm::Display() {
    BaseUIForm::Display();
    app::ui_links::PlayUISound("UI_BuyProps");
    for (const auto& node : {_BackgroundEffects, _reward, _TapToContinue})
        if (node) node->SetActive(false);
    ObjectPoolList.clear();
    record = 0;
    tapWanted = false;
}

void CollectRewardUIForm::Init(engine::Ref<engine::Node> obj, std::vector<Vec3> path, int giftId, Completion action) {
    _GiftItemTypeList.clear();
    if (_SequenceAnimation) _SequenceAnimation->Kill();
    completion = std::move(action);
    const app::GiftData* gift = collect_screens::Gift(giftId);
    // With nothing to show the form finishes at once. `Landed` gets an empty action and falls back
    // on `completion`, which is why that is stored before this test.
    if (!obj || !gift || !gift->Content || gift->Content->empty()) return Landed({});
    copy = engine::Instantiate(obj, _BG);
    // One copy stands for the whole gift, so a gift of several items later flies to the counter of
    // its first item.
    _GiftItemTypeList.emplace_back(gift->Content->begin()->second, copy);
    obj->SetActive(false);
    copy->SetActive(true);
    copy->SetLocalScale({kCopyScaleXY, kCopyScaleXY, kCopyScaleZ});
    // Put on the start of the path at once, so that the copy is not seen elsewhere before the
    // sequence moves it.
    if (!path.empty()) copy->SetLocalPosition(path.front());
    UpdateSortingLayer();
    CollectRewardParticles(copy);
    const auto animator = copy->GetComponent<engine::Animator>();
    if (animator) animator->Play("reward_collect");
    const engine::Ref<CollectRewardUIForm> self(this);
    _SequenceAnimation = app::SequenceAnimation::New();
    _SequenceAnimation->Append(app::ToolsAnimation::DOLocalCurveMove(copy, path, kFlyInSeconds));
    // The tap is armed only once the copy has arrived, so the leaving animation cannot start
    // during the flight in. The sequence may outlive the form, hence the test of `self`.
    _SequenceAnimation->AppendCallback([self, animator] {
        if (!self) return;
        CollectRewardParticles(self->copy);
        if (animator) animator->Play("collect_reward");
        for (const auto& node : {self->_TapToContinue, self->_reward})
            if (node) node->SetActive(true);
        self->tapWanted = true;
        self->RigisterButtonObjectEvent(self->_BG, app::Handle(self.Get(), &CollectRewardUIForm::Tapped));
    });
}

void CollectRewardUIForm::Tapped() {
    if (!tapWanted) return;
    // Cleared before anything else, so that a second tap during the leaving animation does not
    // start the flights twice.
    tapWanted = false;
    RemoveButtonObjectEvent(_BG);
    app::ui_links::PlayUISound(collect_looks::kButtonSound);
    const engine::Ref<CollectRewardUIForm> self(this);
    auto fly = [self] {
        if (!self) return;
        for (const auto& node : {self->_reward, self->_TapToContinue})
            if (node) node->SetActive(false);
        self->rewardFly(self->completion);
    };
    // The list shows everything at once; a single gift's copy first plays its leaving.
    if (copy) return CollectEffects::PlayEffect(*this, copy->GetComponent<engine::Animator>(), "collect_disappear", fly);
    fly();
}

// Adds up amounts by content key; the other fields come from the first gift that has the key.
// Gifts with 2 of key A, and with 1 of A and 1 of B, give 3 of A and 1 of B. An id listed twice
// counts twice, and an unknown gift or one without content is skipped.
app::GiftContent CollectRewardUIForm::Merge(const std::vector<int>& giftIds) {
    app::GiftContent merged;
    for (const int id : giftIds) {
        const app::GiftData* gift = collect_screens::Gift(id);
        if (!gift || !gift->Content) continue;
        for (const auto& [key, item] : *gift->Content) {
            if (app::GiftItemType* held = merged.Find(key))
                held->num += item.num;
            else
                merged[key] = item;
        }
    }
    return merged;
}

void CollectRewardUIForm::Init(engine::Ref<engine::Node>, std::vector<Vec3>, const std::vector<int>& giftIds,
                               Completion action) {
    if (_SequenceAnimation) _SequenceAnimation->Kill();
    completion = std::move(action);
    // A null `copy` is how `Tapped` knows that this is the merged list, with no leaving animation
    // to wait for.
    copy = nullptr;
    app::GiftData merged;
    merged.Content = Merge(giftIds);
    for (const auto& node : {_TapToContinue, _reward})
        if (node) node->SetActive(true);
    ShowReward(merged);
    tapWanted = true;
    RigisterButtonObjectEvent(_BG, app::Handle(this, &CollectRewardUIForm::Tapped));
}

void CollectRewardUIForm::ShowReward(const app::GiftData& giftData) {
    _gameDataEnums.clear();
    _GiftItemTypeList.clear();
    const int n = giftData.Content ? giftData.Content->Count() : 0;
    // Each layout is made for one number of items: with 3 items only `_RewardList[2]` is shown,
    // and with none or too many every layout stays hidden.
    for (int i = 0; i < static_cast<int>(_RewardList.size()); ++i)
        if (_RewardList[i]) _RewardList[i]->SetActive(n == i + 1);
    if (n > 0 && static_cast<int>(_RewardList.size()) >= n && _RewardList[n - 1]) {
        const engine::Ref<engine::Node> layout = _RewardList[n - 1];
        int k = 0;
        for (const auto& [key, item] : *giftData.Content) {
            if (k >= layout->ChildCount()) break;
            const engine::Ref<engine::Node> view =
                app::ObjectPoolMgr::GetInstance()->TakePrefab(collect_looks::kRewardPool, layout->Child(k), {});
            // Advanced before the null test, so a view that the pool fails to give leaves its own
            // place empty and the following items keep theirs.
            ++k;
            if (!view) continue;
            ShowCollectItem(view, item, true);
            _gameDataEnums.push_back(static_cast<app::GameDataEnum>(item.typeID));
            // The pair serves the flights, while `ObjectPoolList` remembers which views go back to
            // the pool on closing.
            _GiftItemTypeList.emplace_back(item, view);
            ObjectPoolList.push_back(view);
        }
    }
    UpdateSortingLayer();
}

void CollectRewardUIForm::rewardFly(Completion action) {
    completion = std::move(action);
    struct Flight {
        app::GiftItemType item;
        engine::Ref<engine::Node> object;
        RewardFlight how;
        engine::Ref<engine::Node> target;
    };
    // All flights are gathered before the first one starts, so `record` holds the full number by
    // then. Counting while starting them would let an early landing pass for the last one and
    // close the form. Of three items, one without its counter on screen gives a `record` of 2.
    std::vector<Flight> flights;
    for (const auto& [item, object] : _GiftItemTypeList) {
        const auto [how, tag] = CollectFlightOf(item.typeID);
        if (how == RewardFlight::None) continue;
        const engine::Ref<engine::Node> target = app::RewardAnimationUIForm::FindGameObjectsWithTag(tag);
        // Without its counter on screen an item has nowhere to fly: its counter hears of it at once instead.
        if (!target || !object) {
            app::GameData::GetInstance()->UpdatMessage(static_cast<app::GameDataEnum>(item.typeID));
            continue;
        }
        flights.push_back({item, object, how, target});
    }
    // Nothing to fly (items that are not flown, more items than layouts): the form is done at once, rather than wait.
    if (flights.empty()) return Landed({});
    record = static_cast<int>(flights.size());
    const engine::Ref<CollectRewardUIForm> self(this);
    for (const Flight& flight : flights) {
        // Reads `completion` at the moment of landing instead of keeping a copy, so a flight that
        // lands after an early close finds it empty and does not call back again.
        auto landed = [self] {
            if (self) self->Landed(self->completion);
        };
        if (flight.how == RewardFlight::Coin)
            FlyCoin(flight.target, flight.item, flight.object, landed);
        else
            FlyPropAndLife(flight.target, flight.item, flight.object, landed);
    }
}

// Counts the flights down: with `record` at 2 the first landing only lowers it to 1, and the
// second finishes. 0 finishes too, which lets callers with nothing to fly end the form through
// here.
void CollectRewardUIForm::Landed(Completion action) {
    if (record > 1) {
        --record;
        return;
    }
    record = 0;
    if (!action) action = completion;
    // Emptied before the call, because `OnClose` below would otherwise take it for a reward still
    // pending and run it a second time.
    completion = nullptr;
    if (action) action();
    OnClose();
}

void CollectRewardUIForm::FlyPropAndLife(engine::Ref<engine::Node> pos, const app::GiftItemType& giftItemType,
                                         engine::Ref<engine::Node> obj, Completion action) {
    // Worked out once, before the wait and the lift, so the flight does not follow a counter that
    // moves in the meantime.
    const Vec3 to = CollectPointIn(*pos, obj->Parent());
    obj->SetActive(true);
    const int kind = giftItemType.typeID;
    const auto sequence = app::SequenceAnimation::New();
    sequence->AppendInterval(kBeforeLift);
    sequence->Append(app::ToolsAnimation::ToolDOLocalMove(obj, obj->LocalPosition() + Vec3(0, kLift, 0), kLiftSeconds));
    sequence->Append(app::ToolsAnimation::ToolDOLocalMove(obj, to, kToCounterSeconds));
    sequence->AppendCallback([obj, kind, action] {
        app::ui_links::PlayUISound("sound_getlife");
        // Sent on arrival rather than at the tap, so that the counter changes when the item
        // reaches it.
        app::GameData::GetInstance()->UpdatMessage(static_cast<app::GameDataEnum>(kind));
        if (obj) obj->SetActive(false);
        if (action) action();
    });
}

void CollectRewardUIForm::FlyCoin(engine::Ref<engine::Node> pos, const app::GiftItemType& giftItemType,
                                  engine::Ref<engine::Node> obj, Completion action) {
    obj->SetActive(false);
    const engine::Ref<engine::Node> parent = obj->Parent();
    const auto pools = app::ObjectPoolMgr::GetInstance();
    pools->Registered(app::ProConst::Fly_Coin, app::ProConst::kFlyCoinPath);
    pools->Registered(app::ProConst::Prompt_Text, app::ProConst::kPromptTextPath);
    // Shared by the callbacks of all the coins, which outlive this method. Only the coin that
    // brings it to 0 calls `action`, so the whole burst counts as a single flight in `record`.
    auto left = std::make_shared<int>(app::RewardAnimationUIForm::kFlyingCoins);
    app::RewardAnimationUIForm::BurstCoins(parent, CollectPointIn(*pos, parent), engine::Random::Looks(),
                                           [left, action] {
                                               if (--*left == 0 && action) action();
                                           });
    app::RewardAnimationUIForm::RisePrompt(parent, giftItemType.num, [pos](const engine::Node&) {
        return pos->LocalPosition() + kPromptRise;
    });
}

// Runs for the normal end as well as for an early close. After a normal end `completion` is
// already empty and only the clearing up is left; a second call finds the list empty and `copy`
// null.
void CollectRewardUIForm::OnClose() {
    CloseUIForm(nullptr);
    // Closed by the back key before everything landed: the panel still hears that the reward is done, or the way
    // home would wait for it for ever, and the counters that the items were to fly to hear their amounts, or they would
    // show the old ones until the next change.
    if (Completion pending = std::exchange(completion, nullptr)) {
        for (const auto& [item, view] : _GiftItemTypeList)
            app::GameData::GetInstance()->UpdatMessage(static_cast<app::GameDataEnum>(item.typeID));
        pending();
    }
    for (const auto& view : ObjectPoolList)
        if (view) app::ObjectPoolMgr::GetInstance()->SavePrefab(collect_looks::kRewardPool, view);
    ObjectPoolList.clear();
    // The copy was instantiated by this form and not taken from the pool, so it is destroyed
    // instead of being handed back.
    if (copy) copy->Destroy();
    copy = nullptr;
}

}  // namespace meta::events
