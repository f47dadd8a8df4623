// Every MessagePack operation: its path, the name under which it is logged, its checks, and its body in wire order.

#include "sdk/request.h"

namespace sdk::OssiluneSdk {
namespace {

std::string_view OrEmptyObject(std::string_view json) {
    return json.empty() ? "{}" : json;
}

}  // namespace

// Users

void UserUidRegister(Completion<Res_UserRegister> done) {
    Request("v1/userRegister", "Req_UserRegister", done)
        .Send(kProject, kCountry, kPlatform, kChannel, kVersion, kUserCategory, kOrigin, kCampaign);
}

void UserUidLogin(std::string_view uid, std::string_view uidCategory, Completion<Res_UserUidLogin> done) {
    Request("v1/userUidLogin", "Req_UserUidLogin", done)
        .Filled(uid, "UserUidLogin device")
        .Send(kProject, kCountry, kPlatform, kChannel, kVersion, uid, kUserCategory, kOrigin, kCampaign, uidCategory);
}

void UserLogin(std::string_view userId, Completion<Res_UserLogin> done) {
    Request("v2/userLogin", "Req_UserLogin", done)
        .Filled(userId, "UserLogin userId")
        .Send(kProject, userId, kVersion, kPlatform);
}

void UserSaveData(std::string_view userId, std::string_view data, Completion<Res_UserSaveData> done) {
    Request("v2/userSaveData", "Req_UserSaveData", done)
        .Filled({userId, data}, "UserSaveData userId, userData")
        .Send(kProject, userId, data, kPlatform);
}

void UserOverrideData(std::string_view userId, std::string_view data, Completion<Res_UserOverrideData> done) {
    Request("v1/userOverrideData", "Req_UserOverrideData", done)
        .Filled({userId, data}, "UserOverrideData userId, userData")
        .Send(kProject, userId, data, kPlatform);
}

void QueryUserData(std::string_view userId, Completion<Res_QueryUserData> done) {
    Request("v2/queryUserData", "Req_QueryUserData", done)
        .Filled(userId, "QueryUserData userId")
        .Send(kProject, userId, kPlatform);
}

void UserUidBind(std::string_view userId, std::string_view uidCategory, std::string_view uid,
                 Completion<Res_UserUidBind> done) {
    Request("v1/userBind", "Req_UserUidBind", done)
        .Filled({userId, uidCategory, uid}, "UserBind userId ,uidCategory or uid")
        .Send(kProject, userId, uidCategory, uid, kVersion, kPlatform, kChannel);
}

void DeleteUser(std::string_view userId, Completion<Res_UserDelete> done) {
    Request("v2/deleteUser", "Req_UserDelete", done)
        .Filled(userId, "DeleteUser userId")
        .Send(kProject, userId, kPlatform);
}

// Launching, and what holds for the whole app

void Launch(std::string_view userId, const std::optional<LaunchParams>& launchParams, Completion<Res_Launch> done) {
    Request("v5/launch", "Req_Launch", done)
        .Filled(userId, "launch userId")
        .Given(launchParams, "launchParams")
        .Send(kProject, userId, kLanguage, kPlatform, kChannel, launchParams);
}

void QueryConfigInfo(std::string_view userId, const ConfigChecksums& configMd5Dict,
                     Completion<Res_QueryConfigInfo> done) {
    Request("v1/queryConfigInfo", "Req_QueryConfigInfo", done)
        .Send(kProject, kPlatform, kChannel, kVersion, userId, kLanguage, configMd5Dict);
}

void QueryVersionUpdateInfo(std::string_view userId, Completion<Res_QueryVersionUpdateInfo> done) {
    Request("v1/queryVersionUpdateInfo", "Req_QueryVersionUpdateInfo", done)
        .Send(kProject, kPlatform, kChannel, kVersion, userId, kLanguage);
}

void QueryServerTime(Completion<Res_QueryServerTime> done) {
    Request("v1/queryServerTime", "Req_QueryServerTime", done).Send(kProject);
}

void SendDataEvent(const Req_DataEvent& reqDataEvent, Completion<Res_DataEvent> done) {
    Request("v1/dataEvent", "Req_DataEvent", done).Send(reqDataEvent.dataEventList);
}

// Mail

void EmailQuery(std::string_view userId, Completion<Res_EmailQuery> done) {
    Request("v2/queryUserEmail", "Req_EmailQuery", done)
        .Require(!userId.empty())
        .Send(kProject, userId, kLowerCaseLanguage);
}

void EmailRead(std::string_view userId, std::string_view emailId, Completion<Res_OperationStatus> done) {
    Request("v1/readUserEmail", "Req_UserEmailRead", done)
        .Filled(userId, "read user email userId")
        .Filled(emailId, "read user email emailId")
        .Send(kProject, userId, emailId);
}

void EmailComplete(std::string_view userId, std::string_view emailId, std::string_view data,
                   Completion<Res_OperationStatus> done) {
    Request("v1/completeUserEmail", "Req_UserEmailComplete", done)
        .Filled(userId, "complete user email userId")
        .Filled(emailId, "complete user email emailId")
        .Send(kProject, userId, emailId, OrEmptyObject(data));
}

void EmailMultiComplete(std::string_view userId, const List<std::string>& emailIdList, std::string_view data,
                        Completion<Res_OperationStatus> done) {
    Request("v1/multiCompleteUserEmail", "Req_UserEmailMultiComplete", done)
        .Filled(userId, "complete user email userId")
        .Require(!emailIdList.empty(), "complete user emailIdList could not to be null or empty")
        .Send(kProject, userId, emailIdList, OrEmptyObject(data));
}

// Teams

void TeamCreate(std::string_view userId, const std::optional<CreateTeamParams>& createTeamParams,
                Completion<Res_TeamCreate> done) {
    Request("v1/createTeam", "Req_TeamCreate", done)
        .Filled(userId, "TeamCreate userId")
        .Given(createTeamParams, "TeamCreate createTeamParams")
        .Send(kProject, userId, createTeamParams);
}

void TeamEdit(std::string_view userId, const std::optional<EditTeamParams>& editTeamParams,
              Completion<Res_TeamEdit> done) {
    Request("v1/editTeam", "Req_TeamEdit", done)
        .Filled(userId, "TeamEdit userId")
        .Given(editTeamParams, "TeamEdit editTeamParams")
        .Send(kProject, userId, editTeamParams);
}

void TeamJoin(std::string_view userId, std::string_view teamId, Completion<Res_TeamJoin> done) {
    Request("v2/joinTeam", "Req_TeamJoin", done)
        .Filled(userId, "TeamJoin userId")
        .Filled(teamId, "TeamJoin teamId")
        .Send(kProject, userId, teamId);
}

void TeamLeave(std::string_view userId, Completion<Res_TeamLeave> done) {
    Request("v1/leaveTeam", "Req_TeamLeave", done).Filled(userId, "TeamLeave userId").Send(kProject, userId);
}

void TeamKickMember(std::string_view userId, std::string_view kickMd5UserId, Completion<Res_TeamKickMember> done) {
    Request("v1/kickTeamMember", "Req_TeamKickMember", done)
        .Filled(userId, "TeamKickMember userId")
        .Filled(kickMd5UserId, "TeamKickMember kickMd5UserId")
        .Send(kProject, userId, kickMd5UserId);
}

void TeamQuery(std::string_view userId, Completion<Res_TeamQuery> done) {
    Request("v2/queryTeam", "Req_TeamQuery", done).Filled(userId, "TeamQuery userId").Send(kProject, userId);
}

void TeamQueryInfo(std::string_view teamId, Completion<Res_TeamQueryInfo> done) {
    Request("v2/queryTeamInfo", "Req_TeamQueryInfo", done)
        .Filled(teamId, "TeamQueryInfo teamId")
        .Send(kProject, kPlatform, teamId);
}

void TeamSearch(std::string_view searchName, Completion<Res_TeamSearch> done) {
    Request("v2/searchTeam", "Req_TeamSearch", done)
        .Filled(searchName, "TeamSearch searchName")
        .Send(kProject, kPlatform, searchName);
}

void TeamQueryMsg(std::string_view userId, std::string_view teamMsgMd5, Completion<Res_TeamQueryMsg> done) {
    Request("v2/queryTeamMsg", "Req_TeamQueryMsg", done)
        .Filled(userId, "TeamQueryMsg userId")
        .Send(kProject, userId, teamMsgMd5);
}

void TeamChat(std::string_view userId, std::string_view content, Completion<Res_TeamChat> done) {
    Request("v1/chatInTeam", "Req_TeamChat", done)
        .Filled(userId, "TeamChat userId")
        .Filled(content, "TeamChat content")
        .Send(kProject, userId, content);
}

void TeamApplyHelps(std::string_view userId, int helpLimit, Completion<Res_TeamApplyHelps> done) {
    Request("v2/applyHelpInTeam", "Req_TeamApplyHelps", done)
        .Filled(userId, "TeamApplyHelps userId")
        .Send(kProject, userId, helpLimit);
}

void TeamGivingLife(std::string_view userId, std::string_view teamMsgId, Completion<Res_TeamGivingLife> done) {
    Request("v1/givingLifeInTeam", "Req_TeamGivingLife", done)
        .Filled(userId, "TeamGivingLife userId")
        .Filled(teamMsgId, "TeamGivingLife teamMsgId")
        .Send(kProject, userId, teamMsgId);
}

void TeamAddAdmin(std::string_view userId, std::string_view selectedMd5UserId, Completion<Res_TeamAddAdmin> done) {
    Request("v1/addTeamAdmin", "Req_TeamAddAdmin", done)
        .Filled(userId, "TeamAddAdmin userId")
        .Filled(selectedMd5UserId, "TeamAddAdmin selectedMd5UserId")
        .Send(kProject, userId, selectedMd5UserId);
}

void TeamRemoveAdmin(std::string_view userId, std::string_view selectedMd5UserId,
                     Completion<Res_TeamRemoveAdmin> done) {
    Request("v1/removeTeamAdmin", "Req_TeamRemoveAdmin", done)
        .Filled(userId, "TeamRemoveAdmin userId")
        .Filled(selectedMd5UserId, "TeamRemoveAdmin selectedMd5UserId")
        .Send(kProject, userId, selectedMd5UserId);
}

// Team competitions

void QueryUserTeamData(std::string_view userId, Completion<Res_QueryUserTeamData> done) {
    Request("v1/queryUserTeamData", "Req_QueryUserTeamData", done).Send(kProject, userId);
}

void QueryTeamBattleInfo(std::string_view userId, Completion<Res_TeamBattleInfo> done) {
    Request("v1/queryTeamBattleInfo", "Req_QueryTeamBattleInfo", done).Send(kProject, userId);
}

void QueryHistoryTeamBattleInfo(std::string_view battleId, std::string_view userId,
                                Completion<Res_TeamBattleInfo> done) {
    Request("v1/queryHistoryTeamBattleInfo", "Req_QueryHistoryTeamBattleInfo", done).Send(kProject, battleId, userId);
}

void QueryTeamTreasureInfo(std::string_view userId, Completion<Res_TeamTreasureInfo> done) {
    Request("v1/queryTeamTreasureInfo", "Req_QueryTeamTreasureInfo", done).Send(kProject, userId);
}

void QueryHistoryTeamTreasureInfo(std::string_view treasureId, std::string_view userId,
                                  Completion<Res_TeamTreasureInfo> done) {
    Request("v1/queryHistoryTeamTreasureInfo", "Req_QueryHistoryTeamTreasureInfo", done)
        .Send(kProject, treasureId, userId);
}

void CompleteTeamTreasure(std::string_view treasureId, std::string_view userId,
                          Completion<Res_CompleteTeamTreasure> done) {
    Request("v1/completeTeamTreasure", "Req_CompleteTeamTreasure", done).Send(kProject, userId, treasureId);
}

// Groups

void GroupJoin(const std::optional<JoinGroupParams>& joinGroupParams, Completion<Res_GroupInfo> done) {
    Request("v3/joinGroup", "Req_GroupJoin", done)
        .Given(joinGroupParams, "JoinGroupParams")
        .Send(kProject, kPlatform, joinGroupParams);
}

void GroupQuery(std::string_view groupId, int category, Completion<Res_GroupInfo> done) {
    Request("v3/queryGroup", "Req_GroupQuery", done)
        .Filled(groupId, "GroupQuery groupId")
        .Send(kProject, kPlatform, groupId, category);
}

void GroupQueryByCode(const std::optional<QueryGroupByCodeParams>& queryGroupByCodeParams,
                      Completion<Res_GroupInfo> done) {
    Request("v3/queryGroupByCode", "Req_GroupQueryByCode", done)
        .Given(queryGroupByCodeParams, "QueryGroupByCodeParams")
        .Send(kProject, kPlatform, queryGroupByCodeParams);
}

void GroupSaveData(std::string_view userId, std::string_view groupId, std::string_view data, int category,
                   Completion<Res_GroupSaveData> done) {
    Request("v2/saveDataToGroup", "Req_GroupSaveData", done)
        .Filled(userId, "GroupSaveData userId")
        .Filled(groupId, "GroupSaveData groupId")
        .Filled(data, "GroupSaveData data")
        .Send(kProject, kPlatform, userId, groupId, data, category);
}

void SeniorGroupJoin(int category, std::string_view userId, std::string_view data, Completion<Res_SeniorGroup> done) {
    Request("v1/joinSeniorGroup", "Req_SeniorGroupJoin", done)
        .Require(category > 0, "SeniorGroupJoin category can not be less than 0")
        .Filled(userId, "SeniorGroupJoin userId")
        .Filled(data, "SeniorGroupJoin data")
        .Send(kProject, kPlatform, userId, data, category);
}

void SeniorGroupQuery(std::string_view userId, std::string_view groupId, int category,
                      Completion<Res_SeniorGroup> done) {
    Request("v1/querySeniorGroup", "Req_SeniorGroupQuery", done)
        .Filled(groupId, "SeniorGroupQuery groupId")
        .Send(kProject, kPlatform, userId, groupId, category);
}

void SeniorGroupSaveData(std::string_view userId, std::string_view groupId, std::string_view data, int category,
                         Completion<Res_OperationStatus> done) {
    Request("v1/saveDataSeniorGroup", "Req_SeniorGroupSaveData", done)
        .Filled(userId, "SeniorGroupSaveData userId")
        .Filled(groupId, "SeniorGroupSaveData groupId")
        .Filled(data, "SeniorGroupSaveData data")
        .Send(kProject, kPlatform, userId, groupId, data, category);
}

void SeniorGroupAward(std::string_view userId, std::string_view groupId, int category,
                      Completion<Res_SeniorGroupAward> done) {
    Request("v1/completeAwardSeniorGroup", "Req_SeniorGroupAward", done)
        .Filled(groupId, "SeniorGroupAward groupId")
        .Send(kProject, kPlatform, userId, groupId, category);
}

// Rankings

void QueryTopInfo(std::string_view userId, const List<int>& topCategoryList, Completion<Res_TopInfo> done) {
    Request("v4/queryTopInfo", "Req_TopInfo", done)
        .Filled(userId, "query top info userId")
        .Send(kProject, userId, kPlatform, topCategoryList);
}

void QueryFameInfo(Completion<Res_FameInfo> done) {
    Request("v1/queryFameInfo", "Req_FameInfo", done).Send(kProject, kPlatform);
}

// Payments

void CreateTransaction(std::string_view userId, std::string_view productId, int payType,
                       Completion<Res_CreateTransaction> done) {
    Request("v1/createTransaction", "Req_CreateTransaction", done).Send(kProject, userId, productId, payType);
}

void QueryTransaction(std::string_view userId, std::string_view transactionId, Completion<Res_QueryTransaction> done) {
    Request("v1/queryTransaction", "Req_QueryTransaction", done).Send(kProject, userId, transactionId);
}

void QueryMultiTransaction(std::string_view userId, const List<std::string>& transactionIdList,
                           Completion<Res_QueryMultiTransaction> done) {
    Request("v1/queryMultiTransaction", "Req_QueryMultiTransaction", done).Send(kProject, userId, transactionIdList);
}

void QueryWeChatOpenId(std::string_view code, Completion<Res_WeChatQuerySession> done) {
    Request("v1/weChatQuerySession", "Req_WeChatQuerySession", done).Send(kProject, code);
}

}  // namespace sdk::OssiluneSdk
