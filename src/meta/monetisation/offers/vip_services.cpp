/*
 * Keeps the player's VIP period in one saved record and tells other modules about it through hooks
 * set in Init. The hooks answer from the record's flag and end date, so the flag stays set until
 * the end timeout clears it. A purchase writes the new end and flag, informs the server and the
 * listeners, refills the lives, saves, and then arms that timeout.
 */
#include "meta/monetisation/offers/vip_services.h"

#include <algorithm>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/host_hooks.h"
#include "app/core/message_center.h"
#include "app/core/time_mgr.h"
#include "app/ui/peer_links.h"
#include "engine/host/log.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/monetisation/money_service.h"
#include "meta/online/server_service.h"

namespace meta::monetisation {

APP_SERVICE(VipServices);

void VipServices::Init() {
    _vipServicesDate = app::DataMgr::GetObjectData<VipServicesDate>(kSaveKey);
    timeId = 0;
    WireHooks();
    // A period that ran out while the game was closed still has its flag set here; TimeVip then
    // gives 0, and the timeout armed with it clears the flag.
    if (_vipServicesDate.vip) SetEndTimeout();
}

void VipServices::WireHooks() {
    levelflow::Neighbours().isVip = [this] { return GetVip(); };
    app::ui_links::PlayerLinks links;
    links.isVip = [this] { return GetVip(); };
    links.vipSecondsLeft = [this] { return TimeVip(); };
    app::ui_links::SetPlayerLinks(std::move(links));
}

double VipServices::TimeVip() const {
    const app::DateTime now = app::TimeMgr::GetInstance()->GetDateTime();
    if (_vipServicesDate.endDateTime <= now) return 0;
    return (_vipServicesDate.endDateTime - now).TotalSeconds();
}

void VipServices::PurchaseVip(app::DateTime dateTime) {
    _vipServicesDate.endDateTime = dateTime;
    _vipServicesDate.vip = true;
    if (auto* server = MoneyService<online::ServerService>()) {
        app::json::Json member = app::json::Json::object();
        member[std::string(kUserRecordMember)] = dateTime.ToIso();
        server->UserSaveData(member, true, true, nullptr);
    }
    app::MessageCenter::SendMessage(kPassCheckMessage);
    app::GameData& inventory = *app::GameData::GetInstance();
    const int lives = inventory.GetData<app::LifeData>(app::GameDataEnum::LIFE).num;
    // Read after the pass message, since the cap follows the VIP state through it. With 3 lives
    // and a cap of 8 the player gets 5; at or above the cap nothing is added.
    const int cap = app::LevelFlow().MaxLife();
    if (lives < cap) inventory.AddData(app::GameDataEnum::LIFE, cap - lives, kChangeReason, true);
    Save();
    SetEndTimeout();
    app::MessageCenter::SendMessage(kShopRebuildMessage);
}

void VipServices::SetEndTimeout() {
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    // A period bought while an earlier one runs must not end at the earlier end.
    if (timeId != 0) clock->ClearTimer(timeId);
    timeId = clock->SetTimeout(static_cast<float>(TimeVip()), [this] {
        // The timer is spent, so its tag is dropped before a later purchase could try to clear it.
        timeId = 0;
        _vipServicesDate.vip = false;
        Save();
        engine::Log::Info("VIP到期");
        // The lives' cap and the VIP offers follow the VIP state through this message.
        app::MessageCenter::SendMessage(kPassCheckMessage);
    });
}

void VipServices::Save() const {
    app::DataMgr::SaveObjectData(kSaveKey, _vipServicesDate);
}

}  // namespace meta::monetisation
