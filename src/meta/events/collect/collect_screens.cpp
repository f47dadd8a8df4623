/*
 * Fills the collect event's stage list, its rows, the introduction and the multiplier badge from
 * the record and stages that the event's service holds. Each Init looks the service up again and
 * stops early without it. The countdowns keep their timer's tag in a member and a new one replaces
 * the old, so that refilling a screen leaves no second clock. The close message shuts the list and
 * the introduction, and closing the introduction also calls for the next pop-up.
 */
#include <algorithm>

#include "app/core/game_data.h"
#include "app/core/host_hooks.h"
#include "app/core/language/language_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/rows_levels.h"
#include "app/core/time_mgr.h"
#include "app/ui/format_text.h"
#include "app/ui/peer_links.h"
#include "app/ui/previews/preview_ui_form.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "app/ui/slide_list.h"
#include "app/ui/ui_mgr.h"
#include "engine/ui/controls.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "meta/events/collect/collect_activity_services.h"
#include "meta/events/collect/collect_forms.h"
#include "meta/home/pop_up_services.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/screens/level_front_ui_form.h"

namespace meta::events {

ENGINE_COMPONENT(CollectUIForm);
ENGINE_COMPONENT(CollectItem);
ENGINE_COMPONENT(CollectIntroduceUIForm);
ENGINE_COMPONENT(CollegeDoubleLabel);

namespace {

constexpr float kPreviewScale = 0.7f;
constexpr float kBadgePreviewDrop = 50;

using collect_screens::Service;
using app::SetShown;

/// A countdown of the event's time left in `text`, in place of the one that `tag` holds.
void ScreensCountdown(int& tag, const engine::Ref<engine::Text>& text, int seconds) {
    const auto clock = app::TimeMgr::GetInstance();
    // A tag of 0 stands for no timer. The old one is cleared before its tag is overwritten, as two
    // countdowns would otherwise go on writing to the same text.
    if (tag != 0) clock->ClearTimer(tag);
    tag = clock->SetCountdown(static_cast<float>(seconds), text, app::CountdownEnum::UpperLimitDay);
}

std::string ScreensText(int id) {
    return app::LanguageMgr::GetInstance().GetLanguageStr(id);
}

}  // namespace

// ---- the stage list ----

void CollectUIForm::Init() {
    // Each opening listens once.
    const app::Listener onClose = app::Listen(this, &CollectUIForm::OnClose);
    RemoveMessage(CollectActivityServices::kCloseMessage, onClose.key);
    ReceiveMessage(CollectActivityServices::kCloseMessage, onClose);
    CollectActivityServices* service = Service();
    if (!service) return;
    const CollectActivityDate& record = service->GetCollectActivityDate();
    app::BaseItem::Show(record.id < kFirstSpecialKind ? collect_looks::kColourTitle : collect_looks::kSpecialTitle, _failTitle);
    if (_SlideList)
        if (const auto list = _SlideList->GetComponent<app::SlideList>()) {
            list->SetCount(static_cast<unsigned>(service->StageCount()));
            list->Init();
        }
    ShowCollectSprite(_element, collect_looks::kTargetSprite + std::to_string(record.id));
    if (const CollectStage* r = service->CurrentStage()) {
        if (_progressText) _progressText->text = std::to_string(record.Num) + "/" + std::to_string(r->Collect);
        if (_progress) _progress->SetValue(static_cast<float>(record.Num) / static_cast<float>(r->Collect));
        collect_screens::ShowStageReward(r->Gift, _Prop, _Chest);
    }
    ScreensCountdown(timeid, _ClockText, service->GetSurplusTime());
    RigisterButtonObjectEvent(_detailed, app::HandleAs(this, "collect detail", [](engine::Ref<engine::Node>) {
                                  // With false, the introduction's Play button stops after closing
                                  // the form and does not go on to a level.
                                  CollectIntroduceUIForm::Open(false);
                              }));
    RigisterButtonObjectEvent(_Close, app::Handle(this, &CollectUIForm::OnClose));
    UpdateSortingLayer();
    SpecifiedLevelLocation();
}

// Scrolls the list to the record's stage. With 20 stages in a list 2000 high, an area and a view
// 800 high and index 9, a row is 100 high, the offset from the top is -(1000 + 300) = -1300, and y
// becomes -500. That stage then stands 400 to 500 above the view's foot.
void CollectUIForm::SpecifiedLevelLocation() {
    CollectActivityServices* service = Service();
    // No stages means no row height, as the list's height is divided by the count below.
    if (!service || !_SlideList || service->StageCount() == 0) return;
    const auto rect = _SlideList->GetComponent<engine::RectTransform>();
    const engine::Ref<engine::Node> view = _SlideList->Parent();
    const engine::Ref<engine::Node> area = view ? view->Parent() : nullptr;
    const auto viewRect = view ? view->GetComponent<engine::RectTransform>() : nullptr;
    const auto areaRect = area ? area->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !viewRect || !areaRect) return;
    const float h = rect->Size().y;
    const float H = areaRect->Size().y;
    const float s = static_cast<float>(service->StageCount());
    const float i = static_cast<float>(service->GetCollectActivityDate().index);
    // The current stage stands just above the middle of the visible area. The offset counts down from the view's
    // top, while the list stands on the view's foot, a view's height lower; and it never scrolls past either end,
    // so that the first stages sit on the foot and the last ones reach the top with no empty rows beyond them.
    const float viewHeight = viewRect->Size().y;
    const float fromTop = -(h / s * (i + 1) + (H * 0.5f - h / s));
    // The cap at 0 matters for a list shorter than the view: 800 - 500 would give 300, and
    // std::clamp needs a lower bound that is not above the upper one. Such a list stays at 0.
    const float lowest = std::min(0.0f, viewHeight - h);
    // In the example of 20 stages, index 0 gives 400 and is held at 0, while index 19 gives -1500
    // and is held at -1200.
    const float y = std::clamp(fromTop + viewHeight, lowest, 0.0f);
    const engine::Vec3 at = _SlideList->LocalPosition();
    _SlideList->SetLocalPosition({at.x, y, 0});
    if (const auto list = _SlideList->GetComponent<app::SlideList>()) list->UpdateSlideList();
}

