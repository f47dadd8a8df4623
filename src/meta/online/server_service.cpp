#include "meta/online/server_service.h"

#include "app/core/boot/service_catalogue.h"

namespace meta::online {

// Placeholder bodies: the server service is being built.
void ServerService::Init() {}
bool ServerService::UseTestServer() { return false; }
void ServerService::SetUseTestServer(bool) {}
std::optional<UserInfo> ServerService::GetUserInfo() { return std::nullopt; }
void ServerService::LoginWithUserId(const std::string&, LoginFinished done) {
    if (done) done(-1, std::nullopt);
}
void ServerService::LoginWithUid(const std::string&, const std::string&, LoginFinished done) {
    if (done) done(-1, std::nullopt);
}
void ServerService::UserUidRegister(LoginFinished done) {
    if (done) done(-2, std::nullopt);
}
void ServerService::UserUidBind(const std::string&, const std::string&, const std::string&, BindCompleted done) {
    if (done) done(-1, std::nullopt);
}
void ServerService::UserSaveCategory(Completed done) {
    if (done) done(false);
}
void ServerService::UserSaveData(const DataDict&, bool, bool, Completed done) {
    if (done) done(false);
}
void ServerService::FirstStartLaunch(std::function<void()>) {}
void ServerService::Logout() { userInfo.reset(); }
std::string ServerService::GetMd5FromString(std::string_view) { return {}; }

APP_SERVICE(ServerService);

}  // namespace meta::online
