#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/date_time.h"
#include "app/core/gift_configure_data.h"
#include "app/core/message_center.h"
#include "app/core/service_mgr.h"
#include "app/core/tables/rows_events.h"
#include "meta/teams/team_services.h"
#include "sdk/replies.h"

namespace meta::competitions {

/// Where the club race stands.
enum class RacingActivityEnum {
    None = 0,
    Open = 1,
    /// The race has ended and the club's final result is being fetched.
    PullStage = 2,
    /// The result is known and the settlement waits to be claimed.
    Reward = 3,
};

/// One of the three chests.
enum class RacingBoxEnum { incomplete = 0, canBeClaimed = 1, received = 2 };

/// A member of the club as the race shows it, read from the member's user record on the backend.
struct RacingTeamBattleMemberInfo {
    /// The MD5 text of the member's user id.
    std::string md5UserId;
    int RacingActivityDataNum = 0;
    bool isBan = false;
    /// The end of the member's VIP period.
    app::DateTime PassCheckVip;
    std::string HeadName;
    /// Base64 of the UTF-8 nickname.
    std::string UserNickName;

    void Fields(auto& field) {
        field("md5UserId", md5UserId);
        field("RacingActivityDataNum", RacingActivityDataNum);
        field("isBan", isBan);
        field("PassCheckVip", PassCheckVip);
        field("HeadName", HeadName);
        field("UserNickName", UserNickName);
    }
};

/// The race as saved ("Data_Racing_Activity_Data").
struct RacingActivityData {
    static constexpr int kChests = 3;

    app::DateTime endTime;
    /// The player's medals counted on this device in this race.
    int racingActivityNum = 0;
    /// Medals counted but not yet confirmed by the backend.
    int notUploaded = 0;
    /// The club's total from the last good reply.
    int sumItemCount = 0;
    std::string treasureId;
    /// The club's race level, the key of its chests' row.
    int level = 0;
    RacingActivityEnum racingActivityEnum = RacingActivityEnum::None;
    /// Most medals first.
    std::vector<RacingTeamBattleMemberInfo> teamMemberList;
    std::vector<RacingBoxEnum> racingBoxEnumList = std::vector<RacingBoxEnum>(kChests, RacingBoxEnum::incomplete);
    std::optional<teams::TeamRecord> team;
    std::string teamID;
    /// False once the player changed club after claiming a chest of this race: no more medals, no settlement.
    bool isUpload = true;

    void Fields(auto& field) {
        field("endTime", endTime);
        field("racingActivityNum", racingActivityNum);
        field("notUploaded", notUploaded);
        field("sumItemCount", sumItemCount);
        field("treasureId", treasureId);
        field("level", level);
        field("racingActivityEnum", racingActivityEnum);
        field("teamMemberList", teamMemberList);
        field("racingBoxEnumList", racingBoxEnumList);
        field("team", team);
        field("teamID", teamID);
        field("isUpload", isUpload);
    }
};

using RacingLevelRow = app::tables::RacingActivity::level;

/// The weekly club race: every new level won earns medals that count towards the club's total, which the backend
/// keeps as a team treasure; three chests open at three totals, and when the race ends every member with medals gets
/// the chests still unclaimed and a gift for their place in the club.
class RacingActivityServices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Data_Racing_Activity_Data";
    static constexpr std::string_view kRaceMessage = "Message_Racing_Competition";
    static constexpr std::string_view kUploadMember = "RacingActivityDataNum";
    static constexpr std::string_view kActivityName = "RacingActivityServices";
    static constexpr std::string_view kMedalEvent = "medal_count_change";
    static constexpr std::string_view kRequestEvent = "server_request_club";
    static constexpr std::string_view kRequestSuccessEvent = "server_request_club_success";
    static constexpr std::string_view kRequestFailEvent = "server_request_club_fail";
    static constexpr int kNotRanked = -1;
    /// How long a race that waits for its result waits before it asks again.
    static constexpr float kPullRetrySeconds = 30;

    using Done = std::function<void(bool success)>;
    /// Sends {"RacingActivityDataNum": sent} to the player's user record and tells whether the backend took it.
    using MedalUpload = std::function<void(int sent, Done done)>;

    RacingActivityServices();

    void Init() override;
    bool IsOpen() const;
    void OpenActivity();
    bool IsEnd() const;
    /// The settlement: the unclaimed reached chests and the place gift, for a player with medals; the record stays.
    app::GiftContent CompleteTeamTreasure(const Done& callback) const;
    void End();
    /// Refreshes the club's race from the backend.
    void QueryMessage(Done callback);
    /// The 1-based place of a member, -1 when absent.
    int GetRanking(std::string_view md5UserId) const;
    /// Marks a chest received and saves; the chest's gift is granted by the caller in the same transaction.
    void ClaimTreasureChest(int index);
    RacingActivityData& GetRacingActivityData() { return m_RacingActivityData; }
    const RacingActivityData& Data() const { return m_RacingActivityData; }
    void SetNum(int num) { _GMCrownNum = num; }

    int CrownNum() const { return crownNum; }
    bool ItemCollectNumDouble() const { return itemCollectNumDouble; }

    /// The row of the record's race level; null when the table has none at all.
    const RacingLevelRow* LevelRow() const;
    /// The signed-in player's member key, or nothing.
    static std::optional<std::string> OwnKey();
    /// The own member row, when the player is signed in and listed.
    const RacingTeamBattleMemberInfo* OwnRow() const;
    /// The race window of the week that holds `now`, as its start and end.
    static std::pair<app::DateTime, app::DateTime> Window(app::DateTime now);

    /// The developer's override of the medals per win; 0 is off.
    int _GMCrownNum = 0;
    /// How the medals go up; the backend's user-data request unless a test replaces it.
    MedalUpload uploadMedals;

    // The replies, as the requests hand them on; public so that a session can play a reply of its own.
    void CurrentQueryDone(const std::optional<sdk::Res_TeamTreasureInfo>& reply, const Done& callback);
    void HistoryQueryDone(const std::optional<sdk::Res_TeamTreasureInfo>& reply, const Done& callback);

private:
    void Victory(const app::Payload& obj);
    void TeamChanged(const app::Payload& obj);
    void TeamJoined();
    void TeamRecordCame();
    void EndTransition();
    void RetryEndTransition();
    void ArmEndTimer();
    void UploadMedals();
    void TakeClubData(const sdk::Res_TeamTreasureInfo& reply);
    void TreasureChestStatus();
    void SortMembers();
    void CopyTeam();
    static std::optional<teams::TeamRecord> TeamRecordNow();
    void Changed();
    void Save() const;
    void WireHooks();

    RacingActivityData m_RacingActivityData;
    int crownNum = 0;
    bool itemCollectNumDouble = false;
    int endTimerTag = 0;
    /// Medals sent and not yet answered, and the race and club they were sent for: an answer for another is dropped.
    int inFlight = 0;
    int uploadGeneration = 0;
    app::Subscriptions subscriptions;
};

}  // namespace meta::competitions
