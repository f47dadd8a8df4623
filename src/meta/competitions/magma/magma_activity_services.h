#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/core/date_time.h"
#include "app/core/message_center.h"
#include "app/core/service_mgr.h"

namespace meta::competitions {

/// Where the player stands in the day's magma run.
enum class MagmaActivityEnum { None = 0, Join = 1, Open = 2, Fail = 3 };

/// What the last play of the newest level did to the run, kept until the result screen or the next start acts on it.
enum class MagmaActivityVictoryOrFailEnum { None = 0, Victory = 1, Fail = 2 };

/// A rival's avatar: its picture ("head1" to "head8") and its frame ("headRect1", or "headRect2" for a VIP).
struct MagmaActivityHaed {
    std::string sprite;
    std::string headRect;

    void Fields(auto& field) {
        field("sprite", sprite);
        field("headRect", headRect);
    }
};

/// The run as saved.
struct MagmaActivityData {
    MagmaActivityEnum magmaActivityEnum = MagmaActivityEnum::None;
    /// `Falling[k]`: the players still standing after k wins, 100 at the start and the winners after the seventh.
    std::vector<int> Falling;
    app::DateTime EndDateTime;
    app::DateTime CDDateTime;
    /// Wins of this run, 0 to 7.
    int level = 0;
    MagmaActivityVictoryOrFailEnum magmaActivityVictoryOrFailEnum = MagmaActivityVictoryOrFailEnum::None;
    std::vector<MagmaActivityHaed> magmaActivityHaed;

    /// The players standing after `wins` wins; 0 for a curve that does not reach that far.
    int StandingAfter(int wins) const {
        return wins >= 0 && wins < static_cast<int>(Falling.size()) ? Falling[static_cast<std::size_t>(wins)] : 0;
    }

    void Fields(auto& field) {
        field("magmaActivityEnum", magmaActivityEnum);
        field("Falling", Falling);
        field("EndDateTime", EndDateTime);
        field("CDDateTime", CDDateTime);
        field("level", level);
        field("magmaActivityVictoryOrFailEnum", magmaActivityVictoryOrFailEnum);
        field("magmaActivityHaed", magmaActivityHaed);
    }
};

/// The magma challenge: a daily run of seven newest levels in a row against a field of a hundred, of whom the
/// player sees fifty drawn rivals. After each win a share of the field falls into the magma along a curve drawn when
/// the run is offered; a lost newest level drops the player out for a cool-down. Those left after the seventh win
/// share the pot, and the player's share is paid the moment the seventh win lands.
class MagmaActivityServices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Data_Magma";
    static constexpr std::string_view kUpdateMessage = "Message_Magma_Update";
    static constexpr std::string_view kCoinReason = "MagmaActivity";
    static constexpr std::string_view kStartEvent = "exploration_start";
    static constexpr std::string_view kFinishEvent = "exploration_finish";
    static constexpr int kWinsToFinish = 7;
    static constexpr int kField = 100;
    static constexpr int kRivals = 50;
    static constexpr double kPot = 10000.0;

    void Init() override;
    /// Whether the popup queue should offer a run now.
    bool IsOpen() const;
    /// Offers a run: a new window end and a new survivor curve.
    void Open();
    /// Starts the offered run with fifty new rivals.
    void Join();
    /// Ends the run; the window end stays, so that the same window offers no second run.
    void End();
    /// A drop-out: the cool-down when it ends before the window, otherwise the end of the run.
    void EnterCD();
    /// A new survivor curve: `[100, c6, c5, c4, c3, c2, c1, S]` with S drawn from the rival-count sheet.
    std::vector<int> FallingNumberOfPeople() const;
    /// The curve for `S` winners with the drawn fractions of the first, third and fifth falls.
    static std::vector<int> Curve(int S, float f1, float f3, float f5);
    void MessageUpdateVictory(const app::Payload& obj);
    void MessageUpdateFail(const app::Payload& obj);
    void EnterGame(const app::Payload& obj);
    /// Re-arms the timer that ends the window or the cool-down.
    void OnTime();
    static MagmaActivityHaed RandomHead();
    /// The coins that the winners' share comes to with `winners` players left: none for a field that nobody survives.
    static int PotShare(int winners);

    const MagmaActivityData& GetMagmaActivityData() const { return _MagmaActivityData; }
    const MagmaActivityData& GetOldMagmaActivityData() const { return _oldMagmaActivityData; }

    /// The window's end for `now` as `IsOpen` counts it (today's unless that has passed) and as `Open` takes it
    /// (today's only while it lies ahead): at the instant of today's end the two differ.
    static app::DateTime NextEndForJudge(app::DateTime now);
    static app::DateTime NextEndForOpen(app::DateTime now);

    MagmaActivityData _MagmaActivityData;
    /// The record as it stood when the newest level was entered, which the result screens compare against.
    MagmaActivityData _oldMagmaActivityData;

private:
    void Save() const;
    void Changed() const;
    void TimerFired();
    void WireHooks();

    int _TimerID = 0;
    app::Subscriptions subscriptions;
};

}  // namespace meta::competitions
