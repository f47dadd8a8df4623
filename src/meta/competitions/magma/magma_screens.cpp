// The magma challenge's icon, its start, join, cool-down and rules screens, and the winners' screen.

#include <algorithm>
#include <cmath>

#include "app/core/gift_configure_data.h"
#include "app/core/language/language_mgr.h"
#include "app/core/time_mgr.h"
#include "app/ui/format_text.h"
#include "app/ui/head_item.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/item_show.h"
#include "app/ui/rewards/reward_animation_ui_form2.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/visual_helpers.h"
#include "engine/animation/skeleton.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "meta/competitions/magma/magma_forms.h"

namespace meta::competitions {

// Fills and animates the challenge's icon and popups from the record that MagmaActivityServices
// keeps. A tap on the icon picks a popup by the run's state; from the offer, control passes to the
// join screen and then to the progress screen, and the opener's action is handed along with it.
// The winners' screen is opened from the progress screen and runs its action when it closes. The
// forms are set up by Init, and their entrances are built from separate tween sequences that start
// together and differ in their opening wait, so blocks can overlap.
ENGINE_COMPONENT(MagmaEntrance);
ENGINE_COMPONENT(MagmaStartUIForm);
ENGINE_COMPONENT(MagmaJoinUIForm);
ENGINE_COMPONENT(MagmaFailUIForm);
ENGINE_COMPONENT(MagmaTutorialUIForm);
ENGINE_COMPONENT(MagmaRewardUIForm);

namespace {

// A pop grows to kMagmaPopScale in this time and then settles to 1. With the settle it lasts 0.3 +
// 0.1 = 0.4 seconds on the join screen and 0.3 + 0.16 = 0.46 on the winners' screen.
constexpr float kMagmaPopGrow = 0.3f;
constexpr float kMagmaJoinSettle = 0.1f;
constexpr float kMagmaRewardSettle = 0.16f;
constexpr float kMagmaPopScale = 1.2f;
constexpr float kMagmaStartScale = 0.5f;
// Taken off the x and y scale an avatar ends with, so a head whose own scale is 0.7 passes through
// 0.5 on its way in.
constexpr float kMagmaHeadShrink = 0.2f;
constexpr float kMagmaHeadDip = 0.1f;
constexpr float kMagmaJoinHeadReturn = 0.05f;
constexpr float kMagmaRewardHeadReturn = 0.1f;
constexpr float kMagmaFadeOut = 0.1f;
constexpr float kMagmaFadeIn = 0.15f;
// The time the counter of players takes to run from 0 to the full field.
constexpr float kMagmaJoinCountSeconds = 0.3f;
constexpr float kMagmaJoinHeadStep = 0.05f;
constexpr float kMagmaRewardHeadStep = 0.1f;

/// When each block of the join screen comes in, counted from the opening.
constexpr float kMagmaJoinBox = 0.3f;
// The blocks are spaced by kMagmaPopGrow: the box starts at 0.3 and reaches its largest size at
// 0.6, just when the counter starts, and the counter reaches its own at 0.9. A change to the grow
// time needs these starts moved with it to keep the chain.
constexpr float kMagmaJoinCounter = 0.6f;
constexpr float kMagmaJoinHeads = 0.9f;
constexpr float kMagmaJoinTap = 1.2f;
/// And of the winners' screen.
constexpr float kMagmaRewardBox = 0.06f;
// Here the pops overlap instead of following each other: the title grows until 0.3, while the box
// has started at 0.06 and this line at 0.16.
constexpr float kMagmaRewardYouWin = 0.16f;
constexpr float kMagmaRewardItem = 0.3f;
constexpr float kMagmaRewardPlayer = 0.5f;
constexpr float kMagmaRewardOthers = 0.6f;
// Has to stay later than kMagmaFadeOut. Init first fades the avatars out and hides them, and a
// head shown before that hide has run would vanish again.
constexpr float kMagmaRewardHeads = 0.8f;
constexpr float kMagmaRewardTap = 1.16f;

using magma_screens::Pop;
using app::SetShown;

void MagmaButtonSound() {
    app::ui_links::PlayUISound(magma_screens::kButtonSound);
}

// Only x and y are scaled; z stays 1, as the screens are flat.
engine::Vec3 MagmaUniform(float s) {
    return {s, s, 1};
}

/// Scaled to `s` and hidden, as each block waits for its turn.
void MagmaTuck(const engine::Ref<engine::Node>& node, float s) {
    if (!node) return;
    node->SetLocalScale(MagmaUniform(s));
    node->SetActive(false);
}

/// An avatar that pops in: shown, dipped a little below its scale `s` and back, after what `sequence` holds.
void MagmaHeadPop(app::SequenceAnimation& sequence, const engine::Ref<engine::Node>& node, engine::Vec3 s, float back) {
    // The size comes back to `s` itself and not to 1, because the avatars are laid out at
    // different scales. All three steps are appended, so whatever wait the caller has put into the
    // sequence runs first.
    sequence.AppendCallback([node] { SetShown(node, true); })
        .Append(app::ToolsAnimation::DOLocalScale(node, s - engine::Vec3(kMagmaHeadShrink, kMagmaHeadShrink, 0),
                                                  kMagmaHeadDip))
        .Append(app::ToolsAnimation::DOLocalScale(node, s, back));
}

/// The box of a screen: shown after `after`, it grows, lights `effect` and settles.
std::shared_ptr<app::SequenceAnimation> MagmaBoxIn(const engine::Ref<engine::Node>& box, float after,
                                                   const engine::Ref<engine::Node>& effect, float settle) {
    // The sequence is returned so that the caller can append to it and can kill it when the screen
    // is opened again. With `after` at 0.3 and `settle` at 0.1, the effect lights at 0.6, at the
    // largest size, and the box rests at 0.7.
    const auto boxIn = app::SequenceAnimation::New();
    boxIn->AppendInterval(after)
        .AppendCallback([box] { SetShown(box, true); })
        .Append(app::ToolsAnimation::DOLocalScale(box, MagmaUniform(kMagmaPopScale), kMagmaPopGrow))
        .AppendCallback([effect] { SetShown(effect, true); })
        .Append(app::ToolsAnimation::DOLocalScale(box, MagmaUniform(1), settle));
    return boxIn;
}

/// A tap on `area` that closes `form` and hands the opener's action, once, to `next`.
template <class Form>
void MagmaCloseOnTap(Form* form, const engine::Ref<engine::Node>& area, std::function<void()> action,
                     std::function<void(std::function<void()>)> next) {
    const engine::Ref<Form> self(form);
    // A std::function copies what its lambda holds, so the action sits behind a shared pointer:
    // each copy of the handler then sees the same action, and once one has taken it, it is gone
    // for the others.
    const auto shared = std::make_shared<std::function<void()>>(std::move(action));
    form->RigisterButtonObjectEvent(area, app::HandleAs(form, "continue", [self, shared, next](engine::Ref<engine::Node>) {
                                        if (!self) return;
                                        MagmaButtonSound();
                                        self->CloseUIForm(nullptr);
                                        // A moved-from std::function may still hold something, so
                                        // it is also set to null. Should the handler run again,
                                        // `next` gets an empty function and has to cope with that,
                                        // as the rules screen does by testing it.
                                        std::function<void()> taken = std::move(*shared);
                                        *shared = nullptr;
                                        next(std::move(taken));
                                    }));
}

// A missing node still gets an entry, of scale 1, so that index i in the result always belongs to
// index i in `nodes`.
std::vector<engine::Vec3> MagmaScalesOf(const std::vector<engine::Ref<engine::Node>>& nodes) {
    std::vector<engine::Vec3> scales;
    for (const auto& node : nodes) scales.push_back(node ? node->LocalScale() : engine::Vec3(1, 1, 1));
    return scales;
}

}  // namespace

// ---- shared ----

namespace magma_screens {

// Asks whether the service is registered before getting it and gives null if it is not, so callers
// test the result before they read the record.
MagmaActivityServices* Service() {
    return app::ServiceMgr::Instance().IsServiceExist<MagmaActivityServices>() ? app::GetService<MagmaActivityServices>()
                                                                                 : nullptr;
}

// A tag above 0 names a running timer and 0 means none. Setting it back to 0 makes a second call
// harmless, which the forms count on, since more than one of their ways out clears the countdown.
void ClearCountdown(int& tag) {
    if (tag > 0) app::TimeMgr::GetInstance()->ClearTimer(tag);
    tag = 0;
}

// Shows either the remaining time or the finished label, never both. With 90 seconds left the text
// is shown and the timer's tag is kept; with an end 5 seconds in the past `left` is -5, the label
// is shown and the tag stays 0.
void Countdown(int& tag, app::DateTime end, const engine::Ref<engine::Text>& time, const engine::Ref<engine::Node>& finished) {
    // The old timer has to go first: its tag is about to be overwritten, and after that nothing
    // could clear it, so two timers would write to the same text.
    ClearCountdown(tag);
    const auto clock = app::TimeMgr::GetInstance();
    const double left = app::TimeMgr::GetSubSeconds(end, clock->GetUtcDateTime()).TotalSeconds();
    const bool running = left > 0;
    SetShown(finished, !running);
    SetShown(time ? time->GetNode() : nullptr, running);
    if (running) tag = clock->SetCountdown(static_cast<float>(left), time, app::CountdownEnum::UpperLimitDay);
}

void ShowRival(const engine::Ref<app::HeadItem>& item, const MagmaActivityHaed& head) {
    if (!item) return;
    // The record may come back from a cloud save: only the avatars' own names may become picture paths.
    const std::string_view sprite = app::HeadItem::IsAvatarName(head.sprite) ? std::string_view(head.sprite)
                                                                            : app::HeadItem::kDefaultHead;
    // The frame is held to two known values: anything but the VIP frame falls back to the normal
    // one. An empty record is therefore fine as input, and callers pass {} when they have more
    // avatars than rivals.
    const std::string_view frame = head.headRect == app::HeadItem::kVipFrame ? app::HeadItem::kVipFrame
                                                                             : app::HeadItem::kNormalFrame;
    item->Init(sprite, frame);
}

// Starts at whatever scale the node has, so callers tuck it to kMagmaStartScale first; the wait
// runs while the node is still hidden. A null node is skipped, which lets forms pass parts they
// may lack.
void Pop(const engine::Ref<engine::Node>& node, float after, float grow, float settle) {
    if (!node) return;
    const auto pop = app::SequenceAnimation::New();
    pop->AppendInterval(after)
        .AppendCallback([node] { SetShown(node, true); })
        .Append(app::ToolsAnimation::DOLocalScale(node, MagmaUniform(kMagmaPopScale), grow))
        .Append(app::ToolsAnimation::DOLocalScale(node, MagmaUniform(1), settle));
}

}  // namespace magma_screens

// ---- the home icon ----

void MagmaEntrance::OnFirstFrame() {
    // Each update message runs Init again, so Init must be repeatable and has to set both the
    // shown and the hidden case of every part it touches.
    ReceiveMessage(MagmaActivityServices::kUpdateMessage, app::Listen(this, &MagmaEntrance::Init));
    Init();
    app::SpineCommon::PlaySpine(_Spine, std::vector<std::string>(_SpinePlayName.begin(), _SpinePlayName.end()), true, 0, nullptr, 0, 0, nullptr);
}

void MagmaEntrance::Init() {
    MagmaActivityServices* service = magma_screens::Service();
    const MagmaActivityData* record = service ? &service->_MagmaActivityData : nullptr;
    // No service and no run look the same to the player: the icon is hidden and nothing below is
    // set up.
    if (!record || record->magmaActivityEnum == MagmaActivityEnum::None) {
        SetShown(_Entrance, false);
        return;
    }
    SetShown(_Entrance, true);
    const bool open = record->magmaActivityEnum == MagmaActivityEnum::Open;
    SetShown(_scheduleBG, open);
    // The level is cast before the division, as 3 / 7 in integers would be 0. The bar runs from
    // kBarFloor at level 0 to kBarFloor + kBarSpan at the last win.
    if (open && _schedule)
        _schedule->fillAmount = static_cast<float>(record->level) / static_cast<float>(MagmaActivityServices::kWinsToFinish) *
                                    kBarSpan + kBarFloor;
    if (countdownId < 0) countdownId = 0;
    // After a lost run the icon counts down to the end of the cool-down; in the other states it
    // counts to the end of the challenge.
    magma_screens::Countdown(countdownId,
                             record->magmaActivityEnum == MagmaActivityEnum::Fail ? record->CDDateTime : record->EndDateTime,
                             _Timing, _Finished);
    RigisterButtonObjectEvent(_Entrance, app::Handle(this, &MagmaEntrance::Tapped));
}

// The badge follows the state by polling, so it needs no message. Comparing with ActiveSelf first
// means SetActive is called only when the answer changes.
void MagmaEntrance::Update() {
    const MagmaActivityServices* service = magma_screens::Service();
    const bool waiting = service && service->_MagmaActivityData.magmaActivityEnum == MagmaActivityEnum::Join;
    if (_numberbg && _numberbg->ActiveSelf() != waiting) _numberbg->SetActive(waiting);
}

// Reads the state at the moment of the tap, not the one the icon was last drawn with. The forms
// get no action from here, so closing them leads nowhere further.
void MagmaEntrance::Tapped() {
    MagmaButtonSound();
    const MagmaActivityServices* service = magma_screens::Service();
    if (!service) return;
    const engine::Ref<app::UIMgr> forms = app::UIMgr::GetInstance();
    switch (service->_MagmaActivityData.magmaActivityEnum) {
        case MagmaActivityEnum::Join:
            if (const auto form = forms->ShowUIForms<MagmaStartUIForm>()) form->Init(nullptr);
            break;
        case MagmaActivityEnum::Open:
            if (const auto form = forms->ShowUIForms<MagmaUIForm>()) form->Init(nullptr, MagmaActivityVictoryOrFailEnum::None);
            break;
        case MagmaActivityEnum::Fail:
            if (const auto form = forms->ShowUIForms<MagmaFailUIForm>()) form->Init(nullptr);
            break;
        case MagmaActivityEnum::None:
            break;
    }
}

// ---- the popups with a countdown: the offer and the cool-down ----

void MagmaCountdownUIForm::Arm(std::function<void()> action, app::DateTime end) {
    _Action = std::move(action);
    magma_screens::Countdown(_tagCount, end, _Time, _Finished);
    RigisterButtonObjectEvent(_Close, app::HandleAs(this, "close", [this](engine::Ref<engine::Node>) {
                                  MagmaButtonSound();
                                  OnClose();
                              }));
}

// Empties the member as it hands the action over. Whoever takes it is then the only one to run it:
// a later OnClose finds nothing.
std::function<void()> MagmaCountdownUIForm::TakeAction() {
    std::function<void()> action = std::move(_Action);
    _Action = nullptr;
    return action;
}

// The popup is closed before the action runs, so an action that opens another screen does not do
// so with this one still open.
void MagmaCountdownUIForm::OnClose() {
    BaseUIForm::OnClose();
    CloseUIForm(nullptr);
    if (const std::function<void()> action = TakeAction()) action();
    magma_screens::ClearCountdown(_tagCount);
}

void MagmaStartUIForm::Init(std::function<void()> action) {
    const MagmaActivityServices* service = magma_screens::Service();
    Arm(std::move(action), service ? service->_MagmaActivityData.EndDateTime : app::DateTime());
    RigisterButtonObjectEvent(_play, app::Handle(this, &MagmaStartUIForm::Play));
}

void MagmaStartUIForm::Play() {
    MagmaButtonSound();
    // A run whose window ended while the popup stood open is not started: the popup only closes.
    MagmaActivityServices* service = magma_screens::Service();
    if (!service || service->_MagmaActivityData.magmaActivityEnum != MagmaActivityEnum::Join) {
        CloseUIForm(nullptr);
        magma_screens::ClearCountdown(_tagCount);
        if (const std::function<void()> action = TakeAction()) action();
        return;
    }
    // Joining comes before the next screen is opened, because that screen's Init reads the rivals
    // from the record.
    service->Join();
    // The action moves on to the join screen instead of running here. For the same reason the
    // popup leaves through CloseUIForm and not through its own OnClose, which would run it.
    if (const auto join = app::UIMgr::GetInstance()->ShowUIForms<MagmaJoinUIForm>()) join->Init(TakeAction());
    CloseUIForm(nullptr);
    magma_screens::ClearCountdown(_tagCount);
}

// ---- the field of a hundred ----

void MagmaJoinUIForm::OnCreate() {
    std::vector<engine::Ref<engine::Node>> heads;
    if (_HeadItems)
        for (int i = 0; i < _HeadItems->ChildCount(); ++i) heads.push_back(_HeadItems->Child(i));
    headScales = MagmaScalesOf(heads);
}

void MagmaJoinUIForm::Init(std::function<void()> action) {
    // Sequences of an earlier showing are stopped first; otherwise old and new ones would pull at
    // the same scales.
    for (const auto& sequence : sequences) sequence->Kill();
    sequences.clear();
    SetShown(_effect1, false);
    SetShown(_effect2, false);
    // The rest of the journey is the progress screen, which receives the opener's action and opens
    // with None, that is, without playing a result.
    MagmaCloseOnTap(this, _TapToCintinue, std::move(action), [](std::function<void()> next) {
        if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<MagmaUIForm>())
            form->Init(std::move(next), MagmaActivityVictoryOrFailEnum::None);
    });
    const MagmaActivityServices* service = magma_screens::Service();
    const int m = _HeadItems ? _HeadItems->ChildCount() : 0;
    for (int i = 0; i < m; ++i) {
        const engine::Ref<engine::Node> child = _HeadItems->Child(i);
        const auto item = child->GetComponent<app::HeadItem>();
        if (item) {
            // The last child is the player's own avatar and is filled by Init(false); the ones
            // before it are rivals, taken from the record by index, or a default head where the
            // record is shorter.
            if (i == m - 1) item->Init(false);
            else if (service && i < static_cast<int>(service->_MagmaActivityData.magmaActivityHaed.size()))
                magma_screens::ShowRival(item, service->_MagmaActivityData.magmaActivityHaed[static_cast<std::size_t>(i)]);
            else magma_screens::ShowRival(item, {});
        }
        child->SetActive(false);
    }
    for (const auto& block : {_Title, _Box, _NumberPeople, _TapToCintinueTxt}) MagmaTuck(block, kMagmaStartScale);
    if (_NumberPeopleTxt) _NumberPeopleTxt->text = "0";

