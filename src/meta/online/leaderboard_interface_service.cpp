#include "meta/online/leaderboard_interface_service.h"

#include "app/core/boot/service_catalogue.h"

namespace meta::online {

// Placeholder bodies: the leaderboards are being built.
void LeaderboardInterfaceService::Init() {}
void LeaderboardInterfaceService::CacheQueryTopInfo() {}
void LeaderboardInterfaceService::SetLeaderboardService(const sdk::Leaderboards<sdk::TopInfo>&,
                                                        const sdk::Leaderboards<sdk::TeamTopInfo>&, int) {}

APP_SERVICE(LeaderboardInterfaceService);

}  // namespace meta::online
