// How the rest of the game reaches the account and the backend user record: the loading screen's sign-in and launch,
// the settings page's social sign-in, the popup queue's user id, the widgets' nickname and the analytics' uploads.
#include "meta/online/sign_in_hooks.h"

#include <utility>

#include "app/core/analytics/analytics_hooks.h"
#include "app/ui/peer_links.h"
#include "engine/host/log.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/online/account.h"
#include "meta/online/server_service.h"

namespace meta::online {

using levelflow::Offer;

namespace sign_in_hooks {

// The record travels as JSON text, the same form that the overrideCloudArchive hook parses back
// into a UserInfo, so both ends depend on the names listed in UserInfo::Fields.
std::string UserText(const std::optional<UserInfo>& user) {
    return user ? app::json::Dump(*user) : std::string();
}

// Turns "no user" into an empty id for hooks that return plain text; homeQueue.signedInUserId
// keeps the two cases apart with an optional instead.
std::string IdOf(const std::optional<UserInfo>& user) {
    return user ? user->Userid : std::string();
}

// The fixed true asks for the local copy, which the server service makes only for wrapped data
// (isUserData). Without a server service the call does nothing.
void SaveUserData(const app::json::Json& values, bool isUserData) {
    if (ServerService* backend = app::GetService<ServerService>())
        backend->UserSaveData(values, isUserData, true, nullptr);
}

void WireLoading(levelflow::NeighbourHooks& hooks) {
    Offer(hooks.isServerLogin, std::function<bool()>(&Account::IsServerLogin));
    Offer(hooks.makeTheFirstLogin,
          std::function<void(std::function<void(int, const std::string&)>)>(
              [](std::function<void(int code, const std::string& userData)> done) {
                  // The callback is moved into the inner lambda because the outer parameter ends
                  // with the call, while the sign-in may answer later.
                  Account::MakeTheFirstLogin([done = std::move(done)](int code, std::optional<UserInfo> user) {
                      // The code passes through unchanged. The text is empty both when there is no
                      // user and when the user came without UserData, so the code alone tells
                      // these cases apart.
                      if (done) done(code, user && user->UserData ? *user->UserData : std::string());
                  });
              }));
    Offer(hooks.userSaveCategory, std::function<void(std::function<void()>)>([](std::function<void()> done) {
              ServerService* backend = app::GetService<ServerService>();
              // The caller waits for done, so it must run even when there is no server service to
              // ask.
              if (!backend) {
                  if (done) done();
                  return;
              }
              // The success flag is dropped here: the loading flow learns that the attempt has
              // ended, not how.
              backend->UserSaveCategory([done = std::move(done)](bool) {
                  if (done) done();
              });
          }));
    Offer(hooks.firstStartLaunch, std::function<void(std::function<void()>)>([](std::function<void()> done) {
              if (ServerService* backend = app::GetService<ServerService>()) backend->FirstStartLaunch(std::move(done));
          }));
    Offer(hooks.homeQueue.signedInUserId,
          std::function<std::optional<std::string>()>([]() -> std::optional<std::string> {
              const std::optional<UserInfo> user = ServerService::GetUserInfo();
              return user ? std::optional<std::string>(user->Userid) : std::nullopt;
          }));
}

void WireSettings(levelflow::NeighbourHooks& hooks) {
    Offer(hooks.isLogin, std::function<bool()>(&Account::IsLogin));
    Offer(hooks.loginWithFacebook,
          std::function<void(std::function<void(int, const std::string&)>)>(
              [](std::function<void(int code, const std::string& user)> done) {
                  Account::LoginWithFacebook([done = std::move(done)](int code, std::optional<UserInfo> user) {
                      if (done) done(code, UserText(user));
                  });
              }));
    Offer(hooks.logoutFacebook, std::function<void()>(&Account::LogoutFacebook));
    Offer(hooks.logout, std::function<void()>(&Account::Logout));
    // Expects the text that loginWithFacebook handed to its callback. When Parse throws,
    // OverrideCloudArchive is not reached, and the error is logged instead of leaving the hook.
    Offer(hooks.overrideCloudArchive, std::function<void(const std::string&)>([](const std::string& user) {
              try {
                  Account::OverrideCloudArchive(app::json::Parse<UserInfo>(user));
              } catch (const app::json::ReadError& error) {
                  engine::Log::Error("登录的用户无法读取: {}", error.what());
              }
          }));
    Offer(hooks.signedInUserId, std::function<std::string()>([] { return IdOf(Account::LoggedInUserInfo()); }));
    Offer(hooks.lastLoggedInUserId, std::function<std::string()>([] { return IdOf(Account::LastLoggedInUserInfo()); }));
    Offer(hooks.userNickName, std::function<std::string()>([] { return Account::GetUserNickName(true); }));
}

void WireWidgetsAndAnalytics() {
    // This is a local copy of the links, so what is offered below takes effect only through
    // SetPlayerLinks. Starting from the current links keeps the ones already set.
    app::ui_links::PlayerLinks links = app::ui_links::CurrentPlayerLinks();
    Offer(links.ownNickName, std::function<std::string()>([] { return Account::GetUserNickName(true); }));
    Offer(links.uploadUserData,
          std::function<void(const app::json::Json&)>([](const app::json::Json& data) { SaveUserData(data, true); }));
    app::ui_links::SetPlayerLinks(std::move(links));
    // Analytics chooses for itself whether a batch is wrapped, whereas the widgets' uploadUserData
    // above fixes it to wrapped.
    Offer(app::AnalyticsHooks::Current().userSaveData,
          std::function<void(const app::json::Json&, bool)>(&SaveUserData));
}

}  // namespace sign_in_hooks

void WireSignInHooks() {
    levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    sign_in_hooks::WireLoading(hooks);
    sign_in_hooks::WireSettings(hooks);
    sign_in_hooks::WireWidgetsAndAnalytics();
}

}  // namespace meta::online
