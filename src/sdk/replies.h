/*
 * Defines what each server operation answers and turns the received bytes into it. `Deserialize`
 * reads the result code, then picks at compile time how to go on, by which read method the reply
 * type has: one that runs for every code, one that runs only when the code carries a payload, or
 * none. Nothing is virtual: a derived reply changes the behaviour by hiding `HasPayload` or
 * `ReadPayload`, which works because `Deserialize` calls them on the concrete type. Fields that
 * were not read keep their defaults, so callers should look at `code` first.
 */
#pragma once

#include <concepts>

#include "sdk/constants.h"
#include "sdk/records.h"

namespace sdk {

/// Every reply is an array that opens with a result code. One with a `ReadPayload` goes on, unless a nil follows the
/// code or `HasPayload` says that this code carries nothing.
struct Reply {
    // The rule for replies that do not declare their own. Calling it through a `Reply` reference
    // would bypass a derived version.
    bool HasPayload() const { return code == Constants::code_200; }

    int code = 0;
};

/// Reads one whole reply, or throws `DecodeError`. Bytes after its last field are ignored.
template <std::derived_from<Reply> Record>
Record Deserialize(std::string_view bytes) {
    Reader read(bytes);
    Record reply;
    read.ReadArrayHeader();
    read(reply.code);
    // These checks are by name and signature. A misspelt read method still compiles, and the reply
    // is then treated as only a code.
    if constexpr (requires { reply.ReadWhateverTheCode(read); }) {
        reply.ReadWhateverTheCode(read);
    } else if constexpr (requires { reply.ReadPayload(read); }) {
        // The nil is looked for before the code is judged. A `code_200` followed by nil leaves the
        // fields at their defaults, and a refusal followed by data leaves that data unread.
        if (!read.TryReadNil() && reply.HasPayload()) reply.ReadPayload(read);
    }
    return reply;
}

// Only a code

struct Res_OperationStatus : Reply {};
struct Res_UserDelete : Reply {};
struct Res_DataEvent : Reply {};
struct Res_TeamEdit : Reply {};
struct Res_TeamLeave : Reply {};
struct Res_TeamKickMember : Reply {};
struct Res_TeamGivingLife : Reply {};
struct Res_CompleteTeamTreasure : Reply {};
struct Res_GroupSaveData : Reply {};

// Users

template <int kPayloadCode>
struct UserReply : Reply {
    // Hides the base rule, so exactly one code brings the user record. With any other code
    // `serverUserInfo` stays absent.
    bool HasPayload() const { return code == kPayloadCode; }
    void ReadPayload(Reader& read) { read(serverUserInfo); }

    std::optional<ServerUserInfo> serverUserInfo;
};

struct Res_UserRegister : UserReply<Constants::code_200> {};
struct Res_UserUidLogin : UserReply<Constants::code_200> {};
struct Res_UserLogin : UserReply<Constants::code_200> {};
struct Res_QueryUserData : UserReply<Constants::code_200> {};
// For this and the next two, `code_100` brings the record and `code_200` does not. An absent
// `serverUserInfo` is therefore normal after a success.
struct Res_UserSaveData : UserReply<Constants::code_100> {};
struct Res_UserOverrideData : UserReply<Constants::code_100> {};
struct Res_UserUidBind : UserReply<Constants::code_100> {};

struct Res_EmailQuery : Reply {
    void ReadPayload(Reader& read);

    std::optional<List<UserEmail>> userEmailsList;  ///< Absent rather than empty.
};

// Has no `ReadPayload`, so `Deserialize` would fill only the code. `uploadCode` has to be set by
// whoever builds the reply.
struct Res_UploadArchive : Reply {
    Text uploadCode;
};

struct Res_DownloadArchive : Reply {
    void ReadPayload(Reader& read) { read(uploadCode); }

    Text uploadCode;
};

// Launching, and what holds for the whole app

/// Each field is absent unless its launch key was answered; the lists are absent rather than empty.
struct Res_Launch : Reply {
    void ReadPayload(Reader& read);

    // A plain number cannot be absent, so zero stands for a key that was not answered; the same
    // goes for `refreshSecond`.
    std::int64_t serverTime = 0;
    std::optional<List<UserEmail>> userEmailsList;
    std::optional<Leaderboards<TopInfo>> topInfoDictionary;
    std::optional<Leaderboards<TeamTopInfo>> teamTopInfoDictionary;
    std::optional<List<UserStrategy>> userStrategyList;
    int refreshSecond = 0;
    std::optional<ServerUserInfo> serverUserInfo;
    Text userTeamId;
    std::optional<List<ConfigInfo>> configInfoList;
    std::optional<List<SeniorGroupInfo>> seniorGroupInfoList;
};

struct Res_QueryConfigInfo : Reply {
    // Reads the list directly, so here it may be empty, whereas the launch reply leaves it absent.
    void ReadPayload(Reader& read) { read(configInfoList); }

    List<ConfigInfo> configInfoList;
};

struct Res_QueryVersionUpdateInfo : Reply {
    void ReadPayload(Reader& read) { read(isUpdate, mode, title, content); }

    bool isUpdate = false;
    int mode = 0;
    Text title;
    Text content;
};

struct Res_QueryServerTime : Reply {
    // Skips both the nil test and the code test, so the time must follow the code in every answer,
    // refusals included.
    void ReadWhateverTheCode(Reader& read) { read(curServerTime); }

