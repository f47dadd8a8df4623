#include "meta/online/user_data_update_services.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/time_mgr.h"
#include "meta/online/wrapped_user_data.h"

namespace meta::online {

APP_SERVICE(UserDataUpdateServices);

using app::json::Json;

UserDataUpdateServices::UserDataUpdateServices()
    : upload([](const Json& batch, std::function<void(bool)> done) {
          SaveWrappedUserData(batch, false, std::move(done));
      }) {}

bool UserDataUpdateServices::IsWatched(std::string_view key) {
    return std::ranges::find(kWatchedKeys, key) != kWatchedKeys.end();
}

void UserDataUpdateServices::Init() {
    needUpdate = false;
    updateing = false;
    userDataDict = Json::object();
    ++run;
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    clock->ClearTimer(timerTag);
    const app::Listener listener = app::Listen(this, &UserDataUpdateServices::OnSaveObjectDataMessage);
    app::MessageCenter::RemoveMsgListener(app::DataMgr::kSaveMessage, listener.key);
    app::MessageCenter::AddMsgListener(app::DataMgr::kSaveMessage, listener);
    timerTag = clock->SetInterval(updateInterval, [this](int tick) { OnUpdate(tick); }, -1);
}

void UserDataUpdateServices::OnSaveObjectDataMessage(const app::Payload& args) {
    const auto* saved = std::any_cast<std::pair<std::string, Json>>(&args);
    if (!saved || !IsWatched(saved->first)) return;
    userDataDict[saved->first] = saved->second;
    needUpdate = true;
}

void UserDataUpdateServices::OnUpdate(int) {
    // One upload at a time: a slow reply is waited for rather than overtaken by a second copy of the batch.
    if (!needUpdate || updateing) return;
    updateing = true;
    Json sent = userDataDict;
    upload(sent, [this, started = run, sent](bool success) { OnUploaded(started, sent, success); });
}

void UserDataUpdateServices::OnUploaded(int started, const Json& sent, bool success) {
    if (started != run) return;
    updateing = false;
    if (!success) return;
    // Only what went up as it still stands is done; a value saved after the batch was encoded waits for the next tick.
    for (const auto& [key, value] : sent.items()) {
        const auto now = userDataDict.find(key);
        if (now != userDataDict.end() && *now == value) userDataDict.erase(now);
    }
    needUpdate = !userDataDict.empty();
}

}  // namespace meta::online
