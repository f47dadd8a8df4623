#pragma once

#include <string>
#include <string_view>

#include "app/core/data_mgr.h"
#include "app/core/date_time.h"
#include "app/core/service_mgr.h"
#include "engine/scene/component.h"

namespace app {

/// The kinds of the player's goods. `CION` is the coins.
enum class GameDataEnum {
    NORMAL = 0,
    CION = 1,
    LIFE = 2,
    STAR = 3,
    UNLIMITEDLIFE = 4,
    BOMB = 5,
    CUBE = 6,
    PLANES = 7,
    UNLIMITEDBOMB = 8,
    UNLIMITEDCUBE = 9,
    UNLIMITEDPLANES = 10,
    HAMMER = 11,
    HORIZ = 12,
    VERT = 13,
    DICE = 14,
    AddSteps = 15,
    LINE = 16,
    REMOVEADS = 17,
    COLLECT_DOUBLE = 18,
};

/// The lives record, saved under "GameDataLife". The lives service keeps `tiem`, when the current refill began.
struct LifeData {
    static constexpr int kNewPlayerLives = 5;

    int num = kNewPlayerLives;
    DateTime tiem;
    /// The end of the unlimited-lives period.
    DateTime UnlimitedTime;

    void Fields(auto& field) {
        field("num", num);
        field("tiem", tiem);
        field("UnlimitedTime", UnlimitedTime);
    }
};

/// What "MESSAGE_UPDATE_DATA_PROP" carries: one change of the inventory and why it was made.
struct GameDataChangedData {
    GameDataEnum _enum = GameDataEnum::NORMAL;
    int num = 0;  ///< The amount asked.
    std::string change_reason;
    int oldNum = 0;  ///< The count before, for counted kinds; 0 for the others.

    GameDataEnum Enum() const { return _enum; }
    int Num() const { return num; }
    const std::string& Change_reason() const { return change_reason; }
    int OldNum() const { return oldNum; }
    bool IsFrontProp() const;
    bool IsLevelProp() const;
};

/// Where a kind lives in the save store and what announces its changes. A count's message carries the new total, a
/// period's (when it has one) the new end.
struct StoredKind {
    GameDataEnum kind;
    const char* key;
    const char* message;
};

inline constexpr StoredKind kCountedKinds[] = {
    {GameDataEnum::CION, "GameDataGold", "Message_Updata_Data_Gold"},
    {GameDataEnum::BOMB, "DataLevelFront1", "Message_Update_Data_Level_Front_1"},
    {GameDataEnum::CUBE, "DataLevelFront2", "Message_Update_Data_Level_Front_2"},
    {GameDataEnum::PLANES, "DataLevelFront3", "Message_Update_Data_Level_Front_3"},
    {GameDataEnum::HAMMER, "DataLevelHammer", "Message_Update_Data_Hammer"},
    {GameDataEnum::HORIZ, "DataLevelHoriz", "Message_Update_Data_Horiz"},
    {GameDataEnum::VERT, "DataLevelVert", "Message_Update_Data_Vert"},
    {GameDataEnum::DICE, "DataLevelDice", "Message_Update_Data_Dice"},
};

/// The periods, which end at a saved date.
inline constexpr StoredKind kTimedKinds[] = {
    {GameDataEnum::UNLIMITEDBOMB, "DataLevelFrontUnlimited1", "Message_Update_Data_Level_Front_Unlimited_1"},
    {GameDataEnum::UNLIMITEDCUBE, "DataLevelFrontUnlimited2", "Message_Update_Data_Level_Front_Unlimited_2"},
    {GameDataEnum::UNLIMITEDPLANES, "DataLevelFrontUnlimited3", "Message_Update_Data_Level_Front_Unlimited_3"},
    {GameDataEnum::COLLECT_DOUBLE, "DataCollectDouble", nullptr},
};

/// The one place where the player's goods change. The counts live in the save store; nothing is held here.
class GameData : public engine::Component {
public:
    static constexpr const char* kLifeKey = "GameDataLife";
    static constexpr const char* kRemoveAdsKey = "DataRemoveAds";
    static constexpr const char* kLifeMessage = "Message_Updata_Data_Life";
    static constexpr const char* kLifeUnlimitedMessage = "Message_Updata_Data_Life_Unlimited";
    static constexpr const char* kRemoveAdsMessage = "Message_Update_Data_Remove_Ads";
    static constexpr const char* kCoinConsumptionMessage = "Message_Update_Coin_Consumption";
    static constexpr const char* kChangedMessage = "MESSAGE_UPDATE_DATA_PROP";

    /// Made on first use as "_GameData", under the boot object when there is one.
    static engine::Ref<GameData> GetInstance();
    void Init() {}

    /// Applies `num` (seconds for the periods) to a kind; false, with nothing saved or sent, when the change is
    /// refused: a count that would go below zero or past the largest int, a negative period, a second remove-adverts.
    /// `change_reason` names the caller for analytics. Within the first levels that every player plays, life changes
    /// are ignored and answer true.
    bool AddData(GameDataEnum Teyp, int num, std::string_view change_reason, bool sendMessage = false);
    /// Counts, the whole seconds left of the booster periods and double collection, 1 for bought remove-adverts;
    /// 0 for every other kind, lives included (lives are read as a `LifeData`).
    int GetData(GameDataEnum Teyp) const;
    /// The lives record for `LIFE` and `UNLIMITEDLIFE`; a new T for every other kind.
    template <class T>
    T GetData(GameDataEnum Teyp) const;
    /// Sends the kind's update message again, with its current value.
    void UpdatMessage(GameDataEnum Teyp) const;

private:
    bool AddCount(const StoredKind& kind, int num, bool sendMessage, int& old);
    bool AddLife(int num, bool sendMessage, int& old);
    bool AddUnlimitedLife(int num, bool sendMessage);
    bool AddPeriod(const StoredKind& kind, int num, bool sendMessage);
    bool AddRemoveAds(bool sendMessage);
};

template <class T>
T GameData::GetData(GameDataEnum Teyp) const {
    if (Teyp == GameDataEnum::LIFE || Teyp == GameDataEnum::UNLIMITEDLIFE) return DataMgr::GetObjectData<T>(kLifeKey, T{});
    return T{};
}

/// Reports the time left of the unlimited boosters and announces their ends.
class UnlimitedProps : public Service {
public:
    static constexpr const char* kEndMessages[] = {
        "Message_Update_Data_Level_Front_1", "Message_Update_Data_Level_Front_2", "Message_Update_Data_Level_Front_3"};

    /// Reads the three ends and sets a timer for each that lies ahead. A period bought later gets its timer at the
    /// next `Init`.
    void Init() override;
    /// Whole seconds until the date saved under `str`; 0 once it has passed.
    static int GetTimeLeft(std::string_view str);
    void EndUnlimited1();
    void EndUnlimited2();
    void EndUnlimited3();
    /// Adds `time` seconds to a booster's saved end, counted from that end even when it has passed.
    void AddUnlimitedProp(std::string_view str, int time);

    DateTime _Unlimited1, _Unlimited2, _Unlimited3;
    int _Unlimited1Tag = 0, _Unlimited2Tag = 0, _Unlimited3Tag = 0;

private:
    struct Booster {
        DateTime UnlimitedProps::*end;
        int UnlimitedProps::*tag;
        void (UnlimitedProps::*onEnd)();
    };
    static const Booster kBoosters[3];

    void SetEndTimer(const Booster& booster, DateTime end);
};

/// The game clock's local time, which the inventory's periods are measured against.
DateTime InventoryNow();

}  // namespace app
