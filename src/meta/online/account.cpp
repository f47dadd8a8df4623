#include "meta/online/account.h"

namespace meta::online {

// Placeholder bodies: the account is being built.
std::string Base64Helper::Base64Encode(std::string_view source) { return std::string(source); }
std::string Base64Helper::Base64Decode(std::string_view result) { return std::string(result); }

namespace {
std::optional<UserInfo>& NoUser() {
    static std::optional<UserInfo> none;
    return none;
}
}  // namespace

void Account::SetLastLoggedInUserInfo() {}
std::optional<UserInfo> Account::LastLoggedInUserInfo() { return std::nullopt; }
void Account::SetLastLoggedInUserInfo(const std::optional<UserInfo>&) {}
const std::optional<UserInfo>& Account::CurrentUser() { return NoUser(); }
const std::optional<UserInfo>& Account::LoggedInUserInfo() { return NoUser(); }
void Account::Init() {}
std::string Account::GetUserNickName(bool) { return {}; }
void Account::SetUserNickName(const std::string&) {}
bool Account::IsLogin() { return false; }
bool Account::IsServerLogin() { return false; }
void Account::MakeTheFirstLogin(LoginFinished done) {
    if (done) done(-2, std::nullopt);
}
void Account::LoginWithFacebook(LoginFinished done) {
    if (done) done(-1111, std::nullopt);
}
void Account::LogoutFacebook() {}
void Account::Logout() {}
void Account::OverrideCloudArchive(const UserInfo&) {}
void Account::ResetForTests() {}

}  // namespace meta::online
