/*
 * Runs a club race that opens inside a weekly window: victories on new levels earn medals, the
 * club's total unlocks chests, and the end of the race yields one combined gift. Nearly everything
 * works on one saved record, whose state goes from None to Open, then to PullStage when the end
 * timer fires, and from there to Reward or back to None. Init has to come first, because it loads
 * that record, sizes its chest list and rearms the timer. Medals are counted locally and uploaded
 * in batches, while server replies replace the club's total, level and member list, after which
 * the chest states are worked out again. A generation number, raised when a race opens or the club
 * changes, tells late upload answers from current ones.
 */
#include "meta/competitions/racing/racing_activity_services.h"

#include <algorithm>

#include "app/core/analytics/tracker.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/host_hooks.h"
#include "app/core/json_record.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/rows_settings.h"
#include "app/core/time_mgr.h"
#include "engine/host/log.h"
#include "meta/home/guide_mrg.h"
#include "meta/home/member_key.h"
#include "meta/levelflow/level_messages.h"
#include "meta/online/server_service.h"
#include "meta/teams/team_battle_services.h"
#include "meta/teams/team_user.h"

namespace meta::competitions {

APP_SERVICE(RacingActivityServices);

namespace {

constexpr std::string_view kRacingTimeRow = "time";
constexpr std::string_view kRacingStartLevelRow = "startLevel";
constexpr std::string_view kRacingEndPopupRow = "endPopupTiem";
constexpr std::string_view kRacingHardRow = "HardMultiple";
constexpr std::string_view kRacingSuperHardRow = "SuperHardMultiple";
constexpr const char* kRacingNoReportedValue = "-1";
constexpr int kRacingDoubled = 2;

using RacingCommon = app::tables::RacingActivity::common;

app::DateTime RacingNow() {
    return app::TimeMgr::GetInstance()->GetUtcDateTime();
}

const RacingCommon* RacingCommonRow(std::string_view id) {
    return app::ExcelMgr::GetInstance().Get<RacingCommon>(std::string(id));
}

// The fallback stands in when the settings table lacks the row. Victory passes 1, so a hard level
// without its row earns as much as a normal one.
int RacingConsume(std::string_view id, int fallback) {
    const auto* row = app::ExcelMgr::GetInstance().Get<app::tables::Common::Sheet1>(std::string(id));
    return row ? row->Consume : fallback;
}

const RacingLevelRow* RacingLevelOf(int level) {
    return app::ExcelMgr::GetInstance().Get<RacingLevelRow>(level);
}

// The chest index counts from 0 and is not checked here, so callers must keep it within the three
// columns. Chest 0 reads CollectionTarget1.
int RacingTarget(const RacingLevelRow& row, int chest) {
    const int targets[] = {row.CollectionTarget1, row.CollectionTarget2, row.CollectionTarget3};
    return targets[chest];
}

int RacingGift(const RacingLevelRow& row, int chest) {
    const int gifts[] = {row.reward1, row.reward2, row.reward3};
    return gifts[chest];
}

/// Adds a configured gift's items to the result, on copies, so that the gift table stays as it is.
void RacingAddGift(app::GiftContent& result, int giftId) {
    // A missing gift service, an unknown gift id and a gift without content all add nothing, so
    // the result keeps what it already holds.
    const auto* gifts = app::GetService<app::GiftConfigureData>();
    const app::GiftData* gift = gifts ? gifts->GetShopExcelData(giftId) : nullptr;
    if (!gift || !gift->Content) return;
    for (const auto& [id, item] : *gift->Content) {
        // An item already in the result is summed instead of replaced, since a chest and the
        // ranking may give the same one: 5 held and 3 more make 8.
        if (app::GiftItemType* held = result.Find(id))
            held->num += item.num;
        else
            result[id] = item;
    }
}

/// A member row of a reply: its user record's members by name, then the digest and the bar from the row itself. A
/// record that does not read leaves the defaults, and the row stays.
RacingTeamBattleMemberInfo RacingMemberOf(const sdk::TeamTreasureMemberInfo& row) {
    RacingTeamBattleMemberInfo member;
    if (row.userData && !row.userData->empty()) {
        try {
            const app::json::Json data = app::json::ParseText(*row.userData);
            // Valid JSON that is not an object is passed over without a warning, leaving the
            // defaults.
            if (data.is_object()) app::json::Read(data, member);
        } catch (const std::exception& error) {
            engine::Log::Warning("俱乐部竞赛 成员数据无法读取: {}", error.what());
            // The read may have filled some members before it threw, so the half-read row is
            // dropped whole.
            member = {};
        }
    }
    // Set after the record is read, so the row's own digest wins over one inside the user data.
    // OwnRow and GetRanking find members by this digest.
    member.md5UserId = row.md5UserId.value_or("");
    member.isBan = row.isBan;
    return member;
}

bool RacingTutorialDone() {
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    // A game without the guide has no club tutorial to wait for.
    return !services.IsServiceExist<home::GuideMrg>() || services.Get<home::GuideMrg>()->IsTeamGuide();
}

// An empty string stands both for a player without a club and for a game without the team service.
// Callers treat the two alike.
std::string RacingTeamId() {
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    return services.IsServiceExist<teams::TeamServices>() ? services.Get<teams::TeamServices>()->GetTeamID()
                                                          : std::string();
}

teams::TeamTreasureServices* RacingTreasures() {
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    return services.IsServiceExist<teams::TeamTreasureServices>() ? services.Get<teams::TeamTreasureServices>()
                                                                  : nullptr;
}

// Default route for uploads. Without the server service it answers false at once, before the
// caller's own call returns, so the caller must have its bookkeeping done beforehand.
void RacingUploadThroughServer(int sent, RacingActivityServices::Done done) {
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    if (!services.IsServiceExist<online::ServerService>()) return done(false);
    services.Get<online::ServerService>()->UserSaveData(
        app::json::Json{{std::string(RacingActivityServices::kUploadMember), sent}}, true, false, std::move(done));
}

}  // namespace

// The upload route is a replaceable function, which is why UploadMedals checks that one is set
// before it calls it.
RacingActivityServices::RacingActivityServices() : uploadMedals(&RacingUploadThroughServer) {}

void RacingActivityServices::Init() {
    // Dropping the old subscriptions first keeps a repeated Init from handling each message twice,
    // which would count a victory's medals double.
    subscriptions.Clear();
    subscriptions.Add(teams::TeamServices::kTeamIdMessage, app::Listen(this, &RacingActivityServices::TeamChanged));
    subscriptions.Add(teams::TeamServices::kJoinMessage, app::Listen(this, &RacingActivityServices::TeamJoined));
    subscriptions.Add(teams::TeamServices::kTeamMessage, app::Listen(this, &RacingActivityServices::TeamRecordCame));
    subscriptions.Add(levelflow::kVictoryMessage, app::Listen(this, &RacingActivityServices::Victory));
    m_RacingActivityData = app::DataMgr::GetObjectData<RacingActivityData>(kSaveKey);
    // A save may hold fewer or more chests than the code uses. The loops and ClaimTreasureChest
    // index up to kChests, so the list must have exactly that length.
    m_RacingActivityData.racingBoxEnumList.resize(RacingActivityData::kChests, RacingBoxEnum::incomplete);
    // An upload still on its way over a soft restart keeps its place: its answer still counts, so that the medals it
    // carries never go up twice. A new process starts with none in flight.
    endTimerTag = 0;
    WireHooks();
    const RacingActivityEnum state = m_RacingActivityData.racingActivityEnum;
    // If the end passed while the game was closed, the timer is armed with zero delay and goes on
    // to EndTransition. A race saved in PullStage asks for its result again the same way.
    if (state == RacingActivityEnum::Open || state == RacingActivityEnum::PullStage) ArmEndTimer();
}

// Both settings are seconds counted from the first day of the current week: a Start of 86400 opens
// the race one day into it. Without the settings row both ends are equal, and since IsOpen
// excludes the end, such a window never contains a moment.
std::pair<app::DateTime, app::DateTime> RacingActivityServices::Window(app::DateTime now) {
    const app::DateTime week = app::TimeMgr::FirstDayWeek(now);
    const RacingCommon* time = RacingCommonRow(kRacingTimeRow);
    if (!time) return {week, week};
    return {week.AddSeconds(time->Start), week.AddSeconds(time->End)};
}

// Tells whether a new race may start, not whether one is running: a record in any state but None
// gives false. The window includes its start and excludes its end, and the player's highest level
// must have reached the configured start level.
bool RacingActivityServices::IsOpen() const {
    if (m_RacingActivityData.racingActivityEnum != RacingActivityEnum::None || !RacingTutorialDone()) return false;
    const app::DateTime now = RacingNow();
    const auto [start, end] = Window(now);
    if (now < start || !(now < end)) return false;
    const RacingCommon* level = RacingCommonRow(kRacingStartLevelRow);
    return level && app::LevelFlow().CurrentMaxLevel() >= level->Start;
}

// Starts a fresh race from the local window. The end time set here is provisional, since the reply
// to the query at the bottom replaces it with the server's.
void RacingActivityServices::OpenActivity() {
    RacingActivityData& record = m_RacingActivityData;
    record.endTime = Window(RacingNow()).second;
    record.racingActivityNum = 0;
    record.notUploaded = 0;
    record.sumItemCount = 0;
    record.treasureId.clear();
    record.racingBoxEnumList.assign(RacingActivityData::kChests, RacingBoxEnum::incomplete);
    record.teamMemberList.clear();
    // Lifts the bar that TeamChanged sets on a player who left a club after claiming a chest. It
    // holds for one race only.
    record.isUpload = true;
    if (const std::string club = RacingTeamId(); !club.empty()) CopyTeam();
    // Set before the query goes out, because CurrentQueryDone rearms the timer for a changed end
    // time only in Open or PullStage.
    record.racingActivityEnum = RacingActivityEnum::Open;
    // Answers to uploads of the last race no longer count.
    inFlight = 0;
    ++uploadGeneration;
    ArmEndTimer();
    Save();
    QueryMessage(nullptr);
    app::MessageCenter::SendMessage(kRaceMessage);
}

// True once the result is in and the configured delay after the end time has passed too. With a
// delay of 60 the answer turns true one minute after the end; without the row there is no delay.
bool RacingActivityServices::IsEnd() const {
    if (m_RacingActivityData.racingActivityEnum != RacingActivityEnum::Reward) return false;
    const RacingCommon* delay = RacingCommonRow(kRacingEndPopupRow);
    return !(RacingNow() < m_RacingActivityData.endTime.AddSeconds(delay ? delay->Start : 0));
}

// Replaces a pending timer, so one tag covers both the end of the race and the retries. A tag of 0
// means that none is armed. An end already past is clamped to a delay of 0.
void RacingActivityServices::ArmEndTimer() {
    const auto clock = app::TimeMgr::GetInstance();
    if (endTimerTag != 0) clock->ClearTimer(endTimerTag);
    const double left = app::TimeMgr::GetSubSeconds(m_RacingActivityData.endTime, RacingNow()).TotalSeconds();
    endTimerTag = clock->SetTimeout(static_cast<float>(std::max(left, 0.0)), [this] {
        // Cleared before the transition, which may arm a retry and store its tag. Clearing it
        // afterwards would lose that tag.
        endTimerTag = 0;
        EndTransition();
    });
}

// Moves a finished race to PullStage and asks the server for the settled result. It can run
// several times for one race, since each retry starts here and checks the conditions again.
void RacingActivityServices::EndTransition() {
    RacingActivityData& record = m_RacingActivityData;
    const std::string club = RacingTeamId();
    // No result is fetched for a race that never got an id from the server, for a player barred
    // from uploading, or for one whose club is no longer the one recorded. These go straight to
    // None without a reward.
    if (record.treasureId.empty() || !record.isUpload || (!record.teamID.empty() && record.teamID != club)) {
        record.racingActivityEnum = RacingActivityEnum::None;
        Changed();
        return;
    }
    record.racingActivityEnum = RacingActivityEnum::PullStage;
    Changed();
    auto* treasures = RacingTreasures();
    // The start runs this before the sign-in, whose reply also teaches the backend's clock: without a user the request
    // is not sent, and a result read too early says the race still runs. Either way the result is asked for again a
    // little later, so that the race cannot wait for ever for a start that finds everything ready.
    if (!treasures || !OwnKey()) return RetryEndTransition();
    app::Tracker::This().TrackEvent(kRequestEvent, {std::string(kActivityName)});
    treasures->QueryHistoryTeamTreasureInfo(record.treasureId, [this](const auto& reply) {
        HistoryQueryDone(reply, [this](bool settled) {
            // The reply may arrive after the race has been ended or reopened. Only a record still
            // waiting in PullStage may take the result.
            if (m_RacingActivityData.racingActivityEnum != RacingActivityEnum::PullStage) return;
            if (!settled) return RetryEndTransition();
            // HistoryQueryDone has already stored the final list and chest states by now, and the
            // gift is computed from them. It is used here only to see whether there is anything to
            // give: an empty one skips Reward.
            const app::GiftContent gift = CompleteTeamTreasure(nullptr);
            m_RacingActivityData.racingActivityEnum =
                gift.Count() > 0 ? RacingActivityEnum::Reward : RacingActivityEnum::None;
            Changed();
        });
    });
}

void RacingActivityServices::RetryEndTransition() {
    const auto clock = app::TimeMgr::GetInstance();
    if (endTimerTag != 0) clock->ClearTimer(endTimerTag);
    endTimerTag = clock->SetTimeout(kPullRetrySeconds, [this] {
        endTimerTag = 0;
        // The state is checked again when the timer fires, because another path may have closed
        // the race during the wait.
        if (m_RacingActivityData.racingActivityEnum == RacingActivityEnum::PullStage) EndTransition();
    });
}

// Asks for the running race while the record is Open or has no race id, and otherwise for the past
// race under the stored id. The choice matters after the end, when the running race may no longer
// be the one the record describes.
void RacingActivityServices::QueryMessage(Done callback) {
    RacingActivityData& record = m_RacingActivityData;
    // The copy is refreshed only while the club is unchanged. A different club is left to
    // TeamChanged, which must compare the old id with the new one and reset the counts.
    if (const std::string club = RacingTeamId(); !club.empty() && club == record.teamID) CopyTeam();
    auto* treasures = RacingTreasures();
    if (!treasures) return;
    if (record.treasureId.empty() || record.racingActivityEnum == RacingActivityEnum::Open) {
        treasures->QueryTeamTreasureInfo(
            [this, callback = std::move(callback)](const auto& reply) { CurrentQueryDone(reply, callback); });
        return;
    }
    app::Tracker::This().TrackEvent(kRequestEvent, {std::string(kActivityName)});
    treasures->QueryHistoryTeamTreasureInfo(record.treasureId, [this, callback = std::move(callback)](const auto& reply) {
        HistoryQueryDone(reply, callback);
    });
}

// Takes over the running race as the server tells it. On a failed reply the record stays untouched
// and the callback gets false.
void RacingActivityServices::CurrentQueryDone(const std::optional<sdk::Res_TeamTreasureInfo>& reply,
                                              const Done& callback) {
    if (!reply || reply->code != sdk::Constants::code_200) {
        if (callback) callback(false);
        return;
    }
    RacingActivityData& record = m_RacingActivityData;
    const app::DateTime end = app::DateTime::FromUnixMilliseconds(reply->endTime);
    if (end != record.endTime) {
        record.endTime = end;
        // Only a running race waits for its end; a settled one keeps its state.
        if (record.racingActivityEnum == RacingActivityEnum::Open ||
            record.racingActivityEnum == RacingActivityEnum::PullStage)
            ArmEndTimer();
    }
    TakeClubData(*reply);
    // EndTransition later needs this id to ask for the result. If the reply has none, the race
    // ends without a reward.
    record.treasureId = reply->treasureId.value_or("");
    TreasureChestStatus();
    Save();
    app::MessageCenter::SendMessage(kRaceMessage);
    if (callback) callback(true);
}

// The callback's value tells whether the race is over by the server's clock, not merely whether
// the request worked. A good reply that still lies before its end time updates the record but
// passes false, which makes EndTransition try again.
void RacingActivityServices::HistoryQueryDone(const std::optional<sdk::Res_TeamTreasureInfo>& reply,
                                              const Done& callback) {
    if (!reply || reply->code != sdk::Constants::code_200) {
        app::Tracker::This().TrackEvent(kRequestFailEvent, {std::string(kActivityName)});
        if (callback) callback(false);
        return;
    }
    TakeClubData(*reply);
    TreasureChestStatus();
    Save();
    const app::DateTime end = app::DateTime::FromUnixMilliseconds(reply->endTime);
    const bool ended = !(app::TimeMgr::GetInstance()->GetUtcServerTime() < end);
    if (callback) callback(ended);
    app::Tracker::This().TrackEvent(kRequestSuccessEvent, {std::string(kActivityName)});
}

// Replaces the club's total and member list with the reply's, clamping a negative total to 0.
// Callers run TreasureChestStatus afterwards, as the chests depend on the new total and level.
void RacingActivityServices::TakeClubData(const sdk::Res_TeamTreasureInfo& reply) {
    RacingActivityData& record = m_RacingActivityData;
    record.sumItemCount = std::max(reply.sumItemCount, 0);
    // A level that the table does not know keeps the last one that it does: the cap, the chests, the settlement and
    // the race form all need its row.
    if (RacingLevelOf(reply.level) || !RacingLevelOf(record.level)) record.level = reply.level;
    record.teamMemberList.clear();
    if (reply.teamMemberList)
        for (const sdk::TeamTreasureMemberInfo& row : *reply.teamMemberList)
            record.teamMemberList.push_back(RacingMemberOf(row));
    // Ranks are positions in this list, so it has to be sorted before GetRanking or
    // CompleteTeamTreasure reads it.
    SortMembers();
}

// Gives null only when the table has no rows. With rows 1, 3 and 10, level 7 gets row 3 and level
// 0 gets row 1. The search does not depend on the order of the table.
const RacingLevelRow* RacingActivityServices::LevelRow() const {
    if (const RacingLevelRow* row = RacingLevelOf(m_RacingActivityData.level)) return row;
    // No row for the level at all: the highest row below it, else the first row of the table.
    const RacingLevelRow* best = nullptr;
    for (const RacingLevelRow* row : app::ExcelMgr::GetInstance().GetList<RacingLevelRow>())
        if (!best || (row->ID <= m_RacingActivityData.level && row->ID > best->ID) ||
            (best->ID > m_RacingActivityData.level && row->ID < best->ID))
            best = row;
    return best;
}

// Most medals first. The stable sort leaves members with equal counts in the order the server sent
// them, so ties still get distinct places.
void RacingActivityServices::SortMembers() {
    std::ranges::stable_sort(m_RacingActivityData.teamMemberList, std::greater<>(),
                             &RacingTeamBattleMemberInfo::RacingActivityDataNum);
}

// Derives the chest states from the club's total. With targets 10, 20 and 30, a total of 20 makes
// the first two claimable; if a later reply says 15, the second goes back to incomplete. A
// received chest matches neither case and stays received, so it cannot be claimed again when the
// total moves.
void RacingActivityServices::TreasureChestStatus() {
    const RacingLevelRow* row = LevelRow();
    if (!row) return;
    for (int chest = 0; chest < RacingActivityData::kChests; ++chest) {
        RacingBoxEnum& box = m_RacingActivityData.racingBoxEnumList[chest];
        const bool reached = m_RacingActivityData.sumItemCount >= RacingTarget(*row, chest);
        if (!reached && box == RacingBoxEnum::canBeClaimed) box = RacingBoxEnum::incomplete;
        if (reached && box == RacingBoxEnum::incomplete) box = RacingBoxEnum::canBeClaimed;
    }
}

// The member list identifies players by the MD5 digest of their user id, so the own id is hashed
// the same way to find the own row. There is no key before a user is known.
std::optional<std::string> RacingActivityServices::OwnKey() {
    const std::optional<std::string> user = teams::TeamUserId();
    if (!user || user->empty()) return std::nullopt;
    return home::Md5Hex(*user);
}

// The pointer leads into the member list and is valid only until the list is next cleared,
// refilled or sorted, which a server reply does.
const RacingTeamBattleMemberInfo* RacingActivityServices::OwnRow() const {
    const std::optional<std::string> key = OwnKey();
    if (!key) return nullptr;
    const auto& members = m_RacingActivityData.teamMemberList;
    const auto found = std::ranges::find(members, *key, &RacingTeamBattleMemberInfo::md5UserId);
    return found == members.end() ? nullptr : &*found;
}

// Places count from 1, so the first member of the sorted list has rank 1. An unknown digest gives
// kNotRanked.
int RacingActivityServices::GetRanking(std::string_view md5UserId) const {
    const auto& members = m_RacingActivityData.teamMemberList;
    const auto found = std::ranges::find(members, md5UserId, &RacingTeamBattleMemberInfo::md5UserId);
    return found == members.end() ? kNotRanked : static_cast<int>(found - members.begin()) + 1;
}

void RacingActivityServices::Victory(const app::Payload& obj) {
    RacingActivityData& record = m_RacingActivityData;
    if (record.racingActivityEnum != RacingActivityEnum::Open) return;
    // A win in an open race refreshes the club's data even if it earns no medals itself.
    QueryMessage(nullptr);
    const auto* won = std::any_cast<levelflow::EliminateData>(&obj);
    if (!won) return;
    // Medals need a level cleared for the first time, a player not barred from uploading and a
    // club whose member list has arrived. Otherwise crownNum is set to 0, so that it does not keep
    // the previous win's figure.
    if (!won->ClearanceNewLevel || !record.isUpload || record.teamMemberList.empty()) {
        crownNum = 0;
        return;
    }
    int medals = 1;
    if (won->Type == app::LevelBtnEnum::Hard) medals = RacingConsume(kRacingHardRow, 1);
    else if (won->Type == app::LevelBtnEnum::SuperHard) medals = RacingConsume(kRacingSuperHardRow, 1);
    itemCollectNumDouble = app::GameData::GetInstance()->GetData(app::GameDataEnum::COLLECT_DOUBLE) > 0;
    crownNum = itemCollectNumDouble ? medals * kRacingDoubled : medals;
    // A positive override replaces the computed number, doubling included, but the cap below still
    // applies to it.
    if (_GMCrownNum > 0) crownNum = _GMCrownNum;

    // The club's total never passes the last chest's target; a club that is there already earns nothing more, and
    // nothing is taken back.
    const RacingLevelRow* row = LevelRow();
    const RacingTeamBattleMemberInfo* own = OwnRow();
    const int target = row ? row->CollectionTarget3 : 0;
    if (row) {
        // The server's total may hold an outdated count for this player, so that share is swapped
        // for the local one. With a target of 100, a total of 95, an own row of 10, a local count
        // of 12 and 4 new medals, the sum is 95 - 10 + 12 + 4 = 101, and 3 medals remain.
        const int total = record.sumItemCount - (own ? own->RacingActivityDataNum : 0) + record.racingActivityNum + crownNum;
        if (total > target) crownNum -= total - target;
    }
    // A club already past the target would give a negative number here: a sum 7 over with 2 new
    // medals makes -5, which becomes 0.
    crownNum = std::max(crownNum, 0);

    const std::string place = std::to_string(own ? GetRanking(own->md5UserId) : kNotRanked);
    // Sent before the counts change, so the event reports the player's medals without those of
    // this win.
    app::Tracker::This().TrackEvent(
        kMedalEvent, {std::to_string(app::LevelFlow().CurrentMaxLevel()), std::string(kActivityName), record.teamID,
                      std::to_string(record.racingActivityNum), std::to_string(record.sumItemCount),
                      std::to_string(target), place, kRacingNoReportedValue});
    record.racingActivityNum += crownNum;
    record.notUploaded += crownNum;
    // Saved before the upload starts, so medals not yet confirmed survive a stop of the game and
    // go up with a later upload.
    Save();
    UploadMedals();
}

// With 5 medals not uploaded and 3 of them on their way, 2 are sent. When the first 3 are
// confirmed, both counters drop to 2. A failure lowers only inFlight, so those medals count as
// unsent and the next call carries them again.
void RacingActivityServices::UploadMedals() {
    // Only what is not already on its way goes up, so that two uploads never carry the same medals.
    const int sent = m_RacingActivityData.notUploaded - inFlight;
    if (sent <= 0 || !uploadMedals) return;
    // Counted before the call, because the route may answer at once and the answer subtracts the
    // same amount.
    inFlight += sent;
    const int generation = uploadGeneration;
    uploadMedals(sent, [this, sent, generation](bool success) {
        // An answer from before the race reopened or the club changed belongs to medals that no longer count here.
        if (generation != uploadGeneration) return;
        inFlight = std::max(inFlight - sent, 0);
        if (!success) return;
        m_RacingActivityData.notUploaded = std::max(m_RacingActivityData.notUploaded - sent, 0);
        Save();
    });
}

// Works out the gift without changing the record: every chest still claimable plus the pack for
// the player's place. Received chests are left out, as they were claimed earlier. The callback
// gets false only when there is no user; a player without medals gets true and an empty gift.
app::GiftContent RacingActivityServices::CompleteTeamTreasure(const Done& callback) const {
    app::GiftContent result;
    const std::optional<std::string> key = OwnKey();
    if (!key) {
        if (callback) callback(false);
        return result;
    }
    const auto& members = m_RacingActivityData.teamMemberList;
    const auto own = std::ranges::find_if(members, [&key](const RacingTeamBattleMemberInfo& member) {
        return member.md5UserId == *key && member.RacingActivityDataNum != 0;
    });
    const int number = own == members.end() ? 0 : own->RacingActivityDataNum;
    if (number > 0) {
        if (const RacingLevelRow* row = LevelRow())
            for (int chest = 0; chest < RacingActivityData::kChests; ++chest)
                if (m_RacingActivityData.racingBoxEnumList[chest] == RacingBoxEnum::canBeClaimed)
                    RacingAddGift(result, RacingGift(*row, chest));
        // The place comes from the position in the sorted list: the second member reads reward row
        // 2. A place without a row adds no pack.
        const int place = static_cast<int>(own - members.begin()) + 1;
        if (const auto* rank = app::ExcelMgr::GetInstance().Get<app::tables::RacingActivity::reward>(place))
            RacingAddGift(result, rank->GiftPack);
    }
    if (callback) callback(true);
    return result;
}

void RacingActivityServices::End() {
    m_RacingActivityData.racingActivityEnum = RacingActivityEnum::None;
    // Without the id, the next QueryMessage asks for the running race instead of the one just
    // closed.
    m_RacingActivityData.treasureId.clear();
    Changed();
}

void RacingActivityServices::TeamChanged(const app::Payload& obj) {
    if (!std::any_cast<bool>(&obj)) return;
    RacingActivityData& record = m_RacingActivityData;
    const std::string club = RacingTeamId();
    const bool differs = record.teamID.empty() ? !club.empty() : record.teamID != club;
    // A race in Reward keeps the old club's list and chests, because the gift is still computed
    // from them.
    if (!differs || record.racingActivityEnum == RacingActivityEnum::Reward) return;
    const bool claimed = std::ranges::find(record.racingBoxEnumList, RacingBoxEnum::received) !=
                         record.racingBoxEnumList.end();
    record.teamMemberList.clear();
    record.teamID = club;
    record.racingActivityNum = 0;
    record.notUploaded = 0;
    record.sumItemCount = 0;
    record.treasureId.clear();
    record.team = club.empty() ? std::nullopt : TeamRecordNow();
    // A player who already claimed a chest with the old club earns no more medals in this race:
    // Victory checks this flag, and EndTransition then closes the race without a reward.
    if (claimed) record.isUpload = false;
    inFlight = 0;
    // Medals earned for the old club may still be on their way. The new generation makes their
    // answers be ignored, so they cannot lower the counters that start again from 0.
    ++uploadGeneration;
    Save();
    QueryMessage(nullptr);
}

// A club's id comes before its record: joining or making a club tells of the new id first, while the record held is
// still the club before (or none), so the race's copy is taken again once the new club's record has come.
void RacingActivityServices::TeamRecordCame() {
    RacingActivityData& record = m_RacingActivityData;
    if (record.teamID.empty() || record.racingActivityEnum == RacingActivityEnum::Reward) return;
    std::optional<teams::TeamRecord> team = TeamRecordNow();
    if (!team || team->id.value_or("") != record.teamID) return;
    record.team = std::move(team);
    Save();
}

// Joining a club during an open race fetches that club's data at once, since Victory gives no
// medals while the member list is empty.
void RacingActivityServices::TeamJoined() {
    if (m_RacingActivityData.racingActivityEnum == RacingActivityEnum::Open && !RacingTeamId().empty())
        QueryMessage([](bool) {});
}

// Marks the chest and saves, but hands out nothing itself. An index outside the chests is ignored.
void RacingActivityServices::ClaimTreasureChest(int index) {
    if (index < 0 || index >= RacingActivityData::kChests) return;
    m_RacingActivityData.racingBoxEnumList[index] = RacingBoxEnum::received;
    Save();
}

void RacingActivityServices::CopyTeam() {
    m_RacingActivityData.teamID = RacingTeamId();
    m_RacingActivityData.team = TeamRecordNow();
}

std::optional<teams::TeamRecord> RacingActivityServices::TeamRecordNow() {
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    if (!services.IsServiceExist<teams::TeamServices>()) return std::nullopt;
    return services.Get<teams::TeamServices>()->GetMyTeam();
}

// For changes that listeners must hear about. The record is saved first, so they are told only
// after it is stored.
void RacingActivityServices::Changed() {
    Save();
    app::MessageCenter::SendMessage(kRaceMessage);
}

void RacingActivityServices::Save() const {
    app::DataMgr::SaveObjectData(kSaveKey, m_RacingActivityData);
}

}  // namespace meta::competitions
