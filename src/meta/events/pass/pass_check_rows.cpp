// The rows of the pass's list: a stage with its two rewards, and the coin bank at the end.

#include <cmath>

#include "app/core/store/save_database.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/head_item.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/previews/preview_ui_form.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "meta/events/collect/collect_forms.h"
#include "meta/events/pass/pass_check_forms.h"
#include "meta/teams/details/chat_link_listener.h"

namespace meta::events {

// Draws the rows of the pass's list and pays their rewards. RefreshData works out from the
// service's badge count how full a row is and which state its two sides have; taps, tips and claim
// buttons then act on that state. A claim goes through Pay, which saves the gift and its mark
// together, and PopReward then plays the items flying up. Progress arrives as messages that
// animate a track and then refresh the stage row. Rows are reused for other data, so RefreshData
// sets up their progress listeners again and LogOff removes them.
ENGINE_COMPONENT(PassCheckBox);
ENGINE_COMPONENT(PassCheckBounsBank);

namespace {

using Side = PassCheckBox::PassCheckBoxEnum;
using ItemState = PassCheckBox::PassCheckBoxItemEnum;

// Popped items stand in two columns this far left and right of the anchor; a single item stands in
// the middle.
constexpr float kPopSpread = 50;
constexpr float kPopTop = 100;
constexpr float kPopRow = 50;
constexpr float kPopRise = 100;
// Sounds follow each other faster than the items do: the third sound comes at 0.6 seconds, the
// third item at 1.0.
constexpr float kPopSoundGap = 0.3f;
constexpr float kPopGap = 0.5f;
constexpr float kPopGrowSeconds = 0.2f;
constexpr float kPopFadeSeconds = 0.5f;
constexpr float kPopRiseSeconds = 0.4f;
// This equals the life of one pop, 0.2 seconds of growing and 0.5 of fading. If either time
// changes, this must change too, or the input blocker lifts before or after the last item has
// gone.
constexpr float kPopHoldExtra = 0.7f;
// The cap as the player reads it. The slider divides by PassCheckServices::kBankCoinCap, so a new
// cap has to be entered in both places.
constexpr const char* kBankText = "5000";

const app::GiftData* PassGift(int id) {
    const auto* gifts = PassPeer<app::GiftConfigureData>();
    return gifts ? gifts->GetShopExcelData(id) : nullptr;
}

// A missing gift and a gift without content both count as zero items, and such a side shows
// neither a box nor an item.
int PassGiftItems(const app::GiftData* gift) {
    return gift && gift->Content ? gift->Content->Count() : 0;
}

/// The bubble's point: `anchor`'s place on the preview form, a little under it.
engine::Vec3 PassTipPoint(const engine::Node& anchor, const app::BaseUIForm& preview) {
    const engine::Vec2 at = app::CoordinateTransformation::CalPositionAt(anchor, *preview.GetNode());
    return {at.x, at.y - PassCheckBox::kTipDrop, 0};
}

}  // namespace

// ---- a stage ----

void PassCheckBox::Init() {
    ScrollViewItem::Init();
    // Both sides share the handlers but register under their own names, and the side travels in
    // the capture.
    for (const Side side : {Side::L, Side::R}) {
        const bool left = side == Side::L;
        RigisterButtonObjectEvent(left ? m_ItemDataL : m_ItemDataR,
                                  app::HandleAs(this, left ? "pass item l" : "pass item r",
                                                [this, side](engine::Ref<engine::Node>) { ItemTap(side); }));
        const engine::Ref<engine::Image> box = left ? m_BoxL : m_BoxR;
        if (box)
            RigisterButtonObjectEvent(box->GetNode(), app::HandleAs(this, left ? "pass box l" : "pass box r",
                                                                    [this, side](engine::Ref<engine::Node>) { BoxTap(side); }));
        RigisterButtonObjectEvent(left ? m_BtnL : m_BtnR,
                                  app::HandleAs(this, left ? "pass claim l" : "pass claim r",
                                                [this, side](engine::Ref<engine::Node>) {
                                                    app::ui_links::PlayUISound(pass_looks::kButtonSound);
                                                    // The button goes through Claimed, which checks the
                                                    // state again, so a second tap on a button not yet
                                                    // hidden pays nothing.
                                                    Claimed(side);
                                                }));
    }
    RigisterButtonObjectEvent(m_FirstItem, app::HandleAs(this, "pass first vip", [](engine::Ref<engine::Node>) {
                                  app::ui_links::PlayUISound(pass_looks::kButtonSound);
                                  pass_screens::OpenPurchase();
                              }));
}

void PassCheckBox::OnFirstFrame() {
    // Drags that start on a reward go to the list, three levels above the row.
    const engine::Ref<engine::ScrollView> list = teams::ChatLinkListener::ScrollAbove(*GetNode());
    for (const auto& relay : GetNode()->GetComponentsInChildren<teams::ChatLinkListener>(true)) relay->Scroll = list;
    // This message concerns all rows, so it is listened to from the first frame on; the messages
    // of a single stage come and go with Subscribe and Unsubscribe.
    ReceiveMessage(PassCheckServices::kUpdateMessage, app::Listen(this, &PassCheckBox::OnPassUpdate));
}

// Ties the row to the messages of its present stage. The old names are dropped first, or a reused
// row would still answer for the stage it showed before.
void PassCheckBox::Subscribe() {
    Unsubscribe();
    // The stage id is part of the message name: stage 7 listens to the animation message's name
    // followed by "7", so progress reaches just that row.
    animationMessage = std::string(PassCheckServices::kAnimationMessage) + std::to_string(StageId());
    refreshMessage = std::string(PassCheckServices::kRefreshMessage) + std::to_string(StageId());
    ReceiveMessage(animationMessage, app::Listen(this, &PassCheckBox::OnAnimation));
    ReceiveMessage(refreshMessage, app::Listen(this, &PassCheckBox::OnRefresh));
    subscribed = true;
}

// Uses the stored names and not StageId, since the row may already hold another stage's data when
// this runs.
void PassCheckBox::Unsubscribe() {
    if (!subscribed) return;
    RemoveMessage(animationMessage, app::Listen(this, &PassCheckBox::OnAnimation).key);
    RemoveMessage(refreshMessage, app::Listen(this, &PassCheckBox::OnRefresh).key);
    subscribed = false;
}

// The sheet's reward list holds the free gift first and the VIP gift second; a list too short
// gives 0.
int PassCheckBox::GiftOf(Side side) const {
    const std::vector<int>& reward = m_PassCheckData.Sheet1.reward;
    const std::size_t at = side == Side::L ? 0 : 1;
    return at < reward.size() ? reward[at] : 0;
}

void PassCheckBox::RefreshData() {
    // The cast gives null when the list has put no pass data into the row, and the row then stays
    // as it is.
    const auto* data = std::any_cast<PassCheckData>(&obj);
    PassCheckServices* service = pass_screens::Service();
    if (!data || !service) return;
    m_PassCheckData = *data;
    // Comes after the new data is stored, because the message names are built from the stage id.
    Subscribe();
    const bool firstRow = StageId() == 1;
    app::SetShown(m_Star, firstRow);
    if (m_Text) {
        m_Text->GetNode()->SetActive(!firstRow);
        // The label runs one behind the stage id: stage 5 shows 4, and stage 1 shows the star in
        // place of a number.
        m_Text->text = std::to_string(StageId() - 1);
    }
    const PassCheckServicesData& record = service->GetPassCheckServicesData();
    const auto stages = PassCheckServices::Stages();
    const int index = Index();
    int left = record.badge;
    // Takes the cost of the earlier stages off the total. With costs 5, 10 and 15 and 12 badges,
    // the first row has 12 left and is full, the second has 7 of 10, and the third has -3 and is
    // empty.
    for (int i = 0; i < index && i < static_cast<int>(stages.size()); ++i) left -= stages[i]->badge;
    const int need = m_PassCheckData.Sheet1.badge;
    // A row beyond the end of the saved list counts as not yet claimed.
    const auto claimed = [&record, index](const std::vector<bool>& list) {
        return index >= 0 && index < static_cast<int>(list.size()) && list[index];
    };
    float track = 0;
    if (left >= need) {
        if (m_Schedule) m_Schedule->sprite = app::ui_links::LoadSprite(_scheduleBG1);
        track = 1;
        // The state names need care: Claimed means the reward waits to be taken, None that it has
        // been taken. Below, Unlock is a stage partly filled and Unlocked one not begun. The right
        // side gets its state from badges alone, so VIP is checked elsewhere.
        passCheckBoxItemEnumL = claimed(record.claim) ? ItemState::None : ItemState::Claimed;
        passCheckBoxItemEnumR = claimed(record.claimVIP) ? ItemState::None : ItemState::Claimed;
    } else if (left >= 1) {
        if (m_Schedule) m_Schedule->sprite = app::ui_links::LoadSprite(_scheduleBG2);
        // Here `left` is at least 1 and less than `need`, so the divisor can't be zero and the
        // track stays below full.
        track = static_cast<float>(left) / static_cast<float>(need);
        passCheckBoxItemEnumL = passCheckBoxItemEnumR = ItemState::Unlock;
    } else {
        if (m_Schedule) m_Schedule->sprite = app::ui_links::LoadSprite(_scheduleBG2);
        passCheckBoxItemEnumL = passCheckBoxItemEnumR = ItemState::Unlocked;
    }
    if (m_Slider) m_Slider->SetValue(track);
    ShowReward(Side::L, GiftOf(Side::L));
    ShowReward(Side::R, GiftOf(Side::R));
    ShowAnimation();
}

void PassCheckBox::ShowReward(Side side, int giftId) {
    const bool left = side == Side::L;
    const engine::Ref<engine::Image> box = left ? m_BoxL : m_BoxR;
    const engine::Ref<engine::Node> item = left ? m_ItemDataL : m_ItemDataR;
    if (!left && StageId() == 1) {
        // The first row's VIP side is the player in the VIP frame, the promise of the track.
        app::SetShown(box ? box->GetNode() : nullptr, false);
        app::SetShown(item, false);
        app::SetShown(m_BtnR, false);
        app::SetShown(m_FirstItem, true);
        if (_HeadPortrait) _HeadPortrait->InitShowVip();
    } else {
        const app::GiftData* gift = PassGift(giftId);
        // A gift of several items shows as a box, a gift of one item as the item itself.
        const bool several = PassGiftItems(gift) > 1;
        app::SetShown(box ? box->GetNode() : nullptr, several);
        app::SetShown(item, !several && PassGiftItems(gift) == 1);
        if (several && box)
            ShowCollectSprite(box, left ? std::string(pass_looks::kFreeBox)
                                        : std::string(pass_looks::kTextureFolder) + m_PassCheckData.Sheet1.boxSkin);
        if (!several && PassGiftItems(gift) == 1) ShowCollectItem(item, gift->Content->begin()->second);
        // A reused row may have been the first stage before, so the first row's VIP picture has to
        // be switched off again.
        if (!left) app::SetShown(m_FirstItem, false);
    }
    ShowBtn(side);
}

// Shows the lock, the tick and the claim button of one side. Without VIP the right side shows
// neither tick nor button, even when its stage is full, and the first row's right side has no lock
// either.
void PassCheckBox::ShowBtn(Side side) {
    const bool vip = pass_screens::IsVip();
    const bool left = side == Side::L;
    if (!left) {
        if (m_LockR) m_LockR->Play(kLockWait);
        app::SetShown(m_LockR ? m_LockR->GetNode() : nullptr, StageId() != 1 && !vip);
    }
    const engine::Ref<engine::Node> tick = left ? m_TickL : m_TickR;
    const engine::Ref<engine::Node> button = left ? m_BtnL : m_BtnR;
    if (left || (StageId() != 1 && vip)) {
        const ItemState state = SideState(side);
        app::SetShown(tick, state == ItemState::None);
        app::SetShown(button, state == ItemState::Claimed);
        return;
    }
    app::SetShown(tick, false);
    app::SetShown(button, false);
}

void PassCheckBox::PlayRow(const char* state) {
    if (m_Animator) m_Animator->Play(state);
}

// Puts the row's animator at rest, then shows the current stage's marker if this row is that
// stage. It waits while badge and obtainBadge differ. Index -1 means that the badges are past the
// last stage.
void PassCheckBox::ShowAnimation() {
    m_showAnimation = false;
    PlayRow("hide");
    PassCheckServices* service = pass_screens::Service();
    if (!service) return;
    const PassCheckServicesData& record = service->GetPassCheckServicesData();
    const PassStagePlace place = service->GetStage(record.badge);
    if (place.index != -1 && record.badge == record.obtainBadge && place.index == Index()) {
        m_showAnimation = true;
        PlayRow("display");
    }
}

// Fills the track for one step of progress. The payload counts badges and the slider takes a
// share: with a divisor of 10, a step from 3 to 8 moves it from 0.3 to 0.8.
void PassCheckBox::OnAnimation(const app::Payload& payload) {
    const auto* step = std::any_cast<PassCheckProgressBar>(&payload);
    if (!step) return;
    app::ui_links::PlayUISound(pass_looks::kFillSound);
    const float divisor = PassCheckServices::StageDivisor(step->index);
    const engine::Ref<PassCheckBox> self(this);
    const auto sequence = app::SequenceAnimation::New();
    sequence->Append(app::ToolsAnimation::DO(
        GetNode(),
        [self, divisor](float v) {
            // Zero is set directly, so a step starting at 0 does not depend on the divisor.
            if (self && self->m_Slider) self->m_Slider->SetValue(v == 0 ? 0 : v / divisor);
        },
        step->min, step->max, step->time));
    sequence->OnComplete([self] {
        // The refresh brings the claim buttons up to date after the fill. A row hidden in the
        // meantime is left alone.
        if (self && self->GetNode()->ActiveInHierarchy()) self->RefreshData();
    });
    if (m_showAnimation) {
        m_showAnimation = false;
        PlayRow("display");
        PlayRow("GoOut");
    }
    PassCheckServices* service = pass_screens::Service();
    if (!service) return;
    const PassCheckServicesData& record = service->GetPassCheckServicesData();
    // A step that stops short of the stage's cost leaves this row the current one, so its marker
    // comes in. A step that reaches the cost fills the stage, and the marker is not played here.
    if (step->max != static_cast<float>(m_PassCheckData.Sheet1.badge) && record.badge == record.obtainBadge) {
        m_showAnimation = true;
        PlayRow("Enter");
    }
}

void PassCheckBox::OnRefresh(const app::Payload&) {
    RefreshData();
}

void PassCheckBox::OnPassUpdate(const app::Payload&) {
    if (!GetNode()->ActiveInHierarchy() || !m_LockR) return;
    const engine::Ref<PassCheckBox> self(this);
    // A lock still showing while the player is VIP means that VIP has just been gained. The
    // opening effect plays first and the refresh hides the lock afterwards; the return keeps the
    // waiting animation from replacing the effect.
    if (m_LockR->GetNode()->ActiveSelf() && pass_screens::IsVip()) {
        CollectEffects::PlayEffect(*this, m_LockR, kLockBig, [self] {
            if (self) self->RefreshData();
        });
        return;
    }
    m_LockR->Play(kLockWait);
}

void PassCheckBox::Tip(engine::Ref<engine::Node> anchor, int text) {
    const auto preview = app::UIMgr::GetInstance()->ShowUIForms<app::PreviewUIForm>();
    // The form is opened before the point is worked out, since the point is measured on that form.
    if (!preview || !anchor) return;
    preview->Init(app::PreviewDirection::Down, PassTipPoint(*anchor, *preview), text);
}

// Answers a tap on a reward: it claims one that waits and explains any other with a bubble.
void PassCheckBox::ItemTap(Side side) {
    const auto list = teams::ChatLinkListener::ScrollAbove(*GetNode());
    // A tap while the list still moves fast up or down is taken as part of the scroll and ignored.
    if (list && std::abs(list->Velocity().y) > kTapSpeedLimit) {
        engine::Log::Info("通行证滑动中");
        return;
    }
    // The bubble's place is worked out once, so the list must stand still or the reward would
    // slide away from it.
    if (list) list->StopMovement();
    app::ui_links::PlayUISound(pass_looks::kButtonSound);
    const bool left = side == Side::L;
    const engine::Ref<engine::Node> item = left ? m_ItemDataL : m_ItemDataR;
    const ItemState state = SideState(side);
    // This test must stay ahead of the claim below, because a full stage gives the right side the
    // Claimed state whether or not the player is VIP.
    if (!left && !pass_screens::IsVip()) {
        const engine::Ref<engine::Image> box = m_BoxR;
        // The bubble hangs from whichever of the two is visible, the box or the single item.
        return Tip(box && box->GetNode()->ActiveSelf() ? box->GetNode() : item, pass_looks::kTipVipOnly);
    }
    if (state == ItemState::Claimed) return Claimed(side);
    if (left) return Tip(item, state == ItemState::None ? pass_looks::kTipClaimed : pass_looks::kTipFilling);
    if (state == ItemState::None) return Tip(item, pass_looks::kTipClaimed);
    Tip(item, state == ItemState::Unlocked ? pass_looks::kTipAhead : pass_looks::kTipFilling);
}

// A tap on a box shows what is inside and does not claim it; a waiting box is claimed with its
// button. One already taken gets the bubble instead.
void PassCheckBox::BoxTap(Side side) {
    const bool left = side == Side::L;
    const engine::Ref<engine::Image> box = left ? m_BoxL : m_BoxR;
    if (SideState(side) == ItemState::None) return Tip(left ? m_ItemDataL : m_ItemDataR, pass_looks::kTipClaimed);
    if (const auto list = teams::ChatLinkListener::ScrollAbove(*GetNode())) list->StopMovement();
    app::ui_links::PlayUISound(pass_looks::kButtonSound);
    const auto preview = app::UIMgr::GetInstance()->ShowUIForms<app::PreviewUIForm>();
    if (!preview || !box) return;
    preview->Init(app::PreviewDirection::Down, GiftOf(side), PassTipPoint(*box->GetNode(), *preview),
                  pass_looks::kRewardPool, app::PreviewUIForm::UnitEnum::Shop, true, kPreviewScale, 0, {});
}

void PassCheckBox::Claimed(Side side) {
    // Only a reward that waits is paid: a tap that reaches a reward not yet reached, or one already taken, changes
    // nothing.
    if (SideState(side) != ItemState::Claimed) return;
    Pay(side);
}

void PassCheckBox::GuideClaim() {
    // The first run's guide taps this row's free claim button, reached or not: the lesson's reward. One already
    // taken, as when the guide runs a second time, is not paid again; a row not reached shows no tick, so the
    // record says whether it was.
    PassCheckServices* service = pass_screens::Service();
    if (!service) return;
    const std::vector<bool>& claims = service->GetPassCheckServicesData().claim;
    const int index = Index();
    const bool taken = index >= 0 && index < static_cast<int>(claims.size()) && claims[index];
    if (taken || SideState(Side::L) == ItemState::None) return;
    app::ui_links::PlayUISound(pass_looks::kButtonSound);
    Pay(Side::L);
}

// Pays the gift, marks it in the record and starts the animation. It checks neither the state nor
// VIP, so callers have to do that first. Without a service or a gift it returns before anything is
// marked.
void PassCheckBox::Pay(Side side) {
    PassCheckServices* service = pass_screens::Service();
    const app::GiftData* gift = PassGift(GiftOf(side));
    if (!service || !gift) return;
    (side == Side::L ? passCheckBoxItemEnumL : passCheckBoxItemEnumR) = ItemState::None;
    {
        // The gift and its mark are written together, so that a kill between them neither loses nor repeats it.
        app::store::SaveDatabase::Transaction together(app::store::Database());
        if (const auto* gifts = PassPeer<app::GiftConfigureData>())
            gifts->ReceiveGift(*gift, pass_looks::kGiftReason, true);
        service->Receive(Index(), side == Side::L ? PassCheckEnum::L : PassCheckEnum::R);
        together.Commit();
    }
    // The animation starts after the commit, so breaking it off costs the player nothing.
    PopReward(side, *gift);
}

void PassCheckBox::PopReward(Side side, const app::GiftData& gift) {
    // Reads the record again, so the tick replaces the claim button before the items fly.
    RefreshData();
    // Holds off input while the items fly; the `release` sequence at the end has to close it under
    // the same name.
    app::OccludeUIForm::Show(kPopBlocker);
    const bool left = side == Side::L;
    const int items = PassGiftItems(&gift);
    // Items rise from the box if the gift has several and from the single item's node otherwise,
    // matching what ShowReward displayed.
    const engine::Ref<engine::Node> anchor =
        items > 1 ? ((left ? m_BoxL : m_BoxR) ? (left ? m_BoxL : m_BoxR)->GetNode() : nullptr)
                  : (left ? m_ItemDataL : m_ItemDataR);
    const engine::Ref<app::ObjectPoolMgr> pools = app::ObjectPoolMgr::GetInstance();
    int k = 0;
    if (gift.Content)
        for (const auto& [key, item] : *gift.Content) {
            // Even items go left, odd ones right, and each pair sits lower than the last: three
            // items land at (-50, 100), (50, 100) and (-50, 50).
            const float x = items == 1 ? 0 : (k % 2 == 0 ? -kPopSpread : kPopSpread);
            const float y = kPopTop - kPopRow * static_cast<float>(k / 2);
            const float wait = kPopGap * static_cast<float>(k);
            const auto sound = app::SequenceAnimation::New();
            sound->AppendInterval(kPopSoundGap * static_cast<float>(k));
            sound->AppendCallback([] { app::ui_links::PlayUISound(pass_looks::kPopSound); });
            const engine::Ref<engine::Node> pop =
                anchor ? pools->TakePrefab(pass_looks::kPropPool, anchor, engine::Vec3(x, y, 0)) : nullptr;
            // Counted before the test below, so an item without a pop still keeps its place and
            // time, and the hold on input still fits.
            ++k;
            if (!pop) continue;
            pop->SetLocalPosition({x, y, 0});
            ShowCollectItem(pop, item);
            const auto group = pop->GetComponent<engine::CanvasGroup>();
            // Pops come from a pool, so opacity and scale are set anew here; scale zero also hides
            // the item until its turn.
            if (group) group->alpha = 1;
            pop->SetLocalScale({0, 0, 0});
            const auto grow = app::SequenceAnimation::New();
            grow->AppendInterval(wait);
            grow->Append(app::ToolsAnimation::DOLocalScale(pop, {_Scale, _Scale, _Scale}, kPopGrowSeconds));
            grow->Append(app::ToolsAnimation::DOCanvasGroupAlpha(pop, 0, kPopFadeSeconds));
            grow->AppendCallback([pop] {
                if (!pop) return;
                // The fade ended at zero, so full opacity is put back before the pop returns to
                // the pool.
                if (const auto fade = pop->GetComponent<engine::CanvasGroup>()) fade->alpha = 1;
                app::ObjectPoolMgr::GetInstance()->SavePrefab(pass_looks::kPropPool, pop);
            });
            const auto rise = app::SequenceAnimation::New();
            // The rise starts together with the fade and takes 0.4 seconds against 0.5, so the
            // movement is over before the pop goes back to the pool.
            rise->AppendInterval(wait + kPopGrowSeconds);
            rise->Append(app::ToolsAnimation::ToolDOLocalMove(pop, {x, y + kPopRise, 0}, kPopRiseSeconds));
        }
    const auto release = app::SequenceAnimation::New();
    // Lasts until the last item has faded: three items need 2 x 0.5 + 0.7 = 1.7 seconds. With no
    // items it is 0.2, still above zero.
    release->AppendInterval(static_cast<float>(items - 1) * kPopGap + kPopHoldExtra);
    // Captures nothing of the row, so the blocker closes even if the row has been reused by then.
    release->AppendCallback([] { app::OccludeUIForm::Close(kPopBlocker); });
}

// Runs when the row leaves the list. The stage's messages stop here, while the general update
// listener stays.
void PassCheckBox::LogOff() {
    PlayRow("hide");
    Unsubscribe();
}

// ---- the bank ----

void PassCheckBounsBank::OnFirstFrame() {
    ReceiveMessage(PassCheckServices::kUpdateMessage, app::Listen(this, &PassCheckBounsBank::OnPassUpdate));
}

// Takes a float because the count is animated; the text drops the fraction, so 1234.7 reads
// "1234/5000".
void PassCheckBounsBank::ShowCoins(float value) {
    if (m_slider) m_slider->SetValue(value / static_cast<float>(PassCheckServices::kBankCoinCap));
    if (m_Text) m_Text->text = std::to_string(static_cast<int>(value)) + "/" + kBankText;
}

void PassCheckBounsBank::RefreshData() {
    // The lock's parent is switched, so whatever else stands under that parent hides with it.
    app::SetShown(m_Lock && m_Lock->GetNode()->Parent() ? engine::Ref<engine::Node>(m_Lock->GetNode()->Parent())
                                                                 : nullptr,
                           !pass_screens::IsVip());
    // Removed before it is added, so refreshing many times leaves one listener and a step is not
    // counted twice.
    RemoveMessage(PassCheckServices::kBankAnimationMessage, app::Listen(this, &PassCheckBounsBank::OnAnimation).key);
    ReceiveMessage(PassCheckServices::kBankAnimationMessage, app::Listen(this, &PassCheckBounsBank::OnAnimation));
    coin = 0;
    PassCheckServices* service = pass_screens::Service();
    if (!service) return;
    const PassStagePlace place = service->GetStage(service->GetPassCheckServicesData().badge, coin);
    coin = place.coin;
    // Index -1 means all stages are passed and further badges fill the bank; until then the other
    // background shows and no coins are written.
    const bool bank = place.index == -1;
    app::SetShown(m_bg1, !bank);
    app::SetShown(m_bg2, bank);
    if (bank) ShowCoins(static_cast<float>(coin));
}

void PassCheckBounsBank::OnAnimation(const app::Payload& payload) {
    const auto* step = std::any_cast<PassCheckProgressBar>(&payload);
    if (!step) return;
    app::SetShown(m_bg1, false);
    app::SetShown(m_bg2, true);
    // Coins are added for a step that reaches kBankStep, and not for one that stands still. Any
    // other step shows the present total.
    if (step->max == static_cast<float>(PassCheckServices::kBankStep) && step->min != step->max) {
        const engine::Ref<PassCheckBounsBank> self(this);
        const float from = static_cast<float>(coin);
        // The total rises at once and not when the animation ends, so a following step starts from
        // the new sum. With 400 coins and a gain of 100, the count runs from 400 to 500.
        coin += PassCheckServices::kBankStepCoins;
        app::ToolsAnimation::DO(
            GetNode(), [self](float v) { if (self) self->ShowCoins(v); }, from, static_cast<float>(coin), step->time);
        return;
    }
    ShowCoins(static_cast<float>(coin));
}

void PassCheckBounsBank::OnPassUpdate(const app::Payload&) {
    if (!GetNode()->ActiveInHierarchy() || !m_Lock) return;
    const engine::Ref<PassCheckBounsBank> self(this);
    // The lock is hidden through its parent, so its own active flag would not tell; the whole
    // chain above it has to be asked.
    if (m_Lock->GetNode()->ActiveInHierarchy() && pass_screens::IsVip()) {
        CollectEffects::PlayEffect(*this, m_Lock, PassCheckBox::kLockBig, [self] {
            if (self) self->RefreshData();
        });
        return;
    }
    m_Lock->Play(PassCheckBox::kLockWait);
}

// Removes the progress listener when the bank leaves the list; the next RefreshData adds it again.
void PassCheckBounsBank::LogOff() {
    RemoveMessage(PassCheckServices::kBankAnimationMessage, app::Listen(this, &PassCheckBounsBank::OnAnimation).key);
}

}  // namespace meta::events
