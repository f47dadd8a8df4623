#pragma once

#include <cstdint>
#include <string_view>

#include "app/core/date_time.h"
#include "app/core/message_center.h"
#include "app/core/service_mgr.h"

namespace meta::monetisation {

enum class SpecialGiftBagGearEnum { None = 0, Gear1 = 1, Gear2, Gear3, Gear4, Gear5, Gear6, Gear7 };
enum class SpecialGiftBagGamePlayerEnum { None = 0, Unpaid = 1, Pay = 2, Fail = 3 };
enum class SpecialGiftBagActivityStatus { None = 0, Open = 1, Cooling = 2 };

/// The bag's cycle as saved.
struct SpecialGiftBagData {
    /// The popup has been shown once; never reset.
    bool firshPopUp = false;
    /// The stage within the current gear phase.
    int round = 0;
    /// The phase: 0 none, 3 the first (three stages), 4 the later ones (four stages).
    int maxRound = 0;
    /// Levels won or lost since the popup or since the open stage began.
    int num = 0;
    app::DateTime EndDateTime;
    SpecialGiftBagGearEnum specialGiftBagGearEnum = SpecialGiftBagGearEnum::None;
    /// What kind of stage the open one is.
    SpecialGiftBagGamePlayerEnum specialGiftBagGamePlayerEnum = SpecialGiftBagGamePlayerEnum::Unpaid;
    /// What happened since the open stage began: a verified payment, a cancelled purchase, or nothing.
    SpecialGiftBagGamePlayerEnum recordSpecialGiftBagGamePlayerEnum = SpecialGiftBagGamePlayerEnum::Unpaid;
    SpecialGiftBagActivityStatus specialGiftBagActivityStatus = SpecialGiftBagActivityStatus::None;
    /// The price of the product last cancelled.
    float pagFailPrice = 0;

    void Fields(auto& field) {
        field("firshPopUp", firshPopUp);
        field("round", round);
        field("maxRound", maxRound);
        field("num", num);
        field("EndDateTime", EndDateTime);
        field("specialGiftBagGearEnum", specialGiftBagGearEnum);
        field("specialGiftBagGamePlayerEnum", specialGiftBagGamePlayerEnum);
        field("recordSpecialGiftBagGamePlayerEnum", recordSpecialGiftBagGamePlayerEnum);
        field("specialGiftBagActivityStatus", specialGiftBagActivityStatus);
        field("pagFailPrice", pagFailPrice);
    }
};

/// The recurring paid offer whose gear follows what the player paid: open and cooling stages of one length, the
/// gear chosen again at each opening.
class SpecialGiftBagServices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Special_Gift_Bag";
    static constexpr std::string_view kEntranceMessage = "Message_Update_Special_Gift_Bag_Entrance";
    static constexpr std::string_view kStartRow = "SpecialGiftBagStart";
    static constexpr std::string_view kTimeRow = "SpecialGiftBagTime";
    static constexpr std::string_view kWinAndFailRow = "SpecialGiftBagWinAndFailNum";
    static constexpr std::string_view kRandom1Row = "SpecialGiftBagRandom1";
    static constexpr std::string_view kRandom2Row = "SpecialGiftBagRandom2";
    static constexpr std::string_view kGearRowPrefix = "SpecialGiftBag";
    static constexpr int kLastGear = 7;

    void Init() override;
    bool IsStart() const;
    void StartActivct();
    bool IsPopUp() const;
    bool IsFirshPopUp() const;
    void PopUp();
    void Purchase();
    /// Whole seconds until the stage ends.
    int GetTime() const;
    SpecialGiftBagGearEnum GetSpecialGiftBagGearEnum() const { return _SpecialGiftBagData.specialGiftBagGearEnum; }
    int IsOpen() const { return static_cast<int>(_SpecialGiftBagData.specialGiftBagActivityStatus); }
    const SpecialGiftBagData& Data() const { return _SpecialGiftBagData; }

    /// The shop row of a gear.
    static int GearShopRow(int gear);
    /// The price of a gear in cents; 0 for a gear without a gift.
    static std::int64_t GearPriceCents(int gear);
    /// The gear nearest to a cancelled product's price; a price just between two gears is drawn for.
    static int CancelledPriceGear(std::int64_t priceCents);
    /// The lowest gear that costs at least the largest payment, or the last.
    static int PayGear();

    void Start();

private:
    void WireHooks();
    void Listen();
    void OnVerifiedPurchase();
    void OnCancelledPurchase(const app::Payload& payload);
    void OnLevelResult();
    void OpenStage(SpecialGiftBagGamePlayerEnum kind);
    void UnpaidStage();
    void PaidStage();
    void CancelledStage();
    /// Steps the gear down after a phase's stages, never under `floor`.
    void NextRound(int floor);
    void Save() const;
    void SendEntrance() const;

    SpecialGiftBagData _SpecialGiftBagData;
    int _TimeoutId = 0;
    app::Subscriptions subscriptions;
};

}  // namespace meta::monetisation
