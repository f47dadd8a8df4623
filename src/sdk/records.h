/*
 * Gives shape to the values exchanged with the server, as plain structs whose logic is little more
 * than a field order. Parameter types put themselves on the wire through `Serialize`, and received
 * records fill themselves through `ReadFields`. Values are matched by position and never by name,
 * so the argument order in those calls is the contract. The order in which members are declared
 * carries no meaning, and in several types it differs. A few types have neither method and are
 * written or filled by the code that handles their container.
 */
#pragma once

#include "sdk/wire.h"

// What requests carry and replies contain. `Serialize` and `ReadFields` give the order on the wire. Times are
// milliseconds since 1970. Other players are known only by the MD5 digest of their user id.

namespace sdk {

using TextDictionary = OrderedMap<std::string, Text>;
/// From a configuration category to the checksum of the entry that the client holds.
using ConfigChecksums = OrderedMap<int, std::string>;

// Users

struct ServerUserInfo {
    void ReadFields(Reader& read) { read(userId, data); }

    Text userId;
    Text data;
};

struct UserEmail {
    void ReadFields(Reader& read) { read(id, category, content, status, createTime); }

    Text id;
    int category = 0;
    Text content;
    int status = 0;
    std::int64_t createTime = 0;
};

struct DataEvent {
    void Serialize(Writer& write) const { write.WriteEntry(projectId, userId, baseData, eventData); }

    std::string projectId;
    std::string userId;
    std::string baseData;
    std::string eventData;
};

// Has no `Serialize` of its own, so the sender decides how the list is laid out.
struct Req_DataEvent {
    List<DataEvent> dataEventList;
};

struct TransactionInfo {
    void ReadFields(Reader& read) { read(id, productId, status); }

    Text id;
    Text productId;
    int status = 0;
};

// Launching

struct LaunchParams {
    void Serialize(Writer& write) const {
        // With an empty `keyList` a single value is written, and any categories or checksums set
        // below are dropped. With one key or more, three values are written, even if the other two
        // are empty.
        write(keyList);
        if (!keyList.empty()) write(topCategoryList, configMd5Dict);
    }

    List<int> keyList;
    List<int> topCategoryList;
    ConfigChecksums configMd5Dict;
};

struct UserStrategy {
    void ReadFields(Reader& read) { read(remainingTime, createTime, strategyInfoList); }

    std::int64_t remainingTime = 0;
    std::int64_t createTime = 0;
    List<Text> strategyInfoList;
};

struct ConfigInfo {
    void ReadFields(Reader& read) { read(category, isUpdate, md5, value); }

    int category = 0;
    bool isUpdate = false;
    Text md5;
    Text value;
};

// Teams

struct CreateTeamParams {
    void Serialize(Writer& write) const { write(logo, name, description, status, minJoinLevel, data); }

    std::string logo;
    std::string name;
    std::string description;
    int status = 0;
    int minJoinLevel = 0;
    std::string data;
};

struct EditTeamParams {
    // `status` goes out before `minJoinLevel`, against the order of declaration. Both are ints, so
    // swapping them would still compile: status 1 with level 20 must be sent as 1, 20.
    void Serialize(Writer& write) const { write(logo, description, status, minJoinLevel); }

    std::string logo;
    std::string description;
    int minJoinLevel = 0;
    int status = 0;
};

struct Team {
    void ReadFields(Reader& read) {
        read(id, logo, name, description, maxMemberCount, minJoinLevel, score, weekHelps, leaderId, status,
             memberDictionary);
        // An empty dictionary becomes absent, so after a read a present one has at least one
        // member and callers have a single "no members" case to test.
        if (memberDictionary->empty()) memberDictionary.reset();
    }

    Text id;
    Text logo;
    Text name;
    Text description;
    int maxMemberCount = 0;
    int minJoinLevel = 0;
    int score = 0;
    int weekHelps = 0;
    Text leaderId;
    int status = 0;
    std::optional<TextDictionary> memberDictionary;
};

struct TeamBaseInfo {
    // The capacity comes before the current count, the reverse of `TeamTopInfo`. Copying the
    // argument list from one to the other would swap the two numbers without an error.
    void ReadFields(Reader& read) { read(id, logo, name, maxMemberCount, curMemberCount); }

    Text id;
    Text logo;
    Text name;
    int maxMemberCount = 0;
    int curMemberCount = 0;
};

struct TeamMsg {
    void ReadFields(Reader& read) { read(id, category, md5SenderId, senderNickname, content, createTime); }