    Pop(_Title, 0, kMagmaPopGrow, kMagmaJoinSettle);

    const engine::Ref<engine::Node> effect2 = _effect2;
    const auto boxIn = MagmaBoxIn(_Box, kMagmaJoinBox, _effect1, kMagmaJoinSettle);
    // Added behind the settle, so the second effect starts at 0.3 + 0.3 + 0.1 = 0.7 seconds.
    boxIn->AppendCallback([effect2] { SetShown(effect2, true); });
    sequences.push_back(boxIn);

    const engine::Ref<engine::Node> people = _NumberPeople;
    const engine::Ref<engine::Text> counter = _NumberPeopleTxt;
    const auto counterIn = app::SequenceAnimation::New();
    // The count is part of the same sequence and so begins only when the block has settled, at 0.6
    // + 0.4 = 1.0 seconds, and ends at 1.3.
    counterIn->AppendInterval(kMagmaJoinCounter)
        .AppendCallback([people] { SetShown(people, true); })
        .Append(app::ToolsAnimation::DOLocalScale(people, MagmaUniform(kMagmaPopScale), kMagmaPopGrow))
        .Append(app::ToolsAnimation::DOLocalScale(people, MagmaUniform(1), kMagmaJoinSettle))
        .Append(app::ToolsAnimation::DO(
            people,
            [counter](float v) {
                // Rounded down, so that the full number appears only at the end: a value of 47.6
                // reads "47/100".
                if (counter) counter->text = std::to_string(static_cast<int>(std::floor(v))) + "/100";
            },
            0, static_cast<float>(MagmaActivityServices::kField), kMagmaJoinCountSeconds));
    sequences.push_back(counterIn);

