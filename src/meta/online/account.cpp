#include "meta/online/account.h"

#include <openssl/evp.h>

#include <algorithm>
#include <utility>

#include "app/core/analytics/tracker.h"
#include "app/core/analytics/tracker_extension.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/boot/start_game.h"
#include "app/core/data_mgr.h"
#include "app/core/message_center.h"
#include "app/core/sdk_utils.h"
#include "app/core/store/preferences.h"
#include "engine/base/bounded_json.h"
#include "engine/base/random.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "meta/online/cloud_archive_service.h"
#include "meta/online/server_service.h"
#include "meta/online/sign_in_hooks.h"

namespace meta::online {

APP_BOOT_STEP("Account.SetLastLoggedInUserInfo", [] { Account::SetLastLoggedInUserInfo(); });
APP_BOOT_STEP("Account.Init", [] { Account::Init(); });

// -- nickname encoding --

namespace account_text {

bool IsBase64Letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

/// Whole Base64: letters in groups of four, with at most two "=" closing the last group.
bool IsBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return false;
    const std::size_t padding = text.size() - std::min(text.find_last_not_of('='), text.size() - 1) - 1;
    if (padding > 2) return false;
    return std::all_of(text.begin(), text.end() - static_cast<long>(padding), IsBase64Letter);
}

bool IsUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
        if (length == 0 || i + length > bytes.size()) return false;
        for (std::size_t next = 1; next < length; ++next)
            if ((static_cast<unsigned char>(bytes[i + next]) & 0xc0) != 0x80) return false;
        // Overlong forms and surrogates are no letters.
        const auto second = length > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        if ((length == 2 && lead < 0xc2) || (length == 3 && lead == 0xe0 && second < 0xa0) ||
            (length == 3 && lead == 0xed && second >= 0xa0) || (length == 4 && lead == 0xf0 && second < 0x90) ||
            (length == 4 && lead > 0xf4) || (length == 4 && lead == 0xf4 && second >= 0x90))
            return false;
        i += length;
    }
    return true;
}

}  // namespace account_text

std::string Base64Helper::Base64Encode(std::string_view source) {
    std::string encoded(4 * ((source.size() + 2) / 3) + 1, '\0');
    const int size = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                     reinterpret_cast<const unsigned char*>(source.data()), static_cast<int>(source.size()));
    if (size < 0) return std::string(source);
    encoded.resize(static_cast<std::size_t>(size));
    return encoded;
}

std::string Base64Helper::Base64Decode(std::string_view result) {
    if (result.empty()) return {};
    if (!account_text::IsBase64(result)) return std::string(result);
    std::string decoded(3 * (result.size() / 4) + 1, '\0');
    const int size = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                                     reinterpret_cast<const unsigned char*>(result.data()), static_cast<int>(result.size()));
    if (size < 0) return std::string(result);
    // The block decoder counts the padding as bytes.
    const std::size_t padding = result.size() - std::min(result.find_last_not_of('='), result.size() - 1) - 1;
    decoded.resize(static_cast<std::size_t>(size) - std::min<std::size_t>(padding, static_cast<std::size_t>(size)));
    return account_text::IsUtf8(decoded) ? decoded : std::string(result);
}

// -- the account's state and steps --

