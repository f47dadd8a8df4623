/*
 * Sends the team battle and team treasure queries, all by one path. Each public method passes its
 * callback and a small lambda naming the SDK call to AskForTeamEvent, which supplies the user id
 * and wraps the callback as the SDK's completion. The services keep no reply and judge no code, so
 * that is left to the callback.
 */
#include "meta/teams/team_battle_services.h"

#include <utility>

#include "app/core/boot/service_catalogue.h"
#include "meta/teams/team_user.h"
#include "sdk/ossilune_sdk.h"

namespace meta::teams {
namespace {

/// Sends one request for the signed-in user and hands its reply on untouched.
template <class Record, class Send>
void AskForTeamEvent(std::function<void(const std::optional<Record>&)> callback, Send send) {
    // The id is read afresh for each request, so a change of user takes effect with the next
    // query.
    const std::optional<std::string> user = TeamUserId();
    if (!user) return;
    // The lambda is called here, before this function returns, and may therefore use references to
    // its caller's arguments. The callback is moved into the completion because it has to outlive
    // this call.
    send(*user, sdk::Completion<Record>::Unowned([callback = std::move(callback)](std::optional<Record> reply) {
        // An empty std::function would throw when called, so a caller may pass none.
        if (callback) callback(reply);
    }));
}

}  // namespace

void TeamBattleServices::QueryUserTeamData(Answer<sdk::Res_QueryUserTeamData> callback) {
    AskForTeamEvent<sdk::Res_QueryUserTeamData>(std::move(callback), [](const std::string& user, auto done) {
        sdk::OssiluneSdk::QueryUserTeamData(user, std::move(done));
    });
}

void TeamBattleServices::QueryTeamBattleInfo(Answer<sdk::Res_TeamBattleInfo> callback) {
    AskForTeamEvent<sdk::Res_TeamBattleInfo>(std::move(callback), [](const std::string& user, auto done) {
        sdk::OssiluneSdk::QueryTeamBattleInfo(user, std::move(done));
    });
}

void TeamBattleServices::QueryHistoryTeamBattleInfo(const std::string& treasureId,
                                                    Answer<sdk::Res_TeamBattleInfo> callback) {
    // Capturing the id by reference holds only because AskForTeamEvent runs this lambda at once;
    // if sending were ever deferred, the id would have to be copied.
    AskForTeamEvent<sdk::Res_TeamBattleInfo>(std::move(callback), [&treasureId](const std::string& user, auto done) {
        sdk::OssiluneSdk::QueryHistoryTeamBattleInfo(treasureId, user, std::move(done));
    });
}

void TeamTreasureServices::QueryTeamTreasureInfo(Answer<sdk::Res_TeamTreasureInfo> callback) {
    AskForTeamEvent<sdk::Res_TeamTreasureInfo>(std::move(callback), [](const std::string& user, auto done) {
        sdk::OssiluneSdk::QueryTeamTreasureInfo(user, std::move(done));
    });
}

void TeamTreasureServices::QueryHistoryTeamTreasureInfo(const std::string& treasureId,
                                                        Answer<sdk::Res_TeamTreasureInfo> callback) {
    AskForTeamEvent<sdk::Res_TeamTreasureInfo>(std::move(callback), [&treasureId](const std::string& user, auto done) {
        sdk::OssiluneSdk::QueryHistoryTeamTreasureInfo(treasureId, user, std::move(done));
    });
}

APP_SERVICE(TeamBattleServices);
APP_SERVICE(TeamTreasureServices);

}  // namespace meta::teams
