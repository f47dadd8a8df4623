#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "app/core/json_record.h"
#include "app/core/message_center.h"
#include "app/core/service_mgr.h"

namespace meta::online {

/// Keeps the player's most valuable save values (lives, coins, boosters, the bought items, the pass and VIP records)
/// in step with the backend user record: it collects the latest saved value of each watched key and uploads them every
/// few seconds until an upload goes through. Only the soft restart starts it.
class UserDataUpdateServices : public app::Service {
public:
    static constexpr float kUpdateInterval = 3;
    static constexpr std::array<std::string_view, 16> kWatchedKeys = {
        "GameDataLife",          "GameDataGold",          "DataLevelFront1",          "DataLevelFront2",
        "DataLevelFront3",       "DataLevelFrontUnlimited1", "DataLevelFrontUnlimited2", "DataLevelFrontUnlimited3",
        "DataLevelHammer",       "DataLevelHoriz",        "DataLevelVert",            "DataLevelDice",
        "DataRemoveAds",         "DataCollectDouble",     "Data_Pass_Check",          "Data_Vip",
    };

    /// The backend write of a batch: wrapped into the record's "userData", with no local copy.
    using Upload = std::function<void(const app::json::Json& batch, std::function<void(bool)> done)>;

    UserDataUpdateServices();

    /// Starts afresh: nothing pending, an empty batch, one bus listener and one repeating timer.
    void Init() override;
    void OnSaveObjectDataMessage(const app::Payload& args);
    /// One tick: sends the batch when something is pending and no upload of this service is on its way.
    void OnUpdate(int);

    bool NeedUpdate() const { return needUpdate; }
    bool Updating() const { return updateing; }
    const app::json::Json& Batch() const { return userDataDict; }

    /// The server service's save unless a test stands in for it.
    Upload upload;

private:
    static bool IsWatched(std::string_view key);
    void OnUploaded(int started, const app::json::Json& sent, bool success);

    float updateInterval = kUpdateInterval;
    int timerTag = 0;
    bool needUpdate = false;
    bool updateing = false;
    app::json::Json userDataDict = app::json::Json::object();
    /// Counts the starts, so that an upload sent before the latest soft restart leaves the new batch alone.
    int run = 0;
};

}  // namespace meta::online
