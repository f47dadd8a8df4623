// The rows of the leaderboard page: a player's and a team's, each also the pinned own row.
#include <cmath>

#include <fmt/format.h>

#include "app/ui/head_item.h"
#include "app/ui/name_item.h"
#include "app/ui/peer_links.h"
#include "app/ui/peer_text.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/visual_helpers.h"
#include "engine/host/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "meta/home/home_messages.h"
#include "meta/home/home_services.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/online/account.h"
#include "meta/online/hashes.h"
#include "meta/online/leaderboard/leaderboard_ui_form.h"
#include "meta/online/leaderboard_interface_service.h"
#include "meta/teams/team_services.h"

namespace meta::online {
namespace {

constexpr std::string_view kButtonSound = "UI_Btn";
/// Index of the own-row look in the rows' sprite lists.
constexpr std::size_t kOwnLook = 1;

// A missing label is skipped without notice, so a row laid out without one of its texts still
// fills the others.
void BoardsWrite(const engine::Ref<engine::Text>& text, std::string value) {
    if (text) text->text = std::move(value);
}

// May be null, so callers test the result before they ask it for a row.
LeaderboardServices* BoardsView() { return home::OptionalService<LeaderboardServices>(); }

/// Whether the player has opened the team feature, which rows need before they open a team's bubble.
bool BoardsTeamsUnlocked() {
    auto* teams = home::OptionalService<teams::TeamServices>();
    return teams && teams->GetTeamUnlockEnum() == teams::TeamUnlockEnum::Unlocked;
}

/// Where a node stands on the screen's top canvas, for telling taps from drags.
engine::Vec3 BoardsOnCanvas(const engine::Node& node) {
    // Without a screen the result is the zero vector. If that holds at both press and release, the
    // two positions compare equal and the sideways test in RowPress::Up passes.
    const engine::Ref<app::PlexiScreen> screen = app::PlexiScreen::GetInstance();
    if (!screen || !screen->PlexiCanvas) return {};
    return engine::Vec3(app::CoordinateTransformation::CalPositionAt(node, *screen->PlexiCanvas->GetNode()), 0);
}

/// Shows place `id`: a medal for the first three, the number after them.
void BoardsShowRank(int id, const engine::List<engine::Sprite>& medals, const engine::Ref<engine::Image>& medal,
                    const engine::Ref<engine::Text>& number) {
    // Places count from 0: id 0 takes the first medal, while id 5 is past the medals and is
    // written as "6". Exactly one of the two widgets is left showing, because a recycled row may
    // last have shown the other.
    const bool onPodium = id < LeaderboardItem::kMedals;
    app::SetShown(medal, onPodium);
    app::SetShown(number, !onPodium);
    if (onPodium) {
        // at() throws when the list has fewer sprites than there are medals. SetSelf catches this
        // for the pinned row.
        if (medal) medal->sprite = medals.at(static_cast<std::size_t>(id));
    } else {
        BoardsWrite(number, std::to_string(id + 1));
    }
}

/// The list stops gliding while the bubble is open, and glides again once it closes.
std::function<void()> BoardsHoldList(const engine::Node& row) {
    const engine::Ref<engine::ScrollView> list = ListOfRow(row);
    if (!list) return nullptr;
    // The old rate has to be read before it is zeroed, because the returned closure is the only
    // place that remembers it.
    const float rate = list->decelerationRate;
    list->decelerationRate = 0;
    return [list, rate] {
        // The list is tested again here, since the closure runs only when the bubble closes, which
        // may be long after the press.
        if (list) list->decelerationRate = rate;
    };
}

void BoardsOpenBubble(const std::string& teamId, const engine::Ref<engine::Node>& anchor,
                      const engine::Ref<engine::Node>& row) {
    // The list is held before the form opens. From then on someone must run the restore function,
    // or the list would stay without its glide.
    std::function<void()> restore = row ? BoardsHoldList(*row) : nullptr;
    const auto bubble = app::UIMgr::GetInstance()->ShowUIForms<EnterTeamUIForm>();
    // When no bubble comes up, nobody else would run the restore function, so it runs here.
    // Otherwise it is handed to the bubble, which runs it in OnClose.
    if (!bubble) {
        if (restore) restore();
        return;
    }
    bubble->Init(teamId, anchor, row, std::move(restore),
                 [] { app::MessageCenter::SendMessage(home::kMapTeamMessage); });
}

}  // namespace

// ---- telling a tap from a drag ----

void RowPress::Down(const engine::Node& row) {
    // Cleared at every press, so a tap recognised earlier cannot vouch for the gesture that starts
    // now.
    m_IsButton = false;
    // A row without a parent keeps the last stored position. Up falls back on that same value, so
    // the vertical travel is then zero.
    if (const engine::Ref<engine::Node> parent = row.Parent()) m_ButtonPos = parent->LocalPosition();
    m_ButtonPos2 = BoardsOnCanvas(row);
}

void RowPress::Up(const engine::Node& row) {
    const engine::Ref<engine::Node> parent = row.Parent();
    const engine::Vec3 listNow = parent ? parent->LocalPosition() : m_ButtonPos;
    const engine::Vec3 rowNow = BoardsOnCanvas(row);
    // Two movements are measured because the row can move in two ways: the parent's y changes when
    // the list scrolls, and the row's x on the canvas changes when the page slides sideways. Both
    // must stay within their limits. A parent going from y 120 to 120 has travelled 0 and passes,
    // while a row that moved further than kRowTravel across fails even if the list stood still.
    if (std::abs(listNow.y - m_ButtonPos.y) <= kListTravel && std::abs(rowNow.x - m_ButtonPos2.x) <= kRowTravel)
        m_IsButton = true;
}

// Climbs to the row's parent and then two levels more, so the scroll view must sit exactly three
// levels above the row. The climb stops early in a shallower tree and gives null, which
// BoardsHoldList takes as nothing to hold.
engine::Ref<engine::ScrollView> ListOfRow(const engine::Node& row) {
    engine::Ref<engine::Node> node = row.Parent();
    for (int up = 0; node && up < 2; ++up) node = node->Parent();
    return node ? node->GetComponent<engine::ScrollView>() : nullptr;
}

// ---- a player's row ----

void LeaderboardItem::RefreshData() {
    // Drags that start on a row bubble up to the list, which scrolls; a drag across turns the pager.
    if (const int* id = std::any_cast<int>(&obj)) {
        // The list entry carries only an index, put there by SlideList as an int. The pointer form
        // of any_cast gives null for any other type, and the row then stays as it is.
        _id = *id;
        UpdateDate();
    }
}

void LeaderboardItem::ShowRank(int id) { BoardsShowRank(id, _Ranks, _RankImg, _RankTxt); }

void LeaderboardItem::ShowTeamName(const LeaderboardData& row) {
    // Both the name and the id are needed, so a record with only one of them hides the label.
    const bool inTeam = !row.TeamName.empty() && !row.TeamId.empty();
    app::SetShown(_TeamName, inTeam);
    if (!inTeam || !_TeamName) return;
    // Other players wrote it: shown as it stands, never read as mark-up.
    _TeamName->richText = false;
    _TeamName->text = app::PeerName(row.TeamName);
}

void LeaderboardItem::UpdateDate() {
    const LeaderboardServices* view = BoardsView();
    // The row is looked up by index at each refresh, because the item keeps no record of its own.
    // With an index outside the view, or with nobody signed in, the item is left as it was.
    const LeaderboardRow row = view ? view->GetTopInfo(_id) : nullptr;
    const std::optional<std::string> userId = LeaderboardInterfaceService::CurrentUserId();
    if (!row || !userId) return;
    // Rows carry the MD5 hash of a user id, so the player's own id must be hashed before the two
    // can match.
    const bool own = row->encryptUserId == Utility::GetMD5Hash(*userId);
    if (_ReplaceImageAndText) _ReplaceImageAndText->SelfOrOther(own);
    ShowRank(_id);
    // For the own row nothing from the record is passed to the avatar and the name. A rival's come
    // from the row, with the nickname decoded from Base64 first.
    if (own) {
        if (_HeadPortrait) _HeadPortrait->Init(false);
        if (_Name) _Name->Init();
    } else {
        if (_HeadPortrait) _HeadPortrait->Init(std::string_view(row->HeadName), row->PassCheckVip);
        if (_Name) _Name->Init(Base64Helper::Base64Decode(row->UserNickName), row->PassCheckVip);
    }
    BoardsWrite(_Star, app::PeerCount(row->PlayerStars));
    BoardsWrite(_LevelNum, app::PeerCount(levelflow::AllLevelData::ShownLevel(row->PlayerLevel)));
    ShowTeamName(*row);
    // Rows from index kShownRows on are switched off though their data stays in the view. The call
    // is made both ways, since an item can be reused for an earlier row and must come back on.
    OwnNode().SetActive(_id < kShownRows);
    BindPress();
}

void LeaderboardItem::BindPress() {
    const engine::Ref<engine::Node> self(&OwnNode());
    // OnButton opens the bubble only if press.m_IsButton is set, and on this row only Up sets it.
    // The release must therefore be handled before the click for a tap to count.
    RigisterButtonObjectEvent(self, app::Handle(this, &LeaderboardItem::OnButton));
    const engine::Ref<app::EventTriggerListener> relay = app::EventTriggerListener::Get(self);
    const engine::Ref<LeaderboardItem> item(this);
    // Assigned rather than added, so an item that is refreshed again replaces its handler instead
    // of stacking a second one.
    relay->onDown = app::HandleAs(this, "row down", [item](engine::Ref<engine::Node>) {
        if (item) item->press.Down(item->OwnNode());
    });
    relay->onUp = app::HandleAs(this, "row up", [item](engine::Ref<engine::Node>) {
        if (item) item->press.Up(item->OwnNode());
    });
}

// Fills the pinned row, whose id is GetSelfRank's answer. An id of -1 matches neither branch
// below, so the medal and the number stay as they were.
void LeaderboardItem::SetSelf(int id, const LeaderboardRow& leaderboardData) {
    _id = id;
    // The size is checked first, so a list without an own-row sprite leaves the present picture in
    // place.
    if (_BG && _BGImg.size() > kOwnLook) _BG->sprite = _BGImg[kOwnLook];
    if (_StarBG && _StarBGImg.size() > kOwnLook) _StarBG->sprite = _StarBGImg[kOwnLook];
    if (_ReplaceImageAndText) _ReplaceImageAndText->Self();
    // ShowRank can throw on a short medal list. Catching it here costs only the rank, and the
    // avatar, stars, level and name below are still filled.
    try {
        if (id >= kShownRows) {
            app::SetShown(_RankImg, false);
            app::SetShown(_RankTxt, true);
            BoardsWrite(_RankTxt, std::string(kBeyondShown));
        } else if (id >= 0) {
            ShowRank(id);
        }
    } catch (const std::exception&) {
        // The Chinese text means "leaderboard error".
        engine::Log::Error("排行榜报错 id {}", id);
    }
    if (_HeadPortrait) _HeadPortrait->Init(false);
    // There is no own row when nobody is signed in or when a full list does not include the
    // player. The avatar has been set by then, and the other texts keep what they showed.
    if (!leaderboardData) return;
    BoardsWrite(_Star, app::PeerCount(leaderboardData->PlayerStars));
    BoardsWrite(_LevelNum, app::PeerCount(levelflow::AllLevelData::ShownLevel(leaderboardData->PlayerLevel)));
    if (_Name) _Name->Init();
    ShowTeamName(*leaderboardData);
}

void LeaderboardItem::OnButton(engine::Ref<engine::Node>) {
    app::ui_links::PlayUISound(kButtonSound);
    const LeaderboardServices* view = BoardsView();
    // Looked up again at the press, because the view may have been rebuilt or sorted since this
    // item was filled.
    const LeaderboardRow row = view ? view->GetTopInfo(_id) : nullptr;
    if (!press.m_IsButton || !row || row->TeamId.empty() || !BoardsTeamsUnlocked()) return;
    // The bubble points at _EnterTeam, while the row itself supplies its scale for placing and the
    // way up to the list that is held.
    BoardsOpenBubble(row->TeamId, _EnterTeam, engine::Ref<engine::Node>(&OwnNode()));
}

// ---- a team's row ----

void LeaderboardTeamItem::RefreshData() {
    if (const int* id = std::any_cast<int>(&obj)) {
        _id = *id;
        UpdateDate(true);
    }
}

void LeaderboardTeamItem::ShowRank() { BoardsShowRank(_id, _Ranks, _RankImg, _RankTxt); }

// With btn false only the looks are filled, and with true the press handlers are bound as well.
// Unlike a player's row, this one needs no signed-in user.
void LeaderboardTeamItem::UpdateDate(bool btn) {
    const LeaderboardServices* view = BoardsView();
    const LeaderboardRow row = view ? view->GetTopInfo(_id) : nullptr;
    if (!row) return;
    if (_Name) {
        // Team names are the players' own words: never mark-up.
        _Name->richText = false;
        _Name->text = app::PeerName(row->name);
    }
    BoardsWrite(_Num, app::PeerCount(row->curMemberCount) + "/" + app::PeerCount(row->maxMemberCount));
    if (_ItemImg) {
        engine::Sprite logo = app::ui_links::LoadSprite(std::string(kLogoFolder) + row->logo);
        // A logo name that yields no sprite falls back to the default picture, so the row does not
        // keep the logo of the team it showed before.
        _ItemImg->sprite = logo ? logo : app::ui_links::LoadSprite(kDefaultLogo);
    }
    BoardsWrite(_LevelNum, app::PeerCount(row->score));
    // The view cannot be null here, since the row came from it. A self rank of -1 matches no row,
    // because a row was found only for an index of 0 or more.
    if (_ReplaceImageAndText) _ReplaceImageAndText->SelfOrOther(view->GetSelfRank() == _id);
    ShowRank();
    if (!btn) return;
    const engine::Ref<LeaderboardTeamItem> item(this);
    RigisterButtonObjectEvent(_Btn, app::Handle(this, &LeaderboardTeamItem::OnButton));
    if (_Btn)
        app::EventTriggerListener::Get(_Btn)->onDown =
            app::HandleAs(this, "team button down", [item](engine::Ref<engine::Node>) {
                // A press on the button counts as a tap from the start, with no travel measured,
                // so OnButton's test passes without waiting for Up.
                if (item) item->press.m_IsButton = true;
            });
    const engine::Ref<engine::Node> self(&OwnNode());
    RigisterButtonObjectEvent(self, app::Handle(this, &LeaderboardTeamItem::OnButton));
    const engine::Ref<app::EventTriggerListener> relay = app::EventTriggerListener::Get(self);
    relay->onDown = app::HandleAs(this, "team row down", [item](engine::Ref<engine::Node>) {
        if (item) item->press.Down(item->OwnNode());
    });
    relay->onUp = app::HandleAs(this, "team row up", [item](engine::Ref<engine::Node>) {
        if (item) item->press.Up(item->OwnNode());
    });
}

void LeaderboardTeamItem::OnButton(engine::Ref<engine::Node>) {
    app::ui_links::PlayUISound(kButtonSound);
    const LeaderboardServices* view = BoardsView();
    const LeaderboardRow row = view ? view->GetTopInfo(_id) : nullptr;
    if (!press.m_IsButton || !row || !BoardsTeamsUnlocked()) return;
    // A team row names its team in id. TeamId, which the player's row uses, is not filled for
    // teams.
    BoardsOpenBubble(row->id, _EnterTeam, engine::Ref<engine::Node>(&OwnNode()));
}

ENGINE_COMPONENT(LeaderboardItem);
ENGINE_COMPONENT(LeaderboardTeamItem);

}  // namespace meta::online