// ---- a stage of the list ----

void CollectItem::Init(int id, int, int) {
    CollectActivityServices* service = Service();
    // The id counts from 0, and one outside the stages leaves the row as it is. The number shown
    // is one higher, so id 0 reads 1.
    if (!service || id < 0 || id >= service->StageCount()) return;
    const int last = service->StageCount() - 1;
    // Just one of the three is shown: with five stages, id 0 takes the first, id 4 the second and
    // ids 1 to 3 the third. A lone stage is both first and last and counts as first, hence the id
    // != 0 in the other two.
    SetShown(_progress3, id == 0);
    SetShown(_progress2, id != 0 && id == last);
    SetShown(_progress1, id != 0 && id != last);
    const CollectStage* r = service->StageAt(id);
    const int giftId = r ? r->Gift : 0;
    const engine::Ref<engine::Node> chest = _Chest;
    RigisterButtonObjectEvent(_Chest, app::HandleAs(this, "collect chest", [chest, giftId](engine::Ref<engine::Node>) {
                                  const auto preview = app::UIMgr::GetInstance()->ShowUIForms<app::PreviewUIForm>();
                                  if (!preview || !chest) return;
                                  const engine::Vec2 at =
                                      app::CoordinateTransformation::CalPositionAt(*chest, *preview->GetNode());
                                  preview->Init(app::PreviewDirection::Down, giftId, engine::Vec3(at, 0),
                                                collect_looks::kRewardPool, app::PreviewUIForm::UnitEnum::Racing, true,
                                                kPreviewScale, 0, {});
                              }));
    collect_screens::ShowStageReward(giftId, _Prop, _Chest);
    if (_text) _text->text = std::to_string(id + 1);
    const bool done = service->GetCollectItemEnum(id) == CollectItemEnum::Receive;
    if (_circle) _circle->sprite = app::ui_links::LoadSprite(done ? collect_looks::kCircleDone : collect_looks::kCircleOpen);
    SetShown(_rewardColumn1, done);
    SetShown(_rewardColumn2, !done);
    // Must follow ShowStageReward, which shows the chest or the prop whatever the stage's state; a
    // finished stage shows neither.
    if (done) SetShown(_Chest, false), SetShown(_Prop, false);
    // A stage that is neither received nor locked gets no lock, no tick and the open circle.
    SetShown(_lock, service->GetCollectItemEnum(id) == CollectItemEnum::Lock);
    SetShown(_tick, done);
    if (_text) _text->outlineColor = done ? kDoneOutline : kOpenOutline;
}

