/*
 * Runs two reward chests, one counting levels and one counting stars, and the home icons that show
 * how full they are. A service draws a reward by table weights and pays it through OpenChest,
 * which keeps gift and record in one transaction, and then opens the reward form. The icons read
 * their counts from the services and move their bars when a message tells of a change. The star
 * icon plays its star animations before its bar and reports to the home screen when done. Running
 * animations leave a stop function with their icon, so that its destruction can end them.
 */
#include "meta/events/treasure/chest_services.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/gift_configure_data.h"
#include "app/core/store/save_database.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/rows_settings.h"
#include "app/ui/ui_mgr.h"
#include "engine/base/random.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "meta/events/treasure/reward_chest_ui_form.h"
#include "meta/home/home_messages.h"
#include "meta/home/home_screen_process_services.h"
#include "meta/monetisation/offers/offer_support.h"

namespace meta::events {

APP_SERVICE(LevelChestServices);
APP_SERVICE(StarChestServices);
ENGINE_COMPONENT(LevelChestEntrance);
ENGINE_COMPONENT(StarChestEntrance);

namespace {

constexpr float kPulseUp = 1.2f;
constexpr float kPulseDown = 0.9f;
constexpr float kPulseSeconds = 0.2f;
constexpr float kPulseBackSeconds = 0.1f;
// Stars up to the third play the coin states, and the fourth to sixth the rainbow states. A
// state's name ends with the number of stars gained in that part, such as "starcoin2".
constexpr int kCoinStars = 3;
constexpr int kRainbowStars = 6;
constexpr const char* kCoinState = "starcoin";
constexpr const char* kRainbowState = "starrainbow";
constexpr std::string_view kLevelChestMessage = "Message_Update_Level_Chest";
constexpr std::string_view kLevelChestStart = "Message_Stratr_Level_Chest";
constexpr std::string_view kStarChestStart = "Message_Stratr_Star_Chest";

// The row's name is built from a pattern known only at run time, so fmt checks it then and not at
// compile time. Callers test the result for null, as a number may have no row.
const app::tables::Common::Sheet1* ChestRow(std::string_view pattern, int n) {
    return app::ExcelMgr::GetInstance().Get<app::tables::Common::Sheet1>(fmt::format(fmt::runtime(pattern), n));
}

// The count that fills a chest, which is also what opening one takes off.
int ChestMax(std::string_view row) {
    return monetisation::offers::CommonConsume(row);
}

/// Opens the chest reward form; `star` picks the star chest's look.
void OpenChestForm(int gift, std::string_view placement, bool star) {
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<RewardChestUIForm>();
    if (!form) return;
    if (star)
        form->Starbox(gift, std::string(placement), nullptr);
    else
        form->Giftbox(gift, std::string(placement), nullptr);
}

/// Grants a chest's gift and keeps its record in one save, so that a kill between them pays neither twice nor never.
void OpenChest(ChestData& record, int pick, std::string_view pattern, std::string_view maxRow, std::string_view reason,
               std::string_view saveKey) {
    // The gift is found from the drawn number before the transaction opens, so only the grant and
    // the saving of the record lie inside it.
    const int gift = chest_draw::GiftOf(pattern, pick);
    {
        app::store::SaveDatabase::Transaction together(app::store::Database());
        if (const auto* gifts = app::GetService<app::GiftConfigureData>()) gifts->ReceiveGift(gift, reason, false);
        // One chest's worth is taken off and the rest stays: with 10 to a chest, a count of 13
        // leaves 3 towards the next.
        record.num -= ChestMax(maxRow);
        // The older pick takes the newer one's value before that is overwritten. Records of 4 and
        // 2 followed by a pick of 5 become 5 and 4.
        record.recordReward2 = record.recordReward1;
        record.recordReward1 = pick;
        app::DataMgr::SaveObjectData(saveKey, record);
        together.Commit();
    }
}

}  // namespace

// ---- the draws ----

std::vector<int> chest_draw::Weights(std::string_view pattern, int count) {
    std::vector<int> weights;
    for (int n = 1; n <= count; ++n) {
        const auto* row = ChestRow(pattern, n);
        // A missing row gets weight 0 and is not skipped, so that place i in the list still means
        // reward i + 1.
        weights.push_back(row ? row->Consume : 0);
    }
    return weights;
}

// Gives the gift for a reward number counted from 1, or 0 when the table has no such row.
int chest_draw::GiftOf(std::string_view pattern, int pick) {
    const auto* row = ChestRow(pattern, pick);
    return row ? row->Reward : 0;
}

// Draws a reward number, counted from 1, by walking the running sum up to a random b. With weights
// 10, 20 and 30, b lies between 0 and 59: 10 gives reward 1, 11 gives reward 2 and 31 gives reward
// 3.
int chest_draw::Draw(std::span<const int> weights) {
    int total = 0;
    for (const int weight : weights) total += weight;
    // With no weight at all b is 0, and the first reward comes out without a call to the random
    // generator.
    const int b = total > 0 ? engine::Random::Range(0, total) : 0;
    int running = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        running += weights[i];
        if (running >= b) return static_cast<int>(i) + 1;
    }
    // An empty list ends here and gives 0, which is no reward's number.
    return static_cast<int>(weights.size());
}

