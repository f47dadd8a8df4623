#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/date_time.h"
#include "app/core/gift_configure_data.h"
#include "app/core/json_record.h"
#include "app/core/message_center.h"
#include "app/core/service_mgr.h"
#include "sdk/replies.h"

namespace meta::teams {

/// Where the weekly team battle stands for the player.
enum class RegimentalWarfareEnum : std::int32_t {
    /// No battle.
    None = 0,
    /// Opened here, not yet joined on the backend.
    Join = 1,
    /// Joined: won levels earn medals.
    Open = 2,
    /// Over: the final rankings are being fetched.
    PullStage = 3,
    /// The final rankings are in and a reward waits to be collected.
    Reward = 4,
};

/// A member of the own team in the battle, as its backend user data tells it.
struct RegimentalWarfareInfo {
    /// The member key (MD5 of the member's user id).
    std::string UD5Id;
    int RegimentalWarfareNum = 0;
    /// Base64 of the nickname's UTF-8 bytes.
    std::string UserNickName;
    app::DateTime PassCheckVip;
    std::string HeadName;

    void Fields(auto& field) {
        field("UD5Id", UD5Id);
        field("RegimentalWarfareNum", RegimentalWarfareNum);
        field("UserNickName", UserNickName);
        field("PassCheckVip", PassCheckVip);
        field("HeadName", HeadName);
    }
};

/// A team of the battle.
struct RegimentalWarfareTeamInfo {
    std::string teamId;
    std::string name;
    std::string logo;
    int contribution = 0;

    void Fields(auto& field) {
        field("teamId", teamId);
        field("name", name);
        field("logo", logo);
        field("contribution", contribution);
    }
};

/// The battle as saved, under "Data_Regimental_Warfare_Data".
struct RegimentalWarfareData {
    /// The end of the battle on the trusted UTC clock.
    app::DateTime endTime;
    /// The player's own medals in this battle.
    int racingActivityNum = 0;
    /// Medals earned that the backend has not confirmed yet.
    int notUploaded = 0;
    /// The backend's battle id; empty before the battle was joined.
    std::string treasureId;
    /// Whether wins still earn medals and the end reward may be paid.
    bool canBeCollected = false;
    RegimentalWarfareEnum regimentalWarfareEnum = RegimentalWarfareEnum::None;
    /// The own team's members, most medals first.
    std::vector<RegimentalWarfareInfo> teamMemberList;
    /// The teams of the battle, highest contribution first.
    std::vector<RegimentalWarfareTeamInfo> globalList;
    /// The team that the battle belongs to; nothing before one was known.
    std::optional<std::string> teamID;

    void Fields(auto& field) {
        field("endTime", endTime);
        field("racingActivityNum", racingActivityNum);
        field("notUploaded", notUploaded);
        field("treasureId", treasureId);
        field("canBeCollected", canBeCollected);
        field("regimentalWarfareEnum", regimentalWarfareEnum);
        field("teamMemberList", teamMemberList);
        field("globalList", globalList);
        field("teamID", teamID);
    }
};

/// A place in a ranking and the medals that earned it.
struct BattlePlace {
    /// 1 for the first; the number of entries when the own entry is missing; 0 for an empty ranking.
    int place = 0;
    int score = 0;
};

/// The end reward of a battle: the items of both parts together, and which parts apply.
struct BattleReward {
    app::GiftData gift;
    bool personal = false;
    bool team = false;
};

/// A gift of the gift table by id; null for 0 or less, an unknown id, or a game without the gift table.
const app::GiftData* BattleGift(int id);

/// The weekly team battle: it opens in the week's window once the team guide is done, joins the backend's battle of
/// the player's team, turns every newly won level into medals that it uploads as deltas, keeps the rankings that the
/// backend returns, and at the end fetches the final rankings and pays the personal and the team reward together.
class RegimentalWarfareActivityServices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Data_Regimental_Warfare_Data";
    static constexpr std::string_view kUpdateMessage = "Message_Regimental_Warfare_Activity_Update";
    static constexpr std::string_view kCollectMessage = "Message_Regimental_Warfare_Competition_Collect";
    static constexpr std::string_view kMedalMember = "RegimentalWarfareNum";
    static constexpr std::string_view kActivityName = "RegimentalWarfareActivityServices";
    /// Rows of the battle's common sheet and of the common settings.
    static constexpr std::string_view kTimeRow = "time";
    static constexpr std::string_view kStartLevelRow = "startLevel";
    static constexpr std::string_view kHardRow = "HardMultiple";
    static constexpr std::string_view kSuperHardRow = "SuperHardMultiple";
    static constexpr int kWeekSeconds = 7 * 24 * 3600;
    static constexpr int kDoubled = 2;