namespace account_steps {

using LoginFinished = Account::LoginFinished;

constexpr int kOk = 200;
constexpr int kStale = 100;
/// The server does not know the user.
constexpr int kNoSuchUser = 1002;
/// The social sign-in failed or was refused.
constexpr int kChannelFailed = -1111;
constexpr std::string_view kLastLoginUser = "DATA_LAST_LOGIN_USER";
constexpr std::string_view kFirstLoginUserId = "DATA_FIRST_LOGIN_USER_ID";
constexpr std::string_view kLeaderboardMessage = "Message_Update_Leaderboard";
constexpr std::string_view kNickNamePrefix = "Player-";
constexpr std::size_t kNickNameSeedLetters = 4;
constexpr int kLeastSeed = 1000;
constexpr int kSeedsEnd = 9999;
/// A cloud save that was never decided on for this user.
constexpr int kVerifyNone = 0;
constexpr int kVerifyVerified = 2;

struct AccountState {
    std::optional<UserInfo> user;
    std::optional<UserInfo> loggedIn;
    LoginFinished onThirdAccountLoginCompletedAction;
    std::map<std::string, engine::Ref<FacebookLogin>, std::less<>> channelAccounts;
    bool subscribed = false;
    /// The sign-in's nickname upload, held until the utility plug-in has started and can tell the country.
    std::optional<app::json::Json> waitingUpload;
    bool waitingForUtility = false;
    /// The current user in memory names another save than the one open, and is stored only once the store has
    /// followed (with the cloud save applied), so that a kill in between starts again as the user whose save is open.
    bool switchUnsaved = false;
};

AccountState& State() {
    return engine::World::Shared<AccountState>();
}

/// What logs and analytics name a player by: the MD5 of the user id (or of the social account's id), since either id
/// alone lets anyone sign in as them.
std::string MemberKey(std::string_view userId) {
    return userId.empty() ? std::string() : ServerService::GetMd5FromString(userId);
}

ServerService* Backend() {
    return app::GetService<ServerService>();
}

IChannelAccount* Facebook() {
    const auto& channels = State().channelAccounts;
    const auto found = channels.find(Account::Channel::Facebook);
    return found != channels.end() && found->second ? found->second.Get() : nullptr;
}

/// The record under "DATA_LAST_LOGIN_USER", nothing when absent or unreadable.
std::optional<UserInfo> StoredUser() {
    const auto stored = app::DataMgr::GetGlobalObjectData<app::json::Json>(kLastLoginUser);
    if (!stored.is_object()) return std::nullopt;
    try {
        UserInfo user;
        app::json::Read(stored, user);
        return user;
    } catch (const app::json::ReadError& error) {
        engine::Log::Error("上次登录的用户无法读取: {}", error.what());
        return std::nullopt;
    }
}

/// The save store that a user plays on: the device's own for its first user (and for nobody), else the user's own.
std::string StoreOf(std::string_view userId) {
    if (userId.empty()) return std::string(app::DataMgr::LocalUserId);
    const auto first = app::DataMgr::GetGlobalObjectData<std::string>(kFirstLoginUserId);
    return !first.empty() && first == userId ? std::string(app::DataMgr::LocalUserId) : std::string(userId);
}

/// Whether storing this user now would make the next start open another save than the one in use: a user other than
/// the stored one, whose save is not the open store.
bool LeavesTheOpenSave(const UserInfo& user) {
    const std::optional<UserInfo> stored = StoredUser();
    if (stored && stored->Userid == user.Userid) return false;
    return StoreOf(user.Userid) != app::DataMgr::GetUserId();
}

void StoreCurrentUser() {
    AccountState& state = State();
    state.switchUnsaved = false;
    app::DataMgr::SaveGlobalObjectData(kLastLoginUser, state.user ? app::json::Write(*state.user) : app::json::Json(nullptr));
}

/// Stores a switched-to user once the save store has followed it.
void StoreSwitchedUser() {
    const AccountState& state = State();
    if (state.switchUnsaved && state.user && !LeavesTheOpenSave(*state.user)) StoreCurrentUser();
}

void SaveUserIdIfFirstLogin(const UserInfo& userInfo) {
    if (app::DataMgr::ContainsGlobalKey(kFirstLoginUserId)) return;
    engine::Log::Info("设备首个登录用户->{}", MemberKey(userInfo.Userid));
    app::DataMgr::SaveGlobalObjectData(kFirstLoginUserId, userInfo.Userid);
}

/// Copies the held record's country and channel account into a newer record of the same user.
void CopyUserInfo(const UserInfo& source, UserInfo& destination) {
    if (!source.Country.empty()) destination.Country = source.Country;
    if (!source.ChannelUserInfo) return;
    if (!destination.ChannelUserInfo) destination.ChannelUserInfo.emplace();
    ChannelUserInfo& channel = *destination.ChannelUserInfo;
    channel.id = source.ChannelUserInfo->id;
    channel.channel = source.ChannelUserInfo->channel;
    if (!source.ChannelUserInfo->name.empty()) channel.name = source.ChannelUserInfo->name;
    if (!source.ChannelUserInfo->pictureUri.empty()) channel.pictureUri = source.ChannelUserInfo->pictureUri;
}

void SendWhenUtilityStarted() {
    AccountState& state = State();
    const engine::Ref<app::SdkUtils> utility = app::SdkUtils::Create();
    if (!state.waitingUpload) return;
    if (!utility->IsInitialized) {
        if (state.waitingForUtility) return;
        state.waitingForUtility = true;
        utility->OnInitialized().Add(engine::Action<>::Unowned([] {
            State().waitingForUtility = false;
            SendWhenUtilityStarted();
        }));
        return;
    }
    app::json::Json dictionary = std::move(*state.waitingUpload);
    state.waitingUpload.reset();
    dictionary["country"] = app::SdkUtils::GetGeo();
    if (ServerService* backend = Backend()) backend->UserSaveData(dictionary, false, true, nullptr);
}

/// Uploads the nickname and picture after a sign-in, beside the country.
void UploadSignInProfile() {
    const std::optional<UserInfo>& held = State().loggedIn;
    std::string picture;
    if (held && held->ChannelUserInfo && !held->ChannelUserInfo->name.empty()) {
        const std::string current = Account::GetUserNickName(true);
        Account::SetUserNickName(current.empty() ? held->ChannelUserInfo->name : current);
    }
    if (held && held->ChannelUserInfo) picture = held->ChannelUserInfo->pictureUri;
    const std::string nickName = Account::GetUserNickName(true);
    const std::string encoded = Base64Helper::Base64Encode(nickName);
    app::json::Json profile = {{"UserNickName", encoded}};
    if (!picture.empty()) profile["UserPictureUri"] = picture;
    engine::Log::Info("base64NickName:{}", encoded);
    engine::Log::Info("NickName:{}", nickName);
    State().waitingUpload = app::json::Json{{"userData", profile}};
    SendWhenUtilityStarted();
}

void OnServerLoginFinished(int code, UserInfo& userInfo) {
    if (code != kOk) {
        engine::Log::Warning("后台服务器登录失败->{0}", code);
        return;
    }
    AccountState& state = State();
    SaveUserIdIfFirstLogin(userInfo);
    if (state.loggedIn && state.loggedIn->Userid == userInfo.Userid)
        CopyUserInfo(*state.loggedIn, userInfo);
    else
        state.loggedIn = userInfo;
    Account::SetLastLoggedInUserInfo(state.loggedIn);
    app::TrackerExtension::TrackUserLogin(app::Tracker::This(), MemberKey(userInfo.Userid));
    engine::Log::Info("登录完成，code->{0}, userInfo->{1}", code, MemberKey(userInfo.Userid));
    if (IChannelAccount* facebook = Facebook(); facebook && facebook->IsLogin())
        if (const engine::Ref<FacebookLogin> bridge = FacebookLogin::This()) bridge->FetchFriendsData();
    UploadSignInProfile();
}

void LoginWithUserId(const std::string& userId, LoginFinished action) {
    engine::Log::Info("使用userId登录服务器->{}", MemberKey(userId));
    ServerService* backend = Backend();
    if (!backend) {
        if (action) action(ServerService::kNoReply, std::nullopt);
        return;
    }
    backend->LoginWithUserId(userId, [action = std::move(action)](int code, std::optional<UserInfo> record) {
        if (code == kOk && record) {
            const std::optional<UserInfo>& current = State().user;
            if (current && current->Userid == record->Userid) record->ChannelUserInfo = current->ChannelUserInfo;
            OnServerLoginFinished(kOk, *record);
        }
        if (action) action(code, std::move(record));
    });
}

void LoginWithChannelInfo(const ChannelUserInfo& info, LoginFinished onLoginFinished) {
    ServerService* backend = Backend();
    if (!backend) {
        if (onLoginFinished) onLoginFinished(ServerService::kNoReply, std::nullopt);
        return;
    }
    backend->LoginWithUid(info.id, info.channel,
                          [info, onLoginFinished = std::move(onLoginFinished)](int code, std::optional<UserInfo> record) {
                              if (code == kOk && record) {
                                  record->ChannelUserInfo = info;
                                  OnServerLoginFinished(kOk, *record);
                              }
                              if (onLoginFinished) onLoginFinished(code, std::move(record));
                          });
}

/// `prepare` readies the new user's save before the user is stored as the current one.
void UserUidRegister(LoginFinished onRegisterCompleted, std::function<void(const UserInfo&)> prepare = {}) {
    ServerService* backend = Backend();
    if (!backend) {
        if (onRegisterCompleted) onRegisterCompleted(ServerService::kNoReply, std::nullopt);
        return;
    }
    backend->UserUidRegister([onRegisterCompleted = std::move(onRegisterCompleted),
                              prepare = std::move(prepare)](int code, std::optional<UserInfo> record) {
        if (code == kOk && record) {
            engine::Log::Info("用户注册成功->{}", MemberKey(record->Userid));
            // The device's first user is known before the current user is stored: the next start then opens the
            // device's own save for it, wherever a kill falls.
            SaveUserIdIfFirstLogin(*record);
            if (prepare) prepare(*record);
            State().loggedIn = record;
            Account::SetLastLoggedInUserInfo(record);
        } else {
            // Without network the loading screen tries again; only a refusal is a fault.
            if (code == ServerService::kNoReply)
                engine::Log::Warning("用户注册失败，code->{0}", code);
            else
                engine::Log::Error("用户注册失败，code->{0}", code);
        }
        if (onRegisterCompleted) onRegisterCompleted(code, std::move(record));
    });
}

/// The save of this device moves to the user who replaces one that the server forgot, so that the progress made
/// stays the player's at the next start, when the store opens as that user's. It is in the new user's store before
/// that user is stored as the current one.
void CarrySaveOver(const UserInfo& newUser) {
    if (StoreOf(newUser.Userid) == app::DataMgr::GetUserId()) return;
    app::prefs::Preferences& store = app::DataMgr::GetPreferences();
    app::json::Json save = app::json::Json::object();
    for (const std::string& key : store.GetAllKeys()) save[key] = store.GetObject(key, app::json::Json());
    engine::Log::Info("后台不认识保存的用户，存档转给新用户->{}", MemberKey(newUser.Userid));
    app::DataMgr::SetUserId(newUser.Userid);
    if (!app::DataMgr::SetUserData(save)) engine::Log::Error("存档转给新用户失败");
}

/// Registers a new user in place of a saved one that the server no longer knows.
void ReplaceUnknownUser(LoginFinished onLoginFinished) {
    UserUidRegister(std::move(onLoginFinished), CarrySaveOver);
}

// The social sign-in.

void CallPending(int code, std::optional<UserInfo> user) {
    LoginFinished pending = State().onThirdAccountLoginCompletedAction;
    if (pending) pending(code, std::move(user));
}

/// The end of every social sign-in that went through a backend login: the account now carries the social account.
void FinishChannelLogin(int code, std::optional<UserInfo> record, const ChannelUserInfo& info) {
    AccountState& state = State();
    if (code != kOk || !record || !state.user) return CallPending(code, std::move(record));
    UserInfo user = *state.user;
    if (!user.ChannelUserInfo) {
        user.ChannelUserInfo = info;
    } else {
        if (!info.name.empty()) user.ChannelUserInfo->name = info.name;
        if (!info.pictureUri.empty()) user.ChannelUserInfo->pictureUri = info.pictureUri;
    }
    Account::SetLastLoggedInUserInfo(user);
    CallPending(kOk, user);
}

void OnBindCompleted(int code, const std::optional<std::string>& boundUserId, const UserInfo& oldUser,
                     const ChannelUserInfo& info) {
    auto finish = [info](int loginCode, std::optional<UserInfo> record) {
        FinishChannelLogin(loginCode, std::move(record), info);
    };
    if (code == kStale && boundUserId && !boundUserId->empty()) return LoginWithUserId(*boundUserId, finish);
    if (code != kOk) return LoginWithChannelInfo(info, finish);
    AccountState& state = State();
    if (state.loggedIn) state.loggedIn->ChannelUserInfo = info;
    if (state.user) {
        UserInfo user = *state.user;
        user.ChannelUserInfo = info;
        Account::SetLastLoggedInUserInfo(user);
    }
    if (state.loggedIn) {
        // The device user as it stands now, bound to the social account.
        UserInfo bound = oldUser;
        bound.ChannelUserInfo = info;
        return CallPending(kOk, bound);
    }
    LoginWithUserId(oldUser.Userid, finish);
}

void OnChannelLoginCompletedEvent(const std::string& error, const std::optional<ChannelUserInfo>& info) {
    if (!error.empty() || !info) return CallPending(kChannelFailed, std::nullopt);
    AccountState& state = State();
    if (!state.user) {
        engine::Log::Info("该设备从未登录过其他后台账号，使用第三方渠道uid登录后台服务器");
        return LoginWithChannelInfo(*info, CallPending);
    }
    if (!state.user->ChannelUserInfo) {
        engine::Log::Info("第三方新账号需要绑定");
        ServerService* backend = Backend();
        if (!backend) return CallPending(ServerService::kNoBindReply, std::nullopt);
        const UserInfo oldUser = *state.user;
        backend->UserUidBind(oldUser.Userid, info->channel, info->id,
                             [oldUser, info = *info](int code, std::optional<std::string> boundUserId) {
                                 OnBindCompleted(code, boundUserId, oldUser, info);
                             });
        return;
    }
    if (state.user->ChannelUserInfo->id == info->id) {
        engine::Log::Info("第三方账号与当前用户绑定的账号一致");
        if (!state.loggedIn) return LoginWithUserId(state.user->Userid, CallPending);
        return CallPending(kOk, state.user);
    }
    engine::Log::Info("第三方账号与当前用户绑定的账号不一致，使用第三方账号登录");
    LoginWithChannelInfo(*info, CallPending);
}

void UserSaveChannelUserInfo(const ChannelUserInfo& info) {
    app::json::Json dictionary = app::json::Json::object();
    if (!info.name.empty()) {
        const std::string encoded = Base64Helper::Base64Encode(info.name);
        dictionary["UserNickName"] = encoded;
        engine::Log::Info("base64Name-{}", encoded);
        engine::Log::Info("NickName-{}", info.name);
        const std::string current = Account::GetUserNickName(true);
        Account::SetUserNickName(current.empty() ? info.name : current);
    }
    if (!info.pictureUri.empty()) dictionary["UserPictureUri"] = info.pictureUri;
    if (dictionary.empty()) return;
    if (ServerService* backend = Backend()) backend->UserSaveData(dictionary, true, true, nullptr);
}

void OnChannelUserInfoChanged(const ChannelUserInfo& info) {
    const std::optional<UserInfo>& current = State().user;
    if (!current || !current->ChannelUserInfo || current->ChannelUserInfo->id != info.id) return;
    UserInfo user = *current;
    user.ChannelUserInfo = info;
    Account::SetLastLoggedInUserInfo(user);
    UserSaveChannelUserInfo(info);
    app::MessageCenter::SendMessage(kLeaderboardMessage);
}

void MakeSureOfNickName() {
    if (!Account::GetUserNickName(true).empty()) return;
    const std::optional<UserInfo>& user = State().user;
    std::string seed = user ? user->Userid : app::SdkUtils::GetDeviceUniqueID();
    if (seed.empty()) seed = std::to_string(engine::Random::Range(kLeastSeed, kSeedsEnd));
    const std::string tail = seed.size() > kNickNameSeedLetters ? seed.substr(seed.size() - kNickNameSeedLetters) : seed;
    Account::SetUserNickName(std::string(kNickNamePrefix) + tail);
}

/// The record that a sign-in left in the user record, as a dictionary of save keys, or nothing.
std::optional<app::json::Json> CloudSave(const std::optional<std::string>& userData) {
    if (!userData || userData->empty()) return std::nullopt;
    const app::json::Json record = engine::ParseBoundedJson<app::json::Json>(*userData);
    if (!record.is_object()) {
        engine::Log::Warning("用户数据不是JSON对象，不读取云存档");
        return std::nullopt;
    }
    const auto member = record.find("userData");
    if (member == record.end() || member->is_null()) return std::nullopt;
    // The wrapped writes keep the dictionary as a text; a server that stores them as sent gives that text back.
    app::json::Json dictionary =
        member->is_string() ? engine::ParseBoundedJson<app::json::Json>(member->get<std::string>()) : *member;
    if (!dictionary.is_object()) {
        engine::Log::Warning("云存档不是字典，不读取");
        return std::nullopt;
    }
    return dictionary;
}

/// A social session that the account never took in: the sign-in was cut off (the game was killed) between the
/// plug-in's answer and the account's record of it. Signing in with it would make or pick a user whose save is not
/// the one open; the player goes on as the current user, signed out of the channel.
bool IsUnfinishedChannelSession(const ChannelUserInfo& profile) {
    const std::optional<UserInfo>& user = State().user;
    if (!user || user->Userid.empty()) return false;
    return !user->ChannelUserInfo || user->ChannelUserInfo->id != profile.id;
}

void RestartSoftly() {
    if (app::StartGame* boot = app::StartGame::GetInstance()) boot->Afresh();
    app::ServiceCatalogue::Run("UIMgr.ShowLoagingUIForm");
}

}  // namespace account_steps

