/*
 * Runs a solo contest as a saved state machine that goes from None to Introduce, Open, Reward and
 * back to None. Opening it stores the window, sets a timer for its end and asks to join a group.
 * Once joined, each reply arms the next poll, which replaces the standings, while wins add crowns
 * locally and send the new total to the group. At the end the timer fetches the standings for the
 * last time, and claiming the gift closes the contest. The handlers share one record, and a
 * generation counter silences timers and replies left from an earlier start or contest.
 */
#include "meta/competitions/crown/crown_services.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/core/analytics/tracker.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/host_hooks.h"
#include "app/core/json_record.h"
#include "app/core/store/save_database.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/time_mgr.h"
#include "app/ui/head_services.h"
#include "engine/host/log.h"
#include "meta/home/home_services.h"
#include "meta/levelflow/level_messages.h"
#include "meta/monetisation/offers/vip_services.h"
#include "meta/online/account.h"
#include "meta/online/group_services.h"
#include "meta/online/hashes.h"
#include "meta/online/server_service.h"

namespace meta::competitions {

APP_SERVICE(IndividualCompetitionServices);

namespace {

using Common = app::tables::IndividualCompetition::Common;
using TimeRow = app::tables::IndividualCompetition::Time;
using RankRow = app::tables::IndividualCompetition::Sheet3;

// The row whose Consume column holds the lowest level at which the contest may open.
constexpr std::string_view kCrownOpenLevelRow = "level";
// This key and the next are looked up in app::tables::Common::Sheet1, not in the table aliased as
// Common above.
constexpr std::string_view kHardRow = "HardMultiple";
constexpr std::string_view kSuperHardRow = "SuperHardMultiple";
constexpr int kCrownDouble = 2;
constexpr std::string_view kCrownGiftReason = "IndividualCompetitionUIForm";

app::DateTime CrownNow() {
    return app::TimeMgr::GetInstance()->GetUtcDateTime();
}

double CrownSecondsUntil(app::DateTime end) {
    return app::TimeMgr::GetSubSeconds(end, CrownNow()).TotalSeconds();
}

int CrownCommonConsume(std::string_view id) {
    // A missing row counts as 0, so a win priced by it brings no crowns.
    const auto* row = app::ExcelMgr::GetInstance().Get<app::tables::Common::Sheet1>(std::string(id));
    return row ? row->Consume : 0;
}

online::GroupServices* CrownGroups() {
    return home::OptionalService<online::GroupServices>();
}

bool CrownGood(const std::optional<sdk::Res_GroupInfo>& reply) {
    return reply && reply->code == sdk::Constants::code_200;
}

}  // namespace

IndividualCompetitionServices::IndividualCompetitionServices() {
    // Each link looks its service up when it is called, so constructing this object does not need
    // the group service to exist yet.
    links.join = [](app::DateTime start, app::DateTime end, const std::string& data, CrownGroupLinks::Reply reply) {
        if (auto* groups = CrownGroups()) groups->GroupJoin(start, end, data, kGroupCategory, std::move(reply), 0, -1);
    };
    links.query = [](const std::string& groupId, CrownGroupLinks::Reply reply) {
        auto* groups = CrownGroups();
        // An empty id names no group: the answer is a failure, without asking.
        if (!groups || groupId.empty()) {
            reply(std::nullopt);
            return;
        }
        groups->GroupQuery(groupId, kGroupCategory, std::move(reply));
    };
    links.save = [](const std::string& groupId, const std::string& data) {
        if (auto* groups = CrownGroups()) groups->GroupSaveData(groupId, data, kGroupCategory, nullptr);
    };
    links.userId = []() -> std::optional<std::string> {
        // Read where the account keeps it, without a copy of the whole record.
        const std::optional<online::UserInfo>& user = online::Account::CurrentUser();
        // An empty user id counts as signed out, so it is never hashed into a member id.
        if (!user || user->Userid.empty()) return std::nullopt;
        return user->Userid;
    };
}

void IndividualCompetitionServices::Init() {
    // Timers of an earlier start were cleared with the bus; replies of its requests must not act either.
    ++generation;
    // Cleared before the handlers are added, so that a repeated start does not count one win
    // twice.
    subscriptions.Clear();
    subscriptions.Add(levelflow::kVictoryMessage, app::Listen(this, &IndividualCompetitionServices::MessageUpdateVictory));
    subscriptions.Add(levelflow::kFailMessage, app::Listen(this, &IndividualCompetitionServices::MessageUpdateFail));
    // The record has to be loaded before the last step of this method, which reads the state from
    // it.
    _IndividualCompetitionData = app::DataMgr::GetObjectData<IndividualCompetitionData>(kSaveKey);
    _CrownNum = 0;
    m_ItemCollectNumDouble = false;
    WireHooks();
    // Resumes a contest that was saved while running. Its end timer is set anew from the stored
    // end, and the request that fits the saved state is sent.
    if (State() != IndividualCompetitionEnum::None) Timing();
}

// ---- windows ----

bool IndividualCompetitionServices::ActivityPeriods(app::DateTime& start, app::DateTime& end) const {
    // The clock is read once, so that every row is judged against the same instant.
    const app::DateTime now = CrownNow();
    const app::DateTime weekStart = app::TimeMgr::FirstDayWeek(now);
    start = end = weekStart;
    for (const TimeRow* row : app::ExcelMgr::GetInstance().GetList<TimeRow>()) {
        // A window includes its start and excludes its end, so two windows that touch never both
        // match. With offsets 86400 and 172800 it holds from exactly one day after the week's
        // start until just before two days after it.
        const auto holds = [&](int from, int to) {
            const app::DateTime a = weekStart.AddSeconds(from), b = weekStart.AddSeconds(to);
            if (a > now || now >= b) return false;
            start = a;
            end = b;
            return true;
        };
        // Offsets are seconds from the week's start, and the first matching row wins. For a row
        // from 518400 to 691200, the first day of a week fails this test, but the same row moved
        // back a week runs from -86400 to 86400 and matches.
        if (holds(row->Start, row->End)) return true;
        // A window that runs into the next week is also the one that began in the last.
        if (row->End > kWeekSeconds && holds(row->Start - kWeekSeconds, row->End - kWeekSeconds)) return true;
    }
    return false;
}

std::optional<IndividualCompetitionServices::Window> IndividualCompetitionServices::ActivityPeriods() const {
    Window window;
    if (!ActivityPeriods(window.start, window.end)) return std::nullopt;
    return window;
}

double IndividualCompetitionServices::SecondsLeft() const {
    return CrownSecondsUntil(_IndividualCompetitionData.endDateTime);
}

double IndividualCompetitionServices::GraceLeft() const {
    return CrownSecondsUntil(_IndividualCompetitionData.endDateTime.AddDays(kGraceDays));
}

// ---- opening and ending ----

bool IndividualCompetitionServices::IsOpenActivity() const {
    // Without this row the contest stays closed. A contest in any state but None also blocks a new
    // one, so an unclaimed reward has to be settled first.
    const auto* level = app::ExcelMgr::GetInstance().Get<Common>(std::string(kCrownOpenLevelRow));
    if (State() != IndividualCompetitionEnum::None || !level) return false;
    return app::LevelFlow().CurrentMaxLevel() >= level->Consume && ActivityPeriods().has_value();
}

void IndividualCompetitionServices::OpenActivity() {
    // Replies and timers of the last contest belong to it: none of them may act on this one.
    ++generation;
    IndividualCompetitionData& record = _IndividualCompetitionData;
    ActivityPeriods(record.startDateTime, record.endDateTime);
    record.refreshDateTime = app::TimeMgr::GetInstance()->GetUtcServerTime();
    record.numberTimes = 0;
    // EndOfActivity leaves the old standings and crowns in the record, so they are wiped here,
    // when the next contest begins.
    record.fakePlayer.clear();
    record.LastUpdate = false;
    // The group of an earlier competition is not this one's: a join that never succeeds must not read its standings.
    record.groupId.clear();
    record.individualCompetitionEnum = IndividualCompetitionEnum::Introduce;
    record.crown = 0;
    // Must follow the new state and window: Timing picks its request by the state and its delay by
    // the end date. Under None it would send no request.
    Timing();
    Save();
    app::MessageCenter::SendMessage(kMessage);
}

// True means that a rank gift is waiting to be claimed. False means either that the contest goes
// on or waits, or that it was closed right here, so this query can change and save the record.
bool IndividualCompetitionServices::IsEndOfActivity() {
    const IndividualCompetitionData& record = _IndividualCompetitionData;
    const bool remaining = SecondsLeft() > 0;
    const bool grace = GraceLeft() > 0;
    // Still without a group a day after the end: there is no rank to pay, so the contest closes
    // quietly.
    if (State() == IndividualCompetitionEnum::Introduce && !grace) {
        EndOfActivity();
        return false;
    }
    // Until the final standings arrive, the result is held back for at most a day. With an end at
    // Monday 00:00 and no final reply, this returns false until Tuesday 00:00; from then on the
    // last stored standings decide.
    if (!record.LastUpdate && grace) return false;
    if ((State() == IndividualCompetitionEnum::Open && !remaining) || State() == IndividualCompetitionEnum::Reward) {
        // A player without crowns gets no reward step, whatever place the standings give.
        if (record.crown != 0) return true;
        EndOfActivity();
        return false;
    }
    return false;
}

void IndividualCompetitionServices::EndOfActivity() {
    // The settlement is tracked only for a signed-in player; the rank in it can still be -1 when
    // the standings lack that player.
    if (links.userId && links.userId()) Track(kSettleTrack, OwnRanking());
    // The generation stays as it is. Late replies and the end timer are stopped by their own
    // checks of the state, and a pending poll finds None and sends nothing, which ends the chain.
    _IndividualCompetitionData.individualCompetitionEnum = IndividualCompetitionEnum::None;
    Save();
    app::MessageCenter::SendMessage(kMessage);
}

void IndividualCompetitionServices::ClaimRankGift(int giftId) {
    app::store::SaveDatabase::Transaction together(app::store::Database());
    if (const auto* gifts = home::OptionalService<app::GiftConfigureData>()) gifts->ReceiveGift(giftId, kCrownGiftReason, true);
    EndOfActivity();
    // The grant and the None state become lasting together. A commit between the two would let a
    // kill leave one without the other.
    together.Commit();
}

// ---- ranks ----

std::optional<std::string> IndividualCompetitionServices::OwnId() const {
    const std::optional<std::string> user = links.userId ? links.userId() : std::nullopt;
    if (!user) return std::nullopt;
    // Hashed again only when the user id differs from the remembered one, so switching accounts
    // gives the new player's id at once.
    if (!hashedId || hashedId->user != *user) hashedId = HashedId{*user, online::Utility::GetMD5Hash(*user)};
    return hashedId->hash;
}

int IndividualCompetitionServices::GetRanking(std::string_view id) const {
    const auto& members = _IndividualCompetitionData.fakePlayer;
    // The place is simply the position in the list, so it is right only while the list is sorted.
    // Code that changes crowns or replaces members must call Ranking afterwards.
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].id == id) return static_cast<int>(i) + 1;
    return -1;
}

