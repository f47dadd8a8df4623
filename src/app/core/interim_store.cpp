// Until the save store on disk is part of the program, these weak definitions keep its values in memory, per data
// folder, so that the clock and the inventory can run. The store's own definitions win as soon as they are linked in,
// and this file goes with them.
#include <map>
#include <string>

#include "app/core/app_settings.h"
#include "app/core/data_mgr.h"
#include "app/core/message_center.h"
#include "engine/host/log.h"

namespace app {
namespace {

std::map<std::string, json::Json>& Values() {
    static std::map<std::string, json::Json> values;
    return values;
}

std::string Slot(std::string_view name, std::string_view key) {
    return Settings().dataFolder.string() + "|" + std::string(name) + "|" + std::string(key);
}

}  // namespace

[[gnu::weak]] void DataMgr::Init() {}

[[gnu::weak]] std::string DataMgr::GetUserId() {
    return std::string(LocalUserId);
}

[[gnu::weak]] std::optional<json::Json> DataMgr::ReadJson(std::string_view key, std::string_view userId) {
    const auto found = Values().find(Slot(userId.empty() ? GetUserId() : std::string(userId), key));
    if (found == Values().end()) return std::nullopt;
    return found->second;
}

[[gnu::weak]] std::optional<json::Json> DataMgr::ReadGlobalJson(std::string_view key) {
    const auto found = Values().find(Slot(GlobalName, key));
    if (found == Values().end()) return std::nullopt;
    return found->second;
}

[[gnu::weak]] void DataMgr::WriteJson(std::string_view key, const json::Json& value, bool message) {
    Values()[Slot(GetUserId(), key)] = value;
    if (message) MessageCenter::SendMessage("Message_Save_Object_Data", std::string(key));
}

[[gnu::weak]] void DataMgr::WriteGlobalJson(std::string_view key, const json::Json& value) {
    Values()[Slot(GlobalName, key)] = value;
}

[[gnu::weak]] bool DataMgr::ContainsKey(std::string_view key) {
    return ReadJson(key, {}).has_value() || ReadJson(std::string(key) + "Ticks", {}).has_value();
}

[[gnu::weak]] void DataMgr::LogUnreadable(std::string_view key, std::string_view what) {
    engine::Log::Error("{}: {}", key, what);
}

}  // namespace app
