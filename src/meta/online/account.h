#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "meta/online/facebook_login.h"
#include "meta/online/user_info.h"

namespace meta::online {

/// Standard Base64 (padded, no line breaks) of UTF-8 text; text that cannot be turned comes back unchanged.
struct Base64Helper {
    static std::string Base64Encode(std::string_view source);
    static std::string Base64Decode(std::string_view result);
};

/// The player's account: which backend user this device plays as, the sign-in at start-up, binding a social account,
/// signing out, the nickname, and switching the save store to the user who signed in. Static: its state lives here and
/// in the save store.
class Account {
public:
    struct Channel {
        static constexpr std::string_view Facebook = "facebook";
    };
    /// Sent whenever the current user is set from the store or replaced.
    static constexpr std::string_view kUserIdUpdateMessage = "Message_User_Id_Update";
    static constexpr std::string_view kNickNameKey = "UserNickName";

    using LoginFinished = std::function<void(int code, std::optional<UserInfo> user)>;

    static void SetLastLoggedInUserInfo();
    /// The stored current user ("DATA_LAST_LOGIN_USER"), nothing when absent; while a switch of user waits for the
    /// save store to follow, the user switched to.
    static std::optional<UserInfo> LastLoggedInUserInfo();
    /// Stores the record as the current user and announces it.
    static void SetLastLoggedInUserInfo(const std::optional<UserInfo>& user);
    /// The current user in memory (`m_user`).
    static const std::optional<UserInfo>& CurrentUser();
    /// The user signed in with the backend during this run.
    static const std::optional<UserInfo>& LoggedInUserInfo();

    static void Init();
    static std::string GetUserNickName(bool base64DeCode);
    static void SetUserNickName(const std::string& userNickName);
    static bool IsLogin();
    static bool IsServerLogin();
    static void MakeTheFirstLogin(LoginFinished onLoginFinished);
    static void LoginWithFacebook(LoginFinished onCompleted);
    static void LogoutFacebook();
    static void Logout();
    static void OverrideCloudArchive(const UserInfo& userInfo);

    /// Forgets everything held in memory, as a new process would start (tests).
    static void ResetForTests();
};

}  // namespace meta::online
