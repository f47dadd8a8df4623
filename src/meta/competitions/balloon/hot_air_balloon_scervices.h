#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/date_time.h"
#include "app/core/message_center.h"
#include "app/core/service_mgr.h"
#include "engine/base/containers.h"
#include "sdk/replies.h"

namespace meta::competitions {

/// Where the player's race stands.
enum class HotAirBalloonEnum { None = 0, NotJoined = 1, Open = 2, Query = 3, Receive = 4 };

enum class HotAirBalloonResultEnum { None = 0, Victory = 1, Fail = 2 };

/// One racer's progress as the group holds it.
struct PersonHotAirBalloonData {
    /// New levels won in a row in this race.
    int HotAirBalloonLevel = 0;
    /// When that count last changed: the earlier of two equal counts ranks higher.
    app::DateTime HotAirBalloonDateTime;
    /// Base64 of the UTF-8 nickname.
    std::string UserNickName;
    std::string HeadName;
    app::DateTime PassCheckVip;

    void Fields(auto& field) {
        field("HotAirBalloonLevel", HotAirBalloonLevel);
        field("HotAirBalloonDateTime", HotAirBalloonDateTime);
        field("UserNickName", UserNickName);
        field("HeadName", HeadName);
        field("PassCheckVip", PassCheckVip);
    }
};

/// Racers by member id (the MD5 of the user id), in the order the group first listed them.
using BalloonMembers = engine::OrderedMap<std::string, PersonHotAirBalloonData>;

/// The race as saved.
struct HotAirBalloonData {
    HotAirBalloonEnum hotAirBalloonEnum = HotAirBalloonEnum::None;
    std::string groupId;
    app::DateTime startTime;
    app::DateTime endTime;
    int Stage = 0;
    HotAirBalloonResultEnum hotAirBalloonResultEnum = HotAirBalloonResultEnum::None;
    bool EndPopUp = false;
    /// The player's own count as last saved; it differs from the group's copy while a level runs or a save failed.
    int HotAirBalloonLevel = 0;
    app::DateTime HotAirBalloonDateTime;
    BalloonMembers PersonHotAirBalloonData;
    /// The racers as the race screen last showed them, so that it can play from there to the new counts.
    BalloonMembers _OldPersonHotAirBalloonData;

    void Fields(auto& field) {
        field("hotAirBalloonEnum", hotAirBalloonEnum);
        field("groupId", groupId);
        field("startTime", startTime);
        field("endTime", endTime);
        field("Stage", Stage);
        field("hotAirBalloonResultEnum", hotAirBalloonResultEnum);
        field("EndPopUp", EndPopUp);
        field("HotAirBalloonLevel", HotAirBalloonLevel);
        field("HotAirBalloonDateTime", HotAirBalloonDateTime);
        field("PersonHotAirBalloonData", PersonHotAirBalloonData);
        field("_OldPersonHotAirBalloonData", _OldPersonHotAirBalloonData);
    }
};

/// The hot-air-balloon race: in a repeating window the player joins a small server group, every new level won in a
/// row lifts the balloon one step, a loss drops it to the ground, and the first racer at the stage's target wins. A
/// won race moves the next race of the same window one stage up; a later window starts again at stage 0.
class HotAirBalloonScervices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Data_Hot_Air_Balloon";
    static constexpr std::string_view kUpdateMessage = "Message_Hot_Air_Balloon_Update";
    static constexpr std::string_view kCollectMessage = "Message_Hot_Air_Balloon_Collect";
    static constexpr std::string_view kGiftReason = "HotAirBalloon";
    static constexpr std::string_view kJoinEvent = "join_hotair_balloon";
    static constexpr std::string_view kSettleEvent = "settle_hotair_balloon";
    static constexpr int kGroupCategory = 3;
    /// A join that answers later than this fails.
    static constexpr float kJoinTimeoutSeconds = 3.0f;
    static constexpr int kLastStage = 2;
    static constexpr int kNoTimer = -1;

    using Callback = std::function<void()>;

    void Init() override;
    bool IsOpen() const;
    void Open();
    void Timing();
    void Joined(Callback success = {}, Callback fail = {});
    void Query(Callback success = {}, Callback fail = {});
    void SendServicse(Callback success = {}, Callback fail = {});
    void EndJudgment(const std::optional<std::string>& userid);
    /// The 1-based rank of `id` among the members; `ranked` receives them in ranking order.
    int Ranking(const std::optional<std::string>& id, const BalloonMembers& keyValuePairs, BalloonMembers& ranked) const;
    int NewRanking(const std::optional<std::string>& id) const;
    int OldRanking(const std::optional<std::string>& id) const;
    void RecordedData();
    void End();
    bool IsEndPopUp() const;
    void EndPopUp();

    /// Grants the stage's prize and settles the race in one save, so that a kill in between neither loses the prize
    /// nor pays it again. Returns the gift id, 0 when there was nothing to claim.
    int ClaimPrize();

    const HotAirBalloonData& GetHotAirBalloonData() const { return _HotAirBalloonData; }
    const BalloonMembers& GetOldPersonHotAirBalloonData() const { return _HotAirBalloonData._OldPersonHotAirBalloonData; }
    int CrownNum() const { return _CrownNum; }

    /// The member id of the signed-in player, nothing when nobody is signed in.
    static std::optional<std::string> OwnId();
    /// The target of a stage, 0 when the table lacks it.
    static int Target(int stage);
    /// The gift of a stage's winner, 0 when the table lacks it.
    static int PersonalReward(int stage);
    int CurrentTarget() const { return Target(_HotAirBalloonData.Stage); }
    /// The own entry's count in the group's copy, nothing without one.
    std::optional<int> OwnGroupLevel() const;
    bool WindowEnded() const;
    int SecondsLeft() const;

    void MessageUpdateEnterGame(const app::Payload& obj);
    void MessageUpdateVictory(const app::Payload& obj);
    void MessageUpdateFail(const app::Payload& obj);

private:
    struct Window {
        app::DateTime start, end;
    };
    /// The current or next window by the table, nothing when the table cannot say.
    std::optional<Window> CurrentWindow(bool* inside) const;
    /// Takes the group's members in: known ids keep their place, new ones follow. Unreadable texts are left out.
    void Merge(const sdk::Res_GroupInfo& reply);
    /// After a reply: a decided race waits to be claimed or shown.
    void AfterJudgment();
    bool Decided() const;
    void Announce() const;
    void Save() const;
    void WireHooks();

    int _CrownNum = 0;
    int _HotAirBalloonLevel = 0;
    HotAirBalloonData _HotAirBalloonData;
    int _TimeoutId = kNoTimer;
    /// Counts the races offered and ended: a join answered after its race ended belongs to no race of now.
    int offer = 0;
    app::Subscriptions subscriptions;
};

}  // namespace meta::competitions
