#include "meta/online/cloud_archive_service.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/host_hooks.h"
#include "app/core/store/preferences.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/table_values.h"
#include "app/core/time_mgr.h"
#include "engine/host/log.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/online/account.h"
#include "meta/online/wrapped_user_data.h"

namespace meta::online {

APP_SERVICE(CloudArchiveService);
APP_SERVICE_OPERATION(CloudArchiveService, StartUploadWork);
// Before the save store opens: its one-time copy of the device's data into the signed-in user's store is a
// replacement of that user's save like any other.
APP_BOOT_STEP("CloudArchiveService.HookLocalArchiveCopy",
              [] { app::DataMgr::SetOverrideLocalArchive(&CloudArchiveService::OverrideLocalArchive); });

namespace {

using app::json::Json;

/// A row's `Consume`, or the default when the common table lacks the row.
int CloudCommonValue(std::string_view row, int fallback) {
    const auto* found = app::ExcelMgr::GetInstance().Get<app::tables::Common::Sheet1>(row);
    return found ? found->Consume : fallback;
}

Json ReadVerifiedUsers() {
    Json users = app::DataMgr::GetGlobalObjectData<Json>(CloudArchiveService::kVerifiedUserDictKey, Json::object());
    return users.is_object() ? users : Json::object();
}

}  // namespace

CloudArchiveService::CloudArchiveService()
    : saveUserData([](const Json& data, std::function<void(bool)> done) {
          SaveWrappedUserData(data, true, std::move(done));
      }),
      isServerLogin([] { return Account::IsServerLogin(); }) {}

void CloudArchiveService::Init() {
    OpenLevel = CloudCommonValue(kOpenLevelRow, kDefaultOpenLevel);
    // An interval of no time would upload the whole save at every tick of the clock.
    const int interval = CloudCommonValue(kUploadIntervalRow, static_cast<int>(kDefaultUploadInterval));
    UploadInterval = static_cast<float>(
        app::tables::PositiveValue(app::tables::Common::Sheet1::kTable, kUploadIntervalRow, "Consume", interval,
                                   fmt::format("the cloud save uploads every {} seconds", kDefaultUploadInterval))
            .value_or(static_cast<int>(kDefaultUploadInterval)));
}

void CloudArchiveService::StartUploadWork() {
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    // The soft restart clears every timer before it starts this one again; a second start replaces the first.
    clock->ClearTimer(timerTag);
    timerTag = clock->SetInterval(UploadInterval, [this](int) { UploadArchive(nullptr); }, -1, nullptr,
                                  app::CountdownEnum::NORMAL);
}

int CloudArchiveService::CheckUploadArchive() const {
    auto& registry = app::ServiceMgr::Instance();
    if (!registry.IsServiceExist<levelflow::AllLevelData>()) return kUploadRefused;
    if (registry.Get<levelflow::AllLevelData>()->CurrentMaxLevel() < OpenLevel) return kUploadRefused;
    return isServerLogin && isServerLogin() ? kUploadAllowed : kUploadRefused;
}

void CloudArchiveService::UploadArchive(std::function<void(bool)> onUploadCompleted) {
    if (CheckUploadArchive() != kUploadAllowed) {
        if (!isServerLogin || !isServerLogin())
            engine::Log::Info("服务器未登录，上传用户存档失败。");
        else
            engine::Log::Info("用户等级太低，上传用户存档失败。");
        if (onUploadCompleted) onUploadCompleted(false);
        return;
    }
    const bool flagBefore = app::DataMgr::GetObjectData<bool>(kUploadedFlagKey, false);
    // Set before the save is collected, so that every copy that goes up carries it.
    app::DataMgr::SaveObjectData(kUploadedFlagKey, true);
    const std::string owner = app::DataMgr::GetUserId();
    saveUserData(app::DataMgr::GetCurrentUserData(),
                 [flagBefore, owner, done = std::move(onUploadCompleted)](bool success) {
                     if (success) {
                         if (done) done(true);
                         engine::Log::Info("云存档上传成功");
                         return;
                     }
                     if (done) done(false);
                     engine::Log::Info("云存档上传失败");
                     // A player whose earlier upload went through keeps the flag. It is the uploading user's flag,
                     // also when the store has switched to another user meanwhile (a sign-out does not wait).
                     if (flagBefore) return;
                     if (app::DataMgr::GetUserId() == owner)
                         app::DataMgr::SaveObjectData(kUploadedFlagKey, false);
                     else
                         app::prefs::Preferences::GetPreferences(owner).SetObject(kUploadedFlagKey, false);
                 });
}

int CloudArchiveService::SavedMaxLevel() {
    using levelflow::AllLevelData;
    // The store of the current save user, not the records in memory: right after a switch of user those are still
    // the previous user's.
    const auto saved = AllLevelData::String2Dictionary(app::DataMgr::GetObjectData<std::string>(AllLevelData::kSaveKey));
    int count = saved ? saved->Count() : 0;
    // The level records take over an older save that holds more levels when they load, so it counts too.
    if (app::DataMgr::ContainsKey(AllLevelData::kLegacyKey))
        count = std::max(count, app::DataMgr::GetObjectData<levelflow::LevelMap>(AllLevelData::kLegacyKey).Count());
    return std::max(count, app::LevelFlowHooks::kFirstLevel);
}

bool CloudArchiveService::NeedOverrideLocalArchive(const Json& userData) const {
    if (!userData.is_object()) return false;
    const auto level = userData.find(kPlayerLevelKey);
    if (level == userData.end()) {
        engine::Log::Info("云存档没有关卡数据，不覆盖");
        return false;
    }
    if (!userData.contains(kUploadedFlagKey)) {
        engine::Log::Info("云存档没有上传过数据，不覆盖");
        return false;
    }
    if (!level->is_number_integer()) {
        engine::Log::Info("云存档校验异常，不覆盖");
        return false;
    }
    const std::int64_t cloudLevel = level->get<std::int64_t>();
    const int localLevel = SavedMaxLevel();
    if (cloudLevel > localLevel) return true;
    engine::Log::Info("云存档等级[{}], 本地存档等级[{}]，不覆盖", cloudLevel, localLevel);
    return false;
}

bool CloudArchiveService::OverrideLocalArchive(const Json& userData) {
    engine::Log::Info("覆盖本地存档");
    if (!app::DataMgr::SetUserData(userData)) return false;
    SetUserArchiveVerifyState(app::DataMgr::GetUserId(), ArchiveVerifyState_Overrided);
    return true;
}

void CloudArchiveService::SetUserArchiveVerifyState(std::string_view userId, int value) {
    Json users = ReadVerifiedUsers();
    users[std::string(userId)] = value;
    app::DataMgr::SaveGlobalObjectData(kVerifiedUserDictKey, users);
}

int CloudArchiveService::GetUserArchiveVerifyState(std::string_view userId) {
    if (userId.empty()) return ArchiveVerifyState_None;
    const Json users = ReadVerifiedUsers();
    const auto state = users.find(std::string(userId));
    return state != users.end() && state->is_number_integer() ? state->get<int>() : ArchiveVerifyState_None;
}

}  // namespace meta::online
