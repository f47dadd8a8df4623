/*
 * Tries one byte string against a list of reply types and returns how many decode it, so a caller
 * can feed it arbitrary bytes.
 */
#pragma once

#include "sdk/replies.h"

/// Reads the bytes as each reply that has a layout of its own, and counts those as which they are readable.
inline int ReadAsEveryReply(std::string_view bytes) {
    using namespace sdk;
    // The argument serves only to deduce Record; the decoded value is dropped. An exception other
    // than DecodeError is not caught here and reaches the caller.
    const auto readable = [bytes]<class Record>(const Record&) {
        try {
            Deserialize<Record>(bytes);
            return 1;
        } catch (const DecodeError&) {
            return 0;
        }
    };
    // The fold adds a 1 or 0 per type, so bytes readable as two of them give 2.
    const auto count = [&](const auto&... replies) { return (readable(replies) + ...); };
    return count(Res_OperationStatus(), Res_UserLogin(), Res_UserSaveData(), Res_EmailQuery(), Res_DownloadArchive(),
                 Res_Launch(), Res_QueryConfigInfo(), Res_QueryVersionUpdateInfo(), Res_QueryServerTime(),
                 Res_TeamJoin(), Res_TeamCreate(), Res_TeamQuery(), Res_TeamChat(), Res_TeamQueryMsg(),
                 Res_TeamAddAdmin(), Res_QueryUserTeamData(), Res_TeamBattleInfo(), Res_TeamTreasureInfo(),
                 Res_GroupInfo(), Res_SeniorGroup(), Res_SeniorGroupAward(), Res_TopInfo(), Res_FameInfo(),
                 Res_CreateTransaction(), Res_QueryTransaction(), Res_QueryMultiTransaction(),
                 Res_WeChatQuerySession());
}
