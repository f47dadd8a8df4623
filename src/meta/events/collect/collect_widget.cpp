/*
 * Runs the collect event's panel on the home page and plays newly collected items as a chain of
 * messages. The start message flies the items to the target, the arrival moves the bar and may
 * lead to a reward, and the end message either brings in the next stage's reward and starts the
 * arrival again, or hands back to the home screen. The service's collection progress is the queue
 * behind this: its front entry is the stage being played and is erased once shown. Steps wait on
 * animations, so the callbacks look the service up again and check that the panel still exists.
 */
#include "app/core/service_mgr.h"
#include "app/core/time_mgr.h"
#include "app/ui/animation.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/item_show.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "engine/animation/particle_system.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "meta/events/collect/collect_activity_services.h"
#include "meta/events/collect/collect_forms.h"
#include "meta/home/home_screen_process_services.h"

namespace meta::events {

ENGINE_COMPONENT(MainCollect);

namespace {

/// The panel of the world's home page.
struct MainCollectSlot {
    engine::Ref<MainCollect> panel;
};

CollectActivityServices* CollectService() {
    return collect_screens::Service();
}

void CollectWrite(const engine::Ref<engine::Text>& text, std::string value) {
    if (text) text->text = std::move(value);
}

void CollectPlayParticles(const engine::Ref<engine::Node>& node) {
    if (!node) return;
    // Switched on afresh, so that its burst plays from the start each time.
    node->SetActive(false);
    node->SetActive(true);
    for (const auto& system : node->GetComponentsInChildren<engine::ParticleSystem>(true)) system->Play();
}

void CollectSetBar(const engine::Ref<engine::Slider>& bar, float value) {
    if (bar) bar->SetValue(value);
}

float CollectBarValue(const engine::Ref<engine::Slider>& bar) {
    return bar ? bar->GetValue() : 0;
}

}  // namespace

namespace collect_screens {

CollectActivityServices* Service() {
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    return services.IsServiceExist<CollectActivityServices>() ? services.Get<CollectActivityServices>() : nullptr;
}

const app::GiftData* Gift(int id) {
    const auto* gifts = app::GetService<app::GiftConfigureData>();
    return gifts ? gifts->GetShopExcelData(id) : nullptr;
}

// Shows the chest for a gift of several items and the prop otherwise, and returns the count. Three
// items give the chest and 3; one item fills the prop and gives 1; a gift without content gives 0
// and leaves the prop's content as it was.
int ShowStageReward(int giftId, const engine::Ref<engine::Node>& prop, const engine::Ref<engine::Node>& chest) {
    const app::GiftData* gift = Gift(giftId);
    const int items = gift && gift->Content ? gift->Content->Count() : 0;
    app::SetShown(chest, items > 1);
    app::SetShown(prop, items <= 1);
    if (items == 1) ShowCollectItem(prop, gift->Content->begin()->second);
    return items;
}

}  // namespace collect_screens

void CollectEffects::PlayEffect(engine::Component& owner, engine::Ref<engine::Animator> animator,
                                const std::string& stateName, std::function<void()> callback) {
    app::PlayStateThen(owner, std::move(animator), stateName, std::move(callback));
}

engine::Routine CollectEffects::DelayRunEffectCallback(engine::Ref<engine::Animator> animator, std::string stateName,
                                                       std::function<void()> callback) {
    return app::AfterStatePlayed(std::move(animator), std::move(stateName), std::move(callback));
}

void ShowCollectSprite(const engine::Ref<engine::Image>& image, const std::string& path) {
    if (!image) return;
    image->sprite = app::ui_links::LoadSprite(path);
    // The image takes the size of its new sprite, so pictures of different sizes are not
    // stretched. If none was loaded, the old size stays.
    if (const auto rect = image->GetNode()->GetComponent<engine::RectTransform>(); rect && image->sprite)
        rect->SetSizeDelta(image->sprite->Size());
}

void ShowCollectItem(engine::Ref<engine::Node> view, const app::GiftItemType& item, bool rewardPicture) {
    if (!view) return;
    const auto shows = view->GetComponent<app::GeneralRewardItem>();
    if (!shows) return;
    const std::string& sprite = rewardPicture && !item.Reward.empty() ? item.Reward : item.Path;
    shows->Init(sprite, item.num, item.typeID);
}

engine::Ref<MainCollect> MainCollect::Current() {
    // Null while no panel exists: OnCreate fills the slot and OnDestroy empties it.
    return engine::World::Shared<MainCollectSlot>().panel;
}

void MainCollect::OnCreate() {
    engine::World::Shared<MainCollectSlot>().panel = this;
    ReceiveMessage(CollectActivityServices::kInitMessage, app::Listen(this, &MainCollect::Refresh));
    ReceiveMessage(CollectActivityServices::kCloseMessage, app::Listen(this, &MainCollect::Refresh));
    // CollectAnimation is overloaded, so the cast picks the one with a payload, which starts the
    // flight; the one without arguments steps through the queue later.
    ReceiveMessage("Message_Main_Collect_Animation_Start",
                   app::Listen(this, static_cast<void (MainCollect::*)(const app::Payload&)>(&MainCollect::CollectAnimation)));
    ReceiveMessage("Message_Main_Collect_Animation", app::Listen(this, &MainCollect::Arrival));
    ReceiveMessage("Message_Main_Collect_End", app::Listen(this, &MainCollect::CollectReturn));
    RigisterButtonObjectEvent(GetNode(), app::Handle(this, &MainCollect::TapPanel));
    Init();
}

void MainCollect::OnDestroy() {
    auto& slot = engine::World::Shared<MainCollectSlot>();
    // A newer panel may have taken the slot before this one is destroyed, and its entry must stay.
    if (slot.panel.Get() == this) slot.panel = nullptr;
    BaseItem::OnDestroy();
}

void MainCollect::Refresh() {
    Init();
}

// Also runs on the service's init and close messages, through Refresh, so it must bear being
// repeated: it hides the panel when the event is not open and otherwise replaces the running
// countdown.
void MainCollect::Init() {
    CollectActivityServices* service = CollectService();
    if (!service || !service->IsOpen()) {
        GetNode()->SetActive(false);
        return;
    }
    GetNode()->SetActive(true);
    const CollectActivityDate& record = service->GetCollectActivityDate();
    _index = record.index;
    _CollectNum = record.Num;
    if (_element) ShowCollectSprite(_element, collect_looks::kTargetSprite + std::to_string(record.id));
    if (const CollectStage* r = service->CurrentStage()) {
        CollectWrite(_progressText, std::to_string(record.Num) + "/" + std::to_string(r->Collect));
        CollectSetBar(_progress, static_cast<float>(record.Num) / static_cast<float>(r->Collect));
        ShowReward(r->Gift, false);
    }
    const auto clock = app::TimeMgr::GetInstance();
    if (countdown != 0) clock->ClearTimer(countdown);
    countdown = clock->SetCountdown(static_cast<float>(service->GetSurplusTime()), _EndTime,
                                    app::CountdownEnum::UpperLimitDay);
}

void MainCollect::ShowReward(int giftID, bool animation) {
    // A chest comes without the growing.
    if (collect_screens::ShowStageReward(giftID, _Prop, _Chest) > 1) return;
    if (animation && _rewardParent) _rewardParent->Play("collect_large");
}

void MainCollect::TapPanel() {
    // Only a running event has a stage to show.
    CollectActivityServices* service = CollectService();
    if (!service || !service->IsOpen() || !service->CurrentStage()) return;
    if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<CollectUIForm>()) form->Init();
}