// -- the account's face --

void Account::SetLastLoggedInUserInfo() {
    account_steps::State().user = LastLoggedInUserInfo();
    if (account_steps::State().user) app::MessageCenter::SendMessage(kUserIdUpdateMessage);
}

std::optional<UserInfo> Account::LastLoggedInUserInfo() {
    // A switch that waits for the save store reads as done: it is the current user that the game plays as.
    if (account_steps::State().switchUnsaved) return account_steps::State().user;
    return account_steps::StoredUser();
}

void Account::SetLastLoggedInUserInfo(const std::optional<UserInfo>& user) {
    account_steps::AccountState& state = account_steps::State();
    state.user = user;
    // The signed-in record and the current one are one user's: a change of the one shows in the other.
    if (user && state.loggedIn && state.loggedIn->Userid == user->Userid) state.loggedIn = user;
    if (user && account_steps::LeavesTheOpenSave(*user)) {
        // Stored when the save store follows (`OverrideCloudArchive`, which applies the cloud save first).
        engine::Log::Info("切换用户，存档切换后保存->{}", account_steps::MemberKey(user->Userid));
        state.switchUnsaved = true;
    } else {
        account_steps::StoreCurrentUser();
    }
    app::MessageCenter::SendMessage(kUserIdUpdateMessage);
}

