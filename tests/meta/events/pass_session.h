#pragma once

#include <string>
#include <vector>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "engine/assets/content.h"
#include "engine/assets/templates.h"
#include "meta/events/pass/pass_check_forms.h"
#include "meta/events/pass/pass_check_services.h"
#include "meta/levelflow/level_messages.h"
#include "meta/monetisation/offers/vip_services.h"
#include "../home_host.h"
#include "../offers_session.h"

/// Two stages, of 10 and 20 badges, paying the shipped first two stages' gifts; hard levels give 3 badges.
inline std::optional<std::string> PassTwoStages(const app::tables::TableName& name) {
    if (name.File() == app::tables::PassCheck::Sheet1::kTable.File())
        return std::string("id,reward,badge,boxSkin\n1,401;441,10,box2\n2,402;442,20,box3\n");
    std::optional<std::string> text = engine::Content::Read(name.File());
    if (text && name.File() == app::tables::Common::Sheet1::kTable.File()) {
        const std::string hard = "HardMultiple,event points for a new hard level,2,0";
        if (const auto at = text->find(hard); at != std::string::npos)
            text->replace(at, hard.size(), "HardMultiple,event points for a new hard level,3,0");
    }
    return text;
}

/// A player at level 10 whose game runs the pass, the VIP and the store as the boot starts them.
class PassSession : public OffersSession {
protected:
    using Services = meta::events::PassCheckServices;
    using Record = meta::events::PassCheckServicesData;
    using State = meta::events::PassCheckServicesEnum;

    PassSession() { StartPass(); }

    void StartPass(bool twoStages = true) {
        if (twoStages) app::ExcelMgr::GetInstance().LoadData(PassTwoStages);
        for (const char* name : {"GuideMrg", "VipServices", "PassCheckServices"}) app::ServiceCatalogue::Create(name);
        for (const char* step : {"GuideMrg.Init", "PassCheckServices.Init", "VipServices.Init"})
            app::ServiceCatalogue::Run(step);
        ReachLevel(10);
        Play(engine::Time::kStep);
    }

    void RestartPass(double seconds = 0) {
        RestartOffers(seconds);
        StartPass();
    }

    static Services& Service() { return *app::GetService<Services>(); }
    static meta::monetisation::VipServices& Vip() { return *app::GetService<meta::monetisation::VipServices>(); }
    static const Record& Data() { return Service().GetPassCheckServicesData(); }
    static Record Saved() { return app::DataMgr::GetObjectData<Record>(Services::kSaveKey); }

    /// The server's strategy for a run of `days` from now.
    static void Offer(const std::string& content = R"({"level": 8, "Time": ""})", double days = 14) {
        Service().StrategyInfoAction(content, Now() + app::TimeSpan::FromSeconds(days * 86400));
    }
    /// A run opened and its tutorial done, as a player meets it after the first.
    static void OpenRun() {
        Offer();
        Service().OpenPopUp();
        if (Service().State() == State::Tutorial) Service().TutorialEnd();
    }
    /// The continue screen's bare card for the pass, on a screen of its own.
    static engine::Ref<engine::Node> ShowContinueCard() {
        engine::Templates::Define(R"(
PassContinueHost:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    page: {RectTransform: {size: [570, 200]}}
)",
                                  "pass_continue_host.yaml");
        app::UIMgr::GetInstance()->AddFormPath("PassContinueHost", "PassContinueHost");
        app::UIMgr::GetInstance()->ShowForm("PassContinueHost");
        return app::UIMgr::GetInstance()->GetCurrentShowUIForm("PassContinueHost")->GetNode()->Find("page");
    }
    static void Win(app::LevelBtnEnum kind = app::LevelBtnEnum::Normal, bool newLevel = true) {
        app::MessageCenter::SendMessage(meta::levelflow::kVictoryMessage,
                                        meta::levelflow::EliminateData{.Level = 10, .ClearanceNewLevel = newLevel, .Type = kind});
    }
    /// Badges won and already shown on the pass screen.
    static void ShownBadges(int badges) {
        Service().SetItemCollect(badges);
        Service().RecordBadge(badges);
        Service().GetItemCollect();
    }
};