int IndividualCompetitionServices::OwnRanking() const {
    const std::optional<std::string> own = OwnId();
    return own ? GetRanking(*own) : -1;
}

const IndividualCompetitionPlayer* IndividualCompetitionServices::GetPlaterData(int ranking) const {
    const auto& members = _IndividualCompetitionData.fakePlayer;
    // Takes a 0-based place, while GetRanking gives a 1-based one: rank 3 is place 2 here. A
    // GetRanking result of -1 ends as null.
    if (ranking < 0 || ranking >= static_cast<int>(members.size())) return nullptr;
    // Points into the record's own list, so it must not be kept across a reply or a win, which
    // replace or reorder the members.
    return &members[static_cast<std::size_t>(ranking)];
}

void IndividualCompetitionServices::Ranking() {
    // Equal crowns keep the order in which the group listed them, so that rows do not swap from poll to poll.
    std::stable_sort(_IndividualCompetitionData.fakePlayer.begin(), _IndividualCompetitionData.fakePlayer.end(),
                     [](const IndividualCompetitionPlayer& a, const IndividualCompetitionPlayer& b) {
                         // Has to stay a strict comparison; with >= equal members would each come
                         // before the other, which std::stable_sort does not allow.
                         return a.crown > b.crown;
                     });
}

const RankRow* IndividualCompetitionServices::RankReward(int rank) {
    // Ranks count from 1, so the -1 of an absent player stops here and is never used as a table
    // key.
    if (rank < 1) return nullptr;
    return app::ExcelMgr::GetInstance().Get<RankRow>(rank);
}

