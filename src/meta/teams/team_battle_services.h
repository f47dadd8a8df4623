#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/core/service_mgr.h"
#include "sdk/replies.h"

namespace meta::teams {

/// The backend's requests of the team battle, for the battle service: each reads the signed-in user, sends one
/// request and hands the reply to the callback exactly as it came (no reply, a refusal with its code, or the
/// record). Without a signed-in user nothing is sent and nothing is called back.
class TeamBattleServices : public app::Service {
public:
    template <class Reply>
    using Answer = std::function<void(const std::optional<Reply>& reply)>;

    /// The player's team-event flags.
    void QueryUserTeamData(Answer<sdk::Res_QueryUserTeamData> callback);
    /// The current battle of the player's team.
    void QueryTeamBattleInfo(Answer<sdk::Res_TeamBattleInfo> callback);
    /// An earlier battle, by its id.
    void QueryHistoryTeamBattleInfo(const std::string& treasureId, Answer<sdk::Res_TeamBattleInfo> callback);
};

/// The backend's requests of the club race's team treasure, in the same way.
class TeamTreasureServices : public app::Service {
public:
    template <class Reply>
    using Answer = std::function<void(const std::optional<Reply>& reply)>;

    /// The current team treasure.
    void QueryTeamTreasureInfo(Answer<sdk::Res_TeamTreasureInfo> callback);
    /// An earlier team treasure, by its id.
    void QueryHistoryTeamTreasureInfo(const std::string& treasureId, Answer<sdk::Res_TeamTreasureInfo> callback);
};

}  // namespace meta::teams