// Lets the home screen go on with its own sequence. The message handlers leave through here when
// they have nothing to play, so that the home screen is not left waiting for this panel. It uses
// no member of the panel, so callbacks may call it after the panel is gone.
void MainCollect::ReturnHome() {
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    if (services.IsServiceExist<home::HomeScreenProcessServices>())
        services.Get<home::HomeScreenProcessServices>()->IconAanimation();
}

void MainCollect::CollectAnimation(const app::Payload&) {
    CollectActivityServices* service = CollectService();
    if (!service || service->GetCollectionProgress().empty() || service->GetCollectNum() <= 0) return ReturnHome();
    // The win may have closed the event already; the panel plays it to the end and hides on its close.
    GetNode()->SetActive(true);
    if (_CollectItem && _target) {
        _CollectItem->SetActive(true);
        if (const auto picture = _CollectItem->GetComponent<engine::Image>())
            if (const auto from = _target->GetComponent<engine::Image>()) picture->sprite = from->sprite;
        _CollectItem->SetLocalPosition({});
    }
    app::SetShown(_RewardItem, false);
    app::SetShown(_CollegeMask, true);
    CollectWrite(_CollectItemNum, std::to_string(service->GetCollectNum()));
    std::vector<engine::Vec3> path;
    for (const auto& point : _pos2)
        if (point) path.push_back(point->LocalPosition());
    if (_target && _CollegeMask)
        path.push_back(engine::Vec3(app::CoordinateTransformation::CalPositionAt(*_target, *_CollegeMask), 0));
    app::ui_links::PlayUISound("CollectElements");
    const auto animator = _CollectItem ? _CollectItem->GetComponent<engine::Animator>() : nullptr;
    if (animator) animator->Play("collect_pop_up");
    const engine::Ref<MainCollect> self(this);
    sequenceAnimation = app::SequenceAnimation::New();
    sequenceAnimation->AppendInterval(kPopUpSeconds);
    sequenceAnimation->AppendCallback([animator] {
        if (animator) animator->Play("match_collect");
    });
    sequenceAnimation->Append(app::ToolsAnimation::DOLocalCurveMove(_CollectItem, path, kFlightSeconds));
    sequenceAnimation->AppendCallback([self] {
        if (!self) return;
        app::ui_links::PlayUISound("CollectElementsFlyTarget");
        app::SetShown(self->_CollegeMask, false);
        app::SetShown(self->_CollectItem, false);
        // True tells Arrival that items have just landed, so it plays their burst; CollectReturn
        // sends false for a round without them.
        self->SendMessage("Message_Main_Collect_Animation", true);
    });
}