// ---- the group ----

std::string IndividualCompetitionServices::MemberText(int crown) const {
    // The group keeps this text as it stands: the id is the group's key, so it goes as null, and the date's ticks as 0.
    nlohmann::ordered_json text;
    // Both services are optional: without them the text carries a default date and an empty head
    // name, and the crowns can still be sent.
    const auto* vip = home::OptionalService<monetisation::VipServices>();
    const auto* heads = home::OptionalService<app::HeadServices>();
    text["id"] = nullptr;
    text["name"] = online::Account::GetUserNickName(true);
    text["crown"] = crown;
    text["PassCheckVip"] = (vip ? vip->Record().endDateTime : app::DateTime()).ToIso();
    text["PassCheckVipTicks"] = 0;
    text["HeadName"] = heads ? heads->GetName() : std::string();
    return text.dump();
}

void IndividualCompetitionServices::Timing() {
    // Comes before the timer because a join attempt may rewrite the end date, from which the delay
    // below is taken.
    UpDateGroup();
    const int started = generation;
    // An end already past gives a delay of 0 rather than a negative one, so a contest that ran out
    // while the game was closed goes on to its reward.
    app::TimeMgr::GetInstance()->SetTimeout(static_cast<float>(std::max(SecondsLeft(), 0.0)), [this, started] {
        if (started != generation) return;
        // A competition already paid or ended never comes back to its reward; one at its reward asks once more for
        // the final standings.
        if (_IndividualCompetitionData.individualCompetitionEnum == IndividualCompetitionEnum::None) return;
        // Reached from Introduce as well as Open. A contest that never joined has an empty group
        // id, so the default query link answers with a failure and the standings stay empty.
        _IndividualCompetitionData.individualCompetitionEnum = IndividualCompetitionEnum::Reward;
        Save();
        app::MessageCenter::SendMessage(kMessage);
        // With the state now at Reward this sends the final request, not another poll.
        UpDateGroup();
    });
}

