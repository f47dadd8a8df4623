#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/date_time.h"
#include "app/core/service_mgr.h"
#include "meta/teams/team_messages.h"
#include "sdk/records.h"
#include "sdk/replies.h"

namespace meta::teams {

/// Where the team feature stands for the player.
enum class TeamUnlockEnum {
    /// The highest level is below the opening level.
    NotUnlocked = 0,
    /// The opening level is reached: the team page offers the unlock button.
    Unlock = 1,
    /// The player pressed it.
    Unlocked = 2,
};

/// A team as the backend sends it, in the form that the save store keeps.
struct TeamRecord : sdk::Team {
    void Fields(auto& field) {
        field("id", id);
        field("logo", logo);
        field("name", name);
        field("description", description);
        field("maxMemberCount", maxMemberCount);
        field("minJoinLevel", minJoinLevel);
        field("score", score);
        field("weekHelps", weekHelps);
        field("leaderId", leaderId);
        field("status", status);
        field("memberDictionary", memberDictionary);
    }
};

/// The player's saved team state ("Data_Team").
struct TeamServicesData {
    static constexpr int kMostHelps = 12;

    TeamUnlockEnum teamUnlockEnum = TeamUnlockEnum::NotUnlocked;
    /// The nickname that the player confirmed for teams.
    std::string name;
    /// The player's team; empty without one.
    std::string TeamID;
    /// When the player's last life request was accepted.
    app::DateTime chatAskLivesDateTime;
    /// Lives that the player may still give.
    int Help = kMostHelps;
    /// The start of the hour in which the next help is earned.
    app::DateTime HelpTime;
    /// Kept in the record; nothing changes it.
    app::DateTime Reddot;
    /// The last known record of the player's own team; kept when the player leaves.
    std::optional<TeamRecord> team;

    void Fields(auto& field) {
        field("teamUnlockEnum", teamUnlockEnum);
        field("name", name);
        field("TeamID", TeamID);
        field("chatAskLivesDateTime", chatAskLivesDateTime);
        field("Help", Help);
        field("HelpTime", HelpTime);
        field("Reddot", Reddot);
        field("team", team);
    }
};

/// The player's team: the saved team record, the suggested and searched teams, membership, chat, life requests and
/// the team mates' life mails, all against the backend.
///
/// Every request reports to its callback, also when nobody is signed in (false, or no reply), so that a screen's
/// busy overlay always closes; only `TeamChat` with an empty text calls nothing back, since it sends nothing.
class TeamServices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Data_Team";
    /// The level from which the team feature opens.
    static constexpr int kUnlockLevel = 20;
    static constexpr float kPollSeconds = 5;
    /// The cool-down after a life request.
    static constexpr int kAskLivesCoolDownSeconds = 4 * 3600;
    /// Lives asked for in one request, and coins for each life given.
    static constexpr int kLivesAsked = 5;
    static constexpr int kCoinsPerLifeGiven = 5;
    static constexpr int kSecondsPerHelp = 3600;
    static constexpr int kShortestName = 3;
    static constexpr int kLongestName = 15;
    static constexpr int kLongestChat = 500;

    // Bus messages.
    static constexpr std::string_view kTeamIdMessage = "Message_Update_Team_ID";
    static constexpr std::string_view kTeamMessage = "Message_Update_Team";
    static constexpr std::string_view kLeaderboardMessage = "Message_Update_Leaderboard";
    static constexpr std::string_view kFreeLivesMessage = "Message_Update_Team_Free_Lives";
    static constexpr std::string_view kAskLivesTimeMessage = "Message_Update_Team_Ask_Lives_Time_Btn";
    static constexpr std::string_view kChatMessage = "Message_Update_Team_Chat_Rcth";
    static constexpr std::string_view kRedDotMessage = "Message_Update_Team_Red_Dot";
    static constexpr std::string_view kJoinMessage = "Message_Update_Team_Join";

    using Done = std::function<void(bool success)>;
    template <class Reply>
    using Answer = std::function<void(const std::optional<Reply>& reply)>;

    void Init() override;
    /// After each successful launch reply: the own team's details, the suggested teams, then the chat polling.
    void InitTeam();
    /// Keeps the chat polling alive: one 5-second chain at a time, re-armed after every reply.
    void PollingQueryMsg();

    // The saved record and membership.
    const TeamServicesData& GetTeam() const { return _TeamServicesData; }
    void SetTeamID(const std::string& teamId, bool kickOut);
    std::string GetTeamID() const;
    bool IsTeam() const;
    /// The own team's last known record; nothing before one was known.
    const std::optional<TeamRecord>& GetMyTeam() const { return _TeamServicesData.team; }
    void SetMyTeam(const sdk::Team& team);

