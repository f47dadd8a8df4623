// The pass's main screen: its header, the list of stages and the fill that plays the badges won since it last showed.

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/core/tables/excel_mgr.h"
#include "app/core/time_mgr.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "meta/events/pass/pass_check_forms.h"
#include "meta/home/guide_mrg.h"
#include "meta/home/guide_window.h"
#include "meta/monetisation/offers/vip_services.h"

namespace meta::events {

ENGINE_COMPONENT(PassCheckUIForm);
ENGINE_COMPONENT(PassCheckTitle);
ENGINE_COMPONENT(PassCheckBG);

namespace {

constexpr const char* kGuideNextMessage = "Message_Guide_Next";
constexpr const char* kPassGuideForm = "Guide10";

// Turns a step's index into the suffix of its message name. Stages count from 1 there, so index 0
// gives "1" and index 4 gives "5", while the bank keeps "-1", which makes the animation message
// equal to kBankAnimationMessage.
std::string PassStepId(int index) {
    return index == -1 ? std::string("-1") : std::to_string(index + 1);
}

}  // namespace

// ---- what the screens share ----

namespace pass_screens {

// Null in a game without the pass, so callers test the result before they use it.
PassCheckServices* Service() {
    return PassPeer<PassCheckServices>();
}

// A game without the VIP service counts as not VIP.
bool IsVip() {
    const auto* vip = PassPeer<monetisation::VipServices>();
    return vip && vip->GetVip();
}

void OpenPassScreen() {
    if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<PassCheckUIForm>()) form->Init();
}

// Does nothing for a player who is already VIP, and `bought` is then dropped without being called.
// Otherwise the purchase form takes it over as its action.
void OpenPurchase(std::function<void()> bought) {
    if (IsVip()) return;
    if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<PassCheckPurchaseUIForm>()) {
        form->Init();
        form->SetAction(std::move(bought));
    }
}

// Starts the run's countdown in `text` and keeps the timer's id in `tag`. The old timer goes
// first, so one tag never stands for two running timers. With no service or no time left, `tag`
// stays 0 and `ended` is not called.
void Countdown(int& tag, const engine::Ref<engine::Text>& text, std::function<void()> ended) {
    ClearCountdown(tag);
    const PassCheckServices* service = Service();
    const float left = service ? service->GetTime() : 0;
    if (left <= 0) return;
    tag = app::TimeMgr::GetInstance()->SetCountdown(left, text, app::CountdownEnum::UpperLimitDay,
                                                    [ended = std::move(ended)](int remaining) {
                                                        if (remaining <= 0 && ended) ended();
                                                    });
}

// A tag of 0 means that no timer is held. Setting it back to 0 lets the screen clear the same tag
// again without touching a timer that is already gone.
void ClearCountdown(int& tag) {
    if (tag != 0) app::TimeMgr::GetInstance()->ClearTimer(tag);
    tag = 0;
}

}  // namespace pass_screens

// ---- the screen ----

void PassCheckUIForm::RegisterPools() {
    // The loading screen registers the row pools; a pass opened before it, as in a test, does it here.
    const engine::Ref<app::ObjectPoolMgr> pools = app::ObjectPoolMgr::GetInstance();
    pools->Registered(pass_looks::kTitlePool, pass_looks::kTitlePath);
    pools->Registered(pass_looks::kBoxPool, pass_looks::kBoxPath);
    pools->Registered(pass_looks::kBankPool, pass_looks::kBankPath);
    pools->Registered(pass_looks::kPropPool, pass_looks::kPropPath);
    pools->Registered(pass_looks::kRewardPool, pass_looks::kRewardPath);
}

void PassCheckUIForm::OnFirstFrame() {
    // The wallpaper is laid once, when the screen first has its size.
    if (const auto wallpaper = m_Background ? m_Background->GetComponent<PassCheckBG>() : nullptr) wallpaper->Init();
    // The handler keeps a Ref and tests it before use, since the message may come when the form is
    // gone.
    const engine::Ref<PassCheckUIForm> self(this);
    ReceiveMessage(PassCheckServices::kUpdateMessage, app::ListenAs(this, "pass vip buttons", [self](const app::Payload&) {
                       if (self) self->ShowVipButtons();
                   }));
}

