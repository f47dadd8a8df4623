/*
 * Connects the game with its backend: start-up configuration, sign-in, account binding, saves and
 * the launch request. Init picks the server address and fills the SDK's configuration, which has
 * to happen before any request. A successful sign-in leaves the user in userInfo, and the saves
 * and the launch refuse to send without it. Requests are asynchronous, and a missing reply is kept
 * apart from a refusal code on its way to the log or the caller. Saves run through one helper that
 * resends once on a stale record, and the launch reply is spread over the leaderboard, team, clock
 * and strategy services.
 */
#include "meta/online/server_service.h"

#include <array>
#include <utility>

#include "app/core/analytics/abcd_tag_services.h"
#include "app/core/analytics/tracker.h"
#include "app/core/app_settings.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/sdk_utils.h"
#include "app/core/store/preferences.h"
#include "app/core/temporary_data.h"
#include "app/core/time_mgr.h"
#include "engine/assets/content.h"
#include "engine/host/log.h"
#include "engine/net/address.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/levelflow/strategy_info_services.h"
#include "meta/online/account.h"
#include "meta/online/hashes.h"
#include "meta/online/leaderboard_interface_service.h"
#include "meta/online/sign_in_hooks.h"
#include "meta/teams/team_services.h"
#include "sdk/constants.h"
#include "sdk/ossilune_sdk.h"

