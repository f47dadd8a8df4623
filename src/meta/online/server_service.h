#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/date_time.h"
#include "app/core/json_record.h"
#include "app/core/service_mgr.h"
#include "meta/online/user_info.h"

namespace sdk {
struct ServerUserInfo;
}

namespace meta::online {

/// Where a backend server listens.
struct IPAddresses {
    std::string Host;
    int Port = 0;
    /// True selects "https://", false "http://".
    bool UseHttpsProtocol = false;

    void Fields(auto& field) {
        field("Host", Host);
        field("Port", Port);
        field("UseHttpsProtocol", UseHttpsProtocol);
    }
};

/// The backend's settings asset ("OUSdkSettings"): its values are set in the asset, never in code.
struct OUSdkSettings {
    static constexpr std::string_view kResourcePath = "OUSdkSettings";

    IPAddresses Addresses;
    IPAddresses TestAddresses;
    std::string ProjectId;

    void Fields(auto& field) {
        field("Addresses", Addresses);
        field("TestAddresses", TestAddresses);
        field("ProjectId", ProjectId);
    }
};

/// The game's single door to the backend server: it configures the backend client once at start-up, wraps the
/// requests of the account, the user data and the launch into operations that report to a callback and never throw,
/// and hands the launch reply on to the leaderboards, the team service, the trusted clock and the strategies.
///
/// Codes: 200 success; the server's own code for another answer; -1 when the arguments were refused before sending;
/// -2 (login, registration) or -3 (binding) when no reply came. Every callback may be empty.
class ServerService : public app::Service {
public:
    static constexpr std::string_view UseTestServerTKey = "[Server]UseTestServer";
    /// No reply came to a sign-in or registration, or to a binding.
    static constexpr int kNoReply = -2;
    static constexpr int kNoBindReply = -3;

    using LoginFinished = std::function<void(int code, std::optional<UserInfo> user)>;
    using BindCompleted = std::function<void(int code, std::optional<std::string> userId)>;
    using Completed = std::function<void(bool success)>;
    /// A dictionary of members to write into the user record, in the order given.
    using DataDict = app::json::Json;

    void Init() override;

    static bool UseTestServer();
    static void SetUseTestServer(bool value);

    /// The account's current user (`Account`'s), or nothing: what every other part uses to learn the user id.
    static std::optional<UserInfo> GetUserInfo();

    void LoginWithUserId(const std::string& userId, LoginFinished onLoginFinished);
    void LoginWithUid(const std::string& uid, const std::string& uidCategory, LoginFinished onLoginFinished);
    void UserUidRegister(LoginFinished onRegisterFinished);
    void UserUidBind(const std::string& userId, const std::string& uidCategory, const std::string& uid,
                     BindCompleted onCompleted);
    void UserSaveCategory(Completed onCompleted);
    /// `dataDict` is a JSON object. Wrapped (`isUserData`) it goes up as {"userData": "<its text>"}, and with
    /// `SaveObjectData` each member is also stored in the current user's save store; plain, it goes up as it is.
    void UserSaveData(const DataDict& dataDict, bool isUserData, bool SaveObjectData, Completed onCompleted);
    /// The launch request after each successful sign-in; `action` runs after the reply, whatever it was, but never
    /// when nobody is signed in.
    void FirstStartLaunch(std::function<void()> action);
    void Logout();

    /// 32 lowercase hex digits of the MD5 of the text's UTF-8 bytes.
    static std::string GetMd5FromString(std::string_view str);
    /// The server's wall-clock time (UTC+8, no daylight saving) of a moment in milliseconds since 1970 UTC.
    static app::DateTime ServerWallTime(std::int64_t unixMilliseconds);

    /// The user for whom this service sends saves, categories and launches; nothing while nobody is signed in.
    const std::optional<UserInfo>& SignedInUser() const { return userInfo; }

private:
    /// A sign-in or registration answered: `code` is nothing when no reply came.
    void FinishLogin(std::optional<int> code, const std::optional<sdk::ServerUserInfo>& reply, std::string country,
                     const LoginFinished& done);

    std::optional<UserInfo> userInfo;
};

}  // namespace meta::online
