// The team's message list: the poll with its digest, the diff against the known messages, the unread life requests,
// and the 5-second polling chain.
#include <unordered_set>

#include "app/core/message_center.h"
#include "app/core/time_mgr.h"
#include "engine/host/log.h"
#include "meta/teams/team_services.h"
#include "meta/teams/team_user.h"
#include "sdk/ossilune_sdk.h"

namespace meta::teams {
namespace {

/// The server's answer when the player is no longer in a team.
constexpr int kNotInTeamCode = 1005;

bool IsCategory(const sdk::TeamMsg& message, TeamMsgCategory category) {
    return message.category == static_cast<int>(category);
}

/// The number of givers of a life request; its content was checked before.
std::size_t GiverCount(const sdk::TeamMsg& message) {
    const std::optional<AskLivesItemData> content = ReadTeamMsgContent<AskLivesItemData>(message);
    return content ? content->curProgress.size() : 0;
}

/// Whether a team mate's request still waits for the player's life.
bool WaitsForPlayer(const sdk::TeamMsg& message, const std::optional<std::string>& memberKey) {
    if (!memberKey || !IsCategory(message, TeamMsgCategory::Help) || message.md5SenderId == *memberKey) return false;
    const std::optional<AskLivesItemData> content = ReadTeamMsgContent<AskLivesItemData>(message);
    return content && std::ranges::find(content->curProgress, *memberKey) == content->curProgress.end();
}

/// The list as the diff takes it: messages without an id, with a content that is not their kind's, or with an id
/// listed before are left out, each with a line in the log; the rest keep their order.
std::vector<const sdk::TeamMsg*> TeamReadableEntries(const std::vector<sdk::TeamMsg>& list) {
    std::vector<const sdk::TeamMsg*> entries;
    entries.reserve(list.size());
    std::unordered_set<std::string_view> seen;
    for (const sdk::TeamMsg& message : list) {
        if (!IsReadableTeamMsg(message)) {
            engine::Log::Warning("team message left out: {}", message.id.value_or("(no id)"));
            continue;
        }
        if (!seen.insert(*message.id).second) {
            engine::Log::Warning("team message listed twice: {}", *message.id);
            continue;
        }
        entries.push_back(&message);
    }
    return entries;
}

}  // namespace

bool IsReadableTeamMsg(const sdk::TeamMsg& message) {
    if (!message.id || message.id->empty()) return false;
    switch (static_cast<TeamMsgCategory>(message.category)) {
        case TeamMsgCategory::Kick:
            return ReadTeamMsgContent<TeamMsgCategoryKick>(message).has_value();
        case TeamMsgCategory::Help:
            return ReadTeamMsgContent<AskLivesItemData>(message).has_value();
        case TeamMsgCategory::Chat:
            return ReadTeamMsgContent<ChatBoxItemData>(message).has_value();
        default:
            return true;
    }
}

const sdk::TeamMsg* TeamMsgDictionary::Find(std::string_view id) const {
    const auto found = index.find(std::string(id));
    return found == index.end() ? nullptr : &entries[found->second].second;
}

void TeamMsgDictionary::Add(const std::string& id, sdk::TeamMsg message) {
    if (index.contains(id)) return;
    index.emplace(id, entries.size());
    entries.emplace_back(id, std::move(message));
}

bool TeamMsgDictionary::Remove(std::string_view id) {
    if (!Contains(id)) return false;
    RemoveAll({std::string(id)});
    return true;
}

void TeamMsgDictionary::RemoveAll(const std::vector<std::string>& ids) {
    if (ids.empty()) return;
    const std::unordered_set<std::string_view> gone(ids.begin(), ids.end());
    std::erase_if(entries, [&](const Entry& entry) { return gone.contains(entry.first); });
    Reindex();
}

void TeamMsgDictionary::clear() {
    entries.clear();
    index.clear();
}

void TeamMsgDictionary::Reindex() {
    index.clear();
    for (std::size_t at = 0; at < entries.size(); ++at) index.emplace(entries[at].first, at);
}

void TeamServices::SetRedDotNum(int num) {
    _RedDotNum = num;
    app::MessageCenter::SendMessage(kRedDotMessage, num);
}

void TeamServices::InitTeamChatData(const std::vector<sdk::TeamMsg>& list) {
    const std::vector<const sdk::TeamMsg*> entries = TeamReadableEntries(list);
    TeamChatData diff;

    // Known messages that are still listed; a life request whose givers changed goes into Modify.
    std::unordered_set<std::string_view> listed;
    listed.reserve(entries.size());
    for (const sdk::TeamMsg* message : entries) {
        const sdk::TeamMsg* known = _TeamMsgDic.Find(*message->id);
        if (!known) continue;
        listed.insert(*message->id);
        if (IsCategory(*message, TeamMsgCategory::Help) && GiverCount(*message) != GiverCount(*known))
            diff.Modify.Add(*message->id, *message);
    }

    // Known messages that are listed no more.
    std::vector<std::string> gone;
    for (const auto& [id, known] : _TeamMsgDic) {
        if (listed.contains(id)) continue;
        diff.Remove.Add(id, known);
        gone.push_back(id);
    }
    _TeamMsgDic.RemoveAll(gone);

    // New messages, oldest first; each unanswered request of a team mate counts once for the red dot.
    const std::optional<std::string> memberKey = TeamMemberKey();
    for (auto at = entries.rbegin(); at != entries.rend(); ++at) {
        const sdk::TeamMsg& message = **at;
        if (listed.contains(*message.id)) continue;
        diff.Add.Add(*message.id, message);
        _TeamMsgDic.Add(*message.id, message);
        if (WaitsForPlayer(message, memberKey)) SetRedDotNum(_RedDotNum + 1);
    }
    app::MessageCenter::SendMessage(kChatMessage, diff);
}

void TeamServices::TeamQueryMsg(Answer<sdk::Res_TeamQueryMsg> callback) {
    const std::optional<std::string> user = TeamUserId();
    if (!user) {
        if (callback) callback(std::nullopt);
        return;
    }
    sdk::OssiluneSdk::TeamQueryMsg(
        *user, _TeamQueryMsgMd5,
        sdk::Completion<sdk::Res_TeamQueryMsg>::Unowned([this, callback](std::optional<sdk::Res_TeamQueryMsg> reply) {
            HandleTeamQueryMsg(reply);
            if (callback) callback(reply);
        }));
}

void TeamServices::HandleTeamQueryMsg(const std::optional<sdk::Res_TeamQueryMsg>& reply) {
    if (!reply) return;
    if (reply->code == kNotInTeamCode) {
        SetTeamID("", true);
        app::MessageCenter::SendMessage(kJoinMessage);
        return;
    }
    if (reply->code != sdk::Constants::code_200) return;
    const std::string digest = reply->teamMsgMd5.value_or("");
    if (digest == _TeamQueryMsgMd5) return;
    _TeamQueryMsgMd5 = digest;
    InitTeamChatData(reply->teamMsgList);
}

// The chain: a 5-second timer, then (with a team) one query, then the timer again, whatever the reply. The soft
// restart clears the timer but not a query in flight, whose reply re-arms it; a new launch finds the chain alive
// and starts no second one.

void TeamServices::PollingQueryMsg() {
    if (!PollArmed()) ArmPoll();
}

bool TeamServices::PollArmed() const {
    if (polling.inFlight) return true;
    return polling.timerTag != 0 && app::TimeMgr::GetInstance()->GetTimer(polling.timerTag) != nullptr;
}

void TeamServices::ArmPoll() {
    polling.timerTag = app::TimeMgr::GetInstance()->SetTimeout(kPollSeconds, [this] { FirePoll(); });
}

void TeamServices::FirePoll() {
    polling.timerTag = 0;
    const std::optional<std::string> user = TeamUserId();
    if (_TeamServicesData.TeamID.empty() || !user) return ArmPoll();
    polling.inFlight = true;
    sdk::OssiluneSdk::TeamQueryMsg(
        *user, _TeamQueryMsgMd5,
        sdk::Completion<sdk::Res_TeamQueryMsg>::Unowned([this](std::optional<sdk::Res_TeamQueryMsg> reply) {
            // Re-armed also when handling the reply throws, so that no failure ends the polling.
            struct Rearm {
                TeamServices& service;
                ~Rearm() {
                    service.polling.inFlight = false;
                    service.PollingQueryMsg();
                }
            } rearm{*this};
            HandleTeamQueryMsg(reply);
        }));
}

}  // namespace meta::teams