void IndividualCompetitionServices::Again() {
    // Sets a single timer, not a repeating one. Polling lives on because each join or open reply
    // calls this again.
    const int started = generation;
    app::TimeMgr::GetInstance()->SetTimeout(kPollSeconds, [this, started] {
        if (started == generation) UpDateGroup();
    });
}

CrownGroupLinks::Reply IndividualCompetitionServices::Guarded(
    void (IndividualCompetitionServices::*handler)(std::optional<sdk::Res_GroupInfo>)) {
    // The generation is taken when the request is sent and compared when the reply comes. A
    // request sent at 4 whose reply arrives after a new start has raised the counter to 5 is
    // ignored.
    const int started = generation;
    return [this, started, handler](std::optional<sdk::Res_GroupInfo> reply) {
        if (started == generation) (this->*handler)(std::move(reply));
    };
}

void IndividualCompetitionServices::UpDateGroup() {
    IndividualCompetitionData& record = _IndividualCompetitionData;
    switch (State()) {
        case IndividualCompetitionEnum::Introduce: {
            const std::string data = MemberText(0);
            app::DateTime start, end;
            const bool inWindow = ActivityPeriods(start, end);
            const auto clock = app::TimeMgr::GetInstance();
            engine::Log::Info("(Utc时间)个人竞赛活动开启时间 - {} - {}   周的初始时间 - {}  当前服务器时间 - {}  是否有网络时间 - {}",
                              start.ToIso(), end.ToIso(), app::TimeMgr::FirstDayWeek(CrownNow()).ToIso(),
                              clock->GetUtcServerTime().ToIso(), clock->IsServerTime());
            // The windows are judged by the clock, so no join is sent until the server's time is
            // known; the check is repeated after the poll interval.
            if (!clock->IsServerTime()) {
                Again();
                return;
            }
            // Past every window there is nothing to join: the end timer closes the competition.
            if (!inWindow) return;
            // The window is taken afresh at each attempt, so the dates in the record are the same
            // ones the join request names.
            record.startDateTime = start;
            record.endDateTime = end;
            app::MessageCenter::SendMessage(kMessage);
            if (links.join) links.join(start, end, data, Guarded(&IndividualCompetitionServices::JoinReply));
            return;
        }
        case IndividualCompetitionEnum::Open:
            if (links.query) links.query(record.groupId, Guarded(&IndividualCompetitionServices::OpenReply));
            return;
        case IndividualCompetitionEnum::Reward:
            if (links.query) links.query(record.groupId, Guarded(&IndividualCompetitionServices::FinalReply));
            return;
        case IndividualCompetitionEnum::None: return;
    }
}