void PassCheckUIForm::Bind() {
    const engine::Ref<PassCheckUIForm> self(this);
    RigisterButtonObjectEvent(m_Activate, app::HandleAs(this, "pass buy", [](engine::Ref<engine::Node>) {
                                  app::ui_links::PlayUISound(pass_looks::kButtonSound);
                                  pass_screens::OpenPurchase();
                              }));
    RigisterButtonObjectEvent(m_Introduce, app::HandleAs(this, "pass rules", [](engine::Ref<engine::Node>) {
                                  app::ui_links::PlayUISound(pass_looks::kButtonSound);
                                  if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<PassCheckCandyPassUIForm>())
                                      form->Init();
                              }));
    RigisterButtonObjectEvent(m_Close, app::HandleAs(this, "pass close", [self](engine::Ref<engine::Node>) {
                                  app::ui_links::PlayUISound(pass_looks::kButtonSound);
                                  if (self) self->Close();
                              }));
}

// Builds the screen from the saved run, then goes one of two ways: the tutorial scroll on a first
// run, or the fill that plays the badges won since the last showing. Without the service nothing
// is registered or built.
void PassCheckUIForm::Init() {
    PassCheckServices* service = pass_screens::Service();
    if (!service) return;
    // The pools come before BuildList, because the list's entries name them.
    RegisterPools();
    Bind();
    BuildList();
    SetContentY(0);
    ShowVipButtons();
    const PassCheckServicesData& record = service->GetPassCheckServicesData();
    // The place is taken from `badge`, what the screen has already shown, and not from
    // `obtainBadge`. The header so starts where the player last saw it, and the fill makes up the
    // difference.
    const PassStagePlace place = service->GetStage(record.badge);
    ShowHeader(place);
    const engine::Ref<PassCheckUIForm> self(this);
    const bool timeLeft = service->GetTime() > 0;
    pass_screens::Countdown(timeId, m_Time, [self, timeLeft] {
        if (self && timeLeft) self->Close();
    });
    // The tutorial returns before the fill blocker is raised, so no fill plays on this path and
    // nothing has to lower that blocker.
    if (record.first || service->State() == PassCheckServicesEnum::Tutorial) return PlayTutorial();
    // Raised before the first step. The ways out of CollectAnimations and Animation close it: no
    // service, no steps left, or a form that is gone. A new early return there has to close it
    // too.
    app::OccludeUIForm::Show(kFillBlocker);
    SetContentY(FocusY(place.index));
    if (m_ScrollView) m_ScrollView->UpdateH();
    // `sliderMin` is the number of badges already in the current stage, and the fill starts from
    // it.
    CollectAnimations(place.index, place.sliderMin, place.coin);
}

// Lays the list out as the headings at entry 0, the stages from entry 1 on and the bank last.
// FocusY and TutorialRow count on this order, so a row added above the stages shifts both.
void PassCheckUIForm::BuildList() {
    if (!m_ScrollView) return;
    std::vector<app::RecyclingScrollView::Entry> entries;
    const auto entry = [&entries](const char* pool, app::Payload payload) {
        auto data = std::make_shared<app::ScrollItemData>();
        data->InstantiateName = pool;
        data->obj = std::move(payload);
        entries.push_back(std::move(data));
    };
    entry(pass_looks::kTitlePool, {});
    for (const PassStage* stage : PassCheckServices::Stages()) entry(pass_looks::kBoxPool, PassCheckData{*stage});
    entry(pass_looks::kBankPool, {});
    // Init can run again on an open screen, so the old entries are cleared before the new ones go
    // in.
    m_ScrollView->ClearData();
    m_ScrollView->AddData(entries);
    const engine::Ref<PassCheckUIForm> self(this);
    m_ScrollView->Init([self] {
        if (self) self->UpdateSortingLayer();
    });
}

