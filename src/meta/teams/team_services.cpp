#include "meta/teams/team_services.h"

#include "app/core/boot/service_catalogue.h"

namespace meta::teams {

// Placeholder bodies: the team service is being built.
void TeamServices::Init() {}
void TeamServices::InitTeam() {}
void TeamServices::SetTeamID(const std::string&, bool) {}
std::string TeamServices::GetTeamID() const { return {}; }
bool TeamServices::IsTeam() const { return false; }
const std::vector<sdk::UserEmail>& TeamServices::GetUserEmailsList() const {
    static const std::vector<sdk::UserEmail> none;
    return none;
}
void TeamServices::SetUserEmailsList(std::vector<sdk::UserEmail>) {}
void TeamServices::EmailComplete(int, std::function<void(bool)> callback) {
    if (callback) callback(false);
}

APP_SERVICE(TeamServices);

}  // namespace meta::teams