void MainCollect::Arrival(const app::Payload& obj) {
    CollectActivityServices* service = CollectService();
    if (!service) return ReturnHome();
    const bool* flag = std::any_cast<bool>(&obj);
    // Arrival runs again for the rest of the queue, and the gifts of an earlier round must not be
    // handed out twice.
    Reward.clear();
    if (flag && *flag) CollectPlayParticles(_effect_item_beiji);
    // Gathers the gifts of the stages that were filled. With entries (2, 30) and (3, 10) and
    // targets 30 and 25, only stage 2 pays, so the single way is taken below; a second filled
    // stage would send them all through the queue instead.
    auto& progress = service->GetCollectionProgress();
    for (const auto& [p, v] : progress)
        if (const CollectStage* row = service->StageAt(p); row && v >= row->Collect) Reward.push_back(row->Gift);
    app::ui_links::PlayUISound("CollectRewardShow");
    // The record may already stand at a later stage, so the panel goes back to the stage that is
    // played first.
    if (!progress.empty())
        if (const CollectStage* first = service->StageAt(progress.front().first)) ShowReward(first->Gift, false);
    if (Reward.size() == 1) return CollectSingleAnimation();
    CollectAnimation();
}

void MainCollect::MoveBar(int amount, int target, std::function<void()> then) {
    CollectWrite(_progressText, std::to_string(amount) + "/" + std::to_string(target));
    // A sequence still running could move the same bar and call its own follow-up, so it is
    // stopped first.
    if (sequenceAnimation) sequenceAnimation->Kill();
    const engine::Ref<engine::Slider> bar = _progress;
    // The text jumps to the new amount at once while the bar slides from where it stands: 30 of 40
    // goes to 0.75. A target of 0, which CollectAnimation passes for a missing stage, gives 0 and
    // avoids the division.
    const float to = target > 0 ? static_cast<float>(amount) / static_cast<float>(target) : 0;
    sequenceAnimation = app::SequenceAnimation::New();
    sequenceAnimation->Append(app::ToolsAnimation::DO(
        _progress ? _progress->GetNode() : GetNode(), [bar](float value) { CollectSetBar(bar, value); },
        CollectBarValue(bar), to, kBarSeconds));
    sequenceAnimation->AppendCallback(std::move(then));
}

