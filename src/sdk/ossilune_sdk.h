#pragma once

#include <functional>
#include <memory>

#include "engine/scene/signal.h"
#include "sdk/config.h"
#include "sdk/replies.h"

namespace sdk {

/// Hears an operation's reply, or nothing when it was refused or no usable reply came. It is called once: inside the
/// call for a refusal, otherwise later on the main thread, and not at all if its owner has gone by then.
template <class Record>
using Completion = engine::Action<std::optional<Record>>;

/// A result, or why there is none.
template <class T>
struct Outcome {
    std::optional<T> value{};
    std::string error{};
};

using LogEventHandle = std::function<void(std::string_view logStr)>;

}  // namespace sdk

/// The client of the backend server (docs/backend.md). It never retries. Its state belongs to the world: first use it
/// on the main thread, after which any thread may.
namespace sdk::OssiluneSdk {

/// Keeps the record, so that later changes to it show in later requests.
void Init(std::shared_ptr<SdkConfig> sdkConfig);
bool IsInit();
/// Null before `Init`.
std::shared_ptr<SdkConfig> GetSDKConfig();
/// Makes the label of data events anew from the configuration.
void refreshSdkConfig();

/// Writes a line to the standard output and to the handlers, unless logging is off.
void Log(std::string_view content);
void SetLogStatus(bool isOn);
engine::Subscription RegisterLogEventHandleFunc(LogEventHandle callback);
void RemoveLogEventHandleFunc(engine::Subscription handler);

/// Collects an event. The third, or one with `isFlush`, sends them all.
void AddDataEvent(std::string_view userId, std::string_view eventData, bool isFlush);

/// The file is `filePath` and `fileName` joined as they are. `uploadCode` is the one that came with the archive being
/// replaced. Code 100: no answer was understood. Codes 1004 and 1005: download first.
void UploadArchive(std::string_view userId, std::string_view filePath, std::string_view fileName,
                   std::string_view uploadCode, engine::Action<Outcome<Res_UploadArchive>> done);
/// The file is replaced only once the whole archive has arrived.
void DownloadArchive(std::string_view userId, std::string_view downloadPath, std::string_view fileName,
                     engine::Action<Outcome<Res_DownloadArchive>> done);

// Users

void UserUidRegister(Completion<Res_UserRegister> done);
/// Signs in by an account of the device or of a social network.
void UserUidLogin(std::string_view uid, std::string_view uidCategory, Completion<Res_UserUidLogin> done);
/// Code 1002: there is no such user.
void UserLogin(std::string_view userId, Completion<Res_UserLogin> done);
/// Code 100: the server's record differs, and is returned.
void UserSaveData(std::string_view userId, std::string_view data, Completion<Res_UserSaveData> done);
void UserOverrideData(std::string_view userId, std::string_view data, Completion<Res_UserOverrideData> done);
void QueryUserData(std::string_view userId, Completion<Res_QueryUserData> done);
/// Code 100: the account belongs to another user, who is returned.
void UserUidBind(std::string_view userId, std::string_view uidCategory, std::string_view uid,
                 Completion<Res_UserUidBind> done);
void DeleteUser(std::string_view userId, Completion<Res_UserDelete> done);

// Launching, and what holds for the whole app

/// Fetches in one exchange whatever the launch keys ask for.
void Launch(std::string_view userId, const std::optional<LaunchParams>& launchParams, Completion<Res_Launch> done);
void QueryConfigInfo(std::string_view userId, const ConfigChecksums& configMd5Dict,
                     Completion<Res_QueryConfigInfo> done);
void QueryVersionUpdateInfo(std::string_view userId, Completion<Res_QueryVersionUpdateInfo> done);
void QueryServerTime(Completion<Res_QueryServerTime> done);
void SendDataEvent(const Req_DataEvent& reqDataEvent, Completion<Res_DataEvent> done);

// Mail

void EmailQuery(std::string_view userId, Completion<Res_EmailQuery> done);
void EmailRead(std::string_view userId, std::string_view emailId, Completion<Res_OperationStatus> done);
/// Claims a mail's contents.
void EmailComplete(std::string_view userId, std::string_view emailId, std::string_view data,
                   Completion<Res_OperationStatus> done);
void EmailMultiComplete(std::string_view userId, const List<std::string>& emailIdList, std::string_view data,
                        Completion<Res_OperationStatus> done);

// Teams

void TeamCreate(std::string_view userId, const std::optional<CreateTeamParams>& createTeamParams,
                Completion<Res_TeamCreate> done);
void TeamEdit(std::string_view userId, const std::optional<EditTeamParams>& editTeamParams,
              Completion<Res_TeamEdit> done);
/// Codes 1006, 1008 and 1009 are refusals.
void TeamJoin(std::string_view userId, std::string_view teamId, Completion<Res_TeamJoin> done);
void TeamLeave(std::string_view userId, Completion<Res_TeamLeave> done);
void TeamKickMember(std::string_view userId, std::string_view kickMd5UserId, Completion<Res_TeamKickMember> done);
/// The teams on offer to the player.
void TeamQuery(std::string_view userId, Completion<Res_TeamQuery> done);
void TeamQueryInfo(std::string_view teamId, Completion<Res_TeamQueryInfo> done);
void TeamSearch(std::string_view searchName, Completion<Res_TeamSearch> done);
/// Polls the team's messages; the digest is empty the first time. Code 1005: no longer in a team.
void TeamQueryMsg(std::string_view userId, std::string_view teamMsgMd5, Completion<Res_TeamQueryMsg> done);
void TeamChat(std::string_view userId, std::string_view content, Completion<Res_TeamChat> done);
/// Asks the team for lives.
void TeamApplyHelps(std::string_view userId, int helpLimit, Completion<Res_TeamApplyHelps> done);
void TeamGivingLife(std::string_view userId, std::string_view teamMsgId, Completion<Res_TeamGivingLife> done);
void TeamAddAdmin(std::string_view userId, std::string_view selectedMd5UserId, Completion<Res_TeamAddAdmin> done);
void TeamRemoveAdmin(std::string_view userId, std::string_view selectedMd5UserId, Completion<Res_TeamRemoveAdmin> done);

// Team competitions

void QueryUserTeamData(std::string_view userId, Completion<Res_QueryUserTeamData> done);
void QueryTeamBattleInfo(std::string_view userId, Completion<Res_TeamBattleInfo> done);
void QueryHistoryTeamBattleInfo(std::string_view battleId, std::string_view userId,
                                Completion<Res_TeamBattleInfo> done);
void QueryTeamTreasureInfo(std::string_view userId, Completion<Res_TeamTreasureInfo> done);
void QueryHistoryTeamTreasureInfo(std::string_view treasureId, std::string_view userId,
                                  Completion<Res_TeamTreasureInfo> done);
void CompleteTeamTreasure(std::string_view treasureId, std::string_view userId,
                          Completion<Res_CompleteTeamTreasure> done);

// Groups

void GroupJoin(const std::optional<JoinGroupParams>& joinGroupParams, Completion<Res_GroupInfo> done);
void GroupQuery(std::string_view groupId, int category, Completion<Res_GroupInfo> done);
void GroupQueryByCode(const std::optional<QueryGroupByCodeParams>& queryGroupByCodeParams,
                      Completion<Res_GroupInfo> done);
void GroupSaveData(std::string_view userId, std::string_view groupId, std::string_view data, int category,
                   Completion<Res_GroupSaveData> done);
void SeniorGroupJoin(int category, std::string_view userId, std::string_view data, Completion<Res_SeniorGroup> done);
void SeniorGroupQuery(std::string_view userId, std::string_view groupId, int category,
                      Completion<Res_SeniorGroup> done);
void SeniorGroupSaveData(std::string_view userId, std::string_view groupId, std::string_view data, int category,
                         Completion<Res_OperationStatus> done);
void SeniorGroupAward(std::string_view userId, std::string_view groupId, int category,
                      Completion<Res_SeniorGroupAward> done);

// Rankings

void QueryTopInfo(std::string_view userId, const List<int>& topCategoryList, Completion<Res_TopInfo> done);
void QueryFameInfo(Completion<Res_FameInfo> done);

// Payments

void CreateTransaction(std::string_view userId, std::string_view productId, int payType,
                       Completion<Res_CreateTransaction> done);
void QueryTransaction(std::string_view userId, std::string_view transactionId, Completion<Res_QueryTransaction> done);
void QueryMultiTransaction(std::string_view userId, const List<std::string>& transactionIdList,
                           Completion<Res_QueryMultiTransaction> done);
void QueryWeChatOpenId(std::string_view code, Completion<Res_WeChatQuerySession> done);

}  // namespace sdk::OssiluneSdk
