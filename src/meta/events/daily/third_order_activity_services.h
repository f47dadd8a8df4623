#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "app/core/game_data.h"
#include "app/core/service_mgr.h"

namespace meta::events {

enum class ThirdOrderActivityStageEnum { NoStage = 0, OneStage = 1, TwoStage = 2, ThreeStage = 3 };

/// The win streak as saved under "Third_Order_Activity".
struct ThirdOrderActivityData {
    /// 1 once the event has started; it never stops.
    int Start = 0;
    /// New levels won in a row since the last reset.
    int VictoryNum = 0;
    /// The streak's stage, 0 to 3.
    int Stage = 0;

    void Fields(auto& field) {
        field("Start", Start);
        field("VictoryNum", VictoryNum);
        field("Stage", Stage);
    }
};

/// The win streak: once started, each new level won raises the stage up to 3, and each stage hands out free pre-level
/// boosters. A level's start sets the streak aside and saves it as 0; only a win gives it back, so a lost, abandoned
/// or interrupted level ends it.
class ThirdOrderActivityServices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Third_Order_Activity";
    static constexpr std::string_view kStartRow = "ThirdOrderActivityStart";
    static constexpr int kLastStage = static_cast<int>(ThirdOrderActivityStageEnum::ThreeStage);

    void Init() override;
    /// The event may start now.
    bool OpenStart() const;
    bool SetOpenActivity();
    bool IsStart() const { return record.Start != 0; }
    int GetStage() const { return record.Stage; }
    /// One entry per booster of the current stage's gift.
    std::vector<app::GameDataEnum> GetReward() const;
    /// A level starts: the streak is kept aside for it and saved as 0.
    void Fail();
    /// The level was won: the streak comes back, and a new level raises it.
    void Victory(bool pd);
    const std::optional<ThirdOrderActivityData>& GetFail() const { return _RecordThirdOrderActivityData; }
    int GetAnimation() const { return _OldThirdOrderActivityStageEnum; }
    const ThirdOrderActivityData& Data() const { return record; }

    /// The gift id of a stage's boosters; 0 without a row.
    static int StageGift(int stage);

private:
    void Save() const;
    void WireHooks();

    int _OldThirdOrderActivityStageEnum = 0;
    meta::events::ThirdOrderActivityData record;
    std::optional<meta::events::ThirdOrderActivityData> _RecordThirdOrderActivityData;
};

/// Whether the out-of-moves screen offers its special revive package: to players who paid little, at their highest
/// level, from the opening level on.
class ResurrectionActivityServices : public app::Service {
public:
    static constexpr std::string_view kMaxMoneyRow = "ResurrectionActivityMaxMony";
    static constexpr std::string_view kStartRow = "ResurrectionActivityStart";
    static constexpr int kCentsPerUnit = 100;

    void Init() override;
    bool IsStartActivity() const;
};

}  // namespace meta::events