// One of the two nodes shows at a time: the buy button for a player without VIP, the other for a
// VIP. It runs at Init and again on each update message, so a purchase changes the header while
// the screen is open.
void PassCheckUIForm::ShowVipButtons() {
    const bool vip = pass_screens::IsVip();
    app::SetShown(m_Activate, !vip);
    app::SetShown(m_Activate2, vip);
}

void PassCheckUIForm::ShowHeader(const PassStagePlace& place) {
    if (m_Slider) m_Slider->SetValue(place.sliderValue);
    if (m_SliderText) m_SliderText->text = std::to_string(place.sliderMin) + "/" + std::to_string(place.sliderMax);
    ShowStageMark(place.index);
}

// An index outside the stage table, -1 included, shows the bank's coin mark in place of the level
// mark. The level's number is the row's id less one, so a row with id 2 reads "1".
void PassCheckUIForm::ShowStageMark(int index) {
    const auto stages = PassCheckServices::Stages();
    const bool bank = index < 0 || index >= static_cast<int>(stages.size());
    app::SetShown(m_SliderLv, !bank);
    app::SetShown(m_SliderCoin, bank);
    if (!bank && m_SliderLvText) m_SliderLvText->text = std::to_string(stages[index]->id - 1);
}

float PassCheckUIForm::ViewHeight() const {
    const auto viewRect = m_ScrollView ? m_ScrollView->GetNode()->GetComponent<engine::RectTransform>() : nullptr;
    return viewRect ? viewRect->Size().y : 0;
}

// The furthest the content may scroll: the whole list's height less the view's. Rows 3000 high in
// a view of 1200 give 1800, and rows 900 high give 0, since a list shorter than its view has
// nowhere to go.
float PassCheckUIForm::MaxContentY() {
    return m_ScrollView ? std::max(m_ScrollView->AppointItemH(-1) - ViewHeight(), 0.0f) : 0;
}

// Works out the content offset that brings a stage, or the bank for -1, near the middle of the
// view.
float PassCheckUIForm::FocusY(int index) {
    if (!m_ScrollView) return 0;
    // The headings take entry 0, so stage `index` lies at entry index + 1, and asking for entry
    // `index` gives the end of the row just above it. For the bank, the stage count is likewise
    // the entry of the last stage.
    const int entry = index == -1 ? PassCheckServices::StageCount() : index;
    // The list's offset from its top: the stage's row starts where the rows before it end, and its top edge rests
    // that far under the middle of the list, with the stages reached, whose rewards wait, in view above it.
    const float y = m_ScrollView->AppointItemH(entry) - ViewHeight() * 0.5f - kFocusOffset;
    // Near either end of the list the row can't reach the middle, so the offset stops at the
    // list's own limits. A row end at 400 in a view of 1200 comes out below zero before any offset
    // and rests at 0.
    return std::clamp(y, 0.0f, MaxContentY());
}

// Moves the list at once and keeps its horizontal position. Any scrolling still under way is
// stopped, or it would carry the content off the place just set.
void PassCheckUIForm::SetContentY(float y) {
    if (!m_Content) return;
    if (const auto rect = m_Content->GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, y});
    if (const auto scroll = m_ScrollView ? m_ScrollView->GetNode()->GetComponent<engine::ScrollView>() : nullptr)
        scroll->StopMovement();
}

