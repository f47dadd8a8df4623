/*
 * Decodes the replies whose layout is more than a fixed run of fields: maps keyed by category or
 * launch key, lists with placeholder entries, and nested maps. The helpers at the top are shared,
 * so leaderboards and mails are read alike in the launch reply and in their own replies. All
 * functions draw from the one reader that `Deserialize` passes on, so each has to consume exactly
 * what was sent; a value left behind would be taken for the next field.
 */
#include "sdk/replies.h"

namespace sdk {
namespace {

/// A list of entries in which an empty array stands for no entry.
template <class Row>
List<Row> ReadRows(Reader& read) {
    List<Row> rows;
    // The entry's header is consumed by the test, and `ReadFields` then takes the bare fields.
    // Three entries with an empty second one give two rows, so a row's index need not match its
    // place on the wire.
    for (int left = read.ReadArrayHeader(); left > 0; --left)
        if (read.ReadArrayHeader() > 0) rows.emplace_back().ReadFields(read);
    return rows;
}

/// An empty array leaves `list` as it was.
template <class Entry>
void ReadUnlessEmpty(Reader& read, std::optional<List<Entry>>& list) {
    if (auto entries = read.Next<List<Entry>>(); !entries.empty()) list = std::move(entries);
}

/// The same, and a nil stands for no mail.
void ReadEmails(Reader& read, std::optional<List<UserEmail>>& emails) {
    const int count = read.ReadArrayHeader();
    // Has to come before the loop, which dereferences `emails`. With no entries the list stays
    // absent.
    if (count > 0) emails.emplace();
    for (int i = 0; i < count; ++i)
        if (!read.TryReadNil()) read(emails->emplace_back());
}

void ReadLeaderboards(Reader& read, Leaderboards<TopInfo>& players, Leaderboards<TeamTopInfo>& teams) {
    for (int left = read.ReadMapHeader(); left > 0; --left) {
        const int category = read.Next<int>();
        // Team rows and player rows have different fields, so the category must settle the type
        // before any row is read. A new team category has to be added here, or its rows would be
        // read as players.
        if (category == Constants::top_category_team || category == Constants::top_category_team_local) {
            teams[category] = ReadRows<TeamTopInfo>(read);
        } else {
            players[category] = ReadRows<TopInfo>(read);
        }
    }
}

}  // namespace

void Res_EmailQuery::ReadPayload(Reader& read) {
    ReadEmails(read, userEmailsList);
}

void Res_Launch::ReadPayload(Reader& read) {
    using namespace Constants;
    // Keys may come in any order, as each one selects its own case. A case must read its whole
    // value, or the next key would be read from the middle of it.
    for (int left = read.ReadMapHeader(); left > 0; --left) {
        switch (read.Next<int>()) {
            case launch_key_1_server_time: read(serverTime); break;
            case launch_key_2_top:  // The one key that two values follow.
                read(refreshSecond);
                // Both dictionaries become present once this key is answered, even if all the
                // categories are of one kind.
                ReadLeaderboards(read, topInfoDictionary.emplace(), teamTopInfoDictionary.emplace());
                break;
            case launch_key_3_email: ReadEmails(read, userEmailsList); break;
            case launch_key_4_strategy: ReadUnlessEmpty(read, userStrategyList); break;
            case launch_key_5_user_data: read(serverUserInfo); break;
            case launch_key_6_team_info:
                // The id is wrapped in an array; the header is read only to get past it.
                read.ReadArrayHeader();
                read(userTeamId);
                break;
            case launch_key_7_config_info: ReadUnlessEmpty(read, configInfoList); break;
            case launch_key_8_senior_group: ReadUnlessEmpty(read, seniorGroupInfoList); break;
            // Passes over the value of an unknown key, so the keys after it are still read
            // correctly.
            default: read.Skip();
        }
    }
}

void Res_TeamBattleInfo::ReadPayload(Reader& read) {
    read(battleId, endTime, validTime, globalList);
    // Assigned in every case, so after a payload the list is present even without members.
    teamMemberList = ReadRows<TeamBattleMemberInfo>(read);
}

void Res_TeamTreasureInfo::ReadPayload(Reader& read) {
    // The members come first here, but last in the battle reply.
    teamMemberList = ReadRows<TeamTreasureMemberInfo>(read);
    read(treasureId, endTime, validTime, level, sumItemCount);
}

void SeniorGroupTop::ReadFields(Reader& read) {
    read(topAwardDict);
    for (int left = Reader::DictionarySize(read.ReadArrayHeader()); left > 0; --left) {
        read.ReadArrayHeader();
        // The key is read while the argument is evaluated, before the call reads the value into
        // that slot. A repeated key overwrites the earlier value.
        read(memberInfoDict[read.Next<std::string>()]);
    }
    read(userTopIndex);
}

void Res_TopInfo::ReadPayload(Reader& read) {
    read(refreshSecond);
    ReadLeaderboards(read, topInfoDictionary, teamTopInfoDictionary);
    read(curServerTime);
}

void Res_FameInfo::ReadPayload(Reader& read) {
    for (int groups = read.ReadMapHeader(); groups > 0; --groups) {
        // The reference stays valid while the group is filled, because the outer list grows again
        // only in the next round.
        FameInfo& group = fameInfosList.emplace_back();
        read(group.index);
        for (int members = read.ReadArrayHeader(); members > 0; --members) {
            // A member is a map of one pair; of several, the last counts.
            FameMemberInfo& member = group.fameMemberInfoList.emplace_back();
            for (int pairs = read.ReadMapHeader(); pairs > 0; --pairs) read(member.md5UserId, member.data);
        }
    }
}

}  // namespace sdk
