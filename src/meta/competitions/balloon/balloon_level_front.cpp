// The race's panel under the pre-level popup.

#include "app/core/temporary_data.h"
#include "app/ui/head_item.h"
#include "app/ui/name_item.h"
#include "app/ui/peer_links.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/visual_helpers.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "meta/competitions/balloon/balloon_forms.h"
#include "meta/levelflow/screens/level_front_ui_form.h"

namespace meta::competitions {

// Picks one of three backgrounds from the race state: an invitation to join, the standings, or a
// won prize. Init hides all three before it chooses, and its bool result tells the caller whether
// a panel came up. The join and prize buttons end by running the close action stored by Init,
// while the standings are delegated to one head item per row, which asks the service for the
// racer's rank.
ENGINE_COMPONENT(HotAirBalloonLevelFrontItem);
ENGINE_COMPONENT(HotAirBalloonLevelFrontHeadItem);

using balloon_screens::Service;
using app::SetShown;
using balloon_screens::StageIndex;

// The backgrounds are hidden before the service is looked up, so a false return leaves none of
// them showing from an earlier use.
bool HotAirBalloonLevelFrontItem::Init(std::function<void()> close) {
    action = std::move(close);
    SetShown(_Bg1, false);
    SetShown(_Bg2, false);
    SetShown(_Bg3, false);
    HotAirBalloonScervices* service = Service();
    if (!service) return false;
    const HotAirBalloonData& data = service->GetHotAirBalloonData();
    const int stage = StageIndex(data.Stage);
    if (_Title) app::ui_links::ShowText(balloon_looks::kTitles[stage], _Title);
    switch (data.hotAirBalloonEnum) {
        case HotAirBalloonEnum::Receive:
            // A finished race that was not won has nothing to claim, so the popup gets no panel
            // for it.
            if (data.hotAirBalloonResultEnum != HotAirBalloonResultEnum::Victory) return false;
            Receive();
            return true;
        case HotAirBalloonEnum::Open: Open(); return true;
        case HotAirBalloonEnum::NotJoined: Join(); return true;
        default: return false;
    }
}

void HotAirBalloonLevelFrontItem::Join() {
    SetShown(_Bg1, true);
    const HotAirBalloonScervices* service = Service();
    const int stage = StageIndex(service ? service->GetHotAirBalloonData().Stage : 0);
    // The list is indexed by stage: at stage 1 only entry 1 is active and looping, and the other
    // balloons are switched off.
    for (std::size_t at = 0; at < _HotAirSkeleton.size(); ++at) {
        const engine::Ref<engine::Skeleton>& balloon = _HotAirSkeleton[at];
        if (!balloon) continue;
        balloon->GetNode()->SetActive(static_cast<int>(at) == stage);
        if (static_cast<int>(at) == stage) balloon->Play(0, balloon_looks::kLoopClip, true);
    }
    // The reply to the join request comes through a callback, so the panel is held by a Ref and
    // tested again before its action runs.
    const engine::Ref<HotAirBalloonLevelFrontItem> self(this);
    RigisterButtonObjectEvent(_Join, app::HandleAs(this, "balloon panel join", [self](engine::Ref<engine::Node>) {
        app::ui_links::PlayUISound(balloon_looks::kButtonSound);
        HotAirBalloonScervices* joining = Service();
        if (!joining) return;
        joining->Joined(
            [self] {
                // The race screen leads back to this level's popup.
                const int level = app::TemporaryData::Instance().InLevel;
                // The level is captured by value at this point, so leaving the race screen reopens
                // the popup for that level even if InLevel has changed meanwhile.
                const auto race = HotAirBalloonUIForm::Open([level] {
                    if (const auto front =
                            app::UIMgr::GetInstance()->ShowUIForms<levelflow::LevelFrontUIForm>("LevelFrontUIForm"))
                        front->Init(level, nullptr);
                });
                if (race) race->Animation();
                if (self && self->action) self->action();
            },
            [] { balloon_screens::RequestFailed(); });
    }));
}

void HotAirBalloonLevelFrontItem::Open() {
    SetShown(_Bg3, true);
    // Every row starts hidden, because the loop below only touches as many as there are members:
    // with five rows and three members, the last two stay hidden.
    for (const engine::Ref<HotAirBalloonLevelFrontHeadItem>& row : _Head)
        if (row) row->GetNode()->SetActive(false);
    const HotAirBalloonScervices* service = Service();
    if (!service) return;
    const HotAirBalloonData& data = service->GetHotAirBalloonData();
    const int target = HotAirBalloonScervices::Target(data.Stage);
    // However many racers the group holds, the panel shows as many as it has rows.
    std::size_t row = 0;
    for (const auto& [id, member] : data.PersonHotAirBalloonData) {
        if (row >= _Head.size()) break;
        // An empty slot in the list still uses up its member, since the row counter moves on
        // either way.
        if (_Head[row]) _Head[row]->Init(id, target, member);
        ++row;
    }
}

void HotAirBalloonLevelFrontItem::Receive() {
    SetShown(_Bg2, true);
    const HotAirBalloonScervices* service = Service();
    const auto stage = static_cast<std::size_t>(StageIndex(service ? service->GetHotAirBalloonData().Stage : 0));
    // The stage index is checked against the sprite list, so a shorter list leaves the box with
    // the picture it already has.
    if (_Box && stage < _BoxSprite.size()) _Box->sprite = _BoxSprite[stage];
    const engine::Ref<HotAirBalloonLevelFrontItem> self(this);
    RigisterButtonObjectEvent(_Receive, app::HandleAs(this, "balloon panel claim", [self](engine::Ref<engine::Node>) {
        app::ui_links::PlayUISound(balloon_looks::kButtonSound);
        balloon_screens::ClaimAndShow([] { balloon_screens::OfferNextOrGoOn(); });
        // The popup's close action runs after the claim has been started, not from the claim's own
        // callback, which goes on to the next offer.
        if (self && self->action) self->action();
    }));
}

// An empty member hides the row. Otherwise the row compares the id with the player's own to choose
// how the racer is drawn, then shows badge, rank and progress.
void HotAirBalloonLevelFrontHeadItem::Init(const std::string& ID, int maxLevel,
                                           const std::optional<PersonHotAirBalloonData>& member) {
    if (!member) {
        OwnNode().SetActive(false);
        return;
    }
    OwnNode().SetActive(true);
    const std::optional<std::string> own = HotAirBalloonScervices::OwnId();
    balloon_screens::ShowRacer(own && *own == ID, *member, _Head, _Name, _ReplaceImageAndText);
    const HotAirBalloonScervices* service = Service();
    // Without a service the rank is 0, which is treated like any place other than first.
    const int rank = service ? service->NewRanking(ID) : 0;
    const bool first = rank == 1;
    if (_Ranking) {
        _Ranking->sprite = app::ui_links::LoadSprite(first ? balloon_looks::kFirstBadge : balloon_looks::kRankBadge);
        // Both badges show at their own size.
        if (const auto rect = _Ranking->GetNode()->GetComponent<engine::RectTransform>(); rect && _Ranking->sprite)
            rect->SetSizeDelta(_Ranking->sprite->Size());
    }
    // The first-place badge carries no number; a racer ranked 2 gets the common badge with "2" on
    // it.
    if (_RankingTxt) _RankingTxt->text = first ? std::string() : std::to_string(rank);
    // Progress reads as levels over target, so 7 levels towards 15 shows "7/15".
    if (_Level) _Level->text = std::to_string(member->HotAirBalloonLevel) + "/" + std::to_string(maxLevel);
}

}  // namespace meta::competitions