// Lists the rewards that Draw can give, so the two have to change together. With weights 5, 0 and
// 1 the draw runs from 0 to 5, which all falls within the first sum, so reward 3 is left out
// despite its weight.
std::vector<int> chest_draw::Reachable(std::span<const int> weights) {
    int total = 0;
    for (const int weight : weights) total += weight;
    // b = 0 always picks the first reward; a later one needs a draw above the sums before it and within its own.
    std::vector<int> picks{1};
    int before = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const int after = before + weights[i];
        if (i > 0 && weights[i] > 0 && before + 1 <= std::min(after, total - 1)) picks.push_back(static_cast<int>(i) + 1);
        before = after;
    }
    return picks;
}

// Plays the states one after another and then calls `then`. An empty list goes straight on to
// `then`. The sequence is returned so that the caller can stop it.
std::shared_ptr<app::SequenceAnimation> chest_draw::PlayStates(engine::Ref<engine::Animator> animator,
                                                               std::vector<std::string> states,
                                                               std::function<void()> then) {
    const auto sequence = app::SequenceAnimation::New();
    sequence->AppendInterval(0);
    for (const std::string& state : states) {
        // A state without a clip, or a missing animator, keeps length 0, so the chain moves on
        // instead of waiting.
        float length = 0;
        if (animator)
            if (const auto* clip = animator->States().Find(state); clip && *clip) length = (*clip)->length;
        sequence->AppendCallback([animator, state] {
            if (animator) animator->Play(state);
        });
        sequence->AppendInterval(length);
    }
    if (then) sequence->AppendCallback(std::move(then));
    return sequence;
}

// ---- the level chest ----

void LevelChestServices::Init() {
    // The record is loaded before the hooks are wired, so a hook finds the saved counts.
    _LevelChestData = app::DataMgr::GetObjectData<LevelChestData>(kSaveKey);
    WireHooks();
}

// Draws by weight but keeps one reward from coming three times running. With 2 and 2 recorded, a
// drawn 2 is drawn again until another number comes.
int LevelChestServices::Random() const {
    const std::vector<int> weights = chest_draw::Weights(kRewardRow, kRewards);
    const int last = _LevelChestData.recordReward1;
    const bool twice = last == _LevelChestData.recordReward2;
    int pick = chest_draw::Draw(weights);
    // Most draws end here: the last two rewards differ, or this one differs from both.
    if (!twice || pick != last) return pick;
    // One reward never comes three times in a row, unless it is the only one that can come at all: then the draw
    // keeps it rather than drawing for ever.
    const std::vector<int> reachable = chest_draw::Reachable(weights);
    // This test is what lets the loop below end. It asks for what can really be drawn, since a
    // weight above zero is not enough for that.
    if (std::ranges::none_of(reachable, [last](int r) { return r != last; })) return pick;
    while (pick == last) pick = chest_draw::Draw(weights);
    return pick;
}

