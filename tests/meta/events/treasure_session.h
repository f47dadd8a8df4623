#pragma once

#include <string>
#include <vector>

#include "app/core/data_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/dialogs/holds.h"
#include "engine/assets/content.h"
#include "meta/events/treasure/chest_services.h"
#include "meta/events/treasure/endless_treasure_forms.h"
#include "meta/events/treasure/endless_treasure_services.h"
#include "meta/events/treasure/mystery_box.h"
#include "meta/monetisation/advertising_services.h"
#include "../home_host.h"
#include "../offers_session.h"
#include "engine/assets/templates.h"

/// A strip of the home page with the chest icons and the mystery box's lane, as a form of its own.
inline void ShowChestHomePage() {
    engine::Templates::Define(R"(
ChestHomePage:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    garden: {extends: _form_picture, with: {sprite: ui/form/backdrop, size: [0, 0]}, RectTransform: {anchor: [0, 0, 1, 1]}}
    icons:
      RectTransform: {size: [120, 600]}
      children:
        levelChest: {extends: _level_chest_entrance}
        starChest: {extends: _star_chest_entrance, position: [0, -150]}
    mysteryBox: {extends: _mystery_box_lane}
)",
                              "chest_home_page.yaml");
    app::UIMgr::GetInstance()->AddFormPath("ChestHomePage", "ChestHomePage");
    app::UIMgr::GetInstance()->ShowForm("ChestHomePage");
}

/// A player of level 30 with the store, the adverts, the popup queue, the treasure trail, the chests and the mystery
/// box started as the boot starts them. The session's calendar starts on Tuesday 29 December 2026 at 10:00, UTC+8.
class TreasureSession : public OffersSession {
protected:
    static constexpr int kPlayerLevel = 30;
    /// Monday 28 December 2026 at 10:00 local, a day before the session's start.
    static constexpr std::int64_t kMonday = kStart - 86'400'000;

    TreasureSession() { StartTreasure(); }

    void StartTreasure() {
        ReachLevel(kPlayerLevel);
        for (const char* name : {"EndlessTreasureServices", "LevelChestServices", "StarChestServices", "MysteryBoxServices"})
            app::ServiceCatalogue::Create(name);
        for (const char* step : {"LevelChestServices.Init", "StarChestServices.Init", "MysteryBoxServices.Init",
                                 "EndlessTreasureServices.Init"})
            app::ServiceCatalogue::Run(step);
        app::GetService<meta::monetisation::AdvertisingServices>()->SetLevel(kPlayerLevel);
        Play(engine::Time::kStep);
    }

    /// A new process on the same data folder, `seconds` later.
    void RestartTreasure(double seconds = 0) {
        RestartOffers(seconds);
        StartTreasure();
    }

    /// A new process on the same data folder at a moment of the calendar, in UTC+8.
    void RestartAt(std::int64_t unixMilliseconds) {
        Boot(unixMilliseconds, kUtcPlus8);
        StartGame();
        StartOffers();
        StartTreasure();
    }

    /// The tables as shipped, but for the common rows given, which replace those of the same id.
    static void CommonRows(const std::string& rows) {
        app::ExcelMgr::GetInstance().LoadData([rows](const app::tables::TableName& name) -> std::optional<std::string> {
            std::optional<std::string> text = engine::Content::Read(name.File());
            if (!text || name.File() != app::tables::Common::Sheet1::kTable.File()) return text;
            std::string kept;
            std::size_t at = 0;
            while (at < text->size()) {
                const std::size_t end = text->find('\n', at);
                const std::string line = text->substr(at, end == std::string::npos ? std::string::npos : end - at);
                at = end == std::string::npos ? text->size() : end + 1;
                const std::string id = line.substr(0, line.find(','));
                if (rows.find("\n" + id + ",") == std::string::npos && !rows.starts_with(id + ",")) kept += line + "\n";
            }
            return kept + rows;
        });
    }

    /// Plays until the claim's animation and the screen's move have ended and the blocker is gone.
    static void Settle() { Play(3); }

    /// The trail opened from its icon with adverts at hand and its first, free step claimed: the advert step leads.
    static void ReachTheAdvertStep() {
        Script("advert", "watch");
        Play(2.5);
        Queue().endlessShowUIFrom("self");
        TapStep(0);
        Settle();
    }

    static meta::events::EndlessTreasureServices& Treasure() {
        return *app::GetService<meta::events::EndlessTreasureServices>();
    }
    static meta::events::MysteryBoxServices& Box() { return *app::GetService<meta::events::MysteryBoxServices>(); }
    static meta::events::LevelChestServices& LevelChest() { return *app::GetService<meta::events::LevelChestServices>(); }
    static meta::events::StarChestServices& StarChest() { return *app::GetService<meta::events::StarChestServices>(); }

    static meta::events::EndlessTreasureItemData SavedChain() {
        return app::DataMgr::GetObjectData<meta::events::EndlessTreasureItemData>(
            meta::events::EndlessTreasureServices::kSaveKey);
    }
    /// The step ids left in a list of the running chain.
    static std::vector<int> Steps(int key = 1) {
        std::vector<int> ids;
        for (const auto& step : Treasure().GetEndlessTreasureDataList(key)) ids.push_back(step.id);
        return ids;
    }
    static engine::Ref<meta::events::EndlessTreasureScreen> Screen() {
        const auto a = Shown<meta::events::EndlessTreasureScreen>("EndlessTreasureA");
        return a ? a : Shown<meta::events::EndlessTreasureScreen>("EndlessTreasureB");
    }
    /// The step ids that the open screen shows in a list, top first.
    static std::vector<int> ShownSteps(int key = 1) {
        std::vector<int> ids;
        if (const auto screen = Screen())
            for (const auto& item : screen->Shown(key)) ids.push_back(item ? item->StepId() : 0);
        return ids;
    }
    static engine::Ref<meta::events::EndlessTreasureItem> ShownItem(int i, int key = 1) {
        const auto screen = Screen();
        if (!screen || i >= static_cast<int>(screen->Shown(key).size())) return nullptr;
        return screen->Shown(key)[static_cast<std::size_t>(i)];
    }
    /// Taps the claim button of the shown step at `i`.
    static void TapStep(int i, int key = 1) {
        const auto item = ShownItem(i, key);
        ASSERT_TRUE(item);
        Tap(item->_Btn);
    }
    static std::string ButtonText(int i, int key = 1) {
        const auto item = ShownItem(i, key);
        return item && item->_BtnTime ? item->_BtnTime->text.Get() : std::string();
    }
};