// Empties the bar after a filled stage, so that the next one grows from 0. A full bar stays only
// when all stages are done and a single entry is left: with 5 stages, index 5 and one entry keep
// it, while two entries reset it. That entry is the one just played, so this has to be called
// before it is erased.
void MainCollect::BarReset(int amount, int target) {
    CollectActivityServices* service = CollectService();
    if (!service || amount != target) return;
    const bool ended = service->GetCollectActivityDate().index == service->StageCount();
    if (ended && service->GetCollectionProgress().size() == 1) return;
    CollectSetBar(_progress, 0);
}

// Builds the path in the form's own space: from the reward on the panel, over the set points, to
// the form's origin. The closing origin means that the path has at least one point.
std::vector<engine::Vec3> MainCollect::RewardPath(engine::Node& form) const {
    std::vector<engine::Vec3> path;
    if (_rewardParent)
        path.push_back(engine::Vec3(app::CoordinateTransformation::CalPositionAt(*_rewardParent->GetNode(), form), 0));
    for (const auto& point : _pos)
        if (point) path.push_back(engine::Vec3(app::CoordinateTransformation::CalPositionAt(*point, form), 0));
    path.push_back({});
    return path;
}

void MainCollect::CollectSingleAnimation() {
    CollectActivityServices* service = CollectService();
    if (!service || service->GetCollectionProgress().empty()) return ReturnHome();
    // Copies, not references into the queue, since the callbacks run later and the queue changes
    // meanwhile.
    const auto [p, v] = service->GetCollectionProgress().front();
    const CollectStage* r = service->StageAt(p);
    if (!r) return ReturnHome();
    const engine::Ref<MainCollect> self(this);
    const int target = r->Collect;
    const int gift = Reward.front();
    MoveBar(v, target, [self, v, target, gift] {
        if (!self) return;
        self->BarReset(v, target);
        const auto form = app::UIMgr::GetInstance()->ShowUIForms<CollectRewardUIForm>();
        CollectPlayParticles(self->_effect_reward_feichu);
        auto done = [self] {
            CollectActivityServices* service = CollectService();
            if (!service) return;
            auto& progress = service->GetCollectionProgress();
            // The entry is erased even if the panel is gone, so that the queue does not keep a
            // stage that was already played.
            if (!progress.empty()) progress.erase(progress.begin());
            if (!self) return ReturnHome();
            // True lets CollectReturn bring in the next stage's reward. When the event is over,
            // the close message goes out first, so that the panel hides, and false then leads
            // straight to ReturnHome.
            if (service->IsOpen()) return self->SendMessage("Message_Main_Collect_End", true);
            self->SendMessage(CollectActivityServices::kCloseMessage);
            self->SendMessage("Message_Main_Collect_End", false);
        };
        // Without a form nothing would call done later, so it is called here and the chain goes
        // on.
        if (!form) return done();
        form->Init(self->_rewardParent ? self->_rewardParent->GetNode() : nullptr, self->RewardPath(*form->GetNode()),
                   gift, done);
    });
}

