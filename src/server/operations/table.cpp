#include <algorithm>

#include "server/operations/operations.h"

namespace server {

const std::unordered_map<std::string_view, Operation>& Operations() {
    static const OperationTable table = [] {
        OperationTable all;
        AddAccountOperations(all);
        AddLaunchOperations(all);
        AddTeamOperations(all);
        AddMailOperations(all);
        AddRankingOperations(all);
        AddGroupOperations(all);
        AddCompetitionOperations(all);
        AddSeniorGroupOperations(all);
        AddTransactionOperations(all);
        return all;
    }();
    return table;
}

bool OnlyReads(std::string_view operation) {
    // Each of these reads what was committed and writes nothing to the database, not even a user's day of signing in.
    static constexpr std::string_view kReading[] = {
        "v5/launch",          "v1/queryConfigInfo", "v1/queryVersionUpdateInfo", "v1/queryServerTime",
        "v2/queryUserData",   "v2/queryUserEmail",  "v4/queryTopInfo",           "v1/queryFameInfo",
        "v2/queryTeam",       "v2/queryTeamInfo",   "v2/searchTeam",             "v2/queryTeamMsg",
    };
    return std::ranges::find(kReading, operation) != std::end(kReading);
}

}  // namespace server
