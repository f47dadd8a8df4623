#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/date_time.h"
#include "engine/assets/sprite.h"
#include "engine/base/math.h"
#include "sdk/records.h"
#include "sdk/replies.h"

namespace meta::teams {

/// One member of a team as the backend keeps it in the team's member map (the value is this record's JSON).
struct TeamQueryInfoData {
    int PlayerLevel = 0;
    std::string PlayerStars;
    std::string UserPictureUri;
    /// Base64 of the UTF-8 nickname.
    std::string UserNickName;
    int weeklyHelps = 0;
    /// The member key, which is the map's key and not part of the JSON.
    std::string md5ID;

    void Fields(auto& field) {
        field("PlayerLevel", PlayerLevel);
        field("PlayerStars", PlayerStars);
        field("UserPictureUri", UserPictureUri);
        field("UserNickName", UserNickName);
        field("weeklyHelps", weeklyHelps);
    }
};

/// How the rows of a ranking slide in: each waits `waitTime` per row index, then moves for `time` seconds past its
/// place by `springbackDistance` and back.
struct TeamInfoEntranceData {
    float waitTime = 0;
    float time = 0;
    float springbackDistance = 0;

    void Fields(auto& field) {
        field("waitTime", waitTime);
        field("time", time);
        field("springbackDistance", springbackDistance);
    }
};

/// The team logos that the game ships: "Item1" to "Item104".
inline constexpr int kTeamLogoCount = 104;
inline constexpr std::string_view kTeamLogoFallback = "Item1";
inline constexpr std::string_view kTeamLogoFolder = "ui/teams/logos/";

/// The shipped logo that a team's `logo` names. Another player wrote it, so only the names of shipped logos are
/// taken; anything else, and a logo whose picture is missing, shows "Item1".
std::string TeamLogoName(std::string_view logo);
engine::Sprite TeamLogoSprite(std::string_view logo);

/// A nickname as it is shown: decoded from Base64 and cut as `app::PeerName` cuts it, or empty.
std::string DecodedNickname(std::string_view base64);
std::string DecodedNickname(const std::optional<std::string>& base64);
inline std::string DecodedNickname(const std::string& base64) { return DecodedNickname(std::string_view(base64)); }

/// The members of a team by rank: highest level first, then most weekly helps, then the stored nickname text in
/// descending order; ties keep the member map's order. An entry that is not a member record is left out, with a line
/// in the log, and the others stay.
std::vector<TeamQueryInfoData> SortedTeamMembers(const sdk::Team& team);
/// Whether `a` comes before `b` when stored nicknames are compared as text in the invariant culture: symbols before
/// digits before letters, letters by alphabet first and small before capital only on a tie.
bool NicknameTextLess(std::string_view a, std::string_view b);

/// The entries of the team's member map.
int MemberCount(const sdk::Team& team);

/// Seconds since a team message was written, by the backend's clock: `createTime` is milliseconds since the Unix
/// epoch, read on the UTC+8 clock that the server time keeps; 0 when the message is stamped later.
std::int64_t TeamMsgAgeSeconds(std::int64_t createTime, app::DateTime serverTime);

/// The team screens of another part of the game that these screens open. Each is set by that screen's owner; an
/// empty one opens nothing and says so in the log.
struct TeamDetailsForms {
    /// `TeamEditUIForm.Init(reply)`: the leader edits the team shown.
    std::function<void(const sdk::Res_TeamQueryInfo& reply)> openTeamEdit;
    /// `ChangingClubsUIForm.Init(reply, done)`: the player, already in a team, is asked to switch to this one;
    /// `done` runs after a switch.
    std::function<void(const sdk::Res_TeamQueryInfo& reply, std::function<void()> done)> openChangingClubs;
    /// `TeamConfirmUIForm` with `SetInfo(title, info, warning, no close callback, "")`, `SetBlueButton(blue, leave)` and
    /// `SetRedButton(red, nothing)`.
    std::function<void(int title, int info, int warning, int blue, std::function<void()> leave, int red)>
        openTeamConfirm;
    /// `KickOutUIForm.Init(level, md5ID, nickname, the row's name)`: the leader's bubble over a member row.
    std::function<void(int level, const std::string& md5ID, const std::string& nickname,
                       engine::Ref<engine::Node> name)>
        openKickOut;
};
/// This world's openers.
TeamDetailsForms& DetailsForms();

/// Open those screens through this world's openers.
void OpenTeamEdit(const sdk::Res_TeamQueryInfo& reply);
void OpenChangingClubs(const sdk::Res_TeamQueryInfo& reply, std::function<void()> done);
void OpenTeamConfirm(int title, int info, int warning, int blue, std::function<void()> leave, int red);
void OpenKickOut(int level, const std::string& md5ID, const std::string& nickname, engine::Ref<engine::Node> name);

}  // namespace meta::teams
