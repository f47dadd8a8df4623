#pragma once

#include "app/core/service_mgr.h"
#include "sdk/records.h"

namespace meta::online {

/// The cache of the leaderboards that the backend sends: the players' and the teams' lists by category.
class LeaderboardInterfaceService : public app::Service {
public:
    void Init() override;
    /// Starts a refresh of every list and returns at once.
    void CacheQueryTopInfo();
    /// Replaces the cache with a backend reply.
    void SetLeaderboardService(const sdk::Leaderboards<sdk::TopInfo>& topInfoDictionary,
                               const sdk::Leaderboards<sdk::TeamTopInfo>& teamTopInfoDictionary, int refreshSecond);
};

}  // namespace meta::online
