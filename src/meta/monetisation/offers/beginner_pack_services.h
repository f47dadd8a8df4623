#pragma once

#include <string_view>

#include "app/core/date_time.h"
#include "app/core/service_mgr.h"
#include "app/core/tables/rows_shop.h"

namespace meta::monetisation {

enum class BeginnerPackEnum { None = 0, Cooling = 1, Open = 2, Bought = 3 };

/// The pack's cycle as saved: the stage and when it began.
struct BeginnerPackDate {
    BeginnerPackEnum beginnerPackEnum = BeginnerPackEnum::None;
    app::DateTime dateTime;
    void Fields(auto& field) {
        field("beginnerPackEnum", beginnerPackEnum);
        field("dateTime", dateTime);
    }
};

/// The discounted one-time pack: from the opening level the popup queue offers it, it stays open for a while, cools
/// down for a while and may be offered again, until it is bought.
class BeginnerPackServices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Beginner_Pack_Services_Date";
    static constexpr std::string_view kEntranceMessage = "Beginner_Pack_Entrance";
    static constexpr std::string_view kStartRow = "BeginnerPackStart";
    static constexpr std::string_view kContinuedTimeRow = "BeginnerPackContinuedTime";
    static constexpr std::string_view kCoolingTimeRow = "BeginnerPackCoolingTime";

    void Init() override;
    /// The popup queue's test: the opening level reached, the pack open or waiting, and not yet offered this run.
    bool IsOpen() const;
    /// Whether the table gives an open pack a length; one line names the sheet once when it does not.
    bool LastsAWhile() const;
    /// The popup queue's step before the popup: an idle pack opens now.
    void OpenActivity();
    void OnPurchaseCompleted();
    BeginnerPackEnum GetBeginnerPackEnum() const { return _BeginnerPackDate.beginnerPackEnum; }
    /// While open, what is left of the open stage; otherwise zero.
    app::TimeSpan GetSurplusTime() const;
    const app::tables::Shop::Sheet1* Shop() const { return _BeginnerPackShop; }

private:
    void OpenStageCheck();
    void CoolingStageCheck();
    /// While in `stage`, arms the timer for its end, or acts on the end at once once it has passed.
    void StageCheck(BeginnerPackEnum stage, int seconds, void (BeginnerPackServices::*ended)());
    /// Each timed change acts only from the stage that armed it, so a pack bought meanwhile stays bought.
    void OpenStageEnded();
    void CoolingStageEnded();
    void Arm(app::DateTime end, void (BeginnerPackServices::*ended)());
    void Save() const;
    void WireHooks();

    BeginnerPackDate _BeginnerPackDate;
    int _BeginnerPackStart = 0;
    const app::tables::Shop::Sheet1* _BeginnerPackShop = nullptr;
    int _BeginnerPackContinuedTime = 0;
    int _BeginnerPackCoolingTime = 0;
    int _tagCount = 0;
    int _PopUp = 0;
};

}  // namespace meta::monetisation
