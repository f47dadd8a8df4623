#include "app/core/data_mgr.h"

#include <openssl/evp.h>

#include <array>
#include <memory>
#include <set>
#include <utility>

#include "app/core/app_settings.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/message_center.h"
#include "app/core/store/old_versions.h"
#include "app/core/store/preferences.h"
#include "app/core/store/save_database.h"
#include "engine/assets/content.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"

namespace app {

namespace {

/// How the log names a save user: the user id is the only sign-in credential, so a backend user appears by the MD5
/// of its id, the key by which the backend shows one player to another.
std::string LoggedUserId(std::string_view userId) {
    if (userId.empty() || userId == DataMgr::LocalUserId) return std::string(userId);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(userId.data(), userId.size(), digest.data(), &length, EVP_md5(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) hex += fmt::format("{:02x}", digest[i]);
    return hex;
}

/// The settings asset of the cloud save.
struct CloudArchiveSettings {
    /// Save keys that stay out of the cloud save: what belongs to this device rather than to the player.
    std::vector<std::string> IgnoreFieldList;
    void Fields(auto& field) { field("IgnoreFieldList", IgnoreFieldList); }
};

struct DataMgrState {
    std::string userId{DataMgr::LocalUserId};
    /// Asked in this order; made on first use, for the data folder of the world's settings.
    std::vector<std::unique_ptr<prefs::IOldVersion>> oldVersions;
    std::set<std::string, std::less<>> ignoreFieldSet;
    DataMgr::OverrideLocalArchive overrideLocalArchive;
    /// Keys whose stored text could not be read, said once each: every read of one answers the default again.
    std::set<std::string, std::less<>> unreadableKeys;
};

DataMgrState& TheDataMgrState() {
    return engine::World::Shared<DataMgrState>();
}

const std::vector<std::unique_ptr<prefs::IOldVersion>>& OldVersions() {
    auto& versions = TheDataMgrState().oldVersions;
    if (versions.empty()) {
        versions.push_back(std::make_unique<prefs::ArchiveOldVersion>(Settings().dataFolder));
        versions.push_back(std::make_unique<prefs::BareKeyOldVersion>());
    }
    return versions;
}

std::string UserOrCurrent(std::string_view userId) {
    return userId.empty() ? TheDataMgrState().userId : std::string(userId);
}

/// What a store holds under a key: nothing when absent, null when saved as null or unreadable (logged).
std::optional<json::Json> ReadFrom(prefs::Preferences& store, std::string_view key) {
    if (!store.ContainsKey(key)) return std::nullopt;
    try {
        return store.GetObject(key, json::Json());
    } catch (const json::ReadError& error) {
        DataMgr::LogUnreadable(key, error.what());
        return json::Json();
    }
}

/// A key that the key list of older devices could not hold, or no key at all.
bool IsBadKey(std::string_view key) {
    return key.empty() || key.find(',') != key.npos;
}

void LoadCloudArchiveSettings() {
    auto& ignored = TheDataMgrState().ignoreFieldSet;
    ignored.clear();
    const std::optional<std::string> text = engine::Content::LoadText(DataMgr::kCloudArchiveSettings);
    if (!text) {
        engine::Log::Error("the cloud-save settings {} are missing: no key stays out of the cloud save",
                           DataMgr::kCloudArchiveSettings);
        return;
    }
    try {
        const auto settings = json::Parse<CloudArchiveSettings>(*text);
        ignored.insert(settings.IgnoreFieldList.begin(), settings.IgnoreFieldList.end());
    } catch (const json::ReadError& error) {
        engine::Log::Error("the cloud-save settings {} cannot be read, no key stays out of the cloud save ({})",
                           DataMgr::kCloudArchiveSettings, error.what());
    }
}

/// The last signed-in user's id; empty when there is no record or it names nobody.
std::string LastLoginUserId() {
    const auto last = DataMgr::GetGlobalObjectData<json::Json>(DataMgr::DATA_LAST_LOGIN_USER);
    const auto id = last.is_object() ? last.find("Userid") : last.end();
    return id != last.end() && id->is_string() ? id->get<std::string>() : std::string();
}

/// The device's data predates the first sign-in of a second user: that user starts from a copy of it, once.
void CopyLocalArchiveOnce(const std::string& lastUserId) {
    const std::string version = Settings().version;
    const auto first = DataMgr::GetGlobalObjectData<std::string>(DataMgr::DATA_FIRST_LOGIN_USER_ID);
    const auto checked = DataMgr::GetGlobalObjectData<std::string>(DataMgr::DATA_ARCHIVE_CHECK_VERSION);
    // Without a last user the current store is the device's own, and there is nothing to copy.
    if (checked.empty() && !first.empty() && !lastUserId.empty() && first != lastUserId) {
        const std::string copying = "拷贝存档__local__->" + LoggedUserId(lastUserId);
        engine::Log::Info("{}", copying);
        const json::Json local = DataMgr::GetUserData(DataMgr::LocalUserId);
        const auto& hook = TheDataMgrState().overrideLocalArchive;
        if (hook ? hook(local) : DataMgr::SetUserData(local)) {
            engine::Log::Info("{}成功！", copying);
            DataMgr::SaveGlobalObjectData(DataMgr::DATA_ARCHIVE_CHECK_VERSION, version);
        } else {
            engine::Log::Warning("{}失败！", copying);
        }
        return;
    }
    DataMgr::SaveGlobalObjectData(DataMgr::DATA_ARCHIVE_CHECK_VERSION, version);
    engine::Log::Info("存档兼容检测完成，不需要拷贝存档");
}

/// A first user that cannot be read, as a damaged or edited save may leave it, would keep the device's own save from
/// its player for good: the last user would play on a store of its own, empty, and no sign-in records a first user
/// while the key is there. A last user without a store of its own is the one who played on the device's, and is
/// recorded as the first again.
void MendFirstUser(const std::string& lastUserId) {
    if (lastUserId.empty() || !DataMgr::GetGlobalObjectData<std::string>(DataMgr::DATA_FIRST_LOGIN_USER_ID).empty())
        return;
    if (!prefs::Preferences::GetPreferences(lastUserId).GetAllKeys().empty() ||
        prefs::Preferences::GetPreferences(DataMgr::LocalUserId).GetAllKeys().empty())
        return;
    engine::Log::Warning(
        "the device's first user could not be read; the last one, {}, plays on the device's save as "
        "before and is recorded as the first",
        LoggedUserId(lastUserId));
    DataMgr::SaveGlobalObjectData(DataMgr::DATA_FIRST_LOGIN_USER_ID, lastUserId);
}

}  // namespace

APP_BOOT_STEP("DataMgr.Init", [] { DataMgr::Init(); });

void DataMgr::Init() {
    store::Database();
    LoadCloudArchiveSettings();
    OldVersions();
    const std::string lastUserId = LastLoginUserId();
    MendFirstUser(lastUserId);
    SetUserId(lastUserId.empty() ? LocalUserId : std::string_view(lastUserId));
    CopyLocalArchiveOnce(lastUserId);
}

void DataMgr::SetOverrideLocalArchive(OverrideLocalArchive hook) {
    TheDataMgrState().overrideLocalArchive = std::move(hook);
}

void DataMgr::SetUserId(std::string_view userId) {
    std::string& current = TheDataMgrState().userId;
    engine::Log::Info("准备设置userid->{}，现在的userid->{}", LoggedUserId(userId), LoggedUserId(current));
    if (userId.empty() || userId == current) return;
    const auto first = GetGlobalObjectData<std::string>(DATA_FIRST_LOGIN_USER_ID);
    // The first user who signed in on this device keeps playing on the device's own save.
    const std::string id(!first.empty() && first == userId ? LocalUserId : userId);
    GetPreferences().Clear();
    current = id;
    engine::Log::Info("实际设置userid->{}", LoggedUserId(current));
}

std::string DataMgr::GetUserId() {
    return TheDataMgrState().userId;
}

bool DataMgr::IsLocalUser() {
    const std::string& current = TheDataMgrState().userId;
    return current == LocalUserId || current == GetGlobalObjectData<std::string>(DATA_FIRST_LOGIN_USER_ID);
}

void DataMgr::SaveObjectJson(std::string_view key, const json::Json& value) {
    WriteJson(key, value, false);
}

bool DataMgr::ContainsKey(std::string_view key) {
    return GetPreferences().ContainsKey(key);
}

bool DataMgr::ContainsGlobalKey(std::string_view key) {
    if (GetGlobalPreferences().ContainsKey(key)) return true;
    for (const auto& version : OldVersions())
        if (version->ContainsGlobalKey(key)) return true;
    return false;
}

void DataMgr::RemoveKey(std::string_view key) {
    GetPreferences().Remove(key);
}

prefs::Preferences& DataMgr::GetPreferences() {
    return prefs::Preferences::GetPreferences(TheDataMgrState().userId);
}

prefs::Preferences& DataMgr::GetGlobalPreferences() {
    return prefs::Preferences::GetGlobalPreferences();
}

json::Json DataMgr::GetUserData(std::string_view userId) {
    const std::string user = UserOrCurrent(userId);
    std::vector<std::string> keys = prefs::Preferences::GetPreferences(user).GetAllKeys();
    for (const auto& version : OldVersions()) {
        if (!keys.empty()) break;
        keys = version->GetAllKeys(user);
    }
    json::Json data = json::Json::object();
    const auto& ignored = TheDataMgrState().ignoreFieldSet;
    for (const std::string& key : keys) {
        if (ignored.contains(key)) continue;
        data[key] = ReadJson(key, user).value_or(json::Json());
    }
    return data;
}

json::Json DataMgr::GetCurrentUserData() {
    return GetUserData(TheDataMgrState().userId);
}

bool DataMgr::SetUserData(const json::Json& userData) {
    if (!userData.is_object()) {
        engine::Log::Error("覆盖得存档未null");
        return false;
    }
    prefs::Preferences& store = GetPreferences();
    try {
        // One transaction: a failure anywhere, or a kill, leaves exactly the keys and values of before.
        store::SaveDatabase::Transaction transaction(store::Database());
        store.Delete();
        for (const auto& [key, value] : userData.items()) {
            if (IsBadKey(key)) {
                engine::Log::Warning("the save key \"{}\" is skipped: a key may be neither empty nor hold \",\"", key);
                continue;
            }
            engine::Log::Info("覆盖：[{}]->[{}]", key,
                              value.dump(-1, ' ', false, json::Json::error_handler_t::replace));
            store.SetObject(key, value);
        }
        transaction.Commit();
        engine::Log::Info("新存档已保存");
        return true;
    } catch (const std::exception& error) {
        engine::Log::Error("覆盖存档异常，现在回滚进度->{}", error.what());
        return false;
    }
}

void DataMgr::DeleteAll() {
    prefs::Preferences::DeleteAll();
}

std::optional<json::Json> DataMgr::ReadJson(std::string_view key, std::string_view userId) {
    if (auto stored = ReadStoredJson(key, userId)) return stored;
    auto old = ReadOldJson(key, userId);
    if (old) CopyForward(key, userId, *old);
    return old;
}

std::optional<json::Json> DataMgr::ReadGlobalJson(std::string_view key) {
    if (auto stored = ReadStoredGlobalJson(key)) return stored;
    auto old = ReadOldGlobalJson(key);
    if (old) WriteGlobalJson(key, *old);
    return old;
}

void DataMgr::WriteJson(std::string_view key, const json::Json& value, bool message) {
    GetPreferences().SetObject(key, value);
    if (const auto said = TheDataMgrState().unreadableKeys.find(key); said != TheDataMgrState().unreadableKeys.end())
        TheDataMgrState().unreadableKeys.erase(said);
    if (message) SendSaveMessage(key, value);
}

void DataMgr::SendSaveMessage(std::string_view key, const json::Json& value) {
    MessageCenter::SendMessage(kSaveMessage, std::pair<std::string, json::Json>(key, value));
}

void DataMgr::WriteGlobalJson(std::string_view key, const json::Json& value) {
    GetGlobalPreferences().SetObject(key, value);
}

void DataMgr::LogUnreadable(std::string_view key, std::string_view what) {
    if (!TheDataMgrState().unreadableKeys.emplace(key).second) return;
    engine::Log::Error("unsupported type: the save key \"{}\" cannot be read, the default stands in ({})", key, what);
}

std::optional<json::Json> DataMgr::ReadStoredJson(std::string_view key, std::string_view userId) {
    return ReadFrom(prefs::Preferences::GetPreferences(UserOrCurrent(userId)), key);
}

std::optional<json::Json> DataMgr::ReadStoredGlobalJson(std::string_view key) {
    return ReadFrom(GetGlobalPreferences(), key);
}

std::optional<json::Json> DataMgr::ReadOldJson(std::string_view key, std::string_view userId) {
    const std::string user = UserOrCurrent(userId);
    for (const auto& version : OldVersions())
        if (auto value = version->TryGetObjectData(key, user)) return value;
    return std::nullopt;
}

std::optional<json::Json> DataMgr::ReadOldGlobalJson(std::string_view key) {
    for (const auto& version : OldVersions())
        if (auto value = version->TryGetGlobalObjectData(key)) return value;
    return std::nullopt;
}

void DataMgr::CopyForward(std::string_view key, std::string_view userId, const json::Json& value) {
    prefs::Preferences::GetPreferences(UserOrCurrent(userId)).SetObject(key, value);
}

}  // namespace app