// ---- the introduction ----

engine::Ref<CollectIntroduceUIForm> CollectIntroduceUIForm::Open(bool playLevelFrontUIForm) {
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<CollectIntroduceUIForm>();
    if (form) form->Init(playLevelFrontUIForm);
    return form;
}

void CollectIntroduceUIForm::OnFirstFrame() {
    ReceiveMessage(CollectActivityServices::kCloseMessage, app::Listen(this, &CollectIntroduceUIForm::OnEventClosed));
    RigisterButtonObjectEvent(_Close, app::Handle(this, &CollectIntroduceUIForm::OnClose));
    RigisterButtonObjectEvent(_Play, app::Handle(this, &CollectIntroduceUIForm::Play));
}

void CollectIntroduceUIForm::Init(bool playLevelFrontUIForm) {
    m_PlayLevelFrontUIForm = playLevelFrontUIForm;
    CollectActivityServices* service = Service();
    if (!service) return;
    const CollectActivityDate& record = service->GetCollectActivityDate();
    app::BaseItem::Show(record.introduceTitle, _introduceTitle);
    if (_introduceDescribe) {
        const CollectStage* r = service->CurrentStage();
        // A text that asks for more than the target is shown with its other places as they stand.
        _introduceDescribe->text = app::FormatText(ScreensText(record.introduceDescribe),
                                                   std::to_string(r ? r->Collect : 0));
    }
    ShowCollectSprite(_element, collect_looks::kTargetSprite + std::to_string(record.id));
    ScreensCountdown(timeid, _ClockText, service->GetSurplusTime());
}

// The close button, the event's end and Play all leave through here, so each of them also moves
// the pop-ups on. The close is asked for before the next pop-up.
void CollectIntroduceUIForm::OnClose() {
    CloseUIForm(nullptr);
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    if (services.IsServiceExist<home::PopUpServices>()) services.Get<home::PopUpServices>()->NextPopUp();
}

void CollectIntroduceUIForm::OnEventClosed() {
    // The message can arrive while this form is not on show; without the check, OnClose would call
    // up the next pop-up for a form that was not in the way.
    if (app::UIMgr::GetInstance()->GetCurrentShowUIForm(FormName())) OnClose();
}

void CollectIntroduceUIForm::Play() {
    OnClose();
    if (!m_PlayLevelFrontUIForm) return;
    app::UIMgr::GetInstance()->CloseUIForms("CollectUIForm");
    const int highest = app::LevelFlow().CurrentMaxLevel();
    // Past the last row there is no level to open: with 100 rows, 100 goes on and 101 stops.
    if (app::ExcelMgr::GetInstance().GetCount<app::tables::Level::Sheet1>() < highest) return;
    // A level without a record counts as not unlocked. That matters for gold levels alone, which
    // go on only when unlocked; the others open either way.
    levelflow::LevelData record{.Score = 0, .Star = 0, .Type = levelflow::LevelBtnType::NotUnlock};
    if (auto* records = app::GetService<levelflow::AllLevelData>())
        if (const auto found = records->GetLevelDic(highest)) record = *found;
    const auto* row = app::ExcelMgr::GetInstance().Get<app::tables::Level::Sheet1>(highest);
    const bool gold = row && row->Type == static_cast<int>(app::LevelBtnEnum::GoldLevels);
    if (gold && record.Type != levelflow::LevelBtnType::Unlock) return;
    if (const auto front = app::UIMgr::GetInstance()->ShowUIForms<levelflow::LevelFrontUIForm>("LevelFrontUIForm"))
        front->Init(highest, nullptr);
}

