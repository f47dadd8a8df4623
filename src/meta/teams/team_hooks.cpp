// How the level flow, the lives screens and the home screen reach the team service.
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/teams/screens/enter_name_ui_form.h"
#include "meta/teams/team_services.h"
#include "meta/teams/team_ui_form.h"

namespace meta::teams {

using levelflow::Offer;

/// The team screens' own hooks (the life mails of the lives popup).
void WireTeamDetailsHooks();
void WireTeamScreenLinks();

// Offers the service's functions to the level flow's hook table and then wires the team screens.
// The lambdas hold the service by reference, so it must outlive the table's use of them. They ask
// the service when called, not now, so their answers follow its current state.
void WireTeamHooks(TeamServices& service) {
    levelflow::NeighbourHooks offered;
    // One function serves both the mail count and the free lives: each waiting mail counts as one
    // life, so three mails give 3 for both.
    const auto lifeMails = [&service] { return static_cast<int>(service.GetUserEmailsList().size()); };
    offered.teamLifeMails = lifeMails;
    offered.teamFreeLives = lifeMails;
    offered.claimTeamLives = [&service](int n, std::function<void(bool)> done) {
        service.EmailComplete(n, std::move(done));
    };
    offered.teamRedDotNum = [&service] { return service.GetRedDotNum(); };
    offered.setTeamRedDotNum = [&service](int num) { service.SetRedDotNum(num); };
    offered.teamUnlocked = [&service] { return service.GetTeamUnlockEnum() == TeamUnlockEnum::Unlocked; };
    offered.setClubActivitySkip = [&service](bool skip) { service.is_club_activity_skip(skip); };
    offered.teamId = [&service] { return service.GetTeamID(); };
    // The stored reply may be missing or a refusal, since TeamQuery keeps whatever came. Only a
    // success with at least one team counts, and after TeamLeave resets the reply this is false
    // until new suggestions arrive.
    offered.teamQueryListsTeams = [&service] {
        const std::optional<sdk::Res_TeamQuery>& query = service.GetTeamQuery();
        return query && query->code == sdk::Constants::code_200 && !query->teamBaseInfoList.empty();
    };

    // Looks the page up at each call, as it may not exist; then nothing is displayed.
    offered.teamPageDisplay = [] {
        if (const auto page = TeamUIForm::Current()) page->Display();
    };
    offered.openEnterName = [](std::function<void()> uploaded) { OpenEnterName(false, std::move(uploaded)); };
    // This slot belongs to the service and not to the hook table, so the rule that a set function
    // stays is checked by hand.
    if (!service.openEnterName) service.openEnterName = OpenEnterName;

    // What is already set stays: a test may stand in for any of them.
    levelflow::NeighbourHooks& set = levelflow::Neighbours();
    Offer(set.teamLifeMails, offered.teamLifeMails);
    Offer(set.teamFreeLives, offered.teamFreeLives);
    Offer(set.claimTeamLives, offered.claimTeamLives);
    Offer(set.teamRedDotNum, offered.teamRedDotNum);
    Offer(set.setTeamRedDotNum, offered.setTeamRedDotNum);
    Offer(set.teamUnlocked, offered.teamUnlocked);
    Offer(set.setClubActivitySkip, offered.setClubActivitySkip);
    Offer(set.teamId, offered.teamId);
    Offer(set.teamQueryListsTeams, offered.teamQueryListsTeams);
    Offer(set.teamPageDisplay, offered.teamPageDisplay);
    Offer(set.openEnterName, offered.openEnterName);
    WireTeamDetailsHooks();
    WireTeamScreenLinks();
}

}  // namespace meta::teams