    using Action = std::function<void(const std::optional<sdk::Res_TeamBattleInfo>& reply)>;
    using TeamDataAction = std::function<void(const std::optional<sdk::Res_QueryUserTeamData>& reply)>;
    /// Writes members into the player's backend user data and says whether the backend took them.
    using Uploader = std::function<void(const app::json::Json& members, std::function<void(bool success)> done)>;

    void Init() override;

    /// Whether a new battle may open now: none runs, the team guide is done, the week's window is open and the
    /// player's level is high enough.
    bool IsOpen() const;
    /// Opens a battle here; it is joined on the backend from the start popup.
    void Open();
    /// Asks the backend for the own team's battle and, when it was only opened here, joins it.
    void Join(Action action);
    /// Closes the battle: reports it, clears it.
    void End();
    void QueryUserTeamData(TeamDataAction action);
    void QueryTeamBattleInfo(Action action);
    void QueryHistoryTeamBattleInfo(const std::string& treasureId, Action action);

    /// The end reward; the configured gifts are never changed.
    BattleReward GetRewarded() const;
    BattlePlace PersonalRanking() const;
    BattlePlace TeamRanking() const;
    /// Whether anybody of the own team has medals yet.
    bool IsGroupContribute() const;

    /// Medals counted for the last win; 0 when it counted none.
    int CrownNum() const { return crownNum; }
    /// Whether those medals were doubled.
    bool ItemCollectNumDouble() const { return itemCollectNumDouble; }
    const RegimentalWarfareData& GetRegimentalWarfareData() const { return data; }
    RegimentalWarfareEnum State() const { return data.regimentalWarfareEnum; }
    /// Whether an upload of medals waits for its reply.
    bool Uploading() const { return uploading; }

    /// Fills the lists from a reply, most medals first; entries of other players' games that do not read are left
    /// out and the rest kept.
    void ParsingData(const sdk::Res_TeamBattleInfo& reply);

    /// Replaces the way medals reach the backend (the account's user-data upload); empty restores it.
    void SetUploader(Uploader replacement);

    /// The member key of the signed-in player, or nothing.
    static std::optional<std::string> OwnMemberKey();

private:
    /// The week's window around a moment.
    struct Window {
        app::DateTime thisStart, thisEnd, lastEnd;
        bool InThisWeek(app::DateTime now) const { return thisStart <= now && now < thisEnd; }
    };
    static std::optional<Window> WindowAt(app::DateTime now);
    static app::DateTime Now();

    void ActivityTiming();
    void ActivityTimingEnd();
    void MessageUpdateVictory(const app::Payload& payload);
    void UpdateTeamID(const app::Payload& payload);
    static int MedalsOf(int levelType);
    /// Uploads what the backend has not confirmed, one upload at a time.
    void UploadMedals();
    static void DefaultUpload(const app::json::Json& members, std::function<void(bool)> done);
    /// A new battle, or a team change: replies to requests sent before belong to what was.
    void NewEpoch();
    void Reset();
    void Save() const;
    void Updated() const;
    void TrackMedals(std::string_view event, bool withCounts) const;
    void WireHooks();

    RegimentalWarfareData data;
    int crownNum = 0;
    bool itemCollectNumDouble = false;
    int endTimer = 0;
    bool uploading = false;
    /// Counts the battles and team changes, so that a late reply of the one before applies nothing.
    int epoch = 0;
    Uploader uploader;
    app::Subscriptions subscriptions;
};

}  // namespace meta::teams