// ---- the multiplier badge ----

int CollegeDoubleLabel::ShownMultiplier(int lv, app::LevelBtnEnum levelBtnEnum) {
    CollectActivityServices* service = Service();
    const bool doubled = app::GameData::GetInstance()->GetData(app::GameDataEnum::COLLECT_DOUBLE) > 0;
    const bool harder = levelBtnEnum == app::LevelBtnEnum::Hard || levelBtnEnum == app::LevelBtnEnum::SuperHard;
    // 0 stands for no badge. It shows on the player's current top level while the event is open,
    // and there only if the level is hard or super hard or the doubling runs. A plain level with 0
    // seconds of doubling gives 0; with 600 left it gives the multiplier of its kind.
    if (!service || lv != app::LevelFlow().CurrentMaxLevel() || !service->IsOpen() || !(harder || doubled)) return 0;
    return CollectActivityServices::Multiplier(levelBtnEnum);
}

void CollegeDoubleLabel::Init(int lv, int levelBtnEnum) {
    const auto kind = static_cast<app::LevelBtnEnum>(levelBtnEnum);
    multiplier = ShownMultiplier(lv, kind);
    const auto clock = app::TimeMgr::GetInstance();
    // Cleared before the early return below, so that a hidden badge keeps no timer that would call
    // Init later. The 0 marks that none is running.
    if (countdown != 0) clock->ClearTimer(countdown), countdown = 0;
    GetNode()->SetActive(multiplier > 0);
    if (multiplier <= 0) return;
    const int doubleLeft = app::GameData::GetInstance()->GetData(app::GameDataEnum::COLLECT_DOUBLE);
    SetShown(_clock, doubleLeft > 0);
    if (doubleLeft > 0) {
        const engine::Ref<CollegeDoubleLabel> self(this);
        countdown = clock->SetCountdown(static_cast<float>(doubleLeft), _clockText, app::CountdownEnum::UpperLimitDay,
                                        [self, lv, levelBtnEnum](int left) {
                                            // At the end the badge is worked out again. If the
                                            // doubling is gone by then, a plain level loses its
                                            // badge, while a hard one that still qualifies keeps
                                            // it without the clock.
                                            if (self && left <= 0) self->Init(lv, levelBtnEnum);
                                        });
    }
    if (_Double) _Double->text = app::FormatText(ScreensText(collect_looks::kMultiplierText), std::to_string(multiplier));
    const engine::Ref<CollegeDoubleLabel> self(this);
    RigisterButtonObjectEvent(GetNode(), app::HandleAs(this, "collect badge", [self](engine::Ref<engine::Node>) {
                                  if (!self) return;
                                  const auto preview = app::UIMgr::GetInstance()->ShowUIForms<app::PreviewTextUIForm>();
                                  if (!preview) return;
                                  const engine::Vec2 at =
                                      app::CoordinateTransformation::CalPositionAt(*self->GetNode(), *preview->GetNode());
                                  preview->Init(app::PreviewDirection::Down,
                                                app::FormatText(ScreensText(collect_looks::kMultiplierExplained),
                                                                std::to_string(self->multiplier)),
                                                engine::Vec3(at.x, at.y - kBadgePreviewDrop, 0));
                              }));
}

}  // namespace meta::events
