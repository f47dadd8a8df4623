#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/json_record.h"

namespace meta::online {

/// A sign-in channel's account, as the channel's plug-in reports it.
struct ChannelUserInfo {
    /// Empty when the operation succeeded, else why it failed.
    std::string error;
    std::string name;
    /// The account's id within the channel, sent to the backend as the channel uid.
    std::string id;
    std::string pictureUri;
    /// "facebook" for records that the login callback delivers.
    std::string channel;

    void Fields(auto& field) {
        field("error", error);
        field("name", name);
        field("id", id);
        field("pictureUri", pictureUri);
        field("channel", channel);
    }
};

struct FacebookFriendData {
    std::string id;

    void Fields(auto& field) { field("id", id); }
};

struct FacebookFriendsDataResp {
    std::string error;
    std::vector<FacebookFriendData> data;

    void Fields(auto& field) {
        field("error", error);
        field("data", data);
    }
};

/// The backend identity of a player, saved as JSON under these member names (for instance under the global key
/// "DATA_LAST_LOGIN_USER").
struct UserInfo {
    std::string Userid;
    /// The player's country code as the client knew it when the record was made.
    std::string Country;
    std::optional<::meta::online::ChannelUserInfo> ChannelUserInfo;
    /// The backend user record's content as the server returned it at sign-in, or nothing.
    std::optional<std::string> UserData;

    void Fields(auto& field) {
        field("Userid", Userid);
        field("Country", Country);
        field("ChannelUserInfo", ChannelUserInfo);
        field("UserData", UserData);
    }
};

}  // namespace meta::online
