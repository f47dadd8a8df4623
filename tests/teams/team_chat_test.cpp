// The team's message list as the team page gets it: diffs of new, removed and changed messages, the unread life
// requests, and the polling that brings them.
#include <gmock/gmock.h>

#include "support/log_capture.h"
#include "team_session.h"

namespace {

using meta::teams::TeamChatData;
using meta::teams::TeamMsgCategory;
using meta::teams::TeamServices;
using testing::ElementsAre;
using testing::IsEmpty;

// Fixture for a signed-in player, ann. The tests hand message lists straight to InitTeamChatData,
// then read what it sent out through the recorder in heard.
class TeamChat : public TeamGames {
protected:
    // Play comes first, so the recorder is built only once the player's session exists.
    TeamChat() {
        Play("ann");
        heard.emplace(std::initializer_list<const char*>{TeamServices::kChatMessage.data()});
    }

    // Every message gets the same createTime, so a test that expects an order cannot get it from
    // the times.
    sdk::TeamMsg Message(const std::string& id, TeamMsgCategory category, const std::string& sender,
                         const std::string& content) {
        return {.id = id, .category = static_cast<int>(category), .md5SenderId = sender,
                .senderNickname = "QW5u", .content = content, .createTime = kStart};
    }
    // Content of a life request: the total stays at 5 and only the list of givers varies. Tests
    // compare this text as a whole, so equal givers must give equal strings.
    static std::string Asked(std::vector<std::string> givers) {
        return app::json::Json{{"sumProgress", 5}, {"curProgress", givers}}.dump();
    }
    static std::string Line(const std::string& text) { return app::json::Json{{"chatContent", text}}.dump(); }
    std::string Me() { return KeyOf("ann"); }

    // Keeps the dictionary's own iteration order, which lets ElementsAre check the order as well
    // as the ids.
    static std::vector<std::string> Ids(const meta::teams::TeamMsgDictionary& messages) {
        std::vector<std::string> ids;
        for (const auto& [id, message] : messages) ids.push_back(id);
        return ids;
    }
    /// The diffs sent since the last look.
    std::vector<TeamChatData> Diffs() {
        std::vector<TeamChatData> diffs;
        for (std::size_t at = 0; at < heard->messages.size(); ++at)
            diffs.push_back(heard->Payload<TeamChatData>(at));
        // Without this, the next call would return the old diffs again and the checks for exactly
        // one diff would fail.
        heard->messages.clear();
        return diffs;
    }

