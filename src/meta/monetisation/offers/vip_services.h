#pragma once

#include <string_view>

#include "app/core/date_time.h"
#include "app/core/service_mgr.h"

namespace meta::monetisation {

/// The saved VIP state: the flag and the end of the paid period.
struct VipServicesDate {
    /// The earliest date in a new record.
    app::DateTime endDateTime;
    bool vip = false;
    void Fields(auto& field) {
        field("endDateTime", endDateTime);
        field("vip", vip);
    }
};

/// VIP, the pass's paid track: the flag and its end in the save store, the lives refilled at the purchase, the end
/// copied to the backend user record, and the flag cleared when the end comes.
class VipServices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Data_Vip";
    /// The member of the backend user record that carries the end of the period.
    static constexpr std::string_view kUserRecordMember = "PassCheckVip";
    static constexpr std::string_view kPassCheckMessage = "Messag_PassCheck_UpDate";
    static constexpr std::string_view kShopRebuildMessage = "Message_Update_Show";
    static constexpr std::string_view kChangeReason = "VipServices";

    void Init() override;
    bool GetVip() const { return _vipServicesDate.vip; }
    /// Seconds from now until the end of the period; never below 0.
    double TimeVip() const;
    /// Makes the player VIP until `dateTime`, once the store has sold the pass's VIP track.
    void PurchaseVip(app::DateTime dateTime);

    const VipServicesDate& Record() const { return _vipServicesDate; }

private:
    void WireHooks();
    /// Arms the one timeout that ends the period, in place of any earlier one.
    void SetEndTimeout();
    void Save() const;

    VipServicesDate _vipServicesDate;
    int timeId = 0;
};

}  // namespace meta::monetisation