const std::optional<UserInfo>& Account::CurrentUser() {
    return account_steps::State().user;
}

const std::optional<UserInfo>& Account::LoggedInUserInfo() {
    return account_steps::State().loggedIn;
}

void Account::Init() {
    account_steps::AccountState& state = account_steps::State();
    const engine::Ref<FacebookLogin> facebook = FacebookLogin::Create();
    state.channelAccounts.clear();
    state.channelAccounts.emplace(Channel::Facebook, facebook);
    if (!state.subscribed && facebook) {
        state.subscribed = true;
        facebook->OnLoginCompleted.Add(engine::Action<std::string, std::optional<ChannelUserInfo>>::Unowned(
            [](std::string error, std::optional<ChannelUserInfo> info) {
                account_steps::OnChannelLoginCompletedEvent(error, info);
            }));
        facebook->OnChannelUserInfoChanged.Add(engine::Action<ChannelUserInfo>::Unowned(
            [](ChannelUserInfo info) { account_steps::OnChannelUserInfoChanged(info); }));
    }
    account_steps::MakeSureOfNickName();
    WireSignInHooks();
}

std::string Account::GetUserNickName(bool base64DeCode) {
    const std::string stored = app::DataMgr::GetObjectData<std::string>(kNickNameKey, std::string());
    return base64DeCode ? Base64Helper::Base64Decode(stored) : stored;
}

