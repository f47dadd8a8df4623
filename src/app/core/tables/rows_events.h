#pragma once

#include <string>
#include <vector>

#include "app/core/tables/rows_settings.h"

namespace app::tables {

/// A named number.
struct NumRow : ExcelRow {
    std::string id;
    int Num = 0;
    std::string Describe;
    void Fields(auto& field) {
        field("id", id);
        field("Num", Num);
        field("Describe", Describe);
    }
};

namespace Turntable {
/// "TurntableReward{n}": the weight and gift of sector n; "BoxReward{n}": the n-th progress box; "TurntableCoin{n}":
/// the price of the next spin after n today.
struct Sheet1 : ConsumeRewardRow {
    static constexpr TableName kTable{"Turntable", "Sheet1"};
};
}  // namespace Turntable

namespace RacingActivity {

/// "time": the weekly race's window; "startLevel": the level needed; "endPopupTiem": how long after the end it shows.
struct common : ExcelRow {
    static constexpr TableName kTable{"RacingActivity", "common"};
    std::string ID;
    int Start = 0;
    int End = 0;
    std::string Describe;
    void Fields(auto& field) {
        field("ID", ID);
        field("Start", Start);
        field("End", End);
        field("Describe", Describe);
    }
};

/// The three chests of a race level, by team medal totals; the third is the race's goal.
struct level : ExcelRow {
    static constexpr TableName kTable{"RacingActivity", "level"};
    int ID = 0;
    int CollectionTarget1 = 0;
    int CollectionTarget2 = 0;
    int CollectionTarget3 = 0;
    int reward1 = 0;
    int reward2 = 0;
    int reward3 = 0;
    void Fields(auto& field) {
        field("ID", ID);
        field("CollectionTarget1", CollectionTarget1);
        field("CollectionTarget2", CollectionTarget2);
        field("CollectionTarget3", CollectionTarget3);
        field("reward1", reward1);
        field("reward2", reward2);
        field("reward3", reward3);
    }
};

/// A team's final rank and its gift.
struct reward : ExcelRow {
    static constexpr TableName kTable{"RacingActivity", "reward"};
    int ID = 0;
    int GiftPack = 0;
    void Fields(auto& field) {
        field("ID", ID);
        field("GiftPack", GiftPack);
    }
};

}  // namespace RacingActivity

namespace RegimentalWarfareActivity {

/// "time": the weekly team battle's window (an `End` past a week runs into the next); "startLevel".
struct common : ExcelRow {
    static constexpr TableName kTable{"RegimentalWarfareActivity", "common"};
    std::string id;
    int Start = 0;
    int End = 0;
    std::string Describe;
    void Fields(auto& field) {
        field("id", id);
        field("Start", Start);
        field("End", End);
        field("Describe", Describe);
    }
};

/// The gifts of a personal and a team rank; 0 or less for none.
struct level : ExcelRow {
    static constexpr TableName kTable{"RegimentalWarfareActivity", "level"};
    int id = 0;
    int personalReward = 0;
    int teamReward = 0;
    void Fields(auto& field) {
        field("id", id);
        field("personalReward", personalReward);
        field("teamReward", teamReward);
    }
};

}  // namespace RegimentalWarfareActivity

namespace HotAirBalloonActivity {

/// "startLevel", "startTime" and "endTime" (Unix seconds of the first window), "intervalPeriod", "stage{n}".
struct common : NumRow {
    static constexpr TableName kTable{"HotAirBalloonActivity", "common"};
};

/// The gift of stage 1 to 3.
struct reward : ExcelRow {
    static constexpr TableName kTable{"HotAirBalloonActivity", "reward"};
    int id = 0;
    int personalReward = 0;
    void Fields(auto& field) {
        field("id", id);
        field("personalReward", personalReward);
    }
};

}  // namespace HotAirBalloonActivity

namespace MagmaActivity {

/// "startEndTime" (seconds after midnight at which each daily run ends and the next begins), "startLevel", "cd".
struct common : NumRow {
    static constexpr TableName kTable{"MagmaActivity", "common"};
};

struct Sheet1 : ExcelRow {
    static constexpr TableName kTable{"MagmaActivity", "Sheet1"};
    std::string id;
    int weight = 0;
    float ratio1 = 0;
    float ratio2 = 0;
    std::string Describe;
    void Fields(auto& field) {
        field("id", id);
        field("weight", weight);
        field("ratio1", ratio1);
        field("ratio2", ratio2);
        field("Describe", Describe);
    }
};

struct Sheet2 : ExcelRow {
    static constexpr TableName kTable{"MagmaActivity", "Sheet2"};
    std::string id;
    float weight1 = 0;
    float weight2 = 0;
    float weight3 = 0;
    float weight4 = 0;
    float weight5 = 0;
    std::string Describe;
    void Fields(auto& field) {
        field("id", id);
        field("weight1", weight1);
        field("weight2", weight2);
        field("weight3", weight3);
        field("weight4", weight4);
        field("weight5", weight5);
        field("Describe", Describe);
    }
};

/// A rival count (the key, a number) and its weight in the draw that picks a run's rivals.
struct Sheet3 : ExcelRow {
    static constexpr TableName kTable{"MagmaActivity", "Sheet3"};
    std::string id;
    int weight = 0;
    void Fields(auto& field) {
        field("id", id);
        field("weight", weight);
    }
};

}  // namespace MagmaActivity

namespace IndividualCompetition {

/// "level": the highest level needed for the solo crown competition.
struct Common : ExcelRow {
    static constexpr TableName kTable{"IndividualCompetition", "Common"};
    std::string id;
    std::string Describe;
    int Consume = 0;
    void Fields(auto& field) {
        field("id", id);
        field("Describe", Describe);
        field("Consume", Consume);
    }
};

/// A rank's gift and the look of its box ("Box1" to "Box4").
struct Sheet3 : ExcelRow {
    static constexpr TableName kTable{"IndividualCompetition", "Sheet3"};
    int id = 0;
    std::string Describe;
    int reward = 0;
    std::string skin;
    void Fields(auto& field) {
        field("id", id);
        field("Describe", Describe);
        field("reward", reward);
        field("skin", skin);
    }
};

/// A window in seconds from the start of the week; an `End` past a week also runs at the start of the next.
struct Time : ExcelRow {
    static constexpr TableName kTable{"IndividualCompetition", "Time"};
    int id = 0;
    int Start = 0;
    int End = 0;
    void Fields(auto& field) {
        field("id", id);
        field("Start", Start);
        field("End", End);
    }
};

}  // namespace IndividualCompetition

namespace PassCheck {

/// A stage of the pass.
struct Sheet1 : ExcelRow {
    static constexpr TableName kTable{"PassCheck", "Sheet1"};
    int id = 0;
    /// The free track's gift, then the VIP track's.
    std::vector<int> reward;
    /// Badges that this stage takes, counted from the end of the one before.
    int badge = 0;
    /// The VIP box's picture under "Texture/PassCheck/".
    std::string boxSkin;
    void Fields(auto& field) {
        field("id", id);
        field("reward", reward);
        field("badge", badge);
        field("boxSkin", boxSkin);
    }
};

}  // namespace PassCheck

namespace CollectActivity {

/// A stage of the collection event.
struct Sheet1 : ExcelRow {
    static constexpr TableName kTable{"CollectActivity", "Sheet1"};
    int ID = 0;
    int Collect = 0;
    int Gift = 0;
    void Fields(auto& field) {
        field("ID", ID);
        field("Collect", Collect);
        field("Gift", Gift);
    }
};

}  // namespace CollectActivity

namespace EndlessTreasure {

/// An item of the endless treasure's lines.
struct Sheet1 : ExcelRow {
    static constexpr TableName kTable{"EndlessTreasure", "Sheet1"};
    int id = 0;
    std::string Describe;
    /// "A" or "B".
    std::string Line;
    /// 1 free, 2 after adverts, 3 bought.
    int Type = 0;
    int ADNum = 0;
    /// Line A: its window, 1 or 2; line B: its list, 1 or 2.
    int List = 0;
    /// Seconds into the week at which the item unlocks.
    int OpeningTime = 0;
    int Reward = 0;
    void Fields(auto& field) {
        field("id", id);
        field("Describe", Describe);
        field("Line", Line);
        field("Type", Type);
        field("ADNum", ADNum);
        field("List", List);
        field("OpeningTime", OpeningTime);
        field("Reward", Reward);
    }
};

}  // namespace EndlessTreasure

namespace CompetitionLevel {

struct Sheet1 : ExcelRow {
    static constexpr TableName kTable{"CompetitionLevel", "Sheet1"};
    int id = 0;
    int Type = 0;
    int level = 0;
    void Fields(auto& field) {
        field("id", id);
        field("Type", Type);
        field("level", level);
    }
};

struct Sheet2 : ExcelRow {
    static constexpr TableName kTable{"CompetitionLevel", "Sheet2"};
    int id = 0;
    int reward = 0;
    void Fields(auto& field) {
        field("id", id);
        field("reward", reward);
    }
};

}  // namespace CompetitionLevel

}  // namespace app::tables