    // The stored replies.
    const std::optional<sdk::Res_TeamQuery>& GetTeamQuery() const { return _Res_TeamQuery; }
    const std::optional<sdk::Res_TeamQueryInfo>& GetResTeamQueryInfo() const { return res_TeamQueryInfo; }
    const std::vector<sdk::TeamBaseInfo>& GetSearchList() const { return _SearchList; }
    void SetSearchList(std::vector<sdk::TeamBaseInfo> list) { _SearchList = std::move(list); }
    /// Drops a member (by member key) from the last team-details reply, after the player removed them.
    void Remove(const std::string& md5ID);

    /// The team mates' life mails (category 6) of the signed-in user, as the last launch reply or mail query listed
    /// them; other mails are the mail service's.
    const std::vector<sdk::UserEmail>& GetUserEmailsList() const;
    void SetUserEmailsList(std::vector<sdk::UserEmail> list);
    /// Claims the first `num` life mails.
    void EmailComplete(int num, std::function<void(bool)> callback);
    /// Claims one life mail by id.
    void EmailComplete(const std::string& emailId, std::function<void(bool)> callback);
    void EmailQuery();

    /// Set while the home screen scrolls to a page at another screen's request; the join event reports it.
    bool is_club_activity_skip() const { return clubActivitySkip; }
    void is_club_activity_skip(bool value) { clubActivitySkip = value; }

    // The nickname.
    /// Runs `action` at once when the player has confirmed a team nickname, else after the name form asked for it.
    void Join(std::function<void()> action);
    void SetName(const std::string& name);
    /// The account's nickname, decoded.
    std::string GetName() const;
    /// Opens the name form with `isForce` and the action that follows the name; the form sets it when it exists.
    std::function<void(bool isForce, std::function<void()> action)> openEnterName;

    // Rules.
    TeamUnlockEnum GetTeamUnlockEnum();
    void Unlocked();
    /// ASCII letters, digits and spaces, at least one.
    static bool IsEnterRegex(std::string_view str);
    /// Whether the length in UTF-16 units lies within [min, max].
    static bool IsEnterLength(std::string_view str, int min, int max);
    /// 0 when the player may give a life, else the seconds until the next help is earned.
    int IsHelp();
    /// Seconds left of the cool-down after a life request; 0 when none.
    int IsChatAskLivesDateTime() const;

    // Chat.
    int GetRedDotNum() const { return _RedDotNum; }
    void SetRedDotNum(int num);
    /// Diffs a message list against the known messages and sends the diff.
    void InitTeamChatData(const std::vector<sdk::TeamMsg>& list);
    const TeamMsgDictionary& GetTeamMsgDic() const { return _TeamMsgDic; }

    // Requests.
    void TeamQuery(Done callback);
    void TeamQueryInfo(const std::string& teamId, bool myTeam, Answer<sdk::Res_TeamQueryInfo> callback);
    void TeamSearch(const std::string& searchName, Answer<sdk::Res_TeamSearch> callback);
    void TeamCreate(const std::string& logo, const std::string& name, const std::string& description, int status,
                    int minJoinLevel, const std::string& data, Answer<sdk::Res_TeamCreate> callback);
    void TeamEdit(const std::string& logo, const std::string& description, int minJoinLevel, int status,
                  Answer<sdk::Res_TeamEdit> callback);
    void TeamJoin(const std::string& skip_entry, const std::string& teamId, Answer<sdk::Res_TeamJoin> callback);
    void TeamLeave(Done callback);
    void TeamKickMember(int level, const std::string& kickMd5UserId, Done callback);
    void TeamChat(const std::string& content, Done callback);
    void TeamApplyHelps(Done callback);
    void TeamGivingLife(const std::string& teamMsgId, Done callback);
    void TeamQueryMsg(Answer<sdk::Res_TeamQueryMsg> callback);

private:
    struct Polling {
        int timerTag = 0;
        bool inFlight = false;
    };

    void Save();
    void UploadTeamData(std::string_view key, const std::string& value);
    void HandleTeamQueryMsg(const std::optional<sdk::Res_TeamQueryMsg>& reply);
    bool PollArmed() const;
    void ArmPoll();
    void FirePoll();

    TeamServicesData _TeamServicesData;
    std::optional<sdk::Res_TeamQuery> _Res_TeamQuery;
    std::optional<sdk::Res_TeamSearch> _Res_TeamSearch;
    std::optional<sdk::Res_TeamQueryInfo> res_TeamQueryInfo;
    TeamMsgDictionary _TeamMsgDic;
    std::vector<sdk::UserEmail> _userEmailList;
    std::vector<sdk::TeamBaseInfo> _SearchList;
    std::string _TeamQueryMsgMd5;
    bool clubActivitySkip = false;
    int _RedDotNum = 0;
    Polling polling;
};

}  // namespace meta::teams
