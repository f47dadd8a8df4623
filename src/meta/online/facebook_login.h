#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/signal.h"
#include "meta/online/user_info.h"

namespace meta::online {

/// A sign-in channel.
class IChannelAccount {
public:
    virtual ~IChannelAccount() = default;
    virtual bool IsLogin() = 0;
    /// The result arrives later through the channel's login-completed event.
    virtual void Login() = 0;
    virtual void Logout() = 0;
    virtual std::optional<ChannelUserInfo> GetUserInfo() = 0;
};

using LoginCompleted = engine::Signal<std::string, std::optional<ChannelUserInfo>>;
using ChannelUserInfoChanged = engine::Signal<ChannelUserInfo>;
using FetchFriendsDataCompleted = engine::Signal<std::string, std::optional<FacebookFriendsDataResp>>;

/// The bridge to the social sign-in plug-in: static calls by name into its class, and its answers by method name on
/// the scene object that carries this component.
class FacebookLogin : public engine::Component, public IChannelAccount {
public:
    static constexpr std::string_view kPluginClass = "FacebookSignIn";
    static constexpr std::string_view kObjectName = "FacebookLogin";

    /// The registered instance; null before one is made.
    static engine::Ref<FacebookLogin> This();
    /// Makes the scene object and the component, when there is none yet.
    static engine::Ref<FacebookLogin> Create();

    bool IsLogin() override;
    void Login() override;
    void Logout() override;
    std::optional<ChannelUserInfo> GetUserInfo() override;
    void FetchFriendsData();

    // The plug-in's callbacks.
    void OnLoginCompletedEvent(std::string jsonData);
    void OnFetchFriendsDataCompletedEvent(std::string jsonData);
    void OnProfileChangedEvent(std::string jsonData);

    void Methods(auto& method) {
        method("OnLoginCompletedEvent", &FacebookLogin::OnLoginCompletedEvent);
        method("OnFetchFriendsDataCompletedEvent", &FacebookLogin::OnFetchFriendsDataCompletedEvent);
        method("OnProfileChangedEvent", &FacebookLogin::OnProfileChangedEvent);
    }

    LoginCompleted OnLoginCompleted;
    ChannelUserInfoChanged OnChannelUserInfoChanged;
    FetchFriendsDataCompleted OnFetchFriendsDataCompleted;

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace meta::online