    for (int i = 0; i < m; ++i) {
        const engine::Ref<engine::Node> child = _HeadItems->Child(i);
        const engine::Vec3 s = i < static_cast<int>(headScales.size()) ? headScales[static_cast<std::size_t>(i)]
                                                                       : engine::Vec3(1, 1, 1);
        child->SetLocalScale(MagmaUniform(kMagmaStartScale));
        const auto headIn = app::SequenceAnimation::New();
        // The wait shrinks as i grows, so the avatars come in from last to first and the player
        // leads. With ten of them, child 9 starts at 0.9 + 0.05 = 0.95 seconds and child 0 at 0.9
        // + 0.5 = 1.4.
        headIn->AppendInterval(kMagmaJoinHeads + static_cast<float>(m - i) * kMagmaJoinHeadStep);
        MagmaHeadPop(*headIn, child, s, kMagmaJoinHeadReturn);
        sequences.push_back(headIn);
    }

    Pop(_TapToCintinueTxt, kMagmaJoinTap, kMagmaPopGrow, kMagmaJoinSettle);
}

// ---- the cool-down ----

void MagmaFailUIForm::Init(std::function<void()> action) {
    const MagmaActivityServices* service = magma_screens::Service();
    Arm(std::move(action), service ? service->_MagmaActivityData.CDDateTime : app::DateTime());
}