// Scrolls from the foot of the list to its top under a blocker, lets the guide take its next step,
// then ties the guide's tap to the free reward. The check for content and list comes before the
// blocker is raised, so an early return leaves none behind.
void PassCheckUIForm::PlayTutorial() {
    const auto rect = m_Content ? m_Content->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !m_ScrollView) return;
    // From the bank at the foot of the list up to the first stage.
    SetContentY(MaxContentY());
    m_ScrollView->UpdateH();
    // A second opening over a scroll that still plays starts it again under the blocker that it already holds.
    if (tutorial) tutorial->Kill();
    // The blocker is raised once for each scroll, and EndTutorialScroll or Close lowers it once.
    // `tutorialScrolling` records that it is held.
    if (!tutorialScrolling) app::OccludeUIForm::Show(kTutorialBlocker);
    tutorialScrolling = true;
    // Stays set after the scroll ends, until the reward's tap is passed on or the screen closes.
    // Close reads it to know whether the guide still has to be ended.
    tutorialGuiding = true;
    const engine::Ref<PassCheckUIForm> self(this);
    tutorial = app::SequenceAnimation::New();
    tutorial->Append(app::ToolsAnimation::DOAnchoredMove(m_Content, {rect->AnchoredPosition().x, 0}, kTutorialScrollSeconds));
    tutorial->AppendInterval(kTutorialPauseSeconds);
    tutorial->AppendCallback([self] {
        if (self) self->EndTutorialScroll();
    });
    // EndTutorialScroll has just asked the guide to move on, so the guide's form is looked up only
    // after this further wait.
    tutorial->AppendInterval(kTutorialClaimDelay);
    tutorial->AppendCallback([self] {
        const auto guide = app::UIMgr::GetInstance()->GetCurrentShowUIForm(kPassGuideForm);
        if (!self || !guide) return;
        const auto& parts = guide->GetNode()->Children();
        // The listeners are looked for under the first child of the guide's second child. A guide
        // laid out otherwise gets no claim tied to its tap.
        if (parts.size() < 2 || parts[1]->Children().empty()) return;
        // The tap that ends the guide's pointing step also taps the free reward of the third row, as a finger would.
        for (const auto& relay : parts[1]->Children()[0]->GetComponentsInChildren<app::EventTriggerListener>())
            relay->onClick += app::HandleAs(self.Get(), "pass tutorial claim", [self](engine::Ref<engine::Node>) {
                if (self) self->TriggerTutorialClaim();
            });
    });
}

// Ends the scroll once: a call with the flag already cleared changes nothing, so the blocker isn't
// lowered twice and the guide isn't moved on twice.
void PassCheckUIForm::EndTutorialScroll() {
    if (!tutorialScrolling) return;
    tutorialScrolling = false;
    app::OccludeUIForm::Close(kTutorialBlocker);
    // The guide's next step circles the free reward that its tap claims, where the list now rests.
    const engine::Ref<PassCheckBox> row = TutorialRow();
    // The row or its reward may be missing. The marker then keeps its place, and the guide's
    // message below is still sent, so the tutorial goes on.
    const engine::Ref<engine::Node> reward = row && row->m_ItemDataL ? row->m_ItemDataL->Parent() : nullptr;
    if (m_TutorialClaim && reward && m_TutorialClaim->Parent()) {
        // The marker's local position is relative to its own parent, so the reward's position is
        // first converted into that parent's space.
        const engine::Vec2 at = app::CoordinateTransformation::CalPositionAt(*reward, *m_TutorialClaim->Parent());
        m_TutorialClaim->SetLocalPosition({at.x, at.y, 0});
    }
    app::MessageCenter::SendMessage(kGuideNextMessage);
}

// Finds the row by its position among the content's children. Null when the list has too few of
// them: reading child kTutorialRow needs at least kTutorialRow + 1.
engine::Ref<PassCheckBox> PassCheckUIForm::TutorialRow() const {
    if (!m_Content || static_cast<int>(m_Content->Children().size()) <= kTutorialRow) return nullptr;
    return m_Content->Children()[kTutorialRow]->GetComponent<PassCheckBox>();
}

// The flag goes down before the claim, so closing the screen afterwards doesn't end the guide a
// second time.
void PassCheckUIForm::TriggerTutorialClaim() {
    tutorialGuiding = false;
    if (const engine::Ref<PassCheckBox> row = TutorialRow()) row->GuideClaim();
}

// Ends the guide from the outside by reporting its last step as done. With four steps that is step
// 3. Nothing happens when the guide isn't showing, has no row or has no steps.
void PassCheckUIForm::FinishGuide() {
    const auto guide = app::UIMgr::GetInstance()->GetCurrentShowUIForm(kPassGuideForm);
    const auto window = guide ? guide->GetNode()->GetComponent<home::GuideWindow>() : nullptr;
    const auto* row = app::ExcelMgr::GetInstance().Get<home::GuideRow>(home::GuideMrg::kPassGuide);
    if (!window || !row || window->Steps().empty()) return;
    // Its last step done: the guide runs what waits for its end and closes, as after the player's own tap.
    window->Next(static_cast<int>(window->Steps().size()) - 1, *row);
}

