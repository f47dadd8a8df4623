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

}  // namespace server