    Text id;
    int category = 0;
    Text md5SenderId;
    Text senderNickname;  ///< In Base64.
    Text content;
    std::int64_t createTime = 0;
};

struct UserTeamData {
    void ReadFields(Reader& read) {
        read(isBattleOpen, isBattleLessMinMember, isBattleBan, isTreasureOpen, isTreasureChangeTeam);
    }

    bool isBattleOpen = false;
    bool isBattleLessMinMember = false;
    bool isBattleBan = false;
    bool isTreasureOpen = false;
    bool isTreasureChangeTeam = false;
};

// Serves treasure replies too, through the alias below, so a change to the fields or their order
// alters how both competitions are read.
struct TeamBattleMemberInfo {
    // `isBan` is second on the wire though it is declared last.
    void ReadFields(Reader& read) { read(md5UserId, isBan, userData); }

    Text md5UserId;
    Text userData;
    bool isBan = false;
};

using TeamTreasureMemberInfo = TeamBattleMemberInfo;

// Groups

struct JoinGroupParams {
    // Matches `QueryGroupByCodeParams` except for `data`, which sits fourth, between the times and
    // the category. A field added to one does not reach the other.
    void Serialize(Writer& write) const { write(userId, startTime, endTime, data, category, level); }

    std::string userId;
    std::int64_t startTime = 0;
    std::int64_t endTime = 0;
    std::string data;
    int category = 0;
    int level = 0;
};

struct QueryGroupByCodeParams {
    void Serialize(Writer& write) const { write(userId, startTime, endTime, category, level); }

    std::string userId;
    std::int64_t startTime = 0;
    std::int64_t endTime = 0;
    int category = 0;
    int level = 0;
};

struct SeniorGroupInfo {
    void ReadFields(Reader& read) { read(category, code, status, validTimeInSecond, calculateTimeInSecond); }

    int category = 0;
    Text code;
    int status = 0;
    int validTimeInSecond = 0;
    int calculateTimeInSecond = 0;
};

struct SeniorGroup {
    void ReadFields(Reader& read) {
        // Both calls continue one flat sequence of ten values: seven plain fields, then three
        // dictionaries. The split is only for line length.
        read(id, code, category, level, maxMemberCount, validTimeInSecond, calculateTimeInSecond);
        read(memberInfoDict, completedMemberInfoDict, groupAwardDict);
    }

    Text id;
    Text code;
    int category = 0;
    int level = 0;
    int maxMemberCount = 0;
    int validTimeInSecond = 0;
    int calculateTimeInSecond = 0;
    TextDictionary memberInfoDict;
    TextDictionary completedMemberInfoDict;
    TextDictionary groupAwardDict;
};

struct SeniorGroupTop {
    // Defined in replies.cpp because the members need a loop of their own. The awards come first
    // on the wire and the user's index last.
    void ReadFields(Reader& read);

    TextDictionary memberInfoDict;  ///< In order of rank.
    int userTopIndex = 0;
    TextDictionary topAwardDict;
};

struct SeniorGroupAwardInfo {
    void ReadFields(Reader& read) { read(index, awardItemId); }

    int index = 0;
    Text awardItemId;
};

// Rankings

struct TopInfo {
    // All four are `Text`, and the team's name precedes its id, so a wrong order here would show
    // only as mixed-up values.
    void ReadFields(Reader& read) { read(encryptUserId, teamName, teamId, topData); }

    Text encryptUserId;
    Text topData;
    Text teamId;
    Text teamName;
};

struct TeamTopInfo {
    // The current count precedes the capacity here, unlike in `TeamBaseInfo`.
    void ReadFields(Reader& read) { read(id, name, logo, curMemberCount, maxMemberCount, score); }

    Text id;
    Text name;
    Text logo;
    int curMemberCount = 0;
    int maxMemberCount = 0;
    int score = 0;
};

/// Rows by leaderboard category.
template <class Row>
using Leaderboards = OrderedMap<int, List<Row>>;

// Filled by `Res_FameInfo::ReadPayload` from one map pair: the key is the digest and the value the
// data.
struct FameMemberInfo {
    Text md5UserId;
    Text data;
};

// Also filled there: `index` is the key of the outer map, and the list is that key's value.
struct FameInfo {
    int index = 0;
    List<FameMemberInfo> fameMemberInfoList;
};

}  // namespace sdk
