// The race screen and its balloons.

#include "app/core/time_mgr.h"
#include "app/ui/head_item.h"
#include "app/ui/name_item.h"
#include "app/ui/peer_links.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/visual_helpers.h"
#include "engine/ui/controls.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "meta/competitions/balloon/balloon_forms.h"

namespace meta::competitions {

// Shows the race in two passes: Init draws the balloons at the recorded standings, then Animation
// makes them climb to the current ones, so callers run them in that order. Each row plays its own
// sequence, and a rival's row that reaches the target reports back to the form, which settles a
// lost race once. A single timer, tracked by _tagCount, restarts both passes when the remaining
// time runs out. Leaving normally goes through Close and End, which pass control to the stored
// action or to the start form of a new race.
ENGINE_COMPONENT(HotAirBalloonUIForm);
ENGINE_COMPONENT(HotAirBalloonItem);

using balloon_screens::Service;
using app::SetShown;
using balloon_screens::StageIndex;

namespace {

// Tag 0 stands for no timer, and resetting it makes a second call do nothing.
void RaceClearTimer(int& tag) {
    if (tag != 0) app::TimeMgr::GetInstance()->ClearTimer(tag);
    tag = 0;
}

// A node without a RectTransform counts as height 0, so the placement sums that use it still work.
float RowHeight(const engine::Node& row) {
    const auto rect = row.GetComponent<engine::RectTransform>();
    return rect ? rect->Size().y : 0;
}

float OwnHeight(const engine::Ref<engine::Node>& node) {
    return node ? RowHeight(*node) : 0;
}

// Only y changes; x and z keep the values the node already has.
void PlaceAt(const engine::Ref<engine::Node>& node, float y) {
    if (!node) return;
    const engine::Vec3 at = node->LocalPosition();
    node->SetLocalPosition({at.x, y, at.z});
}

// The result outranks the stage: a lost race has one text for all stages, a win differs only on
// the last stage, and the per-stage text is left for a race without either result.
int SubtitleOf(const HotAirBalloonData& data) {
    if (data.hotAirBalloonResultEnum == HotAirBalloonResultEnum::Fail) return balloon_looks::kLostSubtitle;
    if (data.hotAirBalloonResultEnum == HotAirBalloonResultEnum::Victory)
        return data.Stage >= HotAirBalloonScervices::kLastStage ? balloon_looks::kWonLastSubtitle
                                                                 : balloon_looks::kWonSubtitle;
    return balloon_looks::kSubtitles[StageIndex(data.Stage)];
}

}  // namespace

// ---- the race screen ----

engine::Ref<HotAirBalloonUIForm> HotAirBalloonUIForm::Open(std::function<void()> action) {
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<HotAirBalloonUIForm>();
    if (form) form->Init(std::move(action));
    return form;
}

// The stage goes through StageIndex first, and index 2 lands in the default branch.
engine::List<engine::Ref<HotAirBalloonItem>>& HotAirBalloonUIForm::Rows(int stage) {
    switch (StageIndex(stage)) {
        case 0: return _HotAirBalloonItem1;
        case 1: return _HotAirBalloonItem2;
        default: return _HotAirBalloonItem3;
    }
}

// _Circle is shown and the subtitle hidden until Animation swaps them. The lost flags are cleared
// so that a screen shown again can settle a new loss, and the action is stored before the service
// check so that it is kept even when nothing can be drawn.
void HotAirBalloonUIForm::Init(std::function<void()> action) {
    SetShown(_Circle, true);
    SetShown(_Subtitle ? _Subtitle->GetNode() : nullptr, false);
    _action = std::move(action);
    lostShown = false;
    lostActed = false;
    HotAirBalloonScervices* service = Service();
    if (!service) return;
    const HotAirBalloonData& data = service->GetHotAirBalloonData();
    ShowTexts(data);
    ShowTime(data);
    ShowButtons(data);
    Button();
    ItemShow(data);
    Stage(data, Rows(data.Stage));
    UpdateSortingLayer();
}

void HotAirBalloonUIForm::ShowTexts(const HotAirBalloonData& data) {
    if (_Title) app::ui_links::ShowText(balloon_looks::kTitles[StageIndex(data.Stage)], _Title);
    if (_Subtitle) app::ui_links::ShowText(SubtitleOf(data), _Subtitle);
}

// Shows either the countdown or the finished label, never both. The old timer goes first, so
// repeated calls leave one running. Example: with 90 seconds left and a won prize waiting, the
// countdown is hidden, the label shows the claimable mark, and a plain timeout refreshes the
// screen after 90 seconds.
void HotAirBalloonUIForm::ShowTime(const HotAirBalloonData& data) {
    ClearTimer();
    HotAirBalloonScervices* service = Service();
    const int left = service ? service->SecondsLeft() : 0;
    const HotAirBalloonEnum state = data.hotAirBalloonEnum;
    const bool running = state == HotAirBalloonEnum::NotJoined || state == HotAirBalloonEnum::Open ||
                         state == HotAirBalloonEnum::Query;
    const bool counting = running && left > 0;
    if (_Time) _Time->GetNode()->SetActive(counting);
    if (_Finished) {
        _Finished->GetNode()->SetActive(!counting);
        const bool won = state == HotAirBalloonEnum::Receive &&
                         data.hotAirBalloonResultEnum == HotAirBalloonResultEnum::Victory;
        app::ui_links::ShowText(won ? balloon_looks::kClaimableMark : balloon_looks::kEndedMark, _Finished);
    }
    // No timer is set once the time is used up; otherwise the refresh at zero would keep starting
    // itself again.
    if (left <= 0) return;
    const engine::Ref<HotAirBalloonUIForm> self(this);
    const auto again = [self] {
        if (!self) return;
        // Init overwrites _action with its argument, so the present action is copied and passed
        // back in to survive the refresh.
        std::function<void()> action = self->_action;
        self->Init(std::move(action));
        self->Animation();
    };
    const auto clock = app::TimeMgr::GetInstance();
    if (counting)
        _tagCount = clock->SetCountdown(static_cast<float>(left), _Time, app::CountdownEnum::UpperLimitDay,
                                        [again](int rest) {
                                            // The countdown callback receives the remaining time,
                                            // and only the end of it refreshes the screen.
                                            if (rest <= 0) again();
                                        });
    else
        _tagCount = clock->SetTimeout(static_cast<float>(left), again);
}

// While the window runs, both buttons are available. After it, a win hides both, a loss hides only
// _Introduce, and a race with neither result keeps both.
void HotAirBalloonUIForm::ShowButtons(const HotAirBalloonData& data) {
    const HotAirBalloonScervices* service = Service();
    const bool ended = service && service->WindowEnded();
    const bool won = data.hotAirBalloonResultEnum == HotAirBalloonResultEnum::Victory;
    const bool lost = data.hotAirBalloonResultEnum == HotAirBalloonResultEnum::Fail;
    // After the window an unclaimed prize must be claimed: nothing else leads away.
    SetShown(_Close, !(ended && won));
    SetShown(_Introduce, !(ended && (won || lost)));
}

void HotAirBalloonUIForm::Button() {
    RigisterButtonObjectEvent(_Close, app::HandleAs(this, "balloon race close", [self = engine::Ref<HotAirBalloonUIForm>(this)](engine::Ref<engine::Node>) {
                                  app::ui_links::PlayUISound(balloon_looks::kButtonSound);
                                  if (self) self->Close(false);
                              }));
    RigisterButtonObjectEvent(_Introduce, app::Handle(this, &HotAirBalloonUIForm::Introduce));
    // Indexed by stage up to kLastStage, so the array must hold kLastStage + 1 boxes.
    const engine::Ref<engine::Node> boxes[] = {_Box1, _Box2, _Box3};
    for (int stage = 0; stage <= HotAirBalloonScervices::kLastStage; ++stage) {
        const engine::Ref<engine::Node> box = boxes[stage];
        // Box and stage are captured by value, because the loop variables are gone by the time a
        // button is pressed.
        RigisterButtonObjectEvent(box, app::HandleAs(this, "balloon race box " + std::to_string(stage),
                                                     [box, stage](engine::Ref<engine::Node>) {
                                                         app::ui_links::PlayUISound(balloon_looks::kButtonSound);
                                                         balloon_screens::PreviewReward(
                                                             HotAirBalloonScervices::PersonalReward(stage), box);
                                                     }));
    }
}

// Leaves through CloseUIForm rather than Close, so neither End nor the stored action runs on the
// way to the tutorial.
void HotAirBalloonUIForm::Introduce() {
    app::ui_links::PlayUISound(balloon_looks::kButtonSound);
    CloseUIForm(nullptr);
    ClearTimer();
    HotAirBalloonTutorialUIForm::Open();
}

// The remaining seconds are asked from the service again and the timer is rebuilt from them,
// instead of trusting the one that was running.
void HotAirBalloonUIForm::Resume() {
    if (const HotAirBalloonScervices* service = Service()) ShowTime(service->GetHotAirBalloonData());
}

// Each of the three lists is checked on its own, so they may differ in length.
void HotAirBalloonUIForm::ItemShow(const HotAirBalloonData& data) {
    const int stage = StageIndex(data.Stage);
    for (int at = 0; at <= HotAirBalloonScervices::kLastStage; ++at) {
        const auto index = static_cast<std::size_t>(at);
        if (index < _BG.size()) SetShown(_BG[index], at == stage);
        if (index < _BG2.size()) SetShown(_BG2[index], at == stage);
        if (index < _Layouts.size()) SetShown(_Layouts[index], at == stage);
    }
}

// Fills the rows from the old standings, not the current ones, to give the climb its starting
// point. Rows left over get an empty member and hide: with five rows and four recorded racers the
// fifth stays hidden until Animation finds someone for it.
void HotAirBalloonUIForm::Stage(const HotAirBalloonData& data, engine::List<engine::Ref<HotAirBalloonItem>>& rows) {
    HotAirBalloonScervices* service = Service();
    if (!service) return;
    const int target = HotAirBalloonScervices::Target(data.Stage);
    const engine::Ref<HotAirBalloonUIForm> self(this);
    // Given to the rows for use when a prize is claimed. It closes the form without running
    // _action, since the claim itself continues with the next offer.
    const auto close = [self] {
        if (!self) return;
        self->CloseUIForm(nullptr);
        self->ClearTimer();
    };
    auto member = data._OldPersonHotAirBalloonData.begin();
    for (const engine::Ref<HotAirBalloonItem>& row : rows) {
        if (!row) continue;
        if (member != data._OldPersonHotAirBalloonData.end()) {
            row->Init(member->first, data.Stage, target, member->second, close);
            ++member;
        } else {
            row->Init(" ", data.Stage, target, std::nullopt, close);
        }
    }
    // Comes after the rows have taken the old standings, which they need as their starting point.
    service->RecordedData();
}

void HotAirBalloonUIForm::Animation() {
    SetShown(_Circle, false);
    SetShown(_Subtitle ? _Subtitle->GetNode() : nullptr, true);
    HotAirBalloonScervices* service = Service();
    if (!service) return;
    // Copied: a balloon that arrives may settle the race while the rows are still being started.
    const HotAirBalloonData data = service->GetHotAirBalloonData();
    ShowButtons(data);
    // Set before any row starts, because RivalArrived ignores arrivals unless a lost race is on
    // show.
    lostShown = data.hotAirBalloonResultEnum == HotAirBalloonResultEnum::Fail;
    lostActed = false;
    const int target = HotAirBalloonScervices::Target(data.Stage);
    auto member = data.PersonHotAirBalloonData.begin();
    // Rows and members are paired by position, while a row keeps the id it got in Init for its
    // own-player test. The old and the current standings therefore need to list the racers in the
    // same order.
    for (const engine::Ref<HotAirBalloonItem>& row : Rows(data.Stage)) {
        if (member == data.PersonHotAirBalloonData.end()) break;
        if (row) row->Animation(member->first, data.Stage, target, member->second);
        ++member;
    }
}

// Ends the screen when a rival's balloon finishes its climb in a lost race. If two rivals reach
// the target, the first to report closes the screen and the second stops at lostActed.
void HotAirBalloonUIForm::RivalArrived() {
    // A screen already left has handed the popup queue on and leaves the race as it stands: the rows' climb that
    // outlives it acts no more.
    if (!lostShown || lostActed || !GetNode()->ActiveInHierarchy()) return;
    // Set before the service is called and the form closes, so an arrival reported during those
    // steps cannot act again.
    lostActed = true;
    HotAirBalloonScervices* service = Service();
    if (!service) return;
    // The popup queue may have settled the lost race already, as it showed it: it is settled once.
    const HotAirBalloonData& data = service->GetHotAirBalloonData();
    if (data.hotAirBalloonEnum == HotAirBalloonEnum::Receive &&
        data.hotAirBalloonResultEnum == HotAirBalloonResultEnum::Fail)
        service->End();
    CloseUIForm(nullptr);
    ClearTimer();
    // The flow goes on from here instead of through _action, which this path does not run.
    balloon_screens::OfferNextOrGoOn();
}

void HotAirBalloonUIForm::OnClose() {
    Close(true);
}

// With pd true, as OnClose passes it, the screen refuses to close while a won prize is unclaimed
// after the window. The close button passes false and skips that test. Without a service nothing
// happens and the screen stays.
void HotAirBalloonUIForm::Close(bool pd) {
    HotAirBalloonScervices* service = Service();
    if (!service) return;
    const HotAirBalloonData& data = service->GetHotAirBalloonData();
    if (pd && service->WindowEnded() && data.hotAirBalloonEnum == HotAirBalloonEnum::Receive &&
        data.hotAirBalloonResultEnum == HotAirBalloonResultEnum::Victory)
        return;
    // End runs first, so the next form or the stored action is started before this screen is taken
    // down.
    End();
    CloseUIForm(nullptr);
    ClearTimer();
}

// After a loss, if the service reports itself open, a new race is opened and the start form takes
// over the action, to be run later from there. In the other cases the action runs at once.
void HotAirBalloonUIForm::End() {
    HotAirBalloonScervices* service = Service();
    // A local copy is called, so an Init triggered by the action can replace _action without
    // destroying the function that is running.
    std::function<void()> action = _action;
    if (service && service->GetHotAirBalloonData().hotAirBalloonResultEnum == HotAirBalloonResultEnum::Fail &&
        service->IsOpen()) {
        service->Open();
        HotAirBalloonStartUIForm::Open(std::move(action));
        return;
    }
    if (action) action();
}

void HotAirBalloonUIForm::ClearTimer() {
    RaceClearTimer(_tagCount);
}

// ---- a balloon ----

void HotAirBalloonItem::OnFirstFrame() {
    // Registered once per row: the handlers read _stage and _userid when pressed, so refilling the
    // row needs no new registration.
    RigisterButtonObjectEvent(_Ranking, app::Handle(this, &HotAirBalloonItem::RankingPressed));
    RigisterButtonObjectEvent(_Claim, app::Handle(this, &HotAirBalloonItem::Claim));
}

// The sequence is stopped before the base class tears the row down, so its steps do not go on
// driving a destroyed row.
void HotAirBalloonItem::OnDestroy() {
    KillSequence();
    BaseItem::OnDestroy();
}

// Dropping the reference after the kill makes it fine to call this with no sequence running.
void HotAirBalloonItem::KillSequence() {
    if (sequence) sequence->Kill();
    sequence.reset();
}

// When there is no own id, no row counts as the player's.
bool HotAirBalloonItem::Own() const {
    const std::optional<std::string> own = HotAirBalloonScervices::OwnId();
    return own && *own == _userid;
}

// A stage outside 0 to 2 gives null, which callers have to test for.
engine::Ref<engine::Skeleton> HotAirBalloonItem::Balloon(int stage) const {
    switch (stage) {
        case 0: return _HotAirBalloon1;
        case 1: return _HotAirBalloon2;
        case 2: return _HotAirBalloon3;
        default: return nullptr;
    }
}

// Both indexes count from 0 while the member names count from 1: stage 1 with index 2 gives
// _HotAirBalloonEffect2_3. Anything out of range gives null.
engine::Ref<engine::Node> HotAirBalloonItem::Effect(int stage, int index) const {
    using balloon_looks::kEffectsPerStage;
    constexpr int kStages = HotAirBalloonScervices::kLastStage + 1;
    const engine::Ref<engine::Node> effects[kStages][kEffectsPerStage] = {
        {_HotAirBalloonEffect1_1, _HotAirBalloonEffect1_2, _HotAirBalloonEffect1_3},
        {_HotAirBalloonEffect2_1, _HotAirBalloonEffect2_2, _HotAirBalloonEffect2_3},
        {_HotAirBalloonEffect3_1, _HotAirBalloonEffect3_2, _HotAirBalloonEffect3_3}};
    if (stage < 0 || stage >= kStages || index < 0 || index >= kEffectsPerStage) return nullptr;
    return effects[stage][index];
}

void HotAirBalloonItem::ShowEffects(int stage, bool shown) {
    for (int index = 0; index < balloon_looks::kEffectsPerStage; ++index) SetShown(Effect(stage, index), shown);
}

// Turns a level count into a slider value. A reached target gives exactly 1, and anything below it
// is a share of kBelowTargetHeight: 5 of 10 gives half of that constant. The casts matter, since
// integer division would make every such share 0.
float HotAirBalloonItem::Height(int count, int target) const {
    if (count <= 0 || target <= 0) return 0;
    if (count >= target) return 1;
    return static_cast<float>(count) / static_cast<float>(target) * balloon_looks::kBelowTargetHeight;
}

void HotAirBalloonItem::SetHeight(float height) {
    // Set without notifying, so moving the balloon from code does not fire the slider's change
    // listeners.
    if (_Slider) _Slider->SetValueWithoutNotify(height);
}

// Puts both claim marks where the count says they belong. Before arrival they are hidden and
// parked at half the row's height plus their own: a row of 400 and a mark of 60 give y = 260, from
// where Animation later slides the mark down or up to its resting place.
void HotAirBalloonItem::PlaceClaims(bool arrived) {
    const float half = RowHeight(OwnNode()) / 2;
    if (!arrived) {
        SetShown(_Claim, false);
        SetShown(_Claim2, false);
        PlaceAt(_Claim, half + OwnHeight(_Claim));
        PlaceAt(_Claim2, half + OwnHeight(_Claim2));
        return;
    }
    const bool own = Own();
    // The player's own row uses _Claim, which has the button handler; other racers' rows use
    // _Claim2.
    const engine::Ref<engine::Node> mine = own ? _Claim : _Claim2;
    const engine::Ref<engine::Node> other = own ? _Claim2 : _Claim;
    SetShown(mine, true);
    PlaceAt(mine, half - balloon_looks::kClaimDrop);
    SetShown(other, false);
    PlaceAt(other, OwnHeight(other));
    // An arrived balloon shows its claim mark in place of the ranking mark.
    SetShown(_Ranking, false);
}

void HotAirBalloonItem::ShowRacer(const PersonHotAirBalloonData& member) {
    const int stage = StageIndex(_stage);
    const bool own = Own();
    for (int at = 0; at <= HotAirBalloonScervices::kLastStage; ++at)
        if (const engine::Ref<engine::Skeleton> balloon = Balloon(at)) balloon->GetNode()->SetActive(at == stage);
    // Skin, clip and loop are all assigned before Reset, so the restart finds the complete new
    // look.
    if (const engine::Ref<engine::Skeleton> balloon = Balloon(stage)) {
        balloon->skin = own ? balloon_looks::kOwnSkins[stage] : balloon_looks::kOtherSkins[stage];
        balloon->clip = balloon_looks::kLoopClip;
        balloon->loop = true;
        balloon->Reset();
    }
    const auto index = static_cast<std::size_t>(stage);
    if (index < _BoxSpr.size()) {
        if (_Box) _Box->sprite = _BoxSpr[index];
        if (_Box2) _Box2->sprite = _BoxSpr[index];
    }
    balloon_screens::ShowRacer(own, member, _Head, _Name, _ReplaceImageAndText);
}

// Draws the row at a given standing without any movement. An earlier sequence is killed first, or
// it would go on writing the slider. The id must be stored before ShowRacer and PlaceClaims,
// because both use it to tell whether the row is the player's. An empty member hides the row.
void HotAirBalloonItem::Init(const std::string& ID, int stage, int maxLevel,
                             const std::optional<PersonHotAirBalloonData>& member, std::function<void()> action) {
    KillSequence();
    _stage = stage;
    _userid = ID;
    _action = std::move(action);
    SetShown(_ColoredRibbon, false);
    for (int at = 0; at <= HotAirBalloonScervices::kLastStage; ++at) ShowEffects(at, false);
    if (!member) {
        OwnNode().SetActive(false);
        return;
    }
    OwnNode().SetActive(true);
    ShowRacer(*member);
    const HotAirBalloonScervices* service = Service();
    // Uses the old ranking to match the recorded standing drawn here; Animation switches to the
    // new one.
    SetShown(_Ranking, service && service->OldRanking(ID) == 1);
    const int count = member->HotAirBalloonLevel;
    // A negative count is shown as 0, and at 0 or below the count's holder is hidden altogether.
    if (_Level) _Level->text = std::to_string(std::max(count, 0));
    SetShown(_LevelObj, count > 0);
    SetHeight(Height(count, maxLevel));
    // Must follow the ranking line above, because an arrived balloon hides the ranking mark again.
    PlaceClaims(maxLevel > 0 && count >= maxLevel);
}

// Moves the row from its drawn standing to the current one. Below the target it climbs and then
// turns its effects off; at the target it also brings up the claim mark and, for a rival, reports
// the arrival.
void HotAirBalloonItem::Animation(const std::string& ID, int stage, int maxLevel, const PersonHotAirBalloonData& member) {
    for (int at = 0; at <= HotAirBalloonScervices::kLastStage; ++at) ShowEffects(at, false);
    if (!OwnNode().ActiveSelf()) {
        // A row hidden by Init has no recorded standing, so it is drawn at level 0 first and then
        // climbs from the ground like the rest.
        PersonHotAirBalloonData grounded = member;
        grounded.HotAirBalloonLevel = 0;
        Init(ID, stage, maxLevel, grounded, _action);
    }
    const HotAirBalloonScervices* service = Service();
    SetShown(_Ranking, service && service->NewRanking(ID) == 1);
    const int count = member.HotAirBalloonLevel;
    // The label doubles as the record of what is drawn: if it already reads "7" and the count is
    // 7, the row stays as Init placed it and no sequence starts.
    if (_Level && _Level->text == std::to_string(count)) return;
    KillSequence();
    SetShown(_Claim, false);
    SetShown(_Claim2, false);
    const int at = StageIndex(stage);
    ShowEffects(at, true);
    // The climb begins at the slider's present value, so the balloon does not jump when it starts.
    const float from = _Slider ? _Slider->GetValue() : 0;
    const engine::Ref<HotAirBalloonItem> self(this);
    const auto setHeight = [self](float value) {
        if (self) self->SetHeight(value);
    };
    sequence = app::SequenceAnimation::New();
    // A target of 0 or less also takes this branch, where Height returns 0, so such a row can
    // never count as arrived.
    if (maxLevel <= 0 || count < maxLevel) {
        SetShown(_LevelObj, count > 0);
        // The number scrolls outside the sequence but for the same kCountSeconds, so it finishes
        // along with the climb.
        if (_Level) app::ToolsAnimation::DOScrollText(_Level->GetNode(), static_cast<float>(count), balloon_looks::kCountSeconds);
        sequence->Append(app::ToolsAnimation::DO(GetNode(), setHeight, from, Height(count, maxLevel), balloon_looks::kCountSeconds));
        sequence->AppendCallback([self, at] {
            if (self) self->ShowEffects(at, false);
        });
        return;
    }
    SetShown(_LevelObj, true);
    SetShown(_Ranking, false);
    // Scrolls to the target, not to the count: 12 levels in a race to 10 end as "10".
    if (_Level) app::ToolsAnimation::DOScrollText(_Level->GetNode(), static_cast<float>(maxLevel), balloon_looks::kCountSeconds);
    const bool own = Own();
    const engine::Ref<engine::Node> mark = own ? _Claim : _Claim2;
    sequence->Append(app::ToolsAnimation::DO(GetNode(), setHeight, from, 1, balloon_looks::kCountSeconds));
    // The mark and ribbon appear only once the climb is over, just before the mark moves to its
    // place.
    sequence->AppendCallback([self, mark, at] {
        if (!self) return;
        SetShown(mark, true);
        SetShown(self->_ColoredRibbon, true);
        self->ShowEffects(at, false);
    });
    if (mark) {
        const engine::Vec3 start = mark->LocalPosition();
        // The same resting height that PlaceClaims uses for an arrived balloon, so the animated
        // and the still row look alike.
        const float y = RowHeight(OwnNode()) / 2 - balloon_looks::kClaimDrop;
        sequence->Append(app::ToolsAnimation::ToolDOLocalMove(mark, {start.x, y, start.z}, balloon_looks::kClaimRiseSeconds));
    } else {
        // Without a mark, an equal pause keeps the arrival report at the same moment.
        sequence->AppendInterval(balloon_looks::kClaimRiseSeconds);
    }
    // The player presses Claim; another racer's arrival loses the race.
    if (!own)
        sequence->AppendCallback([self] {
            if (self) self->Arrived();
        });
}

// The form is looked up among the parents, so the row must sit under the race screen for an
// arrival to be reported.
void HotAirBalloonItem::Arrived() {
    if (const engine::Ref<HotAirBalloonUIForm> form = GetNode()->GetComponentInParent<HotAirBalloonUIForm>())
        form->RivalArrived();
}

void HotAirBalloonItem::RankingPressed() {
    app::ui_links::PlayUISound(balloon_looks::kButtonSound);
    balloon_screens::PreviewReward(HotAirBalloonScervices::PersonalReward(_stage), _Ranking);
}

void HotAirBalloonItem::Claim() {
    app::ui_links::PlayUISound(balloon_looks::kButtonSound);
    // Only the player's own row may claim; a press on any other row ends after the sound.
    if (!Own()) return;
    // Closes the race screen and clears its timer before the claim starts, so a refresh cannot
    // redraw the race during it.
    if (_action) _action();
    balloon_screens::ClaimAndShow([] { balloon_screens::OfferNextOrGoOn(); });
}

}  // namespace meta::competitions
