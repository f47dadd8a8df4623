#pragma once

#include <functional>
#include <string>

namespace meta::levelflow {

/// What the level flow and the home screen ask of services in other parts of the game, which those parts fill when
/// they start. Until then, and in tests that have neither, the answers are those of a player who never paid.
struct NeighbourHooks {
    /// `VipServices.GetVip`.
    std::function<bool()> isVip;
    /// `GameTrackData.PayAmount`, the total paid, and `GameTrackData.PayTimes`, the purchases made.
    std::function<float()> payAmount;
    std::function<int()> payTimes;

    bool IsVip() const { return isVip && isVip(); }
    float PayAmount() const { return payAmount ? payAmount() : 0.0f; }
    int PayTimes() const { return payTimes ? payTimes() : 0; }

    // What each part of the level flow and the home screen asks of the services of the shop, the adverts, the online
    // services, the teams, the competitions and the events. A hook left empty answers as a game without that service
    // would: nothing runs, nothing is open, no advert is available. Each block belongs to one part of the game.

    // -- core bridge and booster popup --
    // -- end core bridge --

    // -- pre-level and lives screens --
    // -- end pre-level --

    // -- win, quit, retry and warning screens --
    // -- end win --

    // -- continue offer --
    // -- end continue --

    // -- loading, main screen and home page --
    // -- end home page --

    // -- popup queue, return home, give-up warnings, guide --
    // -- end popup queue --

    // -- decoration scenes --
    // -- end decoration --

    // -- settings, privacy, level map --
    /// `Account.IsLogin`: the player is signed in to the social account.
    std::function<bool()> isLogin;
    /// `Account.LoginWithFacebook`: signs in and then calls back with the result code and the user record (JSON text,
    /// empty when none came back).
    std::function<void(std::function<void(int code, const std::string& user)>)> loginWithFacebook;
    /// `Account.LogoutFacebook`.
    std::function<void()> logoutFacebook;
    /// `Account.Logout`: uploads the cloud save when signed in and switches back to the device's first user.
    std::function<void()> logout;
    /// `Account.OverrideCloudArchive`: switches the save store to the user that signed in.
    std::function<void(const std::string& user)> overrideCloudArchive;
    /// The user id of the player signed in to the backend (`Account`'s signed-in user); empty when none.
    std::function<std::string()> signedInUserId;
    /// `Account.LastLoggedInUserInfo.userId`; empty when none.
    std::function<std::string()> lastLoggedInUserId;
    /// `Account.GetUserNickName(true)`: the stored nickname, decoded.
    std::function<std::string()> userNickName;
    /// `EmailServices.SendEmail(address, subject, body)`.
    std::function<void(const std::string& address, const std::string& subject, const std::string& body)> sendEmail;
    /// `EnterNameUIForm.Init(false, callback)`: the nickname form, whose callback runs once the new name is uploaded.
    std::function<void(std::function<void()> uploaded)> openEnterName;

    bool IsLogin() const { return isLogin && isLogin(); }
    bool CanSignIn() const { return static_cast<bool>(loginWithFacebook); }
    std::string SignedInUserId() const { return signedInUserId ? signedInUserId() : std::string(); }
    std::string LastLoggedInUserId() const { return lastLoggedInUserId ? lastLoggedInUserId() : std::string(); }
    // -- end settings --
};

/// The world's hooks.
NeighbourHooks& Neighbours();

}  // namespace meta::levelflow
