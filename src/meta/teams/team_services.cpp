// The team service's own state: the saved record, membership, the unlock rule, helps and the ask-lives cool-down,
// the nickname, and the team mates' life mails.
#include "meta/teams/team_services.h"

#include <algorithm>

#include "app/core/analytics/tracker_extension.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/host_hooks.h"
#include "app/core/message_center.h"
#include "app/core/time_mgr.h"
#include "engine/host/log.h"
#include "meta/online/account.h"
#include "meta/online/server_service.h"
#include "sdk/constants.h"

namespace meta::teams {

void WireTeamHooks(TeamServices& service);

namespace {

app::DateTime TeamNow() {
    return app::TimeMgr::GetInstance()->GetDateTime();
}

/// Only the team mates' lives are this service's; order-recovery and archive mails belong to the mail service.
std::vector<sdk::UserEmail> TeamLifeMailsOf(std::vector<sdk::UserEmail> list) {
    // The list is a by-value copy, so erasing here leaves the caller's list as it was unless the
    // caller moved it in.
    std::erase_if(list, [](const sdk::UserEmail& mail) {
        return mail.category != sdk::Constants::email_category_teamGiveLife;
    });
    return list;
}

/// The number of UTF-16 units of a UTF-8 text: one per character, two for one beyond the basic plane.
int Utf16Length(std::string_view text) {
    int units = 0;
    for (const char byte : text) {
        // Without the cast a signed char would make bytes from 0x80 up negative, and the 0xF0 test
        // below would fail. Continuation bytes (10xxxxxx) add nothing, and a four-byte lead adds
        // two. For "Zoë", the bytes 5A 6F C3 AB give 1 + 1 + 1 + 0 = 3 units, just enough for the
        // shortest name.
        const auto lead = static_cast<unsigned char>(byte);
        if ((lead & 0xC0) == 0x80) continue;
        units += lead >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace

void TeamServices::Init() {
    // The fallback for a player without a saved record. Its help clock starts now, so that IsHelp
    // counts hours from this moment and not from the field's default time.
    TeamServicesData fresh;
    fresh.HelpTime = TeamNow();
    _TeamServicesData = app::DataMgr::GetObjectData<TeamServicesData>(kSaveKey, fresh);
    UploadTeamData("TeamId", _TeamServicesData.TeamID);
    UploadTeamData("TeamName", _TeamServicesData.team ? _TeamServicesData.team->name.value_or("") : "");
    // The soft restart builds a new team page with an empty chat: the messages, their digest and the unread count
    // start again, so that the next poll brings the whole list.
    _TeamMsgDic.clear();
    _TeamQueryMsgMd5.clear();
    _RedDotNum = 0;
    // Comes last, so that the hooks get a service whose record is loaded and whose chat state is
    // already reset.
    WireTeamHooks(*this);
}

// The page is refreshed from one of two replies: with a team, from the details reply, whatever its
// outcome; without one, from the suggestions reply, since the page then shows that list. The
// second callback reads TeamID when it runs, not when the request is sent. Polling starts without
// waiting for either reply.
void TeamServices::InitTeam() {
    if (!_TeamServicesData.TeamID.empty())
        TeamQueryInfo(_TeamServicesData.TeamID, true,
                      [](const auto&) { app::MessageCenter::SendMessage(kTeamMessage); });
    TeamQuery([this](bool) {
        if (_TeamServicesData.TeamID.empty()) app::MessageCenter::SendMessage(kTeamMessage);
    });
    PollingQueryMsg();
}

void TeamServices::Save() {
    app::DataMgr::SaveObjectData(kSaveKey, _TeamServicesData);
}

void TeamServices::UploadTeamData(std::string_view key, const std::string& value) {
    // Without a server service the pair is dropped; the local record does not depend on this
    // upload.
    if (!app::ServiceMgr::Instance().IsServiceExist<online::ServerService>()) return;
    app::json::Json pair = app::json::Json::object();
    pair[std::string(key)] = value;
    app::GetService<online::ServerService>()->UserSaveData(pair, true, true, {});
}

void TeamServices::SetTeamID(const std::string& teamId, bool kickOut) {
    // The new id is stored before the message goes out, so that a listener calling GetTeamID sees
    // it. The message is sent only on a real change, while the upload, the tracking and the save
    // also run when the same id is set again.
    const std::string old = std::exchange(_TeamServicesData.TeamID, teamId);
    UploadTeamData("TeamId", teamId);
    if (old != teamId) app::MessageCenter::SendMessage(kTeamIdMessage, kickOut);
    app::TrackerExtension::TrackJoinTeam(app::Tracker::This(), teamId);
    Save();
}

std::string TeamServices::GetTeamID() const {
    return _TeamServicesData.TeamID;
}

bool TeamServices::IsTeam() const {
    return !_TeamServicesData.TeamID.empty();
}

void TeamServices::SetMyTeam(const sdk::Team& team) {
    // TeamRecord adds the field list that saving needs to the backend's plain team. The record is
    // stored before both messages, because ChatHeader reads it back through GetMyTeam.
    _TeamServicesData.team = TeamRecord{team};
    UploadTeamData("TeamName", team.name.value_or(""));
    Save();
    app::MessageCenter::SendMessage(kTeamMessage);
    app::MessageCenter::SendMessage(kLeaderboardMessage);
}

// Changes only the stored reply: no request goes out and no message is sent, so an open screen has
// to redraw itself.
void TeamServices::Remove(const std::string& md5ID) {
    if (!res_TeamQueryInfo || !res_TeamQueryInfo->team.memberDictionary) return;
    res_TeamQueryInfo->team.memberDictionary->Remove(md5ID);
}

const std::vector<sdk::UserEmail>& TeamServices::GetUserEmailsList() const {
    return _userEmailList;
}

void TeamServices::SetUserEmailsList(std::vector<sdk::UserEmail> list) {
    _userEmailList = TeamLifeMailsOf(std::move(list));
    app::MessageCenter::SendMessage(kFreeLivesMessage);
}

// Decides by the name saved for teams, not by GetName, which reads the account. Without a name
// form the action is dropped with a warning, so a caller must not count on it having run.
void TeamServices::Join(std::function<void()> action) {
    if (!_TeamServicesData.name.empty()) {
        if (action) action();
        return;
    }
    if (!openEnterName) {
        engine::Log::Warning("TeamServices: no name form to ask for the nickname");
        return;
    }
    openEnterName(true, std::move(action));
}

void TeamServices::SetName(const std::string& name) {
    _TeamServicesData.name = name;
    Save();
}

std::string TeamServices::GetName() const {
    return online::Account::GetUserNickName(true);
}

// A getter that also moves the state on: at level 20 a stored NotUnlocked becomes Unlock. It never
// goes back, and only Unlocked() takes the last step.
TeamUnlockEnum TeamServices::GetTeamUnlockEnum() {
    if (_TeamServicesData.teamUnlockEnum == TeamUnlockEnum::NotUnlocked &&
        app::LevelFlow().CurrentMaxLevel() >= kUnlockLevel)
        _TeamServicesData.teamUnlockEnum = TeamUnlockEnum::Unlock;
    Save();
    return _TeamServicesData.teamUnlockEnum;
}

void TeamServices::Unlocked() {
    _TeamServicesData.teamUnlockEnum = TeamUnlockEnum::Unlocked;
    Save();
}

bool TeamServices::IsEnterRegex(std::string_view str) {
    // The empty test is needed because all_of is true for an empty range. Letters outside ASCII
    // fail, as their UTF-8 bytes lie outside these ranges.
    return !str.empty() && std::ranges::all_of(str, [](char letter) {
        return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z') ||
               (letter >= '0' && letter <= '9') || letter == ' ';
    });
}

bool TeamServices::IsEnterLength(std::string_view str, int min, int max) {
    const int length = Utf16Length(str);
    return min <= length && length <= max;
}

// Credits the whole hours since HelpTime and moves HelpTime on by just those hours, so that a
// started hour is kept. With 3 helps and 5400 seconds gone, one hour is credited: Help becomes 4
// and 1800 seconds still count towards the next.
int TeamServices::IsHelp() {
    const app::DateTime now = TeamNow();
    const double elapsed = app::TimeMgr::GetSubSeconds(now, _TeamServicesData.HelpTime).TotalSeconds();
    const int hours = static_cast<int>(elapsed / kSecondsPerHelp);
    const float moved = static_cast<float>(hours) * static_cast<float>(kSecondsPerHelp);
    _TeamServicesData.HelpTime = _TeamServicesData.HelpTime.AddSeconds(moved);
    _TeamServicesData.Help += hours;
    // Beyond the cap the surplus is lost and the clock restarts, so that time spent with 12 helps
    // cannot be saved up for later.
    if (_TeamServicesData.Help > TeamServicesData::kMostHelps) {
        _TeamServicesData.Help = TeamServicesData::kMostHelps;
        _TeamServicesData.HelpTime = now;
    }
    Save();
    if (_TeamServicesData.Help > 0) return 0;
    // Reached with no help left, which means that no whole hour was credited above, so `elapsed`
    // still fits HelpTime: 600 seconds gone leave 3000.
    return static_cast<int>(kSecondsPerHelp - elapsed);
}

int TeamServices::IsChatAskLivesDateTime() const {
    const app::DateTime ends = _TeamServicesData.chatAskLivesDateTime.AddSeconds(kAskLivesCoolDownSeconds);
    return static_cast<int>(app::TimeMgr::GetSubSeconds(ends, TeamNow()).Seconds());
}

APP_SERVICE(TeamServices);

}  // namespace meta::teams
