#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/date_time.h"
#include "app/core/message_center.h"
#include "app/core/service_mgr.h"
#include "app/core/tables/rows_events.h"
#include "app/core/temporary_data.h"
#include "sdk/replies.h"

namespace meta::competitions {

enum class IndividualCompetitionEnum {
    None = 0,       ///< No competition.
    Introduce = 1,  ///< Opened here, not yet in a group of the server.
    Open = 2,       ///< In a group: crowns count.
    Reward = 3,     ///< The window is over: the standings are final, or awaited.
};

/// One member of the group, and also the text that the player stores in the group.
struct IndividualCompetitionPlayer {
    /// The member's key in the group: the MD5 text of the member's user id.
    std::string id;
    /// The nickname as it stands, never mark-up.
    std::string name;
    int crown = 0;
    /// The end of the member's VIP period.
    app::DateTime PassCheckVip;
    /// The member's avatar, which reaches a picture only as "head" and digits.
    std::string HeadName;

    void Fields(auto& field) {
        field("id", id);
        field("name", name);
        field("crown", crown);
        field("PassCheckVip", PassCheckVip);
        field("HeadName", HeadName);
    }
};

/// The competition as saved under "Data_Individual_Competition".
struct IndividualCompetitionData {
    IndividualCompetitionEnum individualCompetitionEnum = IndividualCompetitionEnum::None;
    app::DateTime endDateTime;
    /// The group's members, the player among them, highest crowns first.
    std::vector<IndividualCompetitionPlayer> fakePlayer;
    /// The server's clock when the competition opened.
    app::DateTime refreshDateTime;
    app::DateTime startDateTime;
    /// Newest levels won while in the group.
    int numberTimes = 0;
    std::string groupId;
    /// The standings were fetched after the window ended.
    bool LastUpdate = false;
    int crown = 0;

    void Fields(auto& field) {
        field("individualCompetitionEnum", individualCompetitionEnum);
        field("endDateTime", endDateTime);
        field("fakePlayer", fakePlayer);
        field("refreshDateTime", refreshDateTime);
        field("startDateTime", startDateTime);
        field("numberTimes", numberTimes);
        field("groupId", groupId);
        field("LastUpdate", LastUpdate);
        field("crown", crown);
    }
};

/// Kept for the record format; nothing reads it.
struct IndividualCompetitionInfo {
    int level = 0;
    void Fields(auto& field) { field("level", level); }
};

/// How the competition reaches the backend's groups and the signed-in player. Each falls back on the game's own
/// services; a test stands in for them.
struct CrownGroupLinks {
    using Reply = std::function<void(std::optional<sdk::Res_GroupInfo>)>;
    std::function<void(app::DateTime start, app::DateTime end, const std::string& data, Reply reply)> join;
    std::function<void(const std::string& groupId, Reply reply)> query;
    std::function<void(const std::string& groupId, const std::string& data)> save;
    /// The signed-in backend user's id; nothing when nobody is signed in.
    std::function<std::optional<std::string>()> userId;
};

/// The solo crown competition: in the week's windows a player past the opening level joins a group of rivals on the
/// server, wins of the newest level bring crowns (more on hard levels, twice during a collect-double period), the group
/// is ranked by crowns, and after the window the final rank pays its gift on the board.
class IndividualCompetitionServices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Data_Individual_Competition";
    static constexpr std::string_view kMessage = "Message_Individual_Competition";
    static constexpr std::string_view kCollectMessage = "Message_Individual_Competition_Collect";
    static constexpr int kGroupCategory = 2;
    /// Joins are retried and standings polled this often.
    static constexpr float kPollSeconds = 20;
    /// The final standings are awaited this long after the end.
    static constexpr int kGraceDays = 1;
    static constexpr int kWeekSeconds = 604800;
    static constexpr std::string_view kCrownTrack = "crown_count_change";
    static constexpr std::string_view kSettleTrack = "settle_accounts_popup";

    IndividualCompetitionServices();

    void Init() override;
    bool IsOpenActivity() const;
    void OpenActivity();
    bool IsEndOfActivity();
    void EndOfActivity();
    /// The window that holds the current time: its start and end, or nothing.
    struct Window {
        app::DateTime start;
        app::DateTime end;
    };
    std::optional<Window> ActivityPeriods() const;
    /// The window search as the record keeps it: both ends at the week's start when no window holds the time.
    bool ActivityPeriods(app::DateTime& start, app::DateTime& end) const;
    /// The 1-based place of member `id`; -1 when it is not in the group.
    int GetRanking(std::string_view id) const;
    /// The member at 0-based place `ranking`; null outside the list.
    const IndividualCompetitionPlayer* GetPlaterData(int ranking) const;
    void Ranking();
    IndividualCompetitionData& GetIndividualCompetitionData() { return _IndividualCompetitionData; }
    const IndividualCompetitionData& Record() const { return _IndividualCompetitionData; }
    IndividualCompetitionEnum State() const { return _IndividualCompetitionData.individualCompetitionEnum; }

    int CrownNum() const { return _CrownNum; }
    bool ItemCollectNumDouble() const { return m_ItemCollectNumDouble; }

    /// The signed-in player's member id, the MD5 text of the user id; nothing when nobody is signed in.
    std::optional<std::string> OwnId() const;
    /// The player's place, -1 when absent or when nobody is signed in.
    int OwnRanking() const;
    /// The rank's row of gifts; null when the rank has none.
    static const app::tables::IndividualCompetition::Sheet3* RankReward(int rank);
    /// Seconds left until the end, and until a day after it; both zero once passed.
    double SecondsLeft() const;
    double GraceLeft() const;
    /// The player's member text, with `crown` crowns.
    std::string MemberText(int crown) const;

    void UpDateGroup();
    void Timing();
    /// Ends the competition and grants the rank's gift in one save, so that a kill never pays it twice or loses it.
    void ClaimRankGift(int giftId);

    CrownGroupLinks links;

private:
    /// The last user id hashed and its hash: the home icon asks for the player's rank in every frame.
    struct HashedId {
        std::string user;
        std::string hash;
    };
    mutable std::optional<HashedId> hashedId;

    void MessageUpdateVictory(const app::Payload& obj);
    void MessageUpdateFail(const app::Payload& obj);
    void AddCrownsOfWin(app::LevelBtnEnum type);
    /// The members of a reply, or nothing when the reply carries no dictionary; members that cannot be read are
    /// left out.
    static std::optional<std::vector<IndividualCompetitionPlayer>> Members(const sdk::Res_GroupInfo& reply);
    void JoinReply(std::optional<sdk::Res_GroupInfo> reply);
    void OpenReply(std::optional<sdk::Res_GroupInfo> reply);
    void FinalReply(std::optional<sdk::Res_GroupInfo> reply);
    /// `UpDateGroup` after the poll interval, unless the service was started again since.
    void Again();
    /// Wraps a reply handler so that a reply to a request sent before the last start is dropped.
    CrownGroupLinks::Reply Guarded(void (IndividualCompetitionServices::*handler)(std::optional<sdk::Res_GroupInfo>));
    void Track(std::string_view event, int rank) const;
    void Save() const;
    void WireHooks();

    IndividualCompetitionData _IndividualCompetitionData;
    int _CrownNum = 0;
    bool m_ItemCollectNumDouble = false;
    /// Counts the starts: timers and replies of an earlier start act no more.
    int generation = 0;
    app::Subscriptions subscriptions;
};

}  // namespace meta::competitions