// Pays before it shows: gift and record are saved by the time the form opens. It doesn't check
// that the chest is full, which OnEntrance does before calling.
void LevelChestServices::ReceiveReward() {
    const int pick = Random();
    OpenChest(_LevelChestData, pick, kRewardRow, kMaxRow, kGiftReason, kSaveKey);
    OpenChestForm(chest_draw::GiftOf(kRewardRow, pick), kPlacement, false);
}

// ---- the star chest ----

void StarChestServices::Init() {
    _StarChestData = app::DataMgr::GetObjectData<StarChestData>(kSaveKey);
    WireHooks();
}

// Adds nothing to the chest's count. It keeps the star count before and after, from which the
// icon's MessageUpdate picks its animation.
void StarChestServices::AddLevelChestNum(int init, int end) {
    initNum = init;
    endNum = end;
}

// Unlike the level chest's draw, this one doesn't look at the recorded rewards, so the same reward
// may come any number of times running.
int StarChestServices::Random() const {
    return chest_draw::Draw(chest_draw::Weights(kRewardRow, kRewards));
}

// Takes the same steps as the level chest, with the form in its star look. Here too the caller
// checks that the chest is full.
void StarChestServices::ReceiveReward() {
    const int pick = Random();
    OpenChest(_StarChestData, pick, kRewardRow, kMaxRow, kGiftReason, kSaveKey);
    OpenChestForm(chest_draw::GiftOf(kRewardRow, pick), kPlacement, true);
}

// ---- the icons ----

void ChestEntrance::SetText(int n) {
    const int most = static_cast<int>(_MaxLevel);
    // A maximum of 0 is never ready, which also keeps the division for the dot's number away from
    // zero.
    const bool ready = _MaxLevel > 0 && static_cast<float>(n) >= _MaxLevel;
    if (ready) {
        // A full chest's text stops at its maximum, and the dot tells how many chests are waiting.
        // A count of 23 with a maximum of 10 reads "10/10" with a 2 on the dot.
        if (_Text) _Text->text = fmt::format("{}/{}", most, most);
        if (_Dot) _Dot->SetActive(true);
        if (_DotText) _DotText->text = std::to_string(static_cast<int>(std::floor(static_cast<float>(n) / _MaxLevel)));
        if (_SkeletonGraphicGiftbox) _SkeletonGraphicGiftbox->Play(kReadyState);
        return;
    }
    if (_Dot) _Dot->SetActive(false);
    if (_Text) _Text->text = fmt::format("{}/{}", n, most);
    if (_SkeletonGraphicGiftbox) _SkeletonGraphicGiftbox->Play(kEmptyState);
}

float ChestEntrance::Fill() const {
    return _Schedule ? _Schedule->fillAmount.Get() : 0.0f;
}

void ChestEntrance::SetFill(float value) {
    if (_Schedule) _Schedule->fillAmount = value;
}

// Moves the bar from one fill to another and then calls `then`. The tween checks the icon on each
// step, as it may go before the tween ends.
void ChestEntrance::AnimateFill(float from, float target, std::function<void()> then) {
    const engine::Ref<ChestEntrance> self(this);
    const auto sequence = app::SequenceAnimation::New();
    sequence->Append(app::ToolsAnimation::DO(
        GetNode(), [self](float value) { if (self) self->SetFill(value); }, from, target, kFillSeconds));
    if (then) sequence->AppendCallback(std::move(then));
    // The stop function holds the sequence weakly, so an entry left in the list doesn't keep a
    // finished animation alive and does nothing when called.
    unsubscribes.push_back([weak = std::weak_ptr<app::SequenceAnimation>(sequence)] {
        if (const auto running = weak.lock()) running->Kill();
    });
}

// Answers a tap on a chest that isn't full: the image swells to 1.2, shrinks to 0.9 and returns to
// its size, half a second in all.
void ChestEntrance::Pulse() {
    const auto sequence = app::SequenceAnimation::New();
    sequence->Append(app::ToolsAnimation::DOLocalScale(_Image, engine::Vec3(kPulseUp), kPulseSeconds));
    sequence->Append(app::ToolsAnimation::DOLocalScale(_Image, engine::Vec3(kPulseDown), kPulseSeconds));
    sequence->Append(app::ToolsAnimation::DOLocalScale(_Image, engine::Vec3(1), kPulseBackSeconds));
}