// ---- the rules ----

void MagmaTutorialUIForm::Init(std::function<void()> action) {
    MagmaCloseOnTap(this, _TapToCintinue, std::move(action), [](std::function<void()> next) {
        if (next) next();
    });
}

// ---- the winners ----

void MagmaRewardUIForm::OnCreate() {
    std::vector<engine::Ref<engine::Node>> heads;
    // Missing avatars are kept as null entries, so headScales has the same indexes as
    // _HeadItemList, which Init relies on.
    for (const auto& head : _HeadItemList) heads.push_back(head ? head->GetNode() : nullptr);
    headScales = MagmaScalesOf(heads);
}

void MagmaRewardUIForm::Init(std::function<void()> action) {
    for (const auto& sequence : sequences) sequence->Kill();
    sequences.clear();
    _Action = std::move(action);
    // Cleared for each showing, or a form used a second time would ignore its tap and could not be
    // closed by it.
    tapped = false;
    RigisterButtonObjectEvent(_TapToContinueBtn, app::Handle(this, &MagmaRewardUIForm::Tap));
    const MagmaActivityServices* service = magma_screens::Service();
    const MagmaActivityData empty;
    // Without a service the record is an empty one, so the code below needs no further tests.
    // `empty` is a named local because `record` only refers to it.
    const MagmaActivityData& record = service ? service->_MagmaActivityData : empty;
    // S counts everyone standing after the last win, the player included, so the others are S - 1.
    // The pot is shared among all S, and the share is kept in `coins` for the flight that Tap
    // starts.
    const int S = record.StandingAfter(MagmaActivityServices::kWinsToFinish);
    coins = MagmaActivityServices::PotShare(S);

    const auto* gifts = app::GetService<app::GiftConfigureData>();
    const app::GiftData* gift = gifts ? gifts->GetShopExcelData(magma_screens::kCoinGift) : nullptr;
    // Stays empty when the gift or its coin entry is not found; the amount does not depend on it.
    std::string picture;
    if (gift && gift->Content)
        for (const auto& [id, item] : *gift->Content)
            if (id == magma_screens::kCoinItem) picture = item.Path;
    if (_GeneralRewardItem)
        _GeneralRewardItem->Init(picture, coins, static_cast<int>(app::GameDataEnum::CION));

    if (_HeadItem) _HeadItem->Init(false);
    for (const auto& head : _HeadItemList) {
        if (!head) continue;
        const auto fade = app::SequenceAnimation::New();
        const engine::Ref<engine::Node> node = head->GetNode();
        fade->Append(app::ToolsAnimation::DOCanvasGroupAlpha(node, 0, kMagmaFadeOut)).AppendCallback([node] {
            SetShown(node, false);
        });
        sequences.push_back(fade);
    }
    // With S = 5 the text names 4 others; the lower bound keeps an S of 0 from showing -1.
    if (_YouWin2)
        if (const auto text = _YouWin2->GetComponentInChildren<engine::Text>(true))
            text->text = app::FormatText(app::LanguageMgr::GetInstance().GetLanguageStr(magma_screens::kOtherWinnersText),
                                         std::to_string(std::max(S - 1, 0)));

    const engine::Ref<engine::Node> item = _GeneralRewardItem ? _GeneralRewardItem->GetNode() : nullptr;
    const engine::Ref<engine::Node> player = _HeadItem ? _HeadItem->GetNode() : nullptr;
    for (const auto& block : {_Title, _Box, _YouWin1, _TapToCintinueTxt, item, player, _YouWin2})
        MagmaTuck(block, kMagmaStartScale);
    SetShown(_Coin, false);

    Pop(_Title, 0, kMagmaPopGrow, kMagmaRewardSettle);
    sequences.push_back(MagmaBoxIn(_Box, kMagmaRewardBox, _effect1, kMagmaRewardSettle));
    Pop(_YouWin1, kMagmaRewardYouWin, kMagmaPopGrow, kMagmaRewardSettle);
    // With nobody left to share the pot there is no share to show.
    if (coins > 0) Pop(item, kMagmaRewardItem, kMagmaPopGrow, kMagmaRewardSettle);
    Pop(player, kMagmaRewardPlayer, kMagmaPopGrow, kMagmaRewardSettle);
    Pop(_YouWin2, kMagmaRewardOthers, kMagmaPopGrow, kMagmaRewardSettle);

    // The other winners are the S - 1 that the text counts: the rivals who stood beside the player on the ledge, from
    // the first one on, as the progress screen shows them.
    for (std::size_t i = 0; i < _HeadItemList.size(); ++i) {
        const engine::Ref<app::HeadItem> head = _HeadItemList[i];
        // With S = 3 only indexes 0 and 1 get an entrance; the rest stay hidden after their fade.
        if (!head || static_cast<int>(i) >= S - 1) continue;
        const engine::Ref<engine::Node> node = head->GetNode();
        const engine::Vec3 s = i < headScales.size() ? headScales[i] : engine::Vec3(1, 1, 1);
        const auto heads = app::SequenceAnimation::New();
        // `record` is captured by value, which copies the whole record, so the callback does not
        // depend on the service or on Init's locals 0.8 seconds later. Index i reads entry i + 1,
        // because entry 0 is the player's place on the progress screen.
        heads->AppendInterval(kMagmaRewardHeads).AppendCallback([head, node, record, i] {
            if (!head || !node) return;
            if (i + 1 < record.magmaActivityHaed.size()) magma_screens::ShowRival(head, record.magmaActivityHaed[i + 1]);
            else magma_screens::ShowRival(head, {});
            node->SetLocalScale(MagmaUniform(kMagmaStartScale));
            // Undoes the fade-out at the start of Init; without it the avatar would be active but
            // still at alpha 0.
            const auto fade = app::SequenceAnimation::New();
            fade->Append(app::ToolsAnimation::DOCanvasGroupAlpha(node, 1, kMagmaFadeIn));
        });
        // All heads are filled at 0.8 seconds and then shown one after another: head 0 at once,
        // head 3 after another 0.3 seconds.
        heads->AppendInterval(static_cast<float>(i) * kMagmaRewardHeadStep);
        MagmaHeadPop(*heads, node, s, kMagmaRewardHeadReturn);
        sequences.push_back(heads);
    }
    Pop(_TapToCintinueTxt, kMagmaRewardTap, kMagmaPopGrow, kMagmaRewardSettle);
}