// Stops the countdown first, so its end can't call Close again on a screen that is already
// closing. The tutorial's flags are read and cleared in one go, which keeps a second call from
// repeating their clean-up.
void PassCheckUIForm::Close() {
    pass_screens::ClearCountdown(timeId);
    if (tutorial) tutorial->Kill();
    // Closed before the first run's guide is done: the blocker goes, and the guide ends, or its overlay would stay
    // over the home screen and take every touch.
    if (std::exchange(tutorialScrolling, false)) app::OccludeUIForm::Close(kTutorialBlocker);
    if (std::exchange(tutorialGuiding, false)) FinishGuide();
    // A fill still playing is not stopped here. Its chain runs on by itself, records its badges
    // and lowers kFillBlocker.
    CloseUIForm(nullptr);
    if (m_ScrollView) m_ScrollView->ClearData();
    // The next popup is asked for last, once this form has been told to close and its list is
    // empty.
    app::ui_links::NextPopUp();
}

// Starts the fill from `num` badges in stage `index` and adds those not yet shown. With 4 in the
// stage, 14 shown and 20 won, the count to reach is 4 + 20 - 14 = 10.
void PassCheckUIForm::CollectAnimations(int index, int num, int coin) {
    PassCheckServices* service = pass_screens::Service();
    if (!service) return app::OccludeUIForm::Close(kFillBlocker);
    const PassCheckServicesData& record = service->GetPassCheckServicesData();
    Animation(service->GetStageProgressBar(num + record.obtainBadge - record.badge, index, num, coin));
}

// Shows a count in the middle of a fill. The bar moves smoothly while the text keeps to whole
// badges: 7.8 of 10 sets the bar to 0.78 and reads "7/10". A divisor of 0 gives an empty bar
// instead of a division by zero.
void PassCheckUIForm::ShowHeaderValue(float value, float divisor) {
    if (m_Slider) m_Slider->SetValue(value == 0 || divisor == 0 ? 0 : value / divisor);
    if (m_SliderText)
        m_SliderText->text = std::to_string(static_cast<int>(value)) + "/" + std::to_string(static_cast<int>(divisor));
}

// Plays the first step and calls itself with the rest when that step completes, so the steps run
// one after another. The call with an empty list ends the chain and lowers the blocker.
void PassCheckUIForm::Animation(std::vector<PassCheckProgressBar> passCheckProgressBars) {
    if (passCheckProgressBars.empty()) return app::OccludeUIForm::Close(kFillBlocker);
    const PassCheckProgressBar step = passCheckProgressBars.front();
    app::MessageCenter::SendMessage(std::string(PassCheckServices::kAnimationMessage) + PassStepId(step.index), step);
    // The last step has no successor and stands in for it, so the stage mark stays on the stage
    // just filled.
    PassCheckProgressBar next = step;
    // The chain is driven by the tweening engine, so it plays to its end even when the form has gone meanwhile.
    const auto sequence = app::SequenceAnimation::New();
    // While this step fills, the list already moves towards the next one and takes the same time,
    // so the next row is in place when its own fill starts.
    if (passCheckProgressBars.size() > 1) {
        next = passCheckProgressBars[1];
        if (const auto rect = m_Content ? m_Content->GetComponent<engine::RectTransform>() : nullptr)
            app::ToolsAnimation::DOAnchoredMove(m_Content, {rect->AnchoredPosition().x, FocusY(next.index)}, step.time);
    }
    passCheckProgressBars.erase(passCheckProgressBars.begin());
    const float divisor = PassCheckServices::StageDivisor(step.index);
    const engine::Ref<PassCheckUIForm> self(this);
    sequence->Append(app::ToolsAnimation::DO(
        GetNode(), [self, divisor](float v) { if (self) self->ShowHeaderValue(v, divisor); }, step.min, step.max,
        step.time));
    // The callback owns the remaining steps, since the parameter is gone by the time the tween
    // completes.
    sequence->OnComplete([self, step, next, rest = std::move(passCheckProgressBars)] {
        // Badges are recorded step by step as they are shown, so a fill cut short keeps the steps
        // already played. A step from 4 to 10 records 6.
        if (PassCheckServices* service = pass_screens::Service())
            service->RecordBadge(static_cast<int>(step.max) - static_cast<int>(step.min));
        // Sent after the badges are recorded, so a listener that reads the record finds this step
        // already in it.
        app::MessageCenter::SendMessage(std::string(PassCheckServices::kRefreshMessage) + PassStepId(step.index), step);
        if (!self) {
            // The screen closed meanwhile: the remaining steps are still recorded, and the blocker goes.
            if (PassCheckServices* service = pass_screens::Service())
                for (const PassCheckProgressBar& later : rest)
                    service->RecordBadge(static_cast<int>(later.max) - static_cast<int>(later.min));
            return app::OccludeUIForm::Close(kFillBlocker);
        }
        // The mark changes before the next fill begins, so the header's numbers and its level
        // belong to the same stage.
        self->ShowStageMark(next.index);
        self->Animation(rest);
    });
}

