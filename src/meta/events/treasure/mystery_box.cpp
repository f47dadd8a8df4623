/*
 * Decides when a player may be offered a box, shows that offer as a drifting button or a popup
 * form, and pays out one weighted gift once the advert has been watched. The service holds the
 * state the others rely on: a saved count for the day, plus flags and the level of the last
 * opening, which are not part of the saved record. The button asks IsStart before it begins to
 * drift, while the popup hook asks the stricter IsOpen. Both routes lead to the form's Open, and
 * its advert callback goes through OpenWatchedBox, so counting and paying stay together.
 */
#include "meta/events/treasure/mystery_box.h"

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/gift_configure_data.h"
#include "app/core/host_hooks.h"
#include "app/core/store/save_database.h"
#include "app/core/time_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/reward_ui_form.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/log.h"
#include "engine/ui/rect_transform.h"
#include "meta/events/treasure/chest_services.h"
#include "meta/levelflow/level_messages.h"
#include "meta/monetisation/advertising_services.h"
#include "meta/monetisation/offers/offer_support.h"

namespace meta::events {

APP_SERVICE(MysteryBoxServices);
ENGINE_COMPONENT(MysteryBoxEntrance);
ENGINE_COMPONENT(MysteryBoxUIForm);

namespace {

constexpr const char* kBoxButtonSound = "UI_Btn";

app::DateTime BoxNow() {
    return app::TimeMgr::GetInstance()->GetDateTime();
}

MysteryBoxServices* BoxService() {
    return monetisation::offers::OptionalService<MysteryBoxServices>();
}

// A missing node or a node without a rect counts as width 0, so MoveBtn can do its arithmetic
// without checks of its own.
float WidthOf(const engine::Ref<engine::Node>& node) {
    if (!node) return 0;
    const auto rect = node->GetComponent<engine::RectTransform>();
    return rect ? rect->Size().x : 0.0f;
}

}  // namespace

// ---- the service ----

void MysteryBoxServices::Init() {
    // Dropping the old subscriptions first lets Init run again without Victory being called twice
    // for one win.
    subscriptions.Clear();
    subscriptions.Add(levelflow::kVictoryMessage, app::Listen(this, &MysteryBoxServices::Victory));
    WireHooks();
    InitData();
}

// Only raises the popup flag; whether the offer may really appear is decided later by IsOpen. A
// payload of another type makes the cast yield null and is ignored.
void MysteryBoxServices::Victory(const app::Payload& payload) {
    const auto* won = std::any_cast<levelflow::EliminateData>(&payload);
    if (!won) return;
    if (app::LevelFlow().CurrentMaxLevel() >= monetisation::offers::CommonConsume(kStartRow) && won->ClearanceNewLevel &&
        won->Type == app::LevelBtnEnum::Hard)
        _Popup = true;
}

// Runs at start and again at each midnight. It reloads the saved record, clears the count when the
// day has changed, and sets the timer that calls it for the next day.
void MysteryBoxServices::InitData() {
    _MysteryBoxServicesData = app::DataMgr::GetObjectData<MysteryBoxServicesData>(kSaveKey);
    const app::DateTime now = BoxNow();
    if (app::TimeMgr::IsNextDay(now, _MysteryBoxServicesData.dateTime)) {
        _MysteryBoxServicesData.dateTime = now;
        _MysteryBoxServicesData.num = 0;
        app::DataMgr::SaveObjectData(kSaveKey, _MysteryBoxServicesData);
    }
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    // InitData may be called while a timer is still pending; clearing it keeps a single midnight
    // timer alive.
    if (midnightTimer != 0) clock->ClearTimer(midnightTimer);
    // The start of today plus one day. At 22:30 that is 1.5 hours ahead, so the timer is set for
    // 5400 seconds.
    const app::DateTime midnight = now.Date().AddDays(1);
    midnightTimer = clock->SetTimeout(static_cast<float>(app::TimeMgr::GetSubSeconds(midnight, now).TotalSeconds()),
                                      [this] {
                                          // This timer has already fired, so its id is forgotten
                                          // before InitData would try to clear it.
                                          midnightTimer = 0;
                                          InitData();
                                      });
}

// Needs a video ready for the placement, a count below the daily limit, and a high enough level.
// After an opening it also demands progress: opened at level 20, the box returns at 22, since 21 >
// 21 fails. An _OpenLevel of 0 means no opening has been noted in this run.
bool MysteryBoxServices::IsStart() {
    auto* adverts = app::GetService<monetisation::AdvertisingServices>();
    if (!adverts || !adverts->HasVideo(std::string(kPlacement))) return false;
    const int highest = app::LevelFlow().CurrentMaxLevel();
    return _MysteryBoxServicesData.num < monetisation::offers::CommonConsume(kNumRow) &&
           highest >= monetisation::offers::CommonConsume(kStartRow) && (_OpenLevel == 0 || highest > _OpenLevel + 1);
}

// The popup needs a win that raised _Popup and a run in which the offer has not been shown or
// turned off yet. The drifting box asks IsStart alone, so it may come back after the popup is
// spent.
bool MysteryBoxServices::IsOpen() {
    return IsStart() && _Popup && !_OneLogin;
}

void MysteryBoxServices::AddNum() {
    _MysteryBoxServicesData.num += 1;
    app::DataMgr::SaveObjectData(kSaveKey, _MysteryBoxServicesData);
}

// The result means something only to GiftOf called with the same kRewardRow pattern, as
// ReceiveReward does; the weights come from that pattern for kRewards entries.
int MysteryBoxServices::Random() const {
    return chest_draw::Draw(chest_draw::Weights(kRewardRow, kRewards));
}

// Notes the level first, which starts the waiting distance checked by IsStart, then draws a gift,
// grants it and shows it. The form is display only: the gift is granted even if no form can be
// shown.
void MysteryBoxServices::ReceiveReward() {
    _OpenLevel = app::LevelFlow().CurrentMaxLevel();
    const int gift = chest_draw::GiftOf(kRewardRow, Random());
    if (const auto* gifts = app::GetService<app::GiftConfigureData>()) gifts->ReceiveGift(gift, kGiftReason, false);
    engine::Log::Info("神秘宝箱 奖励 {}", gift);
    if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm>()) form->Init(gift, nullptr, "");
}

