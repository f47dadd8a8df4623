#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/date_time.h"
#include "app/core/message_center.h"
#include "app/core/service_mgr.h"
#include "app/core/tables/rows_events.h"
#include "app/core/temporary_data.h"

namespace meta::events {

enum class CollectActivityEnum { NotOpen = 0, Open = 1 };

/// A stage in the stage list: later, current, done.
enum class CollectItemEnum { Lock = 0, Unlock = 1, Receive = 2 };

/// The kinds of piece that a collection gathers: the six colours, then the five special pieces.
enum class CollectKind { Match1 = 1, Match6 = 6, Missle = 7, Vertical = 8, Horizon = 9, Bomb = 10, Exchange = 11 };
inline constexpr int kFirstCollectKind = 1;
inline constexpr int kLastCollectKind = 11;
/// Kinds from here on are special pieces, the others colours.
inline constexpr int kFirstSpecialKind = 7;

/// The running collection as saved.
struct CollectActivityDate {
    int id = 1;
    CollectActivityEnum collectActivityEnum = CollectActivityEnum::NotOpen;
    int index = 0;
    int Num = 0;
    app::DateTime EndTime;
    std::vector<int> tabulation;
    int failTitle = 0;
    int failDescribe = 0;
    int introduceTitle = 0;
    int introduceDescribe = 0;
    int quitDescribeCollectAndThirdOrder = 0;
    int quitDescribeCollect = 0;
    bool popup = false;

    void Fields(auto& field) {
        field("id", id);
        field("collectActivityEnum", collectActivityEnum);
        field("index", index);
        field("Num", Num);
        field("EndTime", EndTime);
        field("tabulation", tabulation);
        field("failTitle", failTitle);
        field("failDescribe", failDescribe);
        field("introduceTitle", introduceTitle);
        field("introduceDescribe", introduceDescribe);
        field("quitDescribeCollectAndThirdOrder", quitDescribeCollectAndThirdOrder);
        field("quitDescribeCollect", quitDescribeCollect);
        field("popup", popup);
    }
};

/// What the server's strategy says of a collection.
struct CollectActivityStrategyInfoData {
    int level = 0;
    int id = 0;
    int failTitle = 0;
    int failDescribe = 0;
    int introduceTitle = 0;
    int introduceDescribe = 0;
    int quitDescribeCollectAndThirdOrder = 0;
    int quitDescribeCollect = 0;
    std::vector<int> tabulation;

    void Fields(auto& field) {
        field("level", level);
        field("id", id);
        field("failTitle", failTitle);
        field("failDescribe", failDescribe);
        field("introduceTitle", introduceTitle);
        field("introduceDescribe", introduceDescribe);
        field("quitDescribeCollectAndThirdOrder", quitDescribeCollectAndThirdOrder);
        field("quitDescribeCollect", quitDescribeCollect);
        field("tabulation", tabulation);
    }
};

using CollectStage = app::tables::CollectActivity::Sheet1;

/// The collection event: the server opens it with a strategy, each won new level brings pieces of one kind, which fill
/// a chain of stages; each full stage pays its gift at once. The home panel plays what the last win did from
/// `GetCollectionProgress` and `GetCollectNum`.
class CollectActivityServices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Data_Collect_Activity";
    static constexpr std::string_view kStrategyId = "CollectActivity";
    static constexpr std::string_view kInitMessage = "Message_Main_Collect_Init";
    static constexpr std::string_view kCloseMessage = "Data_Collect_Close";
    static constexpr std::string_view kGiftReason = "CollectActivityServices";
    static constexpr std::string_view kTrackEvent = "collect_activity";
    /// A strategy opens the event only with at least this much time left, and only once the old run has no more.
    static constexpr int kOpenMarginSeconds = 1;

    CollectActivityServices();

    void Init() override;
    /// May open the event from the server's strategy; a repeat of a run already held changes nothing.
    void StrategyInfoAction(const std::string& userStrategy, app::DateTime endtime);
    /// Arms the end of the run.
    void OpenActivity();
    void EnterGame();
    /// What the level being played would bring if it were won now.
    int NowCollectNum();
    void Victory(const app::Payload& obj);
    /// Moves the stages on by what the last tally brought.
    void Progress();

    bool IsOpen() const { return m_collectActivityDate.collectActivityEnum == CollectActivityEnum::Open; }
    bool IsPopUp() const;
    void OpenPopUp();
    int GetSurplusTime() const;
    CollectItemEnum GetCollectItemEnum(int index) const;
    /// The stage row at a position of the run, null past its end.
    const CollectStage* StageAt(int index) const;
    const CollectStage* CurrentStage() const { return StageAt(m_collectActivityDate.index); }
    int StageCount() const { return static_cast<int>(m_collectActivityDate.tabulation.size()); }
    /// The multiplier that a win of the current highest level of this kind would get now.
    static int Multiplier(app::LevelBtnEnum levelEnum);

    const CollectActivityDate& GetCollectActivityDate() const { return m_collectActivityDate; }
    std::vector<std::pair<int, int>>& GetCollectionProgress() { return _CollectionProgress; }
    int GetCollectNum() const { return CollectNum; }
    int GetCollectNum(int /*index*/) const;

    /// The tester's override of every tally; 0 is off.
    int test = 0;

private:
    /// The tally of the level that was won or is being played; all 0 when it does not count.
    void Tally(bool counts);
    /// Why a strategy cannot open a run; empty when it can.
    static std::string Refusal(const CollectActivityStrategyInfoData& info);
    void Close();
    void Save() const;
    void WireHooks();

    std::map<int, int> _dic;
    /// The stages that the last win touched, front to back, each with the amount it reached.
    std::vector<std::pair<int, int>> _CollectionProgress;
    int CollectNum = 0;
    CollectActivityDate m_collectActivityDate;
    app::Subscriptions subscriptions;
};

}  // namespace meta::events
