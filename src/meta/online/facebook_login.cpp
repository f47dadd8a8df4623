/*
 * Connects the game to a social sign-in plug-in in both directions. Outgoing requests go through
 * CallPlugin, which needs the class name that OnCreate puts in the shared slot; until then they do
 * nothing. Answers come back as JSON text to the three event methods, which log them with the ids
 * hidden, parse them into records and emit the matching signal, turning parse failures into error
 * texts or log lines. A boot step creates the component and subscribes UploadFriends, so a fetched
 * friends list travels on to the backend without further wiring.
 */
#include "meta/online/facebook_login.h"

#include "app/core/boot/service_catalogue.h"
#include "engine/base/bounded_json.h"
#include "engine/host/log.h"
#include "engine/host/native.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "meta/online/account.h"
#include "meta/online/hashes.h"
#include "meta/online/server_service.h"

namespace meta::online {

ENGINE_COMPONENT(FacebookLogin);

namespace facebook_bridge {

constexpr std::string_view kTrue = "True";
constexpr std::string_view kUnknownError = "unknown error";
constexpr std::string_view kFriendsKey = "FacebookFriends";

// The first component to run OnCreate claims this slot, and static callers reach the bridge
// through it.
struct FacebookLoginSlot {
    engine::Ref<FacebookLogin> live;
    /// The plug-in's class, named once the instance is registered.
    std::string fbLogin;
};

FacebookLoginSlot& Slot() {
    return engine::World::Shared<FacebookLoginSlot>();
}

// Gives nothing when no class name is registered yet, so callers can tell "no bridge" from an
// empty answer. Login, Logout and FetchFriendsData ignore the result.
std::optional<std::string> CallPlugin(std::string_view method) {
    const std::string& plugin = Slot().fbLogin;
    if (plugin.empty()) return std::nullopt;
    return engine::Native::Call(plugin, method);
}

/// A JSON text read as a record; nothing for the JSON null; throws `ReadError` for anything unreadable.
template <class Record>
std::optional<Record> ReadRecord(std::string_view text) {
    const app::json::Json json = app::json::ParseText(text);
    if (json.is_null()) return std::nullopt;
    Record record;
    app::json::Read(json, record);
    return record;
}

// Walks the whole tree in place: {"id":"5","data":[{"id":"7"}]} has both ids replaced, the inner
// one by way of the array. An empty id stays empty, so the log still shows that it was missing.
// The reference into the old string is safe to hash because the digest is a new string, complete
// before the assignment.
void HideIds(app::json::Json& json) {
    if (json.is_array())
        for (app::json::Json& item : json) HideIds(item);
    if (!json.is_object()) return;
    for (auto member = json.begin(); member != json.end(); ++member) {
        if (member.key() != "id" || !member.value().is_string())
            HideIds(member.value());
        else if (const std::string& id = member.value().get_ref<const std::string&>(); !id.empty())
            member.value() = Utility::GetMD5Hash(id);
    }
}

/// The plug-in's answer as the log shows it. A social account's id alone signs its owner in with the backend, so
/// every "id" member (the player's and the friends') is named by its MD5; a text that is no JSON shows its length.
std::string ForLog(std::string_view jsonData) {
    if (jsonData.empty()) return {};
    app::json::Json json = engine::ParseBoundedJson<app::json::Json>(jsonData);
    if (json.is_discarded()) return fmt::format("({} bytes that are no JSON)", jsonData.size());
    HideIds(json);
    // The replace handler substitutes invalid UTF-8; the default one would throw, and a mere log
    // line would then abort the callback that wrote it.
    return json.dump(-1, ' ', false, app::json::Json::error_handler_t::replace);
}

/// The friends that the plug-in reports go up into the user record, so that the friends' leaderboard finds them.
void UploadFriends(const std::string& error, const std::optional<FacebookFriendsDataResp>& resp) {
    if (!error.empty()) {
        engine::Log::Warning("拉取facebook好友错误->{}", error);
        return;
    }
    // Made an array explicitly because a default Json is null: a player without friends uploads []
    // and not null.
    app::json::Json ids = app::json::Json::array();
    if (resp)
        for (const FacebookFriendData& friendData : resp->data) ids.push_back(friendData.id);
    ServerService* backend = app::GetService<ServerService>();
    // Without the service the list is dropped; nothing here retries it.
    if (!backend) return;
    backend->UserSaveData(app::json::Json{{std::string(kFriendsKey), ids}}, true, true,
                          [](bool success) { engine::Log::Info("fb好友数据上传服务器->{0}", success); });
}

}  // namespace facebook_bridge

// Runs at boot so that the subscription stands before a friends answer arrives. Create returns a
// live bridge if there is one, so this does not make a second object.
APP_BOOT_STEP("FacebookLogin.SubscribeFriendsUpload", [] {
    const engine::Ref<FacebookLogin> bridge = FacebookLogin::Create();
    bridge->OnFetchFriendsDataCompleted.Add(
        engine::Action<std::string, std::optional<FacebookFriendsDataResp>>::Unowned(&facebook_bridge::UploadFriends));
});

engine::Ref<FacebookLogin> FacebookLogin::This() {
    return facebook_bridge::Slot().live;
}

engine::Ref<FacebookLogin> FacebookLogin::Create() {
    if (const engine::Ref<FacebookLogin> live = This()) return live;
    // The plug-in calls back by the object's name, so the object carries it.
    return engine::Node::Create(std::string(kObjectName))->AddComponent<FacebookLogin>();
}

void FacebookLogin::OnCreate() {
    facebook_bridge::FacebookLoginSlot& slot = facebook_bridge::Slot();
    // The first instance keeps the slot; a later one neither replaces it nor receives calls made
    // through This().
    if (slot.live) return;
    slot.live = this;
    slot.fbLogin = std::string(kPluginClass);
}

void FacebookLogin::OnDestroy() {
    facebook_bridge::FacebookLoginSlot& slot = facebook_bridge::Slot();
    // An instance that OnCreate turned away must not clear the slot of the one that is registered.
    // The class name stays in place.
    if (slot.live == this) slot.live = nullptr;
}

bool FacebookLogin::IsLogin() {
    // The plug-in answers in text, and only the exact "True" counts. A missing answer compares
    // unequal, so an unregistered bridge reads as not signed in.
    return facebook_bridge::CallPlugin("isLogin") == facebook_bridge::kTrue;
}

void FacebookLogin::Login() {
    facebook_bridge::CallPlugin("login");
}

void FacebookLogin::Logout() {
    facebook_bridge::CallPlugin("logout");
}

// No bridge, an empty answer, a JSON null and unreadable text all come back as nothing; only the
// last is logged.
std::optional<ChannelUserInfo> FacebookLogin::GetUserInfo() {
    const std::optional<std::string> text = facebook_bridge::CallPlugin("getProfileJson");
    if (!text || text->empty()) return std::nullopt;
    try {
        return facebook_bridge::ReadRecord<ChannelUserInfo>(*text);
    } catch (const app::json::ReadError& error) {
        engine::Log::Warning("fb profile ->{}", error.what());
        return std::nullopt;
    }
}

void FacebookLogin::FetchFriendsData() {
    facebook_bridge::CallPlugin("fetchFriendsData");
}

void FacebookLogin::OnLoginCompletedEvent(std::string jsonData) {
    engine::Log::Info("fb login completed ->{}", facebook_bridge::ForLog(jsonData));
    std::optional<ChannelUserInfo> info;
    try {
        info = facebook_bridge::ReadRecord<ChannelUserInfo>(jsonData);
        // Thrown inside the try on purpose: a JSON null takes the same path as unreadable text, so
        // listeners get an error and no record in both cases.
        if (!info) throw app::json::ReadError("no record");
    } catch (const app::json::ReadError& error) {
        engine::Log::Error("fb login completed ->{}", error.what());
        OnLoginCompleted.Emit(error.what(), std::nullopt);
        return;
    }
    // Set here, over whatever the JSON held, so that listeners can tell which channel the record
    // belongs to.
    info->channel = std::string(Account::Channel::Facebook);
    // The record goes out even when its own error text is filled, so a listener has to look at the
    // error first and not take a present record for success.
    OnLoginCompleted.Emit(info->error, info);
}

void FacebookLogin::OnFetchFriendsDataCompletedEvent(std::string jsonData) {
    engine::Log::Info("fb fetch friends dat completed ->{}", facebook_bridge::ForLog(jsonData));
    std::optional<FacebookFriendsDataResp> resp;
    try {
        // Empty text is caught before parsing, so that it ends as the unknown error below and not
        // as a parser message.
        resp = jsonData.empty() ? std::nullopt : facebook_bridge::ReadRecord<FacebookFriendsDataResp>(jsonData);
    } catch (const app::json::ReadError& error) {
        OnFetchFriendsDataCompleted.Emit(error.what(), std::nullopt);
        return;
    }
    // Reached by empty text or a JSON null. The first reports "unknown error", the second the
    // received text itself, such as "null". Either way the error is not empty, which keeps
    // UploadFriends from overwriting the stored friends with an empty list.
    if (!resp) {
        OnFetchFriendsDataCompleted.Emit(jsonData.empty() ? std::string(facebook_bridge::kUnknownError) : jsonData,
                                         std::nullopt);
        return;
    }
    OnFetchFriendsDataCompleted.Emit(resp->error, resp);
}

void FacebookLogin::OnProfileChangedEvent(std::string jsonData) {
    engine::Log::Info("OnProfileChangedEvent ->{}", facebook_bridge::ForLog(jsonData));
    try {
        // A JSON null emits nothing, and unreadable text is only logged: the signal carries no
        // error, so listeners hear of real profiles alone.
        if (const std::optional<ChannelUserInfo> info = facebook_bridge::ReadRecord<ChannelUserInfo>(jsonData))
            OnChannelUserInfoChanged.Emit(*info);
    } catch (const app::json::ReadError& error) {
        engine::Log::Error("OnProfileChangedEvent ->{}", error.what());
    }
}

}  // namespace meta::online
