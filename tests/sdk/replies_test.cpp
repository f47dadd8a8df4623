/*
 * Feeds handwritten MessagePack replies to the decoder and checks the records that come out, then
 * checks the writer's encoding. Most replies go through Whole, which also cuts them at each length
 * and expects every cut to be refused. The samples mix integer widths, nils, unknown keys and
 * broken texts, so they pin down what the decoder accepts as well as the order of fields on the
 * wire.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "bytes.h"
#include "support/every_reply.h"

namespace sdk {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::Optional;
using testing::Pair;

constexpr auto kNone = std::nullopt;

// Copies a map into a vector in its own order, so a test can check the order of the entries as
// well as their values.
auto Entries(const auto& map) {
    return std::vector(map.begin(), map.end());
}

/// Reads a reply, and makes sure that no shorter part of it is readable.
template <class Record>
Record Whole(const std::string& written) {
    // The text must hold exactly one reply: with a byte to spare, a shorter part would be readable
    // and the loop would fail.
    const std::string bytes = Bytes(written);
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_THROW(Deserialize<Record>(bytes.substr(0, size)), DecodeError) << size << " bytes of " << written;
    return Deserialize<Record>(bytes);
}

TEST(Replies, TheCodeDecidesWhetherAPayloadFollows) {
    EXPECT_EQ(Whole<Res_UserSaveData>("92 ccc8 c0").code, 200);
    // 64 is the code 100, and here the payload is read, with a nil for the missing data.
    EXPECT_THAT(Whole<Res_UserSaveData>("92 64 92 'id c0").serverUserInfo, Optional(FieldsAre("id", kNone)));
    // With the code 200 the same kind of payload is left unset, though the bytes carry one.
    EXPECT_FALSE(Deserialize<Res_UserSaveData>(Bytes("92 ccc8 92 'id 'data")).serverUserInfo);
    // A code may come in any integer width: here 0x3ea, 1002, takes eight bytes.
    EXPECT_EQ(Whole<Res_UserDelete>("91 d3 00000000000003ea").code, 1002);
    // Signed forms count too: ff is -1, and the 16-bit ff00 is -256.
    EXPECT_EQ(Whole<Res_QueryServerTime>("92 ff d1 ff00").curServerTime, -256);

    // Twelve elements, starting with the code 1005 (03ed). The map at the end names 'a twice, and
    // the later value wins.
    const std::string team = "9c cd03ed 'id 'logo 'name 'text 1e 05 06 07 'lead 01 82 'a 'old 'a 'new";
    const Team created = Whole<Res_TeamCreate>(team).team;
    EXPECT_THAT(created, FieldsAre("id", "logo", "name", "text", 30, 5, 6, 7, "lead", 1, testing::_));
    EXPECT_EQ(created.memberDictionary->At("a"), "new");
    // The same bytes read as another reply leave the team empty: which codes bring a payload
    // depends on the type.
    EXPECT_FALSE(Deserialize<Res_TeamJoin>(Bytes(team)).team.id);
}

// The payload is a map of nine keys, not in ascending order. Key 09 is unknown, and its nested
// value with a float, an extension and a text has to be skipped exactly for the next key to be
// found. Key 02 is followed by two values, the refresh time 3c (60) and the leaderboards, so a
// reader that took one value per key would lose its place.
TEST(Replies, ALaunchSkipsUnknownKeysAndReadsTwoValuesForLeaderboards) {
    const auto launch = Whole<Res_Launch>(
        "92 ccc8 89  01 cf0000010000000000  09 81 'x 93 cb0000000000000000 c70207aabb d9017a"
        " 02 3c 82 01 92 90 94 'user 'team 'tid 'data  05 91 96 'id 'name 'logo 01 02 03"
        " 03 93 c0 95 'mail 06 'text 02 09 c0  04 91 93 0a 0b 91 'rule  06 91 'mine  07 90"
        " 08 91 95 01 'code 02 03 04  05 92 'me 'saved");
    EXPECT_EQ(launch.serverTime, std::int64_t{1} << 40);
    EXPECT_EQ(launch.refreshSecond, 60);
    // One map on the wire fills two dictionaries: entry 1 lands here and entry 5 in the team one.
    // The empty array ahead of the user is dropped, and the team, second on the wire, is the
    // record's last field.
    EXPECT_THAT(Entries(*launch.topInfoDictionary),
                ElementsAre(Pair(1, ElementsAre(FieldsAre("user", "data", "tid", "team")))));
    EXPECT_THAT(Entries(*launch.teamTopInfoDictionary),
                ElementsAre(Pair(5, ElementsAre(FieldsAre("id", "name", "logo", 1, 2, 3)))));
    // The nils around the single mail are dropped as well.
    EXPECT_THAT(*launch.userEmailsList, ElementsAre(FieldsAre("mail", 6, "text", 2, 9)));
    EXPECT_THAT(*launch.userStrategyList, ElementsAre(FieldsAre(10, 11, ElementsAre("rule"))));
    EXPECT_THAT(*launch.seniorGroupInfoList, ElementsAre(FieldsAre(1, "code", 2, 3, 4)));
    EXPECT_THAT(*launch.serverUserInfo, FieldsAre("me", "saved"));
    EXPECT_EQ(launch.userTeamId, "mine");
    EXPECT_FALSE(launch.configInfoList);
}

TEST(Replies, IrregularLayoutsAreReadInWireOrder) {
    const auto battle = Whole<Res_TeamBattleInfo>("96 ccc8 'id 09 05 91 'rival 92 90 92 'me c3 'data");
    EXPECT_EQ(battle.endTime, 9);
    // On the wire the flag c3 stands before the data, the reverse of the record, and the empty
    // member is left out.
    EXPECT_THAT(*battle.teamMemberList, ElementsAre(FieldsAre("me", "data", true)));

    // The empty list comes before the id here, and four integers follow it.
    const auto treasure = Whole<Res_TeamTreasureInfo>("97 ccc8 90 'id 09 05 02 03");
    EXPECT_EQ(std::tuple(treasure.endTime, treasure.validTime, treasure.level, treasure.sumItemCount),
              std::tuple(9, 5, 2, 3));

    // The flag after the text tells whether a list follows: c2 ends the reply at four elements, c3
    // announces a fifth.
    EXPECT_TRUE(Whole<Res_TeamQueryMsg>("94 ccc8 01 'sum c2").teamMsgList.empty());
    EXPECT_THAT(Whole<Res_TeamQueryMsg>("95 ccc8 01 'sum c3 91 91 'id 05 'from 'nick 'hi 07").teamMsgList,
                ElementsAre(FieldsAre("id", 5, "from", "nick", "hi", 7)));

    const auto senior = Whole<Res_SeniorGroup>(
        "92 ccc8 92 9a 'id 'code 01 02 03 04 05 81 'a '1 80 80  93 81 'gold '9 92 92 'z '2 92 'a '1 01");
    // The members arrive as a list of pairs and keep that order, so "z" stays ahead of "a".
    EXPECT_THAT(Entries(senior.seniorGroupTop->memberInfoDict), ElementsAre(Pair("z", "2"), Pair("a", "1")));
    EXPECT_EQ(senior.seniorGroupTop->topAwardDict.At("gold"), "9");
    // The keys "group" and "top" are not on the wire; they come from the position of the two
    // awards.
    EXPECT_THAT(Entries(Whole<Res_SeniorGroupAward>("93 ccc8 92 01 'A 92 02 'B").awardInfoDict),
                ElementsAre(Pair("group", FieldsAre(1, "A")), Pair("top", FieldsAre(2, "B"))));

    EXPECT_EQ(Whole<Res_TopInfo>("94 ccc8 3c 80 07").curServerTime, 7);
    // Of the two pairs in the inner map, only the last is kept.
    EXPECT_THAT(Whole<Res_FameInfo>("92 ccc8 81 03 91 82 'a '1 'b '2").fameInfosList,
                ElementsAre(FieldsAre(3, ElementsAre(FieldsAre("b", "2")))));
}

TEST(Replies, TextsThatAreNoUtf8AreReadWithTheReplacementCharacter) {
    // A team mate's name that no game could keep: each JSON that holds it, a save or an upload, would fail.
    const Team team = Whole<Res_TeamCreate>("9c cd03ed 'id 'logo a4626164ff a2c3a9 1e 05 06 07 'lead 01 80").team;
    // The stray ff becomes one replacement character, and the letters before it stay.
    EXPECT_EQ(team.name, "bad\uFFFD");
    EXPECT_EQ(team.description, "\u00e9") << "UTF-8 is read as it came";
    // By default dump() throws on text that is not UTF-8, so this fails if a broken byte gets
    // through.
    EXPECT_NO_THROW(nlohmann::json(*team.name).dump());
}

// Each byte that belongs to no valid letter becomes one replacement character, EF BF BD: the
// cut-off e7 88 gives two, the surrogate ed a0 80 three. A good letter right after a broken byte
// survives, as the B after c3 does. That B is a literal of its own because a hex escape would take
// it as a further digit.
TEST(Replies, TextsThatAreNoUtf8KeepTheirLettersAndShowTheRestAsReplacements) {
    // Bytes of a text as a damaged record may hold them, and what the game reads.
    const std::pair<const char*, std::string> kCases[] = {
        {"a8 5a6fc3ab20e7868a", "Zo\xC3\xAB \xE7\x86\x8A"},  // well-formed: as it is
        {"a2 fffe", "\xEF\xBF\xBD\xEF\xBF\xBD"},             // no letter at all
        {"a3 41c342",
         "A\xEF\xBF\xBD"
         "B"},                                       // a lead byte without its follower
        {"a3 41e788", "A\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut in the middle of a letter
        {"a4 eda080 5a",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         "Z"},                                    // a surrogate
        {"a2 c0af", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // an overlong form
    };
    for (const auto& [written, read] : kCases) {
        // Only the name changes from case to case; the marker in front of it has to match its
        // number of bytes.
        const std::string team = std::string("9c cd03ed 'id 'logo ") + written + " 'text 1e 05 06 07 'lead 01 80";
        EXPECT_EQ(Whole<Res_TeamCreate>(team).team.name, read) << written;
    }
}

TEST(Replies, BadInputIsRefused) {
    // In turn: a nil, a map, a text as the code, a code of 2^31 (one above the 32-bit maximum),
    // the largest 64-bit code, and an array that claims 2^32 - 1 elements.
    for (const char* written :
         {"c0", "81 01 01", "91 'text", "91 ce80000000", "91 cfffffffffffffffff", "dd ffffffff 01"})
        EXPECT_EQ(ReadAsEveryReply(Bytes(written)), 0) << written;

    // The array claims 2,147,483,647 elements and the text below 4,294,967,295 bytes, with one
    // byte behind each. The claim must end in a DecodeError, not in an attempt to reserve that
    // much memory.
    EXPECT_THROW(Deserialize<Res_TeamQuery>(Bytes("92 ccc8 dd 7fffffff 90")), DecodeError);
    EXPECT_THROW(Deserialize<Res_UserLogin>(Bytes("92 ccc8 92 db ffffffff 00")), DecodeError);
    // A nil is no valid key for a map of texts.
    EXPECT_THROW(Deserialize<Res_GroupInfo>(Bytes("94 ccc8 'id 81 c0 'data 01")), DecodeError);
    // A complete value under the unknown key 09: a million arrays, one inside the other, around a
    // zero. Skipping it by plain recursion could exhaust the stack, so such depth has to be
    // refused.
    const std::string deep = Bytes("92 ccc8 81 09") + std::string(1'000'000, '\x91') + '\0';
    EXPECT_THROW(Deserialize<Res_Launch>(deep), DecodeError);
}

// The lengths sit just past each limit: 31 bytes is the most for the one-byte text marker, so 32
// needs d9; 255 is the most for d9, so 256 needs da; and 15 elements is the most for the short
// array, so 16 needs dc. Integers keep the width of their C++ type, so -1 takes five bytes and the
// 64-bit 2 takes nine.
TEST(Writer, UsesTheShortestTextAndArrayButFullWidthIntegers) {
    Writer write;
    write(-1, std::int64_t{2}, "", std::string(32, 'x'), std::string(256, 'y'));
    write.WriteArrayHeader(16);
    EXPECT_EQ(write.bytes, Bytes("d2ffffffff d30000000000000002 a0 d920") + std::string(32, 'x') + Bytes("da0100") +
                               std::string(256, 'y') + Bytes("dc0010"));
}

}  // namespace
}  // namespace sdk
