#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/service_mgr.h"
#include "sdk/records.h"

namespace meta::teams {

/// The player's team: the saved team record, the suggested and searched teams, membership, chat, life requests and
/// the team mates' life mails, all against the backend.
class TeamServices : public app::Service {
public:
    void Init() override;
    /// After each successful launch reply: the own team's details, the suggested teams, then the chat polling.
    void InitTeam();
    void SetTeamID(const std::string& teamId, bool kickOut);
    std::string GetTeamID() const;
    bool IsTeam() const;

    /// The mails of the signed-in user as the last launch reply or mail query listed them: the team mates' lives.
    const std::vector<sdk::UserEmail>& GetUserEmailsList() const;
    void SetUserEmailsList(std::vector<sdk::UserEmail> list);
    /// Claims the first `num` life mails.
    void EmailComplete(int num, std::function<void(bool)> callback);
};

}  // namespace meta::teams
