#include "meta/online/facebook_login.h"

namespace meta::online {

// Placeholder bodies: the social sign-in bridge is being built.
engine::Ref<FacebookLogin> FacebookLogin::This() { return nullptr; }
engine::Ref<FacebookLogin> FacebookLogin::Create() { return nullptr; }
bool FacebookLogin::IsLogin() { return false; }
void FacebookLogin::Login() {}
void FacebookLogin::Logout() {}
std::optional<ChannelUserInfo> FacebookLogin::GetUserInfo() { return std::nullopt; }
void FacebookLogin::FetchFriendsData() {}
void FacebookLogin::OnLoginCompletedEvent(std::string) {}
void FacebookLogin::OnFetchFriendsDataCompletedEvent(std::string) {}
void FacebookLogin::OnProfileChangedEvent(std::string) {}
void FacebookLogin::OnCreate() {}
void FacebookLogin::OnDestroy() {}

}  // namespace meta::online