void MagmaRewardUIForm::Tap() {
    // The coins fly once; a second tap while they fly changes nothing.
    if (tapped) return;
    tapped = true;
    MagmaButtonSound();
    SetShown(_Coin, true);
    const engine::Ref<engine::Node> item = _GeneralRewardItem ? _GeneralRewardItem->GetNode() : nullptr;
    const auto* gifts = app::GetService<app::GiftConfigureData>();
    const app::GiftData* gift = gifts ? gifts->GetShopExcelData(magma_screens::kCoinGift) : nullptr;
    std::vector<app::RewardAnimationData> flights;
    // Each entry of the gift becomes one flight, but its number is the player's share, not the
    // amount in the gift. A share of 0 leaves the list empty.
    if (coins > 0 && gift && gift->Content)
        for (const auto& [id, entry] : *gift->Content)
            flights.push_back({.giftItemType = {.typeID = entry.typeID, .Path = entry.Path, .Reward = entry.Reward, .num = coins},
                               .itemShow = item,
                               .sequence = 1});
    const engine::Ref<MagmaRewardUIForm> self(this);
    const auto flight = flights.empty() ? nullptr : app::UIMgr::GetInstance()->ShowUIForms<app::RewardAnimationUIForm2>();
    // With nothing to fly, or no form to fly it, the screen closes straight away, so the opener's
    // action still runs.
    if (!flight) {
        SetShown(item, false);
        OnClose();
        return;
    }
    // From here closing is left to the flight's callback. The reward item is hidden only after
    // Init has received it as the flight's itemShow.
    flight->Init(flights, [self] {
        if (self) self->OnClose();
    });
    SetShown(item, false);
}

// Reached from Tap or from the flight's callback. The action is moved into a local and the member
// cleared before the call, so a second close cannot run it again, and nothing of the form is
// touched after it.
void MagmaRewardUIForm::OnClose() {
    BaseUIForm::OnClose();
    CloseUIForm(nullptr);
    std::function<void()> action = std::move(_Action);
    _Action = nullptr;
    if (action) action();
}

}  // namespace meta::competitions
