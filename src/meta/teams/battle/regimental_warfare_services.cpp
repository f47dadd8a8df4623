/*
 * Carries the week's team battle from its offer to its settling, on a saved record of its stage,
 * end time, medals and last known rankings. The stage goes from None to Join when the battle is
 * opened, to Open once the backend has answered, to PullStage when the timer runs out, then to
 * Reward or back to None. Won levels add medals, which go up in batches. Requests remember the
 * epoch they were sent in, a counter raised when the battle or the team changes, so that late
 * replies leave the record alone.
 */
#include "meta/teams/battle/regimental_warfare_services.h"

#include <algorithm>
#include <utility>

#include "app/core/analytics/tracker.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/host_hooks.h"
#include "app/core/json_record.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/time_mgr.h"
#include "engine/base/bounded_json.h"
#include "engine/host/log.h"
#include "meta/home/guide_mrg.h"
#include "meta/home/home_services.h"
#include "meta/levelflow/level_messages.h"
#include "meta/online/server_service.h"
#include "meta/teams/team_battle_services.h"
#include "meta/teams/team_services.h"
#include "meta/teams/team_user.h"

namespace meta::teams {

APP_SERVICE(RegimentalWarfareActivityServices);

namespace {

using BattleState = RegimentalWarfareEnum;
using WarfareCommon = app::tables::RegimentalWarfareActivity::common;
using WarfareLevel = app::tables::RegimentalWarfareActivity::level;

constexpr int kBattleOk = 200;
// Sent as text in the reports, in the column for an upper limit.
constexpr std::string_view kNoUpperLimit = "-1";
constexpr std::string_view kRequestEvent = "server_request_club";
constexpr std::string_view kRequestSuccessEvent = "server_request_club_success";
constexpr std::string_view kRequestFailEvent = "server_request_club_fail";
constexpr std::string_view kMedalEvent = "medal_count_change";
constexpr std::string_view kSettleEvent = "settle_accounts_popup_club";

bool BattleReplyOk(const std::optional<sdk::Res_TeamBattleInfo>& reply) {
    return reply && reply->code == kBattleOk;
}

TeamServices* BattleTeams() { return home::OptionalService<TeamServices>(); }
TeamBattleServices* BattleRequests() { return home::OptionalService<TeamBattleServices>(); }

// Empty without the team service as well; callers take an empty id as being in no team.
std::string BattleTeamId() {
    const TeamServices* teams = BattleTeams();
    return teams ? teams->GetTeamID() : std::string();
}

const WarfareCommon* BattleCommonRow(std::string_view id) {
    return app::ExcelMgr::GetInstance().Get<WarfareCommon>(id);
}

/// A JSON text of another player's game as an object; nothing for a text that is missing or no object.
std::optional<app::json::Json> BattleObjectOf(const sdk::Text& text) {
    if (!text) return std::nullopt;
    app::json::Json json = engine::ParseBoundedJson<app::json::Json>(*text);
    // Valid JSON that is a list, a number or a plain string is turned away too, so callers can
    // look up members without checking the kind again.
    if (!json.is_object()) return std::nullopt;
    return json;
}

/// Reads a record from another player's JSON; nothing when it does not fit.
template <class T>
std::optional<T> BattleRead(const app::json::Json& json) {
    // Reading can throw on a member of the wrong type. The half-filled value is then dropped and
    // the caller skips one record instead of losing the whole reply.
    try {
        T value{};
        app::json::Read(json, value);
        return value;
    } catch (const std::exception& error) {
        engine::Log::Warning("团战 数据无法读取，跳过: {}", error.what());
        return std::nullopt;
    }
}

/// Adds a gift's items to a reward, raising the count of a kind already in it.
void BattleAddItems(app::GiftContent& into, const app::GiftData& gift) {
    // Kinds are matched by the item's typeID, not by the key it has in the gift. A reward holding
    // 2 of a kind that receives 3 more ends with 5 in one entry.
    if (!gift.Content) return;
    for (const auto& [id, item] : *gift.Content) {
        if (app::GiftItemType* held = into.Find(item.typeID))
            held->num += item.num;
        else
            into[item.typeID] = item;
    }
}

}  // namespace

const app::GiftData* BattleGift(int id) {
    // Ids of zero or below mean no gift. The pointer belongs to the gift service's data, so
    // callers copy the items out of it.
    if (id <= 0) return nullptr;
    const auto* gifts = home::OptionalService<app::GiftConfigureData>();
    return gifts ? gifts->GetShopExcelData(id) : nullptr;
}

// ---- start-up ----

void RegimentalWarfareActivityServices::Init() {
    // The record is loaded before anything else, because the handlers, the hooks and the timer
    // below all work on it.
    data = app::DataMgr::GetObjectData<RegimentalWarfareData>(kSaveKey, RegimentalWarfareData{});
    // Dropping the old subscriptions keeps a repeated Init from counting each victory twice.
    subscriptions.Clear();
    subscriptions.Add(levelflow::kVictoryMessage,
                      app::Listen(this, &RegimentalWarfareActivityServices::MessageUpdateVictory));
    subscriptions.Add(TeamServices::kTeamIdMessage, app::Listen(this, &RegimentalWarfareActivityServices::UpdateTeamID));
    WireHooks();
    // Takes up the timer of a saved battle again. If the end passed while the game was closed, the
    // wait is zero and the battle moves on to its settling.
    ActivityTiming();
}

app::DateTime RegimentalWarfareActivityServices::Now() {
    return app::TimeMgr::GetInstance()->GetUtcDateTime();
}

// Works out the window from the start of the week and the table's offsets in seconds. With Start
// at one day and End at three, it runs from day 1 to day 3. An End of eight days puts last week's
// end one day into this week, so last week's battle is then still running. Nothing is returned
// when the table has no time row.
std::optional<RegimentalWarfareActivityServices::Window> RegimentalWarfareActivityServices::WindowAt(app::DateTime now) {
    const WarfareCommon* time = BattleCommonRow(kTimeRow);
    if (!time) return std::nullopt;
    const app::DateTime weekStart = app::TimeMgr::FirstDayWeek(now);
    return Window{weekStart.AddSeconds(time->Start), weekStart.AddSeconds(time->End),
                  weekStart.AddDays(-7).AddSeconds(time->End)};
}

std::optional<std::string> RegimentalWarfareActivityServices::OwnMemberKey() { return TeamMemberKey(); }

// ---- the week's window ----

bool RegimentalWarfareActivityServices::IsOpen() const {
    // A battle that is joined, being settled or waiting for its reward to be collected is not
    // offered again.
    if (data.regimentalWarfareEnum != BattleState::None) return false;
    const auto* guides = home::OptionalService<home::GuideMrg>();
    if (!guides || !guides->IsTeamGuide()) return false;
    const app::DateTime now = Now();
    const std::optional<Window> window = WindowAt(now);
    // Either window will do: this week's, or last week's if it reaches into this week.
    if (!window || !(window->InThisWeek(now) || now < window->lastEnd)) return false;
    const WarfareCommon* start = BattleCommonRow(kStartLevelRow);
    return start && app::LevelFlow().CurrentMaxLevel() >= start->Start;
}

void RegimentalWarfareActivityServices::Open() {
    const app::DateTime now = Now();
    if (const std::optional<Window> window = WindowAt(now)) {
        // Inside this week's window the battle ends with it; while last week's still runs, with that one. A popup
        // that opens late ends at once and clears itself.
        data.endTime = window->InThisWeek(now) || now >= window->lastEnd ? window->thisEnd : window->lastEnd;
    }
    // Raised before the record is emptied, so that replies meant for the previous battle no longer
    // apply to the new one.
    NewEpoch();
    Reset();
    data.regimentalWarfareEnum = BattleState::Join;
    // With no team at this point the stored id stays as it was; Join sets it again from the
    // current team.
    if (std::string team = BattleTeamId(); !team.empty()) data.teamID = std::move(team);
    Save();
    Updated();
    // Needs the new stage and end time, since it reads both from the record.
    ActivityTiming();
}

// Empties what belongs to one battle and leaves the stage, the team and the end time to the
// caller. It also allows collecting again, so a caller that must keep a refusal has to put it
// aside first, as UpdateTeamID does.
void RegimentalWarfareActivityServices::Reset() {
    data.racingActivityNum = 0;
    data.notUploaded = 0;
    data.teamMemberList.clear();
    data.globalList.clear();
    data.treasureId.clear();
    data.canBeCollected = true;
}

// The upload flag is cleared along with the change because the answer to an upload from an older
// epoch returns early and would never clear it, which would block later uploads.
void RegimentalWarfareActivityServices::NewEpoch() {
    ++epoch;
    uploading = false;
}

// ---- the backend ----

void RegimentalWarfareActivityServices::Join(Action action) {
    // Without the request service nothing is sent and the action does not run.
    TeamBattleServices* requests = BattleRequests();
    if (!requests) return;
    const int sent = epoch;
    requests->QueryTeamBattleInfo([this, sent, action = std::move(action)](const auto& reply) {
        if (BattleReplyOk(reply) && sent == epoch) {
            ParsingData(*reply);
            // Only a battle still waiting to be joined takes its end time and team from the reply.
            // In a later stage the reply refreshes the rankings and, if it names one, the battle
            // id.
            if (data.regimentalWarfareEnum == BattleState::Join) {
                data.endTime = app::DateTime::FromUnixMilliseconds(reply->endTime);
                data.regimentalWarfareEnum = BattleState::Open;
                data.treasureId = reply->battleId.value_or("");
                data.teamID = BattleTeamId();
                // The timer was set for the end time worked out locally, so it is set again for
                // the one the backend gave.
                ActivityTiming();
                Updated();
            } else if (reply->battleId && !reply->battleId->empty()) {
                data.treasureId = *reply->battleId;
            }
            Save();
        } else if (!BattleReplyOk(reply)) {
            engine::Log::Warning("团战 加入失败 code {}", reply ? reply->code : -1);
        }
        // Runs for failed and outdated replies too, after the record has been updated, so the
        // caller has to check the reply itself.
        if (action) action(reply);
    });
}

void RegimentalWarfareActivityServices::QueryUserTeamData(TeamDataAction action) {
    if (TeamBattleServices* requests = BattleRequests()) requests->QueryUserTeamData(std::move(action));
}

void RegimentalWarfareActivityServices::QueryTeamBattleInfo(Action action) {
    TeamBattleServices* requests = BattleRequests();
    if (!requests) return;
    const int sent = epoch;
    requests->QueryTeamBattleInfo([this, sent, action = std::move(action)](const auto& reply) {
        // A refresh sent for the battle or team before applies nothing to this one.
        if (BattleReplyOk(reply) && sent == epoch) {
            // Unlike in Join, a reply without a battle id empties the stored one, and
            // ActivityTimingEnd takes an empty id to mean that there is no result to fetch.
            data.treasureId = reply->battleId.value_or("");
            ParsingData(*reply);
            Save();
        }
        if (action) action(reply);
    });
}

void RegimentalWarfareActivityServices::QueryHistoryTeamBattleInfo(const std::string& treasureId, Action action) {
    TeamBattleServices* requests = BattleRequests();
    if (!requests) return;
    app::Tracker::This().TrackEvent(kRequestEvent, {std::string(kActivityName)});
    const int sent = epoch;
    requests->QueryHistoryTeamBattleInfo(treasureId, [this, sent, action = std::move(action)](const auto& reply) {
        const bool ok = BattleReplyOk(reply);
        // Reported by the reply alone: an answer from an older epoch still counts as a success
        // here, though the record ignores it.
        app::Tracker::This().TrackEvent(ok ? kRequestSuccessEvent : kRequestFailEvent, {std::string(kActivityName)});
        if (ok && sent == epoch) {
            ParsingData(*reply);
            Save();
        }
        if (action) action(reply);
    });
}

// Replaces both rankings with those of the reply and sorts them from most to fewest, because the
// places are later read from the positions. A list missing from the reply leaves its ranking
// empty, and records that cannot be read are skipped one by one.
void RegimentalWarfareActivityServices::ParsingData(const sdk::Res_TeamBattleInfo& reply) {
    data.teamMemberList.clear();
    if (reply.teamMemberList)
        for (const sdk::TeamBattleMemberInfo& member : *reply.teamMemberList) {
            std::optional<app::json::Json> record = BattleObjectOf(member.userData);
            // A record written wrapped keeps its members in the text of "userData".
            if (record && record->contains("userData") && (*record)["userData"].is_string())
                record = BattleObjectOf((*record)["userData"].get<std::string>());
            if (!record || !member.md5UserId || member.md5UserId->empty()) {
                engine::Log::Warning("团战 成员数据无效，跳过");
                continue;
            }
            std::optional<RegimentalWarfareInfo> info = BattleRead<RegimentalWarfareInfo>(*record);
            if (!info) continue;
            // Taken from the reply's own member entry, whatever the record says, because
            // PersonalRanking finds the player by this key.
            info->UD5Id = *member.md5UserId;
            data.teamMemberList.push_back(std::move(*info));
        }
    // The stable sort leaves members with equal medals in the backend's order. Medals of 10, 10
    // and 5 give places 1, 2 and 3; ties do not share a place.
    std::stable_sort(data.teamMemberList.begin(), data.teamMemberList.end(),
                     [](const auto& a, const auto& b) { return a.RegimentalWarfareNum > b.RegimentalWarfareNum; });
    data.globalList.clear();
    if (reply.globalList)
        for (const sdk::Text& text : *reply.globalList) {
            const std::optional<app::json::Json> record = BattleObjectOf(text);
            if (!record) {
                engine::Log::Warning("团战 队伍数据无效，跳过");
                continue;
            }
            if (std::optional<RegimentalWarfareTeamInfo> team = BattleRead<RegimentalWarfareTeamInfo>(*record))
                data.globalList.push_back(std::move(*team));
        }
    std::stable_sort(data.globalList.begin(), data.globalList.end(),
                     [](const auto& a, const auto& b) { return a.contribution > b.contribution; });
}

// ---- places and rewards ----

BattlePlace RegimentalWarfareActivityServices::PersonalRanking() const {
    // A player with no key, or who is not in the list, gets the last place with a score of 0.
    // GetRewarded relies on that score to give nothing for such a place.
    const std::optional<std::string> own = OwnMemberKey();
    const auto& list = data.teamMemberList;
    for (std::size_t i = 0; own && i < list.size(); ++i)
        if (list[i].UD5Id == *own) return {static_cast<int>(i) + 1, list[i].RegimentalWarfareNum};
    return {static_cast<int>(list.size()), 0};
}

BattlePlace RegimentalWarfareActivityServices::TeamRanking() const {
    const auto& list = data.globalList;
    for (std::size_t i = 0; data.teamID && i < list.size(); ++i)
        if (list[i].teamId == *data.teamID) return {static_cast<int>(i) + 1, list[i].contribution};
    // The same fallback as for the player: the last place, or 0 for an empty list, and no score.
    return {static_cast<int>(list.size()), 0};
}

bool RegimentalWarfareActivityServices::IsGroupContribute() const {
    // The player's own medals may be in the member list as well. Counting them twice does no harm,
    // since the sum is only compared with 0.
    int medals = data.racingActivityNum;
    for (const RegimentalWarfareInfo& member : data.teamMemberList) medals += member.RegimentalWarfareNum;
    return medals > 0;
}

// Joins the gift for the player's place and the gift for the team's place into one reward, and
// notes which of them was given. The rankings must be those of the finished battle, so
// ActivityTimingEnd calls this after the last reply has been read.
BattleReward RegimentalWarfareActivityServices::GetRewarded() const {
    const BattlePlace team = TeamRanking();
    const BattlePlace personal = PersonalRanking();
    const app::ExcelMgr& tables = app::ExcelMgr::GetInstance();
    BattleReward reward;
    // Created up front, so the content can be added to below and is empty, not missing, when
    // nothing was earned.
    reward.gift.Content.emplace();
    if (const WarfareLevel* row = tables.Get<WarfareLevel>(personal.place); row && personal.score > 0)
        if (const app::GiftData* gift = BattleGift(row->personalReward)) {
            BattleAddItems(*reward.gift.Content, *gift);
            reward.personal = true;
        }
    // A player without medals of their own earns nothing of the team's place either.
    if (const WarfareLevel* row = tables.Get<WarfareLevel>(team.place); row && team.score > 0 && personal.score > 0)
        if (const app::GiftData* gift = BattleGift(row->teamReward)) {
            BattleAddItems(*reward.gift.Content, *gift);
            reward.team = true;
        }
    return reward;
}

// ---- medals ----

int RegimentalWarfareActivityServices::MedalsOf(int levelType) {
    // Without a table row the level counts as an ordinary one and gives a single medal.
    const auto multiple = [](std::string_view id) {
        const auto* row = app::ExcelMgr::GetInstance().Get<app::tables::Common::Sheet1>(id);
        return row ? row->Consume : 1;
    };
    switch (static_cast<app::LevelBtnEnum>(levelType)) {
        case app::LevelBtnEnum::Hard: return multiple(kHardRow);
        case app::LevelBtnEnum::SuperHard: return multiple(kSuperHardRow);
        default: return 1;
    }
}

void RegimentalWarfareActivityServices::MessageUpdateVictory(const app::Payload& payload) {
    // Victories count only in a joined and running battle; in Join, PullStage and Reward they add
    // nothing.
    if (data.regimentalWarfareEnum != BattleState::Open) return;
    // Also refreshes the rankings for a victory that earns no medals.
    QueryTeamBattleInfo(nullptr);
    // A player who can no longer collect the reward wins no medals, and crownNum is set to 0 so
    // that it does not keep an earlier victory's count.
    if (!data.canBeCollected) {
        crownNum = 0;
        return;
    }
    const auto* won = std::any_cast<levelflow::EliminateData>(&payload);
    if (!won) return;
    // Replaying a level already cleared earns nothing.
    if (!won->ClearanceNewLevel) {
        crownNum = 0;
        return;
    }
    crownNum = MedalsOf(static_cast<int>(won->Type));
    itemCollectNumDouble = app::GameData::GetInstance()->GetData(app::GameDataEnum::COLLECT_DOUBLE) >= 1;
    if (itemCollectNumDouble) crownNum *= kDoubled;
    // The total stays for the whole battle, while the second count shrinks as uploads succeed.
    // Both grow by the same amount, after any doubling, and are saved before the upload starts, so
    // that medals not yet sent survive a restart.
    data.racingActivityNum += crownNum;
    data.notUploaded += crownNum;
    Save();
    TrackMedals(kMedalEvent, false);
    UploadMedals();
}

void RegimentalWarfareActivityServices::SetUploader(Uploader replacement) { uploader = std::move(replacement); }

void RegimentalWarfareActivityServices::UploadMedals() {
    // One upload at a time: medals won while one is on its way go up once it has answered, so that no medal is
    // sent twice and no reply takes away medals it did not carry.
    if (uploading || data.notUploaded <= 0) return;
    // The count is fixed here, since more medals can be won before the answer. With 5 sent and 2
    // won meanwhile, success leaves 2, which the next call sends.
    const int n = data.notUploaded;
    const int sent = epoch;
    uploading = true;
    auto done = [this, n, sent](bool success) {
        if (sent != epoch) return;
        uploading = false;
        // After a failure the medals stay in the count and go up with the next upload.
        if (!success) return;
        // A record loaded again meanwhile (a soft restart onto another save) may hold fewer: never below none, so
        // that later medals still go up.
        data.notUploaded = std::max(0, data.notUploaded - n);
        Save();
        UploadMedals();
    };
    app::json::Json medals{{std::string(kMedalMember), n}};
    if (uploader) return uploader(medals, std::move(done));
    DefaultUpload(medals, std::move(done));
}

void RegimentalWarfareActivityServices::DefaultUpload(const app::json::Json& members, std::function<void(bool)> done) {
    auto* server = home::OptionalService<online::ServerService>();
    // Answering with a failure clears the upload flag and keeps the medals for a later try.
    if (!server) return done(false);
    server->UserSaveData(members, true, false, std::move(done));
}

// ---- the end ----

void RegimentalWarfareActivityServices::ActivityTiming() {
    const BattleState state = data.regimentalWarfareEnum;
    // The other stages have no end to wait for: None has no battle, and Reward waits for the
    // player. PullStage is included so that a settling cut short by a restart is tried again at
    // once, its end having passed.
    if (state != BattleState::Join && state != BattleState::Open && state != BattleState::PullStage) return;
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    // An id of 0 means that no timer is set. The old timer is removed first, so that two can never
    // end the same battle.
    if (endTimer != 0) clock->ClearTimer(endTimer);
    // An end 90 seconds ahead gives a wait of 90, and one already past gives 0 instead of a
    // negative wait.
    const double left = std::max(0.0, app::TimeMgr::GetSubSeconds(data.endTime, Now()).TotalSeconds());
    endTimer = clock->SetTimeout(static_cast<float>(left), [this] {
        // Forgotten before the settling starts, so that End does not try to clear a timer that has
        // already run.
        endTimer = 0;
        ActivityTimingEnd();
    });
}

void RegimentalWarfareActivityServices::ActivityTimingEnd() {
    // Without a battle id or a team there is no result to ask for, so the battle closes without a
    // reward.
    if (data.treasureId.empty() || BattleTeamId().empty()) {
        End();
    } else {
        data.regimentalWarfareEnum = BattleState::PullStage;
        Updated();
        const int sent = epoch;
        QueryHistoryTeamBattleInfo(data.treasureId, [this, sent](const auto& reply) {
            // The stage is checked as well as the epoch, so that a second answer cannot settle a
            // battle that has already moved on. By now the query has put the final rankings into
            // the record. On a failed reply the stage remains PullStage, which Init picks up
            // again.
            if (BattleReplyOk(reply) && sent == epoch && data.regimentalWarfareEnum == BattleState::PullStage) {
                const BattleReward reward = GetRewarded();
                // Reward is entered only with something to hand out and a player who may collect
                // it; otherwise the battle closes here.
                if (reward.gift.Content && !reward.gift.Content->empty() && data.canBeCollected) {
                    data.regimentalWarfareEnum = BattleState::Reward;
                    Save();
                } else {
                    End();
                }
            }
            Updated();
        });
    }
    Save();
    Updated();
}

void RegimentalWarfareActivityServices::End() {
    // Has to come before the reset, because the report reads the medals, the rankings and the team
    // from the record.
    TrackMedals(kSettleEvent, true);
    NewEpoch();
    Reset();
    data.treasureId.clear();
    data.teamID = std::string();
    data.regimentalWarfareEnum = BattleState::None;
    // The battle can be closed before its time, and a timer left behind would then settle an empty
    // record.
    if (endTimer != 0) {
        app::TimeMgr::GetInstance()->ClearTimer(endTimer);
        endTimer = 0;
    }
    Save();
    Updated();
}

// ---- a team change ----

void RegimentalWarfareActivityServices::UpdateTeamID(const app::Payload& payload) {
    const bool* kickedOut = std::any_cast<bool>(&payload);
    if (!kickedOut || data.regimentalWarfareEnum != BattleState::Open) return;
    const std::string team = BattleTeamId();
    const std::string battleTeam = data.teamID.value_or("");
    // Leaving the battle's team for none, or a message carrying false, costs the player the reward
    // of this battle. The refusal outlasts the reset below.
    if ((team.empty() && !battleTeam.empty()) || !*kickedOut) data.canBeCollected = false;
    // A message that leaves the team as it was keeps the medals and the rankings.
    if (team == battleTeam) return;
    const bool collectable = data.canBeCollected;
    NewEpoch();
    Reset();
    data.canBeCollected = collectable;
    // Back to Join, so that a successful Join can tie the battle to the new team. The end time and
    // the timer are kept, so the battle still ends if no team takes the player in.
    data.regimentalWarfareEnum = BattleState::Join;
    data.teamID = team;
    Save();
    if (team.empty()) return;
    const int sent = epoch;
    QueryUserTeamData([this, sent](const std::optional<sdk::Res_QueryUserTeamData>& reply) {
        // Another change of team, or the battle's end, came first: this answer is about what was.
        if (sent != epoch || !reply || reply->code != kBattleOk) return;
        const sdk::UserTeamData& flags = reply->userTeamData;
        // The new team has to have its battle open, have enough members and not be banned.
        // Otherwise the player stays in Join, and the screens are just told of the change.
        if (flags.isBattleOpen && !flags.isBattleLessMinMember && !flags.isBattleBan) {
            Join([this](const auto& joined) {
                // A successful Join has already sent the update, so it is sent here for a failure
                // alone.
                if (!BattleReplyOk(joined)) Updated();
            });
        } else {
            Updated();
        }
    });
}

// ---- records and reports ----

void RegimentalWarfareActivityServices::Save() const { app::DataMgr::SaveObjectData(kSaveKey, data); }

void RegimentalWarfareActivityServices::Updated() const { app::MessageCenter::SendMessage(kUpdateMessage); }

// The values go by position, so their order must stay as it is, with the three member counts last.
// Team medals and places come from the rankings last read, and a team missing from the list
// reports 0 medals.
void RegimentalWarfareActivityServices::TrackMedals(std::string_view event, bool withCounts) const {
    int teamMedals = 0;
    for (const RegimentalWarfareTeamInfo& team : data.globalList)
        if (data.teamID && team.teamId == *data.teamID) {
            teamMedals = team.contribution;
            break;
        }
    app::TrackDetails details{std::to_string(app::LevelFlow().CurrentMaxLevel()),
                              std::string(kActivityName),
                              data.teamID.value_or(""),
                              std::to_string(data.racingActivityNum),
                              std::to_string(teamMedals),
                              std::string(kNoUpperLimit),
                              std::to_string(PersonalRanking().place),
                              std::to_string(TeamRanking().place)};
    if (withCounts) {
        const auto& members = data.teamMemberList;
        const auto useful = std::count_if(members.begin(), members.end(),
                                          [](const auto& member) { return member.RegimentalWarfareNum > 0; });
        const auto useless = std::count_if(members.begin(), members.end(),
                                           [](const auto& member) { return member.RegimentalWarfareNum == 0; });
        details.push_back(std::to_string(members.size()));
        details.push_back(std::to_string(useful));
        details.push_back(std::to_string(useless));
    }
    app::Tracker::This().TrackEvent(event, details);
}

}  // namespace meta::teams