std::optional<std::vector<IndividualCompetitionPlayer>> IndividualCompetitionServices::Members(
    const sdk::Res_GroupInfo& reply) {
    // A missing dictionary gives nothing, and callers then keep their old standings. An empty
    // dictionary is a valid answer and gives an empty list, which replaces them.
    if (!reply.memberInfoDict) return std::nullopt;
    std::vector<IndividualCompetitionPlayer> members;
    for (const auto& [key, text] : *reply.memberInfoDict) {
        try {
            auto member = app::json::Parse<IndividualCompetitionPlayer>(text ? *text : std::string());
            // The stored text carries a null id, so the dictionary key supplies it. Without this
            // line GetRanking could not find any member.
            member.id = key;
            members.push_back(std::move(member));
        } catch (const std::exception& error) {
            // One rival's unreadable text costs that rival's row, not the standings.
            engine::Log::Warning("个人竞赛 成员{}的数据无法读取: {}", key, error.what());
        }
    }
    return members;
}

void IndividualCompetitionServices::JoinReply(std::optional<sdk::Res_GroupInfo> reply) {
    // A failed join is tried again; after a good one this starts the polling.
    Again();
    // A reply that comes after the window closed, or after the competition moved on, changes nothing.
    if (!CrownGood(reply) || State() != IndividualCompetitionEnum::Introduce) return;
    // Read before the state changes: a reply without members leaves the contest at Introduce, and
    // the timer set above tries the join again.
    std::optional<std::vector<IndividualCompetitionPlayer>> members = Members(*reply);
    if (!members) return;
    IndividualCompetitionData& record = _IndividualCompetitionData;
    record.individualCompetitionEnum = IndividualCompetitionEnum::Open;
    record.groupId = reply->groupId ? *reply->groupId : std::string();
    record.fakePlayer = std::move(*members);
    // The reply lists members in the group's order, so they are sorted before anything reads a
    // place from them.
    Ranking();
    Save();
    app::MessageCenter::SendMessage(kMessage);
}

void IndividualCompetitionServices::OpenReply(std::optional<sdk::Res_GroupInfo> reply) {
    // Set before the checks, so that a failed or unusable reply does not end the polling.
    Again();
    if (!CrownGood(reply) || State() != IndividualCompetitionEnum::Open) return;
    std::optional<std::vector<IndividualCompetitionPlayer>> members = Members(*reply);
    if (!members) return;
    // The group's list replaces the local one as a whole, including the own row that a win may
    // have updated in the meantime.
    _IndividualCompetitionData.fakePlayer = std::move(*members);
    Ranking();
    Save();
}