void MainCollect::CollectAnimation() {
    CollectActivityServices* service = CollectService();
    if (!service) return ReturnHome();
    auto& progress = service->GetCollectionProgress();
    const engine::Ref<MainCollect> self(this);
    // Plays one entry per round: the callbacks erase the front and call this again, until the
    // queue is empty and the gathered gifts are shown together. The entry must be erased before
    // the next call, or the same stage would play without end.
    if (!progress.empty()) {
        const auto [p, v] = progress.front();
        const CollectStage* r = service->StageAt(p);
        const int target = r ? r->Collect : 0;
        MoveBar(v, target, [self, v, target] {
            CollectActivityServices* service = CollectService();
            if (!self || !service) return;
            self->BarReset(v, target);
            auto& progress = service->GetCollectionProgress();
            // The last entry has no stage after it to change the reward for, so it is only taken
            // off; the next call then ends the play.
            if (progress.size() < 2) {
                if (!progress.empty()) progress.erase(progress.begin());
                return self->CollectAnimation();
            }
            CollectPlayParticles(self->_effect_reward_feichu);
            // Entry 1 is the stage that comes next, as the front is still the one just played. Its
            // gift is swapped in between the shrinking and the growing, while the old one is
            // small.
            const CollectStage* r2 = service->StageAt(progress[1].first);
            const int next = r2 ? r2->Gift : 0;
            CollectEffects::PlayEffect(*self, self->_rewardParent, "collect_smaller", [self, next] {
                CollectActivityServices* service = CollectService();
                if (!self || !service) return;
                app::ui_links::PlayUISound("CollectRewardShow");
                self->ShowReward(next, true);
                auto& progress = service->GetCollectionProgress();
                if (!progress.empty()) progress.erase(progress.begin());
                self->CollectAnimation();
            });
        });
        return;
    }
    if (Reward.empty()) return SendMessage("Message_Main_Collect_End", false);
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<CollectRewardUIForm>();
    auto done = [self] {
        CollectActivityServices* service = CollectService();
        if (service && !service->IsOpen()) app::MessageCenter::SendMessage(CollectActivityServices::kCloseMessage);
        if (!self) return ReturnHome();
        self->SendMessage("Message_Main_Collect_End", false);
    };
    if (!form) return done();
    form->Init(_rewardParent ? _rewardParent->GetNode() : nullptr, RewardPath(*form->GetNode()), Reward, done);
}

void MainCollect::CollectReturn(const app::Payload& obj) {
    const bool* flag = std::any_cast<bool>(&obj);
    CollectActivityServices* service = CollectService();
    // The pointer form of any_cast gives null for a payload of another type, which counts as false
    // here.
    if (!flag || !*flag || !service) return ReturnHome();
    const int kept = service->GetCollectNum();
    const CollectActivityDate& record = service->GetCollectActivityDate();
    app::SetShown(_CollectItem, false);
    app::SetShown(_RewardItem, true);
    CollectPlayParticles(_effect_item_collect);
    if (record.index >= service->StageCount()) return ReturnHome();
    const CollectStage* r = service->CurrentStage();
    app::SetShown(_CollegeMask, false);
    app::ui_links::PlayUISound("CollectReward");
    if (const app::GiftData* gift = r ? collect_screens::Gift(r->Gift) : nullptr; gift && gift->Content)
        for (const auto& [id, item] : *gift->Content) ShowCollectItem(_RewardItem, item);
    if (_RewardItem) _RewardItem->SetLocalPosition({});
    const auto animator = _RewardItem ? _RewardItem->GetComponent<engine::Animator>() : nullptr;
    if (animator) animator->Play("collect_new");
    std::vector<engine::Vec3> path;
    if (_CollegeMask) {
        for (const auto& point : _rewardPos)
            if (point) path.push_back(engine::Vec3(app::CoordinateTransformation::CalPositionAt(*point, *_CollegeMask), 0));
        if (_targetReward)
            path.push_back(engine::Vec3(app::CoordinateTransformation::CalPositionAt(*_targetReward, *_CollegeMask), 0));
    }
    if (path.empty()) path.push_back({});
    const engine::Ref<MainCollect> self(this);
    sequenceAnimation = app::SequenceAnimation::New();
    sequenceAnimation->AppendInterval(kPopUpSeconds);
    sequenceAnimation->AppendCallback([animator] {
        if (animator) animator->Play("reward_new");
    });
    sequenceAnimation->Append(app::ToolsAnimation::DOLocalCurveMove(_RewardItem, path, kFlightSeconds));
    sequenceAnimation->AppendCallback([self, kept] {
        if (!self) return ReturnHome();
        app::SetShown(self->_targetReward, true);
        if (kept > 0) CollectPlayParticles(self->_effect_item_beiji2);
        app::SetShown(self->_CollegeMask, false);
        app::SetShown(self->_RewardItem, false);
        // Starts the arrival again for the entries left in the queue, without the burst. If (3,
        // 10) is left with a target of 25, no gift is gathered, the bar moves to 0.4, the queue
        // empties and an end message with false goes home.
        self->SendMessage("Message_Main_Collect_Animation", false);
    });
}

}  // namespace meta::events