    std::int64_t curServerTime = 0;
};

// Teams

/// The team's fields follow the code directly, without an array of their own.
struct TeamReply : Reply {
    // Any change to the order in `Team::ReadFields` changes the layout of this reply as well.
    void ReadPayload(Reader& read) { team.ReadFields(read); }

    Team team;
};

struct Res_TeamJoin : TeamReply {};
struct Res_TeamQueryInfo : TeamReply {};
struct Res_TeamCreate : TeamReply {
    static constexpr int kRefusedWithTeam = 1005;
    // Code 1005 brings a team too, so a filled `team` does not prove that one was created; only
    // the code tells.
    bool HasPayload() const { return Reply::HasPayload() || code == kRefusedWithTeam; }
};

struct TeamListReply : Reply {
    void ReadPayload(Reader& read) { read(teamBaseInfoList); }

    List<TeamBaseInfo> teamBaseInfoList;
};

struct Res_TeamQuery : TeamListReply {};
struct Res_TeamSearch : TeamListReply {};

struct TeamFeedReply : Reply {
    void ReadPayload(Reader& read) { read(serverTime, teamMsgList); }

    List<TeamMsg> teamMsgList;
    std::int64_t serverTime = 0;
};

struct Res_TeamChat : TeamFeedReply {};
struct Res_TeamApplyHelps : TeamFeedReply {};
struct Res_TeamQueryMsg : TeamFeedReply {
    // Hides the base version, as the digest and the flag stand between the time and the messages.
    // Without an update no list is read: an empty `teamMsgList` then means that nothing changed,
    // not that the team has no messages.
    void ReadPayload(Reader& read) {
        read(serverTime, teamMsgMd5, isUpdate);
        if (isUpdate) read(teamMsgList);
    }

    Text teamMsgMd5;  ///< To be sent back with the next poll.
    bool isUpdate = false;
};

struct TeamAdminsReply : Reply {
    void ReadPayload(Reader& read) { read(adminList); }

    std::optional<List<Text>> adminList;
};

struct Res_TeamAddAdmin : TeamAdminsReply {};
struct Res_TeamRemoveAdmin : TeamAdminsReply {};

struct Res_QueryUserTeamData : Reply {
    void ReadPayload(Reader& read) { read(userTeamData); }

    UserTeamData userTeamData;
};

struct Res_TeamBattleInfo : Reply {
    void ReadPayload(Reader& read);

    Text battleId;
    int validTime = 0;
    std::int64_t endTime = 0;
    std::optional<List<TeamBattleMemberInfo>> teamMemberList;
    std::optional<List<Text>> globalList;
};

// Resembles `Res_TeamBattleInfo`, but the layouts differ: here the members open the payload and
// two more numbers close it.
struct Res_TeamTreasureInfo : Reply {
    void ReadPayload(Reader& read);

    Text treasureId;
    int validTime = 0;
    std::int64_t endTime = 0;
    int level = 0;
    int sumItemCount = 0;
    std::optional<List<TeamTreasureMemberInfo>> teamMemberList;
};

// Groups

struct Res_GroupInfo : Reply {
    void ReadPayload(Reader& read) { read(groupId, memberInfoDict, level); }

    Text groupId;
    std::optional<TextDictionary> memberInfoDict;
    int level = 0;
};

struct Res_SeniorGroup : Reply {
    void ReadPayload(Reader& read) {
        // Both parts share an array of their own, whose header must be consumed before the group
        // can be read.
        read.ReadArrayHeader();
        read(seniorGroup, seniorGroupTop);
    }

    std::optional<SeniorGroup> seniorGroup;
    std::optional<SeniorGroupTop> seniorGroupTop;
};

struct Res_SeniorGroupAward : Reply {
    void ReadPayload(Reader& read) {
        // The wire holds two awards by position only, and the names are given here. After a
        // payload both keys exist; after a refusal the map is empty, so look a key up before
        // relying on it.
        read(awardInfoDict["group"]);
        read(awardInfoDict["top"]);
    }

    OrderedMap<std::string, SeniorGroupAwardInfo> awardInfoDict;
};

// Rankings

struct Res_TopInfo : Reply {
    void ReadPayload(Reader& read);

    // Not optional, unlike in the launch reply: a category that was not sent simply has no entry.
    Leaderboards<TopInfo> topInfoDictionary;
    Leaderboards<TeamTopInfo> teamTopInfoDictionary;
    int refreshSecond = 0;
    std::int64_t curServerTime = 0;
};

struct Res_FameInfo : Reply {
    void ReadPayload(Reader& read);

    List<FameInfo> fameInfosList;
};

// Payments

struct Res_CreateTransaction : Reply {
    void ReadPayload(Reader& read) { read(transactionInfo); }

    Text transactionInfo;
};

struct Res_QueryTransaction : Reply {
    // Both are `Text`, so reversing them would compile and pass a product off as a transaction.
    void ReadPayload(Reader& read) { read(transactionId, productId); }

    Text transactionId;
    Text productId;
};

struct Res_QueryMultiTransaction : Reply {
    void ReadPayload(Reader& read) { read(transactionInfos); }

    // Stays absent when the payload was not read, as after a refusal.
    std::optional<List<TransactionInfo>> transactionInfos;
};

struct Res_WeChatQuerySession : Reply {
    void ReadPayload(Reader& read) { read(openId); }

    // Set only by a `code_200` reply with a payload.
    Text openId;
};

}  // namespace sdk
