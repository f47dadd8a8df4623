// The leaderboard page of the main screen, and the bubble at a team's row.
#include "meta/online/leaderboard/leaderboard_ui_form.h"

#include "app/core/message_center.h"
#include "app/ui/dialogs/error_prompt_ui_form.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/peer_links.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "engine/animation/tween.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "meta/home/home_services.h"
#include "meta/online/leaderboard_interface_service.h"
#include "meta/teams/team_services.h"

namespace meta::online {
namespace {

constexpr std::string_view kPageButtonSound = "UI_Btn";
constexpr std::string_view kPopUpSound = "UI_PopUp";
// These names go into each entry's InstantiateName and tell the list which kind of row to build.
constexpr std::string_view kPlayerRow = "LeaderboardItem";
constexpr std::string_view kTeamRow = "LeaderboardTeamItem";
constexpr std::string_view kTeamInfoForm = "TeamInfoUIForm";
// Positions in _BtnImg2: the plain picture first, the highlighted one second.
constexpr std::size_t kUnselected = 0;
constexpr std::size_t kSelected = 1;

engine::Ref<engine::RectTransform> PageRect(const engine::Ref<engine::Node>& node) {
    return node ? node->GetComponent<engine::RectTransform>() : nullptr;
}

LeaderboardServices* PageView() { return home::OptionalService<LeaderboardServices>(); }

/// The team details, through the team service, which keeps the reply for the team details screen.
void PageTeamQueryInfo(const std::string& id, std::function<void(std::optional<sdk::Res_TeamQueryInfo>)> done) {
    auto* teams = home::OptionalService<teams::TeamServices>();
    // The callback runs here as well, so a caller that put up a loading screen gets its chance to
    // take it down.
    if (!teams) {
        done(std::nullopt);
        return;
    }
    teams->TeamQueryInfo(id, false, [done](const std::optional<sdk::Res_TeamQueryInfo>& reply) { done(reply); });
}

void PageShowTeamInfo(const sdk::Res_TeamQueryInfo& reply, bool ownTeam, std::function<void()> joined) {
    const LeaderboardTeamLinks& links = TeamLinks();
    // With a link installed, the reply and the join action are passed to it. Without one the form
    // is opened by name alone, and the join action is not passed on.
    if (links.showTeamInfo) {
        links.showTeamInfo(reply, ownTeam, std::move(joined));
        return;
    }
    app::UIMgr::GetInstance()->ShowForm(kTeamInfoForm);
}

}  // namespace

// Hands out a reference to one shared object, so a link set through it is the one PageShowTeamInfo
// finds.
LeaderboardTeamLinks& TeamLinks() { return engine::World::Shared<LeaderboardTeamLinks>(); }

// ---- the page ----

void LeaderboardUIForm::OnFirstFrame() {
    const engine::Ref<LeaderboardUIForm> self(this);
    // New data rebuilds the page through Rebuild, which keeps the tab, the region and the scroll
    // position.
    ReceiveMessage(LeaderboardInterfaceService::kUpdateMessage,
                   app::ListenAs(this, "leaderboard update", [self](const app::Payload&) {
                       if (self) self->Rebuild();
                   }));
    // Each tab is made of two nodes, plain and selected, of which one shows at a time. Both get
    // the handler, so pressing the selected tab reloads it.
    for (const auto& tab : {_Player1, _Player2})
        RigisterButtonObjectEvent(tab, app::HandleAs(this, "players tab", [self](engine::Ref<engine::Node>) {
                                      if (self) self->PressTab(CategoryEnum::ordinary);
                                  }));
    for (const auto& tab : {_Teams1, _Teams2})
        RigisterButtonObjectEvent(tab, app::HandleAs(this, "teams tab", [self](engine::Ref<engine::Node>) {
                                      if (self) self->PressTab(CategoryEnum::team);
                                  }));
    RigisterButtonObjectEvent(_Region, app::HandleAs(this, "region", [self](engine::Ref<engine::Node>) {
                                  if (self) self->PressSwitch(LocalOrGlobalEnum::Local);
                              }));
    RigisterButtonObjectEvent(_World, app::HandleAs(this, "world", [self](engine::Ref<engine::Node>) {
                                  if (self) self->PressSwitch(LocalOrGlobalEnum::Global);
                              }));
    // The tab and region are stored as well as passed on, because Rebuild and Update later read
    // them from these members.
    type = static_cast<int>(CategoryEnum::ordinary);
    _LocalOrGlobalEnum = LocalOrGlobalEnum::Global;
    Init(CategoryEnum::ordinary, LocalOrGlobalEnum::Global, true);
}

// Passes false so that an update arriving while the player reads does not throw the list back to
// the top.
void LeaderboardUIForm::Rebuild() { Init(Tab(), _LocalOrGlobalEnum, false); }

// A change of tab returns to the world list, whatever region was chosen before. PressSwitch, by
// contrast, keeps the tab.
void LeaderboardUIForm::PressTab(CategoryEnum tab) {
    app::ui_links::PlayUISound(kPageButtonSound);
    type = static_cast<int>(tab);
    _LocalOrGlobalEnum = LocalOrGlobalEnum::Global;
    Init(tab, LocalOrGlobalEnum::Global, true);
}

void LeaderboardUIForm::PressSwitch(LocalOrGlobalEnum localOrGlobalEnum) {
    app::ui_links::PlayUISound(kPageButtonSound);
    _LocalOrGlobalEnum = localOrGlobalEnum;
    Init(Tab(), localOrGlobalEnum, true);
}

// Finishes its work before returning, and acts just like a press on the players' tab: the sound
// plays, the world list is chosen and the scroll goes to the top.
void LeaderboardUIForm::UpdateLeaderboardAsync() { PressTab(CategoryEnum::ordinary); }

void LeaderboardUIForm::Adaptation(engine::Node& row) const {
    const auto list = PageRect(_SlideList);
    const auto rect = row.GetComponent<engine::RectTransform>();
    if (!list || !rect) return;
    const float width = list->Size().x;
    const float rowWidth = rect->Size().x;
    // Shrinks a row that comes within mAdaptationNum of the list's width. If that margin were 20
    // and the list 1000 wide, a row of 1000 would exceed 980 and be scaled by 1000 / 1020, about
    // 0.98, while a row of 900 would stay untouched.
    if (rowWidth > width - mAdaptationNum) row.SetLocalScale(engine::Vec3(width / (rowWidth + mAdaptationNum)));
}

// Swaps only the chosen tab's own pair of nodes. It relies on Init having set both tabs to plain
// just before, or the other tab could stay highlighted.
void LeaderboardUIForm::PlayersLook(bool players) {
    app::SetShown(players ? _Player1 : _Teams1, false);
    app::SetShown(players ? _Player2 : _Teams2, true);
    app::SetShown(_FB, false);
    app::SetShown(_ScrollView, true);
    const LeaderboardServices* view = PageView();
    app::SetShown(_NoNetwork, !view || !view->IsTopInfo());
    // Both pinned rows start hidden, and Update then shows the one that belongs to the tab once
    // its position calls for it.
    app::SetShown(_SelfItem, false);
    app::SetShown(_SelfTeamItem, false);
}

void LeaderboardUIForm::Init(CategoryEnum categoryEnum, LocalOrGlobalEnum localOrGlobalEnum, bool restoreLocation) {
    if (_SelfItem) Adaptation(*_SelfItem->GetNode());
    if (_SelfTeamItem) Adaptation(*_SelfTeamItem->GetNode());
    app::SetShown(_Teams1, true);
    app::SetShown(_Player1, true);
    for (const auto& hidden : {_Friends1, _Teams2, _Player2, _Friends2}) app::SetShown(hidden, false);
    InitSubtitle(categoryEnum, localOrGlobalEnum);
    LeaderboardServices* view = PageView();
    // The tabs and region buttons have already been reset here, but without the service the list
    // keeps its rows.
    if (!view) return;
    switch (categoryEnum) {
        case CategoryEnum::ordinary: {
            // The view must be built before the list is filled, because items look their rows up
            // in it by index.
            const auto rows = view->SetCategory(CategoryEnum::ordinary, localOrGlobalEnum);
            PlayersLook(true);
            SlideList(rows, kPlayerRow, restoreLocation);
            break;
        }
        case CategoryEnum::team: {
            const auto rows = view->GetTeamTopInfo(localOrGlobalEnum);
            PlayersLook(false);
            SlideList(rows, kTeamRow, restoreLocation);
            if (const int rank = view->GetSelfRank(); rank >= 0 && _SelfTeamItem) {
                // The index has to be set first, since UpdateDate reads the row and the rank from
                // it. When the player's team is not in the list, the pinned row is not filled, and
                // ShowSelfItem keeps it hidden.
                _SelfTeamItem->SetId(rank);
                _SelfTeamItem->UpdateDate(true);
            }
            break;
        }
        case CategoryEnum::friend_fb: break;  // the page has no friends' tab
    }
}

void LeaderboardUIForm::InitSubtitle(CategoryEnum categoryEnum, LocalOrGlobalEnum localOrGlobalEnum) {
    const bool wanted = categoryEnum == CategoryEnum::ordinary || categoryEnum == CategoryEnum::team;
    // The bar's inactive state serves as the mark that the layout has not been changed yet. The
    // bar grows and the list shrinks and moves down by the same amount, once. Without this test,
    // each tab press would add the growth again.
    if (wanted && _SubtitleBtn && !_SubtitleBtn->ActiveSelf()) {
        _SubtitleBtn->SetActive(true);
        if (const auto bar = PageRect(_Subtitle))
            bar->SetSizeDelta(bar->SizeDelta() + engine::Vec2(0, kSubtitleGrowth));
        if (const auto list = _ScrollView ? _ScrollView->GetNode()->GetComponent<engine::RectTransform>() : nullptr) {
            list->SetSizeDelta(list->SizeDelta() - engine::Vec2(0, kSubtitleGrowth));
            list->SetAnchoredPosition(list->AnchoredPosition() - engine::Vec2(0, kSubtitleGrowth));
        }
    }
    // Both pictures are needed, so a shorter list leaves the two buttons as they are.
    if (_BtnImg2.size() <= kSelected) return;
    const bool world = localOrGlobalEnum == LocalOrGlobalEnum::Global;
    if (_WorldBtn) _WorldBtn->sprite = _BtnImg2[world ? kSelected : kUnselected];
    if (_RegionBtn) _RegionBtn->sprite = _BtnImg2[world ? kUnselected : kSelected];
}

void LeaderboardUIForm::SlideList(const std::optional<std::vector<LeaderboardRow>>& leaderboardDatas,
                                  std::string_view leaderboardItem, bool restoreLocation) {
    std::vector<app::RecyclingScrollView::Entry> entries;
    // A missing list gives no entries, which clears the rows of the tab shown before.
    if (leaderboardDatas)
        for (std::size_t i = 0; i < leaderboardDatas->size(); ++i) {
            auto entry = std::make_shared<app::ScrollItemData>();
            entry->InstantiateName = std::string(leaderboardItem);
            // The cast to int matters: the items ask for exactly an int, and a std::size_t in here
            // would leave them unfilled.
            entry->obj = static_cast<int>(i);
            entries.push_back(std::move(entry));
        }
    if (restoreLocation)
        if (const auto content = PageRect(_SlideList)) {
            // Only y returns to the top, while x is kept. The movement is stopped as well, or a
            // glide still under way would carry the list off again.
            content->SetAnchoredPosition({content->AnchoredPosition().x, 0});
            if (const auto scroll = _ScrollView ? _ScrollView->GetNode()->GetComponent<engine::ScrollView>() : nullptr)
                scroll->StopMovement();
        }
    if (_ScrollView) {
        // Cleared first, so that rows of the previous tab do not stay alongside the new ones.
        _ScrollView->ClearData();
        _ScrollView->AddData(entries);
        _ScrollView->Init();
        _ScrollView->UpdateH();
    }
    const LeaderboardServices* view = PageView();
    // A rank of -1 and a null row are both accepted by SetSelf, so no test is needed here.
    if (_SelfItem && view) _SelfItem->SetSelf(view->GetSelfRank(), view->Self());
}

void LeaderboardUIForm::ShowSelfItem(engine::Node& item, int id) {
    const LeaderboardServices* view = PageView();
    if (!view || !_SlideList || !_ScrollView) return;
    const int rank = view->GetSelfRank();
    const float a = app::CoordinateTransformation::CalPositionAt(item, *_SlideList).y;
    const float b = _ScrollView->AppointItemH(rank);
    // The pinned row shows only while the real one lies further down. Heights in the list fall
    // below zero going down, and b counts downwards as positive, hence the minus. With b at 1500,
    // a pinned row at -900 is shown, since -900 >= -1500. Scrolled on until it stands at -1600, it
    // hides, because the real row has been reached.
    item.SetActive(view->IsTopInfo() && rank != -1 && id < LeaderboardItem::kShownRows && a >= -b);
}

// Checked every frame, because scrolling alone changes the answer and no message tells of it.
void LeaderboardUIForm::Update() {
    if (Tab() == CategoryEnum::ordinary && _SelfItem)
        ShowSelfItem(*_SelfItem->GetNode(), _SelfItem->Id());
    else if (Tab() == CategoryEnum::team && _SelfTeamItem)
        ShowSelfItem(*_SelfTeamItem->GetNode(), _SelfTeamItem->Id());
}

// ---- the team bubble ----

void EnterTeamUIForm::OnEnable() { app::ui_links::PlayUISound(kPopUpSound); }
void EnterTeamUIForm::OnDisable() { app::ui_links::PlayUISound(kPopUpSound); }

void EnterTeamUIForm::Init(const std::string& id, engine::Ref<engine::Node> transform,
                           engine::Ref<engine::Node> transform2, std::function<void()> action,
                           std::function<void()> joinAction) {
    _id = id;
    // The first action runs when the bubble closes and the second is kept for after a join. Either
    // may be empty.
    _action = std::move(action);
    _joinAction = std::move(joinAction);
    if (obj) {
        // Starts at _Scale and is tweened to full size, so the bubble grows as it opens.
        obj->SetLocalScale(engine::Vec3(_Scale));
        engine::Tweens::Scale(obj, 1, _Enlarge);
    }
    // Both nodes are needed, since the anchor gives the position and the row the scale. With
    // either one missing, the bubble stays where it was.
    if (transform && transform2) Place(*transform, *transform2);
    const engine::Ref<EnterTeamUIForm> self(this);
    // Reacts to the press itself and not to a finished click, so the bubble goes as soon as the
    // player touches outside it. Without a background node the form's own node listens.
    RigisterButtonDownObjectEvent(_BG ? _BG : engine::Ref<engine::Node>(&OwnNode()),
                                  app::HandleAs(this, "bubble away", [self](engine::Ref<engine::Node>) {
                                      if (!self) return;
                                      app::ui_links::PlayUISound(kPageButtonSound);
                                      self->OnClose();
                                  }));
    RigisterButtonObjectEvent(_Btn, app::HandleAs(this, "bubble button", [self](engine::Ref<engine::Node>) {
                                  if (self) self->AskTeam();
                              }));
}

void EnterTeamUIForm::Place(const engine::Node& anchor, const engine::Node& row) {
    if (!_Dialoguebg) return;
    const auto bubble = PageRect(_Dialoguebg);
    // The anchor belongs to the list, so its position is first converted into this form's space,
    // where the bubble is placed.
    const engine::Vec2 p = app::CoordinateTransformation::CalPositionAt(anchor, OwnNode());
    const auto put = [&](engine::Vec2 at) {
        if (bubble)
            bubble->SetAnchoredPosition(at);
        else
            _Dialoguebg->SetLocalPosition(engine::Vec3(at, 0));
    };
    // Below the row is tried first. The drop follows the row's scale, so a row at scale 0.5 gets
    // half of kBelow.
    put({p.x, p.y - kBelow * row.LocalScale().y});
    app::SetShown(_Dialogue2, true);
    app::SetShown(_Dialogue, false);
    // The test needs the bubble already in its lower place, because it measures that spot. Any
    // overrun, counting the bottom margin, moves the bubble above the row and swaps the two
    // pictures.
    if (app::CoordinateTransformation::DeviationOutViewVertical(*_Dialoguebg, OwnNode(), {0, kBottomMargin}) != 0) {
        put({p.x, p.y + kAbove});
        app::SetShown(_Dialogue2, false);
        app::SetShown(_Dialogue, true);
    }
}

// No separate flag is kept. The answer is read from the picture that Place left showing, so Place
// must keep just one of the two visible.
bool EnterTeamUIForm::Below() const { return _Dialogue2 && _Dialogue2->ActiveSelf(); }

void EnterTeamUIForm::AskTeam() {
    app::ui_links::PlayUISound(kPageButtonSound);
    // Closing first runs the close action, so the list glides again whatever the query brings.
    OnClose();
    app::GlobalLoadingUIForm::Show();
    // Copied into locals because the reply can come after the bubble has closed. The callback uses
    // these copies and never touches the form.
    const std::string id = _id;
    std::function<void()> joined = _joinAction;
    PageTeamQueryInfo(id, [id, joined](std::optional<sdk::Res_TeamQueryInfo> reply) {
        // Taken down before the reply is judged, so success and failure both clear the loading
        // screen.
        app::GlobalLoadingUIForm::Close();
        if (!reply || reply->code != sdk::Constants::code_200) {
            if (const auto toast = app::UIMgr::GetInstance()->ShowUIForms<app::ErrorPromptUIForm>())
                toast->Init(kFailedText, "");
            return;
        }
        const auto* teams = home::OptionalService<teams::TeamServices>();
        const bool own = teams && id == teams->GetTeamID();
        // The player's own team gets an empty join action, as there is nothing to join. For
        // another team the wrapper accepts a bubble that was opened without one.
        PageShowTeamInfo(*reply, own, own ? std::function<void()>() : [joined] {
            if (joined) joined();
        });
    });
}

void EnterTeamUIForm::OnClose() {
    CloseUIForm(nullptr);
    // The action is moved into a local before it runs, so nothing it does to the bubble can alter
    // the function during the call. An empty one, as when the row sat in no list, is skipped.
    if (const std::function<void()> action = std::move(_action)) action();
}

ENGINE_COMPONENT(LeaderboardUIForm);
ENGINE_COMPONENT(EnterTeamUIForm);

}  // namespace meta::online
