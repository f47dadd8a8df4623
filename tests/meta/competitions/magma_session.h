#pragma once

#include <string>
#include <vector>

#include "app/core/data_mgr.h"
#include "app/core/language/language_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "engine/assets/content.h"
#include "meta/competitions/magma/magma_activity_services.h"
#include "meta/competitions/magma/magma_forms.h"
#include "meta/levelflow/level_messages.h"
#include "../level_flow_session.h"

/// A player at level 30 whose game runs the magma challenge as the boot starts it, at 02:00 UTC, with the window's
/// end at 20:00 and a cool-down of half an hour.
class MagmaSession : public LevelFlowSession {
protected:
    using Data = meta::competitions::MagmaActivityData;
    using State = meta::competitions::MagmaActivityEnum;
    using Result = meta::competitions::MagmaActivityVictoryOrFailEnum;
    /// The seconds from the session's start to the window's end.
    static constexpr int kUntilEnd = 18 * 3600;

    MagmaSession() { StartMagma(); }

    void StartMagma(app::LanguageType language = app::LanguageType::EN) {
        const auto forms = app::ExcelMgr::GetInstance().GetList<app::tables::UIFormsConfigInfo::Sheet1>();
        app::UIMgr::GetInstance()->InitUIFormsPathData(&forms);
        app::LanguageMgr::GetInstance().InitDicLauguageCache(language);
        app::PlexiScreen::GetInstance();
        UseWinners(winners);
        for (const char* name : {"GiftConfigureData", "MagmaActivityServices"}) app::ServiceCatalogue::Create(name);
        for (const char* step : {"GiftConfigureData.Init", "MagmaActivityServices.Init"}) app::ServiceCatalogue::Run(step);
        ReachLevel(30);
        Play(engine::Time::kStep);
    }

    /// A kill and a new start on the same data folder.
    void RestartMagma() {
        RestartGame();
        StartMagma();
    }

    /// The rival-count sheet as `rows` ("id,weight" lines); the shipped one when empty.
    void UseWinners(std::string rows) {
        winners = std::move(rows);
        const std::string sheet = winners;
        app::ExcelMgr::GetInstance().LoadData([sheet](const app::tables::TableName& name) -> std::optional<std::string> {
            if (!sheet.empty() && name.File() == app::tables::MagmaActivity::Sheet3::kTable.File())
                return "id,weight\n" + sheet;
            return engine::Content::Read(name.File());
        });
    }

    static meta::competitions::MagmaActivityServices& Magma() {
        return *app::GetService<meta::competitions::MagmaActivityServices>();
    }
    static Data& Record() { return Magma()._MagmaActivityData; }
    static Data Saved() { return app::DataMgr::GetObjectData<Data>(meta::competitions::MagmaActivityServices::kSaveKey); }

    /// The popup queue's turn: offered and started from the start popup.
    static void OfferAndJoin() {
        Magma().Open();
        Magma().Join();
    }

    /// A play of the newest level (or of an older one) that is won or lost.
    static void Enter(bool newest = true) {
        app::MessageCenter::SendMessage(meta::levelflow::kEnterGameMessage, newest);
    }
    static void Win(bool newest = true) {
        Enter(newest);
        app::MessageCenter::SendMessage(meta::levelflow::kVictoryMessage,
                                        meta::levelflow::EliminateData{.Level = 30, .ClearanceNewLevel = newest});
    }
    static void Lose(bool newest = true) {
        Enter(newest);
        app::MessageCenter::SendMessage(meta::levelflow::kFailMessage,
                                        meta::levelflow::EliminateFailData{.Level = 30, .ClearanceNewLevel = newest});
    }

    /// Time passed while the game runs, and the clock's timers given time to fire.
    static void Later(double seconds) {
        engine::Time::AddPausedTime(seconds);
        Play(2);
    }

    static app::DateTime Utc() { return app::TimeMgr::GetInstance()->GetUtcDateTime(); }
    static int Coins() { return Inventory().GetData(app::GameDataEnum::CION); }
    static bool IsShown(std::string_view name) { return app::UIMgr::GetInstance()->GetCurrentShowUIForm(name) != nullptr; }

    std::string winners;
};