namespace meta::online {

APP_SERVICE(ServerService);

namespace serving {

constexpr int kOk = sdk::Constants::code_200;
// For a save this means that another client wrote the record since; for a binding the same code is
// logged as an account bound to another user.
constexpr int kStale = sdk::Constants::code_100;
/// The server's wall clock runs in a fixed zone of UTC+8 without daylight saving.
constexpr int kServerZoneSeconds = 8 * 3600;
constexpr std::string_view kLaunchSucceeded = "server_resource_success";
constexpr std::string_view kLaunchFailed = "server_resource_fail";
/// What the launch asks for: the server time, the leaderboards, the mail, the strategies and the team.
const sdk::List<int> kLaunchKeys = {1, 2, 3, 4, 6};
/// Every leaderboard: global, local, friends, team and local team.
const sdk::List<int> kTopCategories = {1, 2, 3, 4, 5};
// What a binding can answer beside 100 and 200.
constexpr int kBadArguments = 1001;
constexpr int kNoSuchUser = 1002;
constexpr int kAlreadyBound = 1003;
constexpr int kNoSuchProject = 1004;
/// The club race runs.
constexpr int kRacingOpen = 1;

std::string_view TagName(app::ABCDTagEnum tag) {
    // The order has to follow the enum's values, since the value is the index: 2 gives B. A value
    // outside the table, a negative one included, reads as None.
    static constexpr std::array<std::string_view, 6> kNames = {"None", "A", "B", "C", "D", "End"};
    const auto index = static_cast<std::size_t>(tag);
    return index < kNames.size() ? kNames[index] : kNames[0];
}

std::string CurrentTagName() {
    const app::ABCDTagServices* tags = app::GetService<app::ABCDTagServices>();
    return std::string(TagName(tags ? tags->DataABCDTag : app::ABCDTagEnum::None));
}

app::prefs::Preferences& DevicePrefs() {
    return app::prefs::Preferences::GetGlobalPreferences();
}

OUSdkSettings LoadSdkSettings() {
    // Each failure below is logged and answered with default settings, so the start goes on in
    // place of throwing.
    OUSdkSettings settings;
    const std::optional<std::string> text = engine::Content::LoadText(OUSdkSettings::kResourcePath);
    if (!text) {
        engine::Log::Error("the backend's settings {} are missing", OUSdkSettings::kResourcePath);
        return settings;
    }
    try {
        settings = app::json::Parse<OUSdkSettings>(*text);
    } catch (const app::json::ReadError& error) {
        engine::Log::Error("the backend's settings {} cannot be read: {}", OUSdkSettings::kResourcePath, error.what());
        return OUSdkSettings{};
    }
    // Both addresses are checked although a run uses one of them; a bad port in either drops the
    // whole settings, project id included.
    for (const IPAddresses* address : {&settings.Addresses, &settings.TestAddresses}) {
        if (engine::IsReachablePort(address->Port)) continue;
        engine::Log::Error("the backend's settings {} name port {}, which is no port from 1 to 65535",
                           OUSdkSettings::kResourcePath, address->Port);
        return OUSdkSettings{};
    }
    return settings;
}

/// "http://host:port" or "https://host:port", as the game's options name the backend; nothing for another form.
std::optional<IPAddresses> AddressFromUrl(std::string_view url) {
    const std::optional<engine::ServerAddress> parsed = engine::ParseServerUrl(url);
    if (!parsed) return std::nullopt;
    return IPAddresses{parsed->host, parsed->port, parsed->https};
}

/// The address that this run talks to. A run given a backend of its own (the one inside the game, or one named when
/// it was started) talks to that; in test mode that backend is the test server, and a tester who switches to the
/// normal server reaches the one that the settings name.
IPAddresses ChosenAddress(const OUSdkSettings& settings, bool useTestServer) {
    IPAddresses address = useTestServer ? settings.TestAddresses : settings.Addresses;
    // A normal start takes the given address whenever there is one. In debug mode it is taken only
    // while the test server is chosen, so switching to the normal server reaches
    // settings.Addresses.
    const bool ownBackend = useTestServer || !app::TemporaryData::Instance().IsDebugMode;
    if (const std::optional<std::string>& url = app::Settings().serverUrl; url && ownBackend) {
        if (const std::optional<IPAddresses> given = AddressFromUrl(*url))
            address = *given;
        else
            engine::Log::Error("the backend's address {} is no http or https address with a port from 1 to 65535",
                               *url);
    }
    return address;
}

std::optional<UserInfo> UserFromReply(const std::optional<sdk::ServerUserInfo>& reply, std::string country) {
    if (!reply) return std::nullopt;
    UserInfo user;
    user.Userid = reply->userId.value_or("");
    user.UserData = reply->data;
    user.Country = std::move(country);
    return user;
}

std::string ConfiguredCountry() {
    const std::shared_ptr<sdk::SdkConfig> config = sdk::OssiluneSdk::GetSDKConfig();
    return config ? config->country : std::string();
}

/// A JSON text of the dictionary, or nothing when a value cannot be written (a text that is not UTF-8).
std::optional<std::string> JsonText(const app::json::Json& value) {
    try {
        // dump throws on text that is not valid UTF-8; caught here, it becomes a failed save that
        // the caller's callback hears of.
        return value.dump();
    } catch (const nlohmann::json::exception& error) {
        engine::Log::Error("更新数据失败，数据无法写成JSON: {}", error.what());
        return std::nullopt;
    }
}

/// The friends' social ids, each of which alone signs its owner in with the backend.
constexpr std::string_view kFriendsMember = "FacebookFriends";

/// A save's text as the log shows it: the same, but with the friends' ids named by their MD5.
std::string ShownText(const app::json::Json& dataDict, bool isUserData, const std::string& text) {
    const std::string friendsMember(kFriendsMember);
    const auto friends = dataDict.find(friendsMember);
    if (friends == dataDict.end() || !friends->is_array()) return text;
    // Works on a copy, so the text that is sent keeps the real ids.
    app::json::Json shown = dataDict;
    for (app::json::Json& id : shown[friendsMember])
        if (id.is_string()) id = Utility::GetMD5Hash(id.get_ref<const std::string&>());
    const std::optional<std::string> inner = JsonText(shown);
    // Falls back to an empty text and not to the given one, which holds the plain ids.
    if (!inner) return {};
    // Wrapped the same way as the sent text, with the inner JSON as a string, so the log line
    // matches its shape.
    return isUserData ? JsonText(app::json::Json{{"userData", *inner}}).value_or("") : *inner;
}

/// Sends the text for the user; a reply of 100 (another client wrote the record since) sends the same text once more,
/// and that second reply is final. `shown` is the text as the log may show it.
void SaveText(std::string userId, std::string text, std::string shown,
              std::function<void(std::optional<int> code)> done, bool resent = false) {
    // Replies of 100 and then 200 end in done(200), two replies of 100 in done(100). The texts and
    // the callback are captured by value because the reply can come after this call has returned,
    // and they are moved on to the second attempt, which is marked as resent and so cannot start a
    // third.
    sdk::OssiluneSdk::UserSaveData(
        userId, text,
        sdk::Completion<sdk::Res_UserSaveData>::Unowned(
            [userId, text, shown, done = std::move(done), resent](std::optional<sdk::Res_UserSaveData> reply) mutable {
                if (reply && reply->code == kStale && !resent) {
                    engine::Log::Info("服务器数据标识不一致，重新提交数据->{}", shown);
                    return SaveText(std::move(userId), std::move(text), std::move(shown), std::move(done), true);
                }
                // No reply is passed on as an empty code, which LogFailedSave tells apart from a
                // refusal.
                done(reply ? std::optional<int>(reply->code) : std::nullopt);
            }));
}

std::string CodeText(std::optional<int> code) {
    return code ? std::to_string(*code) : std::string();
}

/// A refusal is a fault; no reply is how a game without network goes on, and a second "stale" means that another
/// client keeps writing the record: both are only noted.
void LogFailedSave(std::optional<int> code, const std::string& line) {
    if (code && *code != sdk::Constants::code_100)
        engine::Log::Error("{}", line);
    else
        engine::Log::Warning("{}", line);
}

/// The club race asks the server for its team treasure when its member list is empty while it runs.
void RacingFollowUp() {
    const levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    if (!hooks.homeQueue.racingRecord || !hooks.racingQueryMessage) return;
    const auto record = hooks.homeQueue.racingRecord();
    if (record && record->teamMemberList.empty() && record->racingActivityEnum == kRacingOpen)
        hooks.racingQueryMessage(nullptr);
}

void HandOnLaunch(const sdk::Res_Launch& reply) {
    // A part that the reply lacks is handed on as an empty dictionary; the service is still told.
    if (auto* boards = app::GetService<LeaderboardInterfaceService>())
        boards->SetLeaderboardService(reply.topInfoDictionary.value_or(sdk::Leaderboards<sdk::TopInfo>{}),
                                      reply.teamTopInfoDictionary.value_or(sdk::Leaderboards<sdk::TeamTopInfo>{}),
                                      reply.refreshSecond);
    if (auto* team = app::GetService<teams::TeamServices>()) {
        // The id is set before InitTeam runs; a user without a team gets an empty id.
        team->SetTeamID(reply.userTeamId.value_or(""), false);
        team->InitTeam();
        const sdk::List<sdk::UserEmail> mails = reply.userEmailsList.value_or(sdk::List<sdk::UserEmail>{});
        team->SetUserEmailsList(std::vector<sdk::UserEmail>(mails.begin(), mails.end()));
    }
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    // The clock is set before the strategies are handed on, because the time read from it below
    // goes with them.
    clock->SetServerTime(ServerService::ServerWallTime(reply.serverTime));
    // No list at all skips the dispatcher, while an empty one is still handed over.
    if (reply.userStrategyList) {
        std::vector<levelflow::UserStrategy> strategies;
        for (const sdk::UserStrategy& entry : *reply.userStrategyList) {
            levelflow::UserStrategy strategy{entry.remainingTime, entry.createTime, {}};
            for (const sdk::Text& info : entry.strategyInfoList) {
                engine::Log::Info("策略数据  {}", info.value_or(""));
                // A null text becomes an empty one, which keeps the positions in the list.
                strategy.strategyInfoList.push_back(info.value_or(""));
            }
            strategies.push_back(std::move(strategy));
        }
        if (auto* dispatcher = app::GetService<levelflow::StrategyInfoServices>()) {
            dispatcher->SetUserStrategies(strategies, clock->GetDateTime());
            dispatcher->SendUserStrategies();
        }
    }
    app::Tracker::This().TrackEvent(kLaunchSucceeded);
}

}  // namespace serving

void ServerService::Init() {
    auto config = std::make_shared<sdk::SdkConfig>();
    const OUSdkSettings settings = serving::LoadSdkSettings();
    // A normal start reads the flag as false by leaving it absent, not by storing 0: the data folder is shared with
    // test-mode starts, and a stored 0 would read there as a tester's choice of the normal server.
    if (!app::TemporaryData::Instance().IsDebugMode)
        serving::DevicePrefs().Remove(UseTestServerTKey);
    else if (!serving::DevicePrefs().ContainsKey(UseTestServerTKey))
        serving::DevicePrefs().SetInt(UseTestServerTKey, 1);
    // The flag was settled above, so it can be read now: false in a normal start, true in a debug
    // start with no stored choice, and otherwise what the tester chose.
    const IPAddresses address = serving::ChosenAddress(settings, UseTestServer());
    engine::Log::Info("服务器地址 {}:{}", address.Host, address.Port);
    config->hostName = address.Host;
    config->port = address.Port;
    config->InitHttpsProtocol(address.UseHttpsProtocol);
    config->version = app::Settings().version;
    config->projectId = settings.ProjectId;
    config->origin.clear();
    config->campaign.clear();
    config->language.clear();
    config->resVersion.clear();
    config->country = app::SdkUtils::GetGeo();
    config->platformId = sdk::Constants::platform_android;
    config->channelId = sdk::Constants::channel_google;
    config->userCategory = serving::CurrentTagName();
    // A returning player can save before this run's sign-in has answered.
    if (const std::optional<UserInfo>& user = Account::CurrentUser()) userInfo = user;
    // The SDK is given the configuration only once every field above is set. The log and the hooks
    // come after it.
    sdk::OssiluneSdk::Init(config);
    engine::Log::Info("后台配置 {}", app::json::Json{{"hostName", config->hostName},
                                                      {"port", config->port},
                                                      {"requestUrl", config->requestUrl},
                                                      {"version", config->version},
                                                      {"projectId", config->projectId},
                                                      {"country", config->country},
                                                      {"platformId", config->platformId},
                                                      {"channelId", config->channelId},
                                                      {"userCategory", config->userCategory}}
                                          .dump());
    WireSignInHooks();
}

bool ServerService::UseTestServer() {
    return serving::DevicePrefs().GetInt(UseTestServerTKey, 0) != 0;
}

void ServerService::SetUseTestServer(bool value) {
    // Only stores the choice: the address is picked in Init, so a change takes effect when Init
    // runs next, and a start outside debug mode removes the flag.
    serving::DevicePrefs().SetInt(UseTestServerTKey, value ? 1 : 0);
}

std::optional<UserInfo> ServerService::GetUserInfo() {
    // Answers from the account's record. The requests below use the userInfo member instead, which
    // Logout clears without touching the account.
    return Account::CurrentUser();
}

void ServerService::LoginWithUserId(const std::string& userId, LoginFinished onLoginFinished) {
    // An empty id is answered with -1 before this returns, and no request is sent; other results
    // come through the completion.
    if (userId.empty()) {
        if (onLoginFinished) onLoginFinished(-1, std::nullopt);
        return;
    }
    // The completion holds a plain pointer to the service, so the service has to outlive the
    // request.
    sdk::OssiluneSdk::UserLogin(
        userId, sdk::Completion<sdk::Res_UserLogin>::Unowned([this, onLoginFinished](std::optional<sdk::Res_UserLogin> reply) {
            FinishLogin(reply ? std::optional<int>(reply->code) : std::nullopt,
                        reply ? reply->serverUserInfo : std::nullopt, serving::ConfiguredCountry(), onLoginFinished);
        }));
}

void ServerService::LoginWithUid(const std::string& uid, const std::string& uidCategory, LoginFinished onLoginFinished) {
    if (uid.empty()) {
        if (onLoginFinished) onLoginFinished(-1, std::nullopt);
        return;
    }
    sdk::OssiluneSdk::UserUidLogin(
        uid, uidCategory,
        sdk::Completion<sdk::Res_UserUidLogin>::Unowned([this, onLoginFinished](std::optional<sdk::Res_UserUidLogin> reply) {
            FinishLogin(reply ? std::optional<int>(reply->code) : std::nullopt,
                        reply ? reply->serverUserInfo : std::nullopt, serving::ConfiguredCountry(), onLoginFinished);
        }));
}

void ServerService::UserUidRegister(LoginFinished onRegisterFinished) {
    sdk::OssiluneSdk::UserUidRegister(sdk::Completion<sdk::Res_UserRegister>::Unowned(
        [this, onRegisterFinished](std::optional<sdk::Res_UserRegister> reply) {
            // Registration asks for the country when the reply comes; the logins take the one that
            // Init put into the configuration.
            FinishLogin(reply ? std::optional<int>(reply->code) : std::nullopt,
                        reply ? reply->serverUserInfo : std::nullopt, app::SdkUtils::GetGeo(), onRegisterFinished);
        }));
}

void ServerService::FinishLogin(std::optional<int> code, const std::optional<sdk::ServerUserInfo>& reply,
                                std::string country, const LoginFinished& done) {
    // A missing reply gives kNoReply, a code such as 1002 is passed on as it came, and in both
    // cases userInfo keeps its earlier value.
    if (!code) {
        if (done) done(kNoReply, std::nullopt);
        return;
    }
    if (*code != serving::kOk) {
        if (done) done(*code, std::nullopt);
        return;
    }
    std::optional<UserInfo> user = serving::UserFromReply(reply, std::move(country));
    // Copied before the move below. A 200 without user data keeps the earlier userInfo, and the
    // caller gets the code with no user.
    if (user) userInfo = user;
    if (done) done(serving::kOk, std::move(user));
}

void ServerService::UserUidBind(const std::string& userId, const std::string& uidCategory, const std::string& uid,
                                BindCompleted onCompleted) {
    // The userId is not checked here. A refusal on this side gives -1, and a missing reply gives
    // kNoBindReply.
    if (uidCategory.empty() || uid.empty()) {
        engine::Log::Error("参数有误，第三方渠道绑定失败");
        if (onCompleted) onCompleted(-1, std::nullopt);
        return;
    }
    sdk::OssiluneSdk::UserUidBind(
        userId, uidCategory, uid,
        sdk::Completion<sdk::Res_UserUidBind>::Unowned([onCompleted](std::optional<sdk::Res_UserUidBind> reply) {
            if (!reply) {
                engine::Log::Warning("服务器未连接，第三方渠道绑定失败");
                if (onCompleted) onCompleted(kNoBindReply, std::nullopt);
                return;
            }
            // The switch only words the log; every code goes on to the callback unchanged.
            switch (reply->code) {
                case serving::kStale: engine::Log::Info("第三方账号已绑定了其他用户"); break;
                case serving::kOk: engine::Log::Info("第三方账号首次绑定成功"); break;
                case serving::kBadArguments: engine::Log::Info("参数错误"); break;
                case serving::kNoSuchUser: engine::Log::Info("用户不存在"); break;
                case serving::kAlreadyBound: engine::Log::Info("该用户已绑定了第三方账号"); break;
                case serving::kNoSuchProject: engine::Log::Info("项目不存在"); break;
                default: engine::Log::Info("第三方渠道绑定结果 code->{}", reply->code); break;
            }
            std::optional<std::string> boundUser;
            // Taken whatever the code is, so on a 100 the caller also learns the user id, if the
            // reply names one.
            if (reply->serverUserInfo && reply->serverUserInfo->userId) boundUser = *reply->serverUserInfo->userId;
            if (onCompleted) onCompleted(reply->code, std::move(boundUser));
        }));
}

void ServerService::UserSaveCategory(Completed onCompleted) {
    if (!userInfo) {
        // Every upload of a device that has not signed in yet ends here: no fault, so no error.
        engine::Log::Warning("用户未注册，更新数据失败");
        if (onCompleted) onCompleted(false);
        return;
    }
    // Sent without the userData wrapper, and used for the log as well since it holds no friends'
    // ids.
    const std::string text = app::json::Json{{"userCategory", serving::CurrentTagName()}}.dump();
    serving::SaveText(userInfo->Userid, text, text, [onCompleted](std::optional<int> code) {
        // An empty code compares unequal to 200, so a missing reply counts as a failure.
        const bool success = code == serving::kOk;
        if (success)
            engine::Log::Info("更新用户分组成功");
        else
            serving::LogFailedSave(code, fmt::format("更新数据失败，code->{0}", serving::CodeText(code)));
        if (onCompleted) onCompleted(success);
    });
}

void ServerService::UserSaveData(const DataDict& dataDict, bool isUserData, bool SaveObjectData, Completed onCompleted) {
    if (!dataDict.is_object() || dataDict.empty()) {
        engine::Log::Error("更新数据失败，数据为空");
        if (onCompleted) onCompleted(false);
        return;
    }
    if (!userInfo) {
        // Every upload of a device that has not signed in yet ends here: no fault, so no error.
        engine::Log::Warning("用户未注册，更新数据失败");
        if (onCompleted) onCompleted(false);
        return;
    }
    std::optional<std::string> text = serving::JsonText(dataDict);
    // User data is encoded twice: {"PlayerStars":12} is sent as
    // {"userData":"{\"PlayerStars\":12}"}, the inner object being a string.
    if (text && isUserData) text = serving::JsonText(app::json::Json{{"userData", *text}});
    // Ends before anything is stored on the device, so an unwritable value changes nothing there.
    if (!text) {
        if (onCompleted) onCompleted(false);
        return;
    }
    // The local copy is written before the request and stays even when the request fails; a device
    // that is not signed in has already returned and stores nothing here. Members go to one key
    // each, and an empty name is skipped.
    if (isUserData && SaveObjectData)
        for (const auto& [key, value] : dataDict.items())
            if (!key.empty()) app::DataMgr::SaveObjectJson(key, value);
    std::string shown = serving::ShownText(dataDict, isUserData, *text);
    // The callback captures the shown text, not the sent one, because both log lines are built
    // from it.
    serving::SaveText(userInfo->Userid, *text, shown, [shown, onCompleted](std::optional<int> code) {
        const bool success = code == serving::kOk;
        if (success)
            engine::Log::Info("更新数据成功->{}", shown);
        else
            serving::LogFailedSave(code, fmt::format("更新数据失败，code->{0} =>{1}", serving::CodeText(code), shown));
        if (onCompleted) onCompleted(success);
    });
}

void ServerService::FirstStartLaunch(std::function<void()> action) {
    // No request means no callback: action is not run here, while after a request it runs on
    // success and failure alike.
    if (!userInfo) {
        engine::Log::Warning("用户未登录，无法请求启动数据");
        return;
    }
    sdk::LaunchParams parameters;
    parameters.keyList = serving::kLaunchKeys;
    parameters.topCategoryList = serving::kTopCategories;
    sdk::OssiluneSdk::Launch(
        userInfo->Userid, parameters,
        sdk::Completion<sdk::Res_Launch>::Unowned([action = std::move(action)](std::optional<sdk::Res_Launch> reply) {
            if (reply && reply->code == serving::kOk) {
                serving::HandOnLaunch(*reply);
            } else {
                engine::Log::Warning("启动数据请求失败，code->{}", reply ? std::to_string(reply->code) : std::string());
                app::Tracker::This().TrackEvent(serving::kLaunchFailed);
            }
            // Runs after a good reply has been handed on, so it finds the services filled; the
            // race's follow-up comes last and also after a failure.
            if (action) action();
            serving::RacingFollowUp();
        }));
}

void ServerService::Logout() {
    // Ends saves and launches until the next sign-in. A save already under way carries its own
    // copy of the id and can still be resent.
    userInfo.reset();
}

std::string ServerService::GetMd5FromString(std::string_view str) {
    return Utility::GetMD5Hash(str);
}

app::DateTime ServerService::ServerWallTime(std::int64_t unixMilliseconds) {
    // A value of 0 gives 08:00 on the first day of the Unix epoch. The kind is Unspecified because
    // the result is neither UTC nor the device's local time.
    return app::DateTime::FromUnixMilliseconds(unixMilliseconds, app::DateTime::Kind::Unspecified)
        + app::TimeSpan::FromSeconds(serving::kServerZoneSeconds);
}

}  // namespace meta::online