void MysteryBoxServices::OpenWatchedBox() {
    // The count and the gift are saved together: a kill in between neither loses the box nor pays it twice.
    app::store::SaveDatabase::Transaction together(app::store::Database());
    AddNum();
    ReceiveReward();
    together.Commit();
}

// Passing false also marks the run as used, so a later hard win cannot bring the popup back.
// Passing true leaves that mark as it is.
void MysteryBoxServices::SetPopup(bool pd) {
    _Popup = pd;
    if (!pd) _OneLogin = true;
}

// ---- the drifting box ----

void MysteryBoxEntrance::OnFirstFrame() {
    GetNode()->SetActive(false);
    RigisterButtonObjectEvent(_Entrance, app::Handle(this, &MysteryBoxEntrance::Tapped));
    ReceiveMessage(MysteryBoxServices::kPlayMessage, app::Listen(this, &MysteryBoxEntrance::Play));
    ReceiveMessage(MysteryBoxServices::kMainDisplayMessage, app::Listen(this, &MysteryBoxEntrance::ClearTimeout));
}

void MysteryBoxEntrance::Play() {
    MysteryBoxServices* service = BoxService();
    if (service && service->IsStart()) MoveBtn();
}

// One pass across the parent, which schedules the next one itself. The repeat comes straight back
// here, so IsStart is asked when Play begins the cycle and not before each pass.
void MysteryBoxEntrance::MoveBtn() {
    GetNode()->SetActive(true);
    const float W = WidthOf(GetNode()->Parent());
    const float w = WidthOf(GetNode());
    if (_SkeletonGraphic) _SkeletonGraphic->Play(kLoopState);
    // The start lies one full box width beyond half the parent. With a parent 1080 wide and a box
    // 200 wide, the box travels from x = 740 to x = -740.
    GetNode()->SetLocalPosition({W / 2 + w, 0, 0});
    // A pass still under way is killed first, or two sequences would move the same node.
    StopDrift();
    drift = app::SequenceAnimation::New();
    drift->Append(app::ToolsAnimation::ToolDOLocalMove(GetNode(), {-W / 2 - w, 0, 0}, kDriftSeconds));
    const engine::Ref<MysteryBoxEntrance> self(this);
    // Reached only when the pass runs to its end. The pause is read from the configuration each
    // time, and the reference is tested in both callbacks because the box may be gone by then.
    drift->AppendCallback([self] {
        if (!self) return;
        const float pause = static_cast<float>(monetisation::offers::CommonConsume(MysteryBoxServices::kTimeRow));
        self->_TimeoutID = app::TimeMgr::GetInstance()->SetTimeout(pause, [self] {
            if (self) self->MoveBtn();
        });
    });
}