void Account::SetUserNickName(const std::string& userNickName) {
    if (userNickName.empty()) return;
    app::DataMgr::SaveObjectData(kNickNameKey, Base64Helper::Base64Encode(userNickName));
}

bool Account::IsLogin() {
    IChannelAccount* facebook = account_steps::Facebook();
    return facebook && facebook->IsLogin();
}

bool Account::IsServerLogin() {
    return LoggedInUserInfo().has_value();
}

void Account::MakeTheFirstLogin(LoginFinished onLoginFinished) {
    using namespace account_steps;
    IChannelAccount* facebook = Facebook();
    const std::optional<ChannelUserInfo> profile = facebook ? facebook->GetUserInfo() : std::nullopt;
    const bool signedIn = facebook && facebook->IsLogin();
    if (signedIn && profile && IsUnfinishedChannelSession(*profile)) {
        engine::Log::Warning("渠道登录未完成，退出渠道，用当前用户登录");
        facebook->Logout();
    } else if (signedIn && profile) {
        engine::Log::Info("使用渠道{}登录服务器->{}", profile->channel, MemberKey(profile->id));
        return LoginWithChannelInfo(*profile, std::move(onLoginFinished));
    }
    const std::optional<UserInfo>& user = State().user;
    if (!user || user->Userid.empty()) {
        if (signedIn) facebook->Logout();
        return UserUidRegister(std::move(onLoginFinished));
    }
    LoginWithUserId(user->Userid, [onLoginFinished = std::move(onLoginFinished)](int code, std::optional<UserInfo> record) {
        if (code == kNoSuchUser) return ReplaceUnknownUser(onLoginFinished);
        if (onLoginFinished) onLoginFinished(code, std::move(record));
    });
}