    // Optional because it can be filled only after Play has run in the constructor.
    std::optional<Heard> heard;
};

TEST_F(TeamChat, AFirstListComesOldestFirstAndCountsTheRequestsThatWaitForThePlayer) {
    // The server lists the newest first.
    Team().InitTeamChatData({
        Message("7", TeamMsgCategory::Help, Me(), Asked({})),
        Message("6", TeamMsgCategory::Help, "bee", Asked({Me()})),
        Message("5", TeamMsgCategory::Help, "bee", Asked({"cat"})),
        Message("4", TeamMsgCategory::Chat, "cat", Line("hi <b>all</b>")),
        Message("3", TeamMsgCategory::Help, "cat", Asked({})),
        Message("2", TeamMsgCategory::Join, "cat", "{}"),
        Message("1", TeamMsgCategory::Help, "dog", Asked({})),
    });
    const std::vector<TeamChatData> diffs = Diffs();
    ASSERT_EQ(diffs.size(), 1u);
    EXPECT_THAT(Ids(diffs[0].Add), ElementsAre("1", "2", "3", "4", "5", "6", "7"));
    EXPECT_THAT(Ids(diffs[0].Remove), IsEmpty());
    EXPECT_THAT(Ids(diffs[0].Modify), IsEmpty());
    // Of the five requests, 7 is the player's own and 6 already lists the player as a giver. That
    // leaves 5, 3 and 1; a giver other than the player, as in 5, does not take a request off the
    // count.
    EXPECT_EQ(Team().GetRedDotNum(), 3) << "neither the player's own request nor one it answered";
}

TEST_F(TeamChat, LaterListsReportChangedGiversAndWhatIsGone) {
    Team().InitTeamChatData({Message("2", TeamMsgCategory::Chat, "bee", Line("hello")),
                             Message("1", TeamMsgCategory::Help, "bee", Asked({"cat"}))});
    // Drops the diff of the first list, so that the next look holds only what the second list
    // changed.
    Diffs();

    // A second giver; the chat line fell out of the list.
    Team().InitTeamChatData({Message("1", TeamMsgCategory::Help, "bee", Asked({"cat", Me()}))});
    std::vector<TeamChatData> diffs = Diffs();
    ASSERT_EQ(diffs.size(), 1u);
    EXPECT_THAT(Ids(diffs[0].Modify), ElementsAre("1"));
    EXPECT_EQ(*diffs[0].Modify.Find("1")->content, Asked({"cat", Me()})) << "the new value";
    EXPECT_THAT(Ids(diffs[0].Remove), ElementsAre("2"));
    EXPECT_EQ(*diffs[0].Remove.Find("2")->content, Line("hello")) << "the known value";
    EXPECT_THAT(Ids(diffs[0].Add), IsEmpty());

    // A known request keeps its first value, so the same two givers count as a change again.
    Team().InitTeamChatData({Message("1", TeamMsgCategory::Help, "bee", Asked({"cat", Me()}))});
    // at(0) throws when no diff was sent, so a missing diff fails the test instead of reading past
    // the end.
    EXPECT_THAT(Ids(Diffs().at(0).Modify), ElementsAre("1"));

    // An empty list counts as a real answer: the one message still known is reported as removed
    // and the dictionary ends up empty.
    Team().InitTeamChatData({});
    diffs = Diffs();
    ASSERT_EQ(diffs.size(), 1u) << "an empty diff is still sent";
    EXPECT_THAT(Ids(diffs[0].Remove), ElementsAre("1"));
    EXPECT_TRUE(Team().GetTeamMsgDic().empty());
}

// Left out are 5 (not JSON), 4 (givers as a string, not a list), 3 (a number for the user id), the
// message with no id and the second 6. Message 2 stays although its content is no JSON, and so
// does 1 with its category of 9.
TEST_F(TeamChat, UnreadableMessagesAreLeftOutAndTheRestKept) {
    // Must exist before the list is handed over, to catch what is logged while it is read.
    LogCapture log;
    Team().InitTeamChatData({
        Message("6", TeamMsgCategory::Chat, "bee", Line("still here")),
        Message("5", TeamMsgCategory::Chat, "bee", "not json"),
        Message("4", TeamMsgCategory::Help, "bee", R"({"sumProgress":5,"curProgress":"everyone"})"),
        Message("3", TeamMsgCategory::Kick, "bee", R"({"md5UserId":7})"),
        Message("", TeamMsgCategory::Chat, "bee", Line("no id")),
        Message("6", TeamMsgCategory::Chat, "bee", Line("the same id again")),
        Message("2", TeamMsgCategory::Leave, "cat", "what the notice holds is not read"),
        Message("1", static_cast<TeamMsgCategory>(9), "cat", "{}"),
    });
    const std::vector<TeamChatData> diffs = Diffs();
    ASSERT_EQ(diffs.size(), 1u);
    EXPECT_THAT(Ids(diffs[0].Add), ElementsAre("1", "2", "6"));
    EXPECT_EQ(*diffs[0].Add.Find("6")->content, Line("still here")) << "the first of an id listed twice";
    // The only request in the list, 4, was left out, so it must not count as unread either.
    EXPECT_EQ(Team().GetRedDotNum(), 0);
    // Leaving a message out is expected handling and logs no error.
    EXPECT_THAT(log.errors, IsEmpty());
}

}  // namespace