// Killing the sequence also drops its closing callback, so no pause is started and no further pass
// follows from it.
void MysteryBoxEntrance::StopDrift() {
    if (drift) drift->Kill();
    drift.reset();
}

// Covers both phases of the cycle: a pass in motion is killed, and a pause between passes loses
// its timer.
void MysteryBoxEntrance::ClearTimeout() {
    GetNode()->SetActive(false);
    StopDrift();
    if (_TimeoutID != 0) app::TimeMgr::GetInstance()->ClearTimer(_TimeoutID);
    _TimeoutID = 0;
}

// The tap ends the pass before its end, so the box does not return until another Play.
void MysteryBoxEntrance::Tapped() {
    app::ui_links::PlayUISound(kBoxButtonSound);
    StopDrift();
    GetNode()->SetActive(false);
    MysteryBoxUIForm::Open();
}

void MysteryBoxEntrance::OnDestroy() {
    StopDrift();
    BaseItem::OnDestroy();
}

// ---- the offer ----

engine::Ref<MysteryBoxUIForm> MysteryBoxUIForm::Open() {
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<MysteryBoxUIForm>();
    if (form) form->Init();
    return form;
}

void MysteryBoxUIForm::Init() {
    app::ui_links::TrackAdShowButton(MysteryBoxServices::kPlacement);
    RigisterButtonObjectEvent(_Open, app::Handle(this, &MysteryBoxUIForm::OpenBox));
    RigisterButtonObjectEvent(_Close, app::Handle(this, &MysteryBoxUIForm::OnClose));
}

// The button leads to a reward only through the advert's first callback. Without an advertising
// service the form simply closes, with nothing counted.
void MysteryBoxUIForm::OpenBox() {
    app::ui_links::PlayUISound(kBoxButtonSound);
    app::ui_links::TrackAdClickButton(MysteryBoxServices::kPlacement);
    auto* adverts = app::GetService<monetisation::AdvertisingServices>();
    if (!adverts) return OnClose();
    const engine::Ref<MysteryBoxUIForm> self(this);
    adverts->ShowVideo(
        std::string(MysteryBoxServices::kPlacement),
        [self](const monetisation::AdSdkData&) {
            // Paid before the form is looked at, so a watched advert earns its box even when the
            // form has gone in the meantime.
            if (MysteryBoxServices* service = BoxService()) service->OpenWatchedBox();
            if (!self) return;
            self->CloseUIForm(nullptr);
            app::ui_links::NextPopUp();
        },
        [self] {
            // This path closes the form and moves on without touching the day's count.
            if (self) self->OnClose();
        });
}

// Closing and asking for the next popup belong together; without the second call the home page's
// queue would stop at this offer.
void MysteryBoxUIForm::OnClose() {
    CloseUIForm(nullptr);
    app::ui_links::NextPopUp();
}

}  // namespace meta::events