void Account::LoginWithFacebook(LoginFinished onCompleted) {
    account_steps::State().onThirdAccountLoginCompletedAction = std::move(onCompleted);
    IChannelAccount* facebook = account_steps::Facebook();
    if (!facebook) return account_steps::CallPending(account_steps::kChannelFailed, std::nullopt);
    facebook->Login();
}

void Account::LogoutFacebook() {
    if (IChannelAccount* facebook = account_steps::Facebook()) facebook->Logout();
}

void Account::Logout() {
    using namespace account_steps;
    LogoutFacebook();
    const std::optional<UserInfo> signedIn = State().loggedIn;
    if (signedIn)
        if (auto* cloud = app::GetService<CloudArchiveService>())
            cloud->UploadArchive([](bool success) { engine::Log::Info("退出前上传云存档->{0}", success); });
    const std::string firstUserId = app::DataMgr::GetGlobalObjectData<std::string>(kFirstLoginUserId);
    // Nobody signed in during this run is no device user either.
    if (!firstUserId.empty() && signedIn && firstUserId == signedIn->Userid) {
        app::DataMgr::SetUserId(firstUserId);
        return;
    }
    if (ServerService* backend = Backend()) backend->Logout();
    UserInfo deviceUser;
    deviceUser.Userid = firstUserId;
    deviceUser.Country = app::SdkUtils::GetGeo();
    // The store follows first, so that the device user is stored at once: it moves in memory only.
    app::DataMgr::SetUserId(firstUserId);
    SetLastLoggedInUserInfo(deviceUser);
    State().loggedIn.reset();
}