void ChestEntrance::UnsubscribeAnimations() {
    // The list is moved out before the stop functions run, so one that changes `unsubscribes`
    // can't disturb the loop.
    std::vector<std::function<void()>> running = std::move(unsubscribes);
    unsubscribes.clear();
    for (const auto& stop : running) stop();
}

void ChestEntrance::OnDestroy() {
    // Animations are stopped before the base class takes the item down.
    UnsubscribeAnimations();
    BaseItem::OnDestroy();
}

void LevelChestEntrance::OnFirstFrame() {
    // The maximum is read first, since the text and the fill are both worked out from it.
    _MaxLevel = static_cast<float>(ChestMax(LevelChestServices::kMaxRow));
    const auto* service = monetisation::offers::OptionalService<LevelChestServices>();
    const int n = service ? service->GetLevelChestNum() : 0;
    SetText(n);
    SetFill(_MaxLevel > 0 ? static_cast<float>(n) / _MaxLevel : 0.0f);
    ReceiveMessage(kLevelChestMessage, app::Listen(this, &LevelChestEntrance::MessageUpdate));
    ReceiveMessage(kLevelChestStart, app::Listen(this, &LevelChestEntrance::OnOpen));
    RigisterButtonObjectEvent(_Entrance, app::Handle(this, &LevelChestEntrance::OnEntrance));
    // The icon's visibility is set at once and doesn't wait for the start message, which may have
    // been sent before the icon existed.
    OnOpen();
}

// Without the service the icon stays hidden, the same as for a chest that isn't open yet.
void LevelChestEntrance::OnOpen() {
    const auto* service = monetisation::offers::OptionalService<LevelChestServices>();
    if (_Entrance) _Entrance->SetActive(service && service->IsOpen());
}

void LevelChestEntrance::OnEntrance() {
    auto* service = monetisation::offers::OptionalService<LevelChestServices>();
    if (!service) return;
    const int n = service->GetLevelChestNum();
    // Past this line the maximum is above zero, so the division at the end of the method needs no
    // check of its own.
    if (_MaxLevel <= 0 || static_cast<float>(n) < _MaxLevel) return Pulse();
    service->ReceiveReward();
    // The count is read again, as opening took one chest's worth off it. From 23 with a maximum of
    // 10, 13 are left and the icon stays ready: one tap opens one chest.
    const int left = service->GetLevelChestNum();
    SetText(left);
    SetFill(static_cast<float>(left) / _MaxLevel);
}

void LevelChestEntrance::MessageUpdate() {
    const auto* service = monetisation::offers::OptionalService<LevelChestServices>();
    const int n = service ? service->GetLevelChestNum() : 0;
    // The tap handler comes off while the bar moves and returns when it has arrived, so no chest
    // is opened while the icon still shows the old count.
    RemoveButtonObjectEvent(_Entrance);
    const engine::Ref<LevelChestEntrance> self(this);
    // The fill starts from where the bar stands now, and the text keeps the old count until the
    // bar arrives.
    AnimateFill(Fill(), _MaxLevel > 0 ? static_cast<float>(n) / _MaxLevel : 0.0f, [self, n] {
        if (!self) return;
        self->SetText(n);
        RigisterButtonObjectEvent(self->_Entrance, app::Handle(self.Get(), &LevelChestEntrance::OnEntrance));
    });
}

void StarChestEntrance::OnFirstFrame() {
    _MaxLevel = static_cast<float>(ChestMax(StarChestServices::kMaxRow));
    const auto* service = monetisation::offers::OptionalService<StarChestServices>();
    const int n = service ? service->GetLevelChestNum() : 0;
    _CrrNum = n;
    SetText(n);
    SetFill(_MaxLevel > 0 ? static_cast<float>(n) / _MaxLevel : 0.0f);
    ReceiveMessage(home::MainIconServices::kStarChestMessage, app::Listen(this, &StarChestEntrance::MessageUpdate));
    ReceiveMessage(kStarChestStart, app::Listen(this, &StarChestEntrance::OnOpen));
    RigisterButtonObjectEvent(_Entrance, app::Handle(this, &StarChestEntrance::OnEntrance));
    OnOpen();
}

