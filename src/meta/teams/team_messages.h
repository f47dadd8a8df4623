#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/core/json_record.h"
#include "sdk/records.h"

namespace meta::teams {

/// The kinds of team message; the server writes every one of them.
enum class TeamMsgCategory {
    Join = 1,
    Leave = 2,
    Kick = 3,
    Help = 4,
    Chat = 5,
};

/// The content of a removal notice.
struct TeamMsgCategoryKick {
    /// The member key of the removed member.
    std::string md5UserId;
    /// The removed member's nickname, Base64 of its UTF-8 bytes.
    std::string kickedNickname;

    void Fields(auto& field) {
        field("md5UserId", md5UserId);
        field("kickedNickname", kickedNickname);
    }
};

/// The content of a life request.
struct AskLivesItemData {
    /// How many lives were asked for.
    int sumProgress = 0;
    /// The member keys of the team mates who have given one.
    std::vector<std::string> curProgress;

    void Fields(auto& field) {
        field("sumProgress", sumProgress);
        field("curProgress", curProgress);
    }
};

/// The content of a chat line.
struct ChatBoxItemData {
    /// The text as the sender typed it; shown literally.
    std::string chatContent;

    void Fields(auto& field) { field("chatContent", chatContent); }
};

/// A message's content read as its kind's record; nothing when the text is not that record. Other players write it.
template <class Content>
std::optional<Content> ReadTeamMsgContent(const sdk::TeamMsg& message) {
    if (!message.content) return std::nullopt;
    try {
        return app::json::Parse<Content>(*message.content);
    } catch (const app::json::ReadError&) {
        return std::nullopt;
    }
}

/// Whether a message can be shown and diffed: it has an id, and a kind whose content is read holds that kind's
/// record. A message that cannot is left out of the diff, and the others stay.
bool IsReadableTeamMsg(const sdk::TeamMsg& message);

/// Team messages by id, walked in the order in which they were added, with lookup by id.
class TeamMsgDictionary {
public:
    using Entry = std::pair<std::string, sdk::TeamMsg>;

    const sdk::TeamMsg* Find(std::string_view id) const;
    bool Contains(std::string_view id) const { return Find(id) != nullptr; }
    /// Appends; an id already held keeps its first message.
    void Add(const std::string& id, sdk::TeamMsg message);
    bool Remove(std::string_view id);
    /// Removes every listed id at once.
    void RemoveAll(const std::vector<std::string>& ids);

    int Count() const { return static_cast<int>(entries.size()); }
    bool empty() const { return entries.empty(); }
    void clear();
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

private:
    void Reindex();

    std::vector<Entry> entries;
    std::unordered_map<std::string, std::size_t> index;
};

/// What changed in the team's message list since the client last looked: the payload of
/// "Message_Update_Team_Chat_Rcth", which the team page applies to its chat.
struct TeamChatData {
    /// New messages, oldest first.
    TeamMsgDictionary Add;
    /// Known messages that the list no longer holds, with their known value.
    TeamMsgDictionary Remove;
    /// Known life requests whose number of givers changed, with their new value.
    TeamMsgDictionary Modify;
};

}  // namespace meta::teams