void Account::OverrideCloudArchive(const UserInfo& userInfo) {
    using namespace account_steps;
    // The cloud save weighs the cloud copy against this user's saved records, not against the previous user's that
    // are still in memory.
    app::DataMgr::SetUserId(userInfo.Userid);
    const std::optional<app::json::Json> cloudSave = CloudSave(userInfo.UserData);
    if (!cloudSave) return StoreSwitchedUser();
    auto* cloud = app::GetService<CloudArchiveService>();
    bool replaced = false;
    if (cloud && cloud->NeedOverrideLocalArchive(*cloudSave)) {
        engine::Log::Info("需要覆盖存档");
        replaced = CloudArchiveService::OverrideLocalArchive(*cloudSave);
        if (replaced)
            engine::Log::Info("覆盖存档成功");
        else
            engine::Log::Error("覆盖存档失败");
    } else {
        engine::Log::Info("不需要覆盖存档");
    }
    // The switched-to user is stored only now that its save is in place.
    StoreSwitchedUser();
    const std::string saveUser = app::DataMgr::GetUserId();
    if (CloudArchiveService::GetUserArchiveVerifyState(saveUser) == kVerifyNone)
        CloudArchiveService::SetUserArchiveVerifyState(saveUser, kVerifyVerified);
    // After a replacement the verify state is already set, so the restart may come last.
    if (replaced) RestartSoftly();
}

void Account::ResetForTests() {
    account_steps::State() = {};
}

}  // namespace meta::online