// ---- the headings row ----

void PassCheckTitle::Init() {
    ScrollViewItem::Init();
    // The free heading just sounds. The VIP heading below also offers the purchase, which does
    // nothing for a player who is already VIP.
    RigisterButtonObjectEvent(m_Free, app::HandleAs(this, "pass free heading", [](engine::Ref<engine::Node>) {
                                  app::ui_links::PlayUISound(pass_looks::kButtonSound);
                              }));
    RigisterButtonObjectEvent(m_Vip, app::HandleAs(this, "pass vip heading", [](engine::Ref<engine::Node>) {
                                  app::ui_links::PlayUISound(pass_looks::kButtonSound);
                                  pass_screens::OpenPurchase();
                              }));
}

// ---- the background ----

void PassCheckBG::Init() {
    // Covers the area with copies of one tile, a step of tile size plus `_V2` apart.
    const auto area = GetNode()->GetComponent<engine::RectTransform>();
    const auto tile = _Image ? _Image->GetComponent<engine::RectTransform>() : nullptr;
    if (!area || !tile) return;
    const engine::Vec2 size = area->Size();
    const engine::Vec2 piece = tile->Size();
    // `_V2` may be negative and make tiles overlap, but the step itself has to stay above zero, as
    // it divides the area's size below.
    if (piece.x + _V2.x <= 0 || piece.y + _V2.y <= 0) return;
    const int rows = static_cast<int>(std::ceil(size.y / (piece.y + _V2.y)));
    const int columns = static_cast<int>(std::ceil(size.x / (piece.x + _V2.x)));
    std::size_t made = 0;
    // Both loops include their upper bound, which adds one row and one column to reach the far
    // edges. An area 1000 high with a step of 200 gives 5, so 6 rows are laid, from -500 to 500.
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c, ++made) {
            // Copies made by an earlier call are placed again, and new ones are created when those
            // run out.
            if (made >= _listObg.size()) _listObg.push_back(engine::Instantiate(_Image, GetNode()));
            const engine::Ref<engine::Node>& copy = _listObg[made];
            if (!copy) continue;
            // The template is hidden at the end of the first call, so a copy taken from it later
            // has to be switched on.
            copy->SetActive(true);
            copy->SetLocalScale({1, 1, 1});
            const float x = (piece.x + _V2.x) * static_cast<float>(c) - size.x / 2;
            // Even columns are shifted by `_staggered`, so neighbouring columns don't line up.
            const float y = (piece.y + _V2.y) * static_cast<float>(r) - size.y / 2 + (c % 2 == 0 ? _staggered : 0);
            copy->SetLocalPosition({x, y, 0});
        }
    _Image->SetActive(false);
}

}  // namespace meta::events