// Runs on the first frame and again on the start message, so the icon appears as soon as the chest
// opens.
void StarChestEntrance::OnOpen() {
    const auto* service = monetisation::offers::OptionalService<StarChestServices>();
    if (_Entrance) _Entrance->SetActive(service && service->IsOpen());
}

void StarChestEntrance::OnEntrance() {
    auto* service = monetisation::offers::OptionalService<StarChestServices>();
    if (!service) return;
    const int n = service->GetLevelChestNum();
    // `_CrrNum` follows the service's count here, again after a chest is opened, and when a
    // message brings a new one.
    _CrrNum = n;
    if (_MaxLevel <= 0 || static_cast<float>(n) < _MaxLevel) return Pulse();
    service->ReceiveReward();
    const int left = service->GetLevelChestNum();
    _CrrNum = left;
    SetText(left);
    SetFill(static_cast<float>(left) / _MaxLevel);
}

void StarChestEntrance::MessageUpdate() {
    const auto* service = monetisation::offers::OptionalService<StarChestServices>();
    const int n = service ? service->GetLevelChestNum() : 0;
    // The bar's present fill is where the later animation starts, read before anything that is
    // running gets stopped.
    const float from = Fill();
    const float target = _MaxLevel > 0 ? static_cast<float>(n) / _MaxLevel : 0.0f;
    _CrrNum = n;
    // An earlier update may still be playing, and two animations would move the same bar against
    // each other.
    UnsubscribeAnimations();
    const int s = service ? service->initNum : 0;
    const int e = service ? service->endNum : 0;
    // No stars were gained, so nothing plays. The message is still sent at once, because it tells
    // the home screen that this icon is done.
    if (e <= s) return SendMessage(home::kMainIconServicesMessage);
    std::vector<std::string> states;
    // All within the coin stars: going from 1 to 3 plays "starcoin2".
    if (e <= kCoinStars) {
        states.push_back(kCoinState + std::to_string(e - s));
    } else if (e <= kRainbowStars && s <= kCoinStars) {
        // The gain crosses the third star and is split there: going from 2 to 5 plays "starcoin1"
        // and then "starrainbow2".
        states.push_back(kCoinState + std::to_string(kCoinStars - s));
        states.push_back(kRainbowState + std::to_string(e - kCoinStars));
    } else if (e <= kRainbowStars) {
        // All within the rainbow stars: going from 4 to 6 plays "starrainbow2".
        states.push_back(kRainbowState + std::to_string(e - s));
    }
    // Past six stars no animation fits; the bar still fills and the return home still hears the icon.
    if (!states.empty()) RemoveButtonObjectEvent(_Entrance);
    const engine::Ref<StarChestEntrance> self(this);
    const auto played = chest_draw::PlayStates(_SkeletonGraphicGiftbox, states, [self, from, target, n] {
        if (!self) return;
        // The bar waits for the star animations. AnimateFill adds its own stop function, so this
        // second part can be ended like the first.
        self->AnimateFill(from, target, [self, n] {
            if (!self) return;
            // The text and the tap handler are back before the message goes out, so the icon is
            // ready again when the home screen moves on.
            self->SetText(n);
            RigisterButtonObjectEvent(self->_Entrance, app::Handle(self.Get(), &StarChestEntrance::OnEntrance));
            self->SendMessage(home::kMainIconServicesMessage);
        });
    });
    // Keeps the star animations within reach of the next update and of OnDestroy, which both stop
    // whatever still runs.
    unsubscribes.push_back([weak = std::weak_ptr<app::SequenceAnimation>(played)] {
        if (const auto running = weak.lock()) running->Kill();
    });
}

}  // namespace meta::events
