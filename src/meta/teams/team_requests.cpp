// The team service's backend requests: suggestions, search, details, create, edit, join, leave, kick, chat, asking
// for lives and giving one, and the life mails. Each reply is handled on the main thread against the state at its
// arrival; without a signed-in user a request is not sent, and its callback hears false or no reply at once.
#include <string>
#include <utility>

#include "app/core/analytics/tracker.h"
#include "app/core/game_data.h"
#include "app/core/host_hooks.h"
#include "app/core/message_center.h"
#include "app/core/time_mgr.h"
#include "meta/teams/team_services.h"
#include "meta/teams/team_user.h"
#include "sdk/ossilune_sdk.h"

namespace meta::teams {
namespace {

// Wraps a handler as the completion that the SDK calls with the reply. The handlers below capture
// the service as a plain pointer, so it must still exist when a reply arrives, and they copy
// callbacks and arguments because the requesting method has returned by then.
template <class Record, class F>
sdk::Completion<Record> OnTeamReply(F handle) {
    return sdk::Completion<Record>::Unowned(std::move(handle));
}

// True only for a reply that came and carries code 200. The handlers rely on this check before
// they read through the optional, which would be undefined behaviour without a reply.
template <class Record>
bool TeamSucceeded(const std::optional<Record>& reply) {
    return reply && reply->code == sdk::Constants::code_200;
}

// Callers may pass no callback; calling an empty std::function would throw std::bad_function_call.
void TellDone(const TeamServices::Done& callback, bool success) {
    if (callback) callback(success);
}

template <class Record>
void TellAnswer(const TeamServices::Answer<Record>& callback, const std::optional<Record>& reply) {
    if (callback) callback(reply);
}

std::string TeamHighestLevelText() {
    return std::to_string(app::LevelFlow().CurrentMaxLevel());
}

// Reports "0" when there is no inventory instance, so an event is still sent.
std::string TeamCoinsText() {
    const engine::Ref<app::GameData> inventory = app::GameData::GetInstance();
    return std::to_string(inventory ? inventory->GetData(app::GameDataEnum::CION) : 0);
}

// The details are plain values without names, so their order in each call must be kept.
void TrackTeamEvent(std::string_view name, app::TrackDetails details) {
    app::Tracker::This().TrackEvent(name, details);
}

}  // namespace

void TeamServices::TeamQuery(Done callback) {
    const std::optional<std::string> user = TeamUserId();
    if (!user) return TellDone(callback, false);
    sdk::OssiluneSdk::TeamQuery(*user, OnTeamReply<sdk::Res_TeamQuery>([this, callback](auto reply) {
        // Stored even when it is a refusal or no reply, which replaces earlier suggestions.
        // Readers of the stored reply must check its code themselves.
        _Res_TeamQuery = reply;
        TellDone(callback, TeamSucceeded(reply));
    }));
}

void TeamServices::TeamQueryInfo(const std::string& teamId, bool myTeam, Answer<sdk::Res_TeamQueryInfo> callback) {
    // Carries no user id, so it is sent whether or not a player is signed in.
    sdk::OssiluneSdk::TeamQueryInfo(teamId, OnTeamReply<sdk::Res_TeamQueryInfo>([this, myTeam, callback](auto reply) {
        res_TeamQueryInfo = reply;
        // The last details are kept for any team, but only a successful reply about the player's
        // own team may change the team id and the saved team. Passing myTeam for another team
        // would overwrite the player's own.
        if (TeamSucceeded(reply) && myTeam) {
            SetTeamID(reply->team.id.value_or(""), false);
            SetMyTeam(reply->team);
        }
        TellAnswer(callback, reply);
    }));
}

void TeamServices::TeamSearch(const std::string& searchName, Answer<sdk::Res_TeamSearch> callback) {
    // Like the details, a search needs no signed-in user. The reply is stored before the callback
    // runs, so the callback may read it from the service too.
    sdk::OssiluneSdk::TeamSearch(searchName, OnTeamReply<sdk::Res_TeamSearch>([this, callback](auto reply) {
        _Res_TeamSearch = reply;
        TellAnswer(callback, reply);
    }));
}

void TeamServices::TeamCreate(const std::string& logo, const std::string& name, const std::string& description,
                              int status, int minJoinLevel, const std::string& data,
                              Answer<sdk::Res_TeamCreate> callback) {
    const std::optional<std::string> user = TeamUserId();
    if (!user) return TellAnswer<sdk::Res_TeamCreate>(callback, std::nullopt);
    // Filled by position: here status comes before minJoinLevel, while EditTeamParams takes them
    // the other way round. Both are ints, so a swap would compile unnoticed.
    sdk::CreateTeamParams params{logo, name, description, status, minJoinLevel, data};
    sdk::OssiluneSdk::TeamCreate(*user, params, OnTeamReply<sdk::Res_TeamCreate>([this, callback](auto reply) {
        if (TeamSucceeded(reply)) {
            const std::string teamId = reply->team.id.value_or("");
            // The id and the team are set before the callback is told, so a screen that reacts to
            // it already finds the player in the new team.
            SetTeamID(teamId, false);
            SetMyTeam(reply->team);
            TrackTeamEvent("create_club", {TeamHighestLevelText(), teamId, "TeamCreate", TeamCoinsText()});
        }
        TellAnswer(callback, reply);
    }));
}

void TeamServices::TeamEdit(const std::string& logo, const std::string& description, int minJoinLevel, int status,
                            Answer<sdk::Res_TeamEdit> callback) {
    const std::optional<std::string> user = TeamUserId();
    if (!user) return TellAnswer<sdk::Res_TeamEdit>(callback, std::nullopt);
    sdk::EditTeamParams params{logo, description, minJoinLevel, status};
    // The reply's own content is not read into the saved team; the values that were sent are
    // written there once the server has accepted them. They are captured by copy for that reason.
    // Without a saved team nothing is written, and the callback still gets the reply.
    sdk::OssiluneSdk::TeamEdit(*user, params, OnTeamReply<sdk::Res_TeamEdit>([this, params, callback](auto reply) {
        // The saved team stands in for this run's until the details of the own team have come.
        if (TeamSucceeded(reply) && _TeamServicesData.team) {
            TeamRecord& team = *_TeamServicesData.team;
            team.logo = params.logo;
            team.description = params.description;
            team.minJoinLevel = params.minJoinLevel;
            team.status = params.status;
            Save();
        }
        TellAnswer(callback, reply);
    }));
}

void TeamServices::TeamJoin(const std::string& skip_entry, const std::string& teamId,
                            Answer<sdk::Res_TeamJoin> callback) {
    const std::optional<std::string> user = TeamUserId();
    if (!user) return TellAnswer<sdk::Res_TeamJoin>(callback, std::nullopt);
    sdk::OssiluneSdk::TeamJoin(*user, teamId, OnTeamReply<sdk::Res_TeamJoin>([this, skip_entry, callback](auto reply) {
        if (TeamSucceeded(reply)) {
            const std::string joined = reply->team.id.value_or("");
            // skip_entry goes only into this event and not to the server. The skip flag is read
            // when the reply arrives, not when the join was requested.
            TrackTeamEvent("join_club", {TeamHighestLevelText(), joined, clubActivitySkip ? "True" : "False",
                                         skip_entry, TeamCoinsText()});
            SetTeamID(joined, false);
            SetMyTeam(reply->team);
        }
        TellAnswer(callback, reply);
    }));
}

void TeamServices::TeamLeave(Done callback) {
    const std::optional<std::string> user = TeamUserId();
    if (!user) return TellDone(callback, false);
    sdk::OssiluneSdk::TeamLeave(*user, OnTeamReply<sdk::Res_TeamLeave>([this, callback](auto reply) {
        if (!TeamSucceeded(reply)) return TellDone(callback, false);
        // Must come before the id is cleared below, or the event would name no team.
        TrackTeamEvent("leave_club", {TeamHighestLevelText(), _TeamServicesData.TeamID, TeamCoinsText()});
        SetRedDotNum(0);
        // Drops the old suggestions so that they are not taken for current ones while the next
        // query runs.
        _Res_TeamQuery.reset();
        // The player is out of the team once the server says so, whatever the suggestions bring.
        TeamQuery([this, callback](bool) {
            // Runs after the suggestions' reply, so the old team id is held until then. If no user
            // is signed in by that time, TeamQuery answers at once and the id is still cleared.
            SetTeamID("", false);
            TellDone(callback, true);
        });
    }));
}

// The level serves only the tracking event; the server gets the member's key alone.
void TeamServices::TeamKickMember(int level, const std::string& kickMd5UserId, Done callback) {
    const std::optional<std::string> user = TeamUserId();
    if (!user) return TellDone(callback, false);
    sdk::OssiluneSdk::TeamKickMember(
        *user, kickMd5UserId, OnTeamReply<sdk::Res_TeamKickMember>([this, level, callback](auto reply) {
            if (!TeamSucceeded(reply)) return TellDone(callback, false);
            // The callback runs before the event is built, so the team id below is read from the
            // saved team as the callback leaves it.
            TellDone(callback, true);
            const std::string teamId = _TeamServicesData.team ? _TeamServicesData.team->id.value_or("") : "";
            TrackTeamEvent("eliminate_club_member",
                           {TeamHighestLevelText(), teamId, TeamCoinsText(), std::to_string(level)});
        }));
}

void TeamServices::TeamChat(const std::string& content, Done callback) {
    // An empty text ends here without a request, and the callback is not called either.
    if (content.empty()) return;
    const std::optional<std::string> user = TeamUserId();
    if (!user) return TellDone(callback, false);
    sdk::OssiluneSdk::TeamChat(*user, content, OnTeamReply<sdk::Res_TeamChat>([this, callback](auto reply) {
        if (!TeamSucceeded(reply)) return TellDone(callback, false);
        // The reply's list takes the same diff as a poll, so the new line shows without waiting
        // for the next one. The poll's digest is not changed here; if a poll brings the same list
        // again, the messages are already known by id and are not added twice.
        InitTeamChatData(reply->teamMsgList);
        TellDone(callback, true);
    }));
}

void TeamServices::TeamApplyHelps(Done callback) {
    const std::optional<std::string> user = TeamUserId();
    if (!user) return TellDone(callback, false);
    sdk::OssiluneSdk::TeamApplyHelps(*user, kLivesAsked, OnTeamReply<sdk::Res_TeamApplyHelps>([this, callback](auto reply) {
        if (!TeamSucceeded(reply)) return TellDone(callback, false);
        // Unlike in TeamChat, the callback hears of the success before the chat is updated.
        TellDone(callback, true);
        InitTeamChatData(reply->teamMsgList);
        // The time of asking is set and saved before the message goes out, so that its listeners
        // read the new time.
        _TeamServicesData.chatAskLivesDateTime = app::TimeMgr::GetInstance()->GetDateTime();
        Save();
        app::MessageCenter::SendMessage(kAskLivesTimeMessage);
    }));
}

void TeamServices::TeamGivingLife(const std::string& teamMsgId, Done callback) {
    const std::optional<std::string> user = TeamUserId();
    if (!user) return TellDone(callback, false);
    sdk::OssiluneSdk::TeamGivingLife(*user, teamMsgId, OnTeamReply<sdk::Res_TeamGivingLife>([this, callback](auto reply) {
        if (!TeamSucceeded(reply)) return TellDone(callback, false);
        // Without an inventory the coins are skipped, but the counter below still drops and is
        // saved. Both changes are made before the callback runs, so it sees the new values.
        if (const engine::Ref<app::GameData> inventory = app::GameData::GetInstance())
            inventory->AddData(app::GameDataEnum::CION, kCoinsPerLifeGiven, "TeamGivingLife", true);
        _TeamServicesData.Help -= 1;
        Save();
        TellDone(callback, true);
    }));
}

void TeamServices::EmailQuery() {
    const std::optional<std::string> user = TeamUserId();
    if (!user) return;
    sdk::OssiluneSdk::EmailQuery(*user, OnTeamReply<sdk::Res_EmailQuery>([this](auto reply) {
        // A failed query keeps the mails already held; a success without a list replaces them with
        // an empty one.
        if (!TeamSucceeded(reply)) return;
        SetUserEmailsList(reply->userEmailsList.value_or(std::vector<sdk::UserEmail>{}));
    }));
}

// Claims the first mails of the list in one request, up to the given number: asking for 5 with 3
// mails held sends 3 ids. A number of 0 or less, or an empty list, answers false without a
// request.
void TeamServices::EmailComplete(int num, std::function<void(bool)> callback) {
    const std::optional<std::string> user = TeamUserId();
    if (!user || num <= 0 || _userEmailList.empty()) return TellDone(callback, false);
    engine::List<std::string> ids;
    for (const sdk::UserEmail& mail : _userEmailList) {
        if (static_cast<int>(ids.size()) >= num) break;
        ids.push_back(mail.id.value_or(""));
    }
    sdk::OssiluneSdk::EmailMultiComplete(
        *user, ids, "", OnTeamReply<sdk::Res_OperationStatus>([this, ids, callback](auto reply) {
            if (!TeamSucceeded(reply)) return TellDone(callback, false);
            // Removes by id and not by position, because another reply may have replaced the list
            // since the request. With mails a, b and c and a claim of 2, only c remains. Reading a
            // missing id as "" matches how the ids were gathered.
            std::erase_if(_userEmailList, [&](const sdk::UserEmail& mail) {
                return std::ranges::find(ids, mail.id.value_or("")) != ids.end();
            });
            // Told after the removal, so a count of the mails taken in the callback no longer
            // includes the claimed ones.
            TellDone(callback, true);
        }));
}

// Claims one mail by its id, which need not be in the held list; the removal then simply finds
// nothing.
void TeamServices::EmailComplete(const std::string& emailId, std::function<void(bool)> callback) {
    const std::optional<std::string> user = TeamUserId();
    if (!user) return TellDone(callback, false);
    sdk::OssiluneSdk::EmailComplete(
        *user, emailId, "", OnTeamReply<sdk::Res_OperationStatus>([this, emailId, callback](auto reply) {
            if (!TeamSucceeded(reply)) return TellDone(callback, false);
            std::erase_if(_userEmailList, [&](const sdk::UserEmail& mail) { return mail.id == emailId; });
            TellDone(callback, true);
        }));
}

}  // namespace meta::teams