void IndividualCompetitionServices::FinalReply(std::optional<sdk::Res_GroupInfo> reply) {
    // Unlike the other two handlers this one sets no timer. A poll still pending when the window
    // ends brings one more final request, and then the chain stops.
    if (!CrownGood(reply) || State() != IndividualCompetitionEnum::Reward) return;
    std::optional<std::vector<IndividualCompetitionPlayer>> members = Members(*reply);
    if (!members) return;
    IndividualCompetitionData& record = _IndividualCompetitionData;
    // Set only after a usable reply; it lets IsEndOfActivity offer the reward without waiting out
    // the day of grace.
    record.LastUpdate = true;
    record.fakePlayer = std::move(*members);
    Ranking();
    Save();
    app::MessageCenter::SendMessage(kMessage);
}

// ---- wins ----

void IndividualCompetitionServices::AddCrownsOfWin(app::LevelBtnEnum type) {
    switch (type) {
        case app::LevelBtnEnum::Normal:
        case app::LevelBtnEnum::GoldLevels: _CrownNum = 1; break;
        case app::LevelBtnEnum::Hard: _CrownNum = CrownCommonConsume(kHardRow); break;
        case app::LevelBtnEnum::SuperHard: _CrownNum = CrownCommonConsume(kSuperHardRow); break;
        default: break;
    }
    m_ItemCollectNumDouble = app::GameData::GetInstance()->GetData(app::GameDataEnum::COLLECT_DOUBLE) > 0;
    // Doubles this win alone, not the total. A normal win brings 2 instead of 1, and a hard one
    // whose row says 3 brings 6.
    if (m_ItemCollectNumDouble) _CrownNum *= kCrownDouble;
    _IndividualCompetitionData.crown += _CrownNum;
}

void IndividualCompetitionServices::MessageUpdateVictory(const app::Payload& obj) {
    // The pointer form of any_cast gives null for a payload of another type instead of throwing,
    // so such a message is ignored.
    const auto* won = std::any_cast<levelflow::EliminateData>(&obj);
    if (!won) return;
    IndividualCompetitionData& record = _IndividualCompetitionData;
    switch (State()) {
        case IndividualCompetitionEnum::Introduce:
            // Before the group every win counts; the crowns are kept at once, so a kill does not lose them.
            AddCrownsOfWin(won->Type);
            Save();
            // There is no group yet, hence no place to report.
            Track(kCrownTrack, -1);
            return;
        case IndividualCompetitionEnum::Open: {
            if (!won->ClearanceNewLevel) {
                // A replayed level brings nothing. Both values are reset so that CrownNum and
                // ItemCollectNumDouble do not go on showing the previous win.
                m_ItemCollectNumDouble = false;
                _CrownNum = 0;
                return;
            }
            record.numberTimes += 1;
            AddCrownsOfWin(won->Type);
            // The player's own row is raised locally, so the new place shows at once instead of
            // after the next poll. Signed out, no row is touched, but the crowns still count in
            // the record.
            const std::optional<std::string> own = OwnId();
            if (own)
                for (IndividualCompetitionPlayer& member : record.fakePlayer)
                    if (member.id == *own) {
                        member.crown = record.crown;
                        break;
                    }
            // Sends the whole total, not the gain, so a save that gets lost is made good by the
            // next win's.
            if (links.save) links.save(record.groupId, MemberText(record.crown));
            // Has to follow the change to the own row and precede the message and the tracking,
            // which would otherwise see the old place.
            Ranking();
            app::MessageCenter::SendMessage(kMessage);
            Save();
            Track(kCrownTrack, OwnRanking());
            return;
        }
        case IndividualCompetitionEnum::None:
        case IndividualCompetitionEnum::Reward: return;
    }
}

void IndividualCompetitionServices::MessageUpdateFail(const app::Payload&) {
    // Clears only the count of the last win; the contest's total in the record is kept.
    _CrownNum = 0;
}

void IndividualCompetitionServices::Track(std::string_view event, int rank) const {
    // The values go by position: highest level, total crowns, then rank. The total is read from
    // the record, so call this after the crowns were added.
    app::Tracker::This().TrackEvent(event, {std::to_string(app::LevelFlow().CurrentMaxLevel()),
                                            std::to_string(_IndividualCompetitionData.crown), std::to_string(rank)});
}

void IndividualCompetitionServices::Save() const {
    app::DataMgr::SaveObjectData(kSaveKey, _IndividualCompetitionData);
}

}  // namespace meta::competitions
