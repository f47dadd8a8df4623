#pragma once

#include "app/core/tables/rows_events.h"
#include "app/core/tables/rows_levels.h"
#include "app/core/tables/rows_settings.h"
#include "app/core/tables/rows_shop.h"

namespace app::tables {

template <class... Rows>
struct RowTypes {};

/// Every sheet of every workbook, by its row type: 52 sheets in 39 workbooks. A new sheet gets a row type with its
/// `kTable` and a place here.
using EveryTable =
    RowTypes<Common::Sheet1, Censorship::Sheet1, Gray::Sheet1, Guide::Sheet1, Level::Control, Level::Sheet1,
             LevelUpdate::Sheet1, MainBg::Sheet1, MainBg2::Sheet1, MainBg3::Sheet1, RateUs::Sheet1,
             UIFormsConfigInfo::Sheet1, LanguageCN::Sheet1, LanguageDE::Sheet1, LanguageEN::Sheet1, LanguageES::Sheet1,
             LanguageFR::Sheet1, LanguageIT::Sheet1, LanguageJP::Sheet1, LanguageKR::Sheet1, LanguagePT::Sheet1,
             LanguageRU::Sheet1, LanguageTC::Sheet1, AdStartegy::Cloud, AdStartegy::Common, AdStartegy::Local,
             GiftConfigure::Sheet1, ItemType::Sheet1, Shop::Sheet1, SpriteData::Sheet1, TrackEventData::Adjust,
             TrackerAdjust::Events, CollectActivity::Sheet1, CompetitionLevel::Sheet1, CompetitionLevel::Sheet2,
             EndlessTreasure::Sheet1, HotAirBalloonActivity::common, HotAirBalloonActivity::reward,
             IndividualCompetition::Common, IndividualCompetition::Sheet3, IndividualCompetition::Time,
             MagmaActivity::Sheet1, MagmaActivity::Sheet2, MagmaActivity::Sheet3, MagmaActivity::common,
             PassCheck::Sheet1, RacingActivity::common, RacingActivity::level, RacingActivity::reward,
             RegimentalWarfareActivity::common, RegimentalWarfareActivity::level, Turntable::Sheet1>;

/// The sheets that the game cannot start without: its settings, its levels, its forms and the gifts and items that
/// every reward and price names. Any other sheet that fails to load leaves out only the feature that reads it.
using EssentialTables = RowTypes<Common::Sheet1, Level::Sheet1, UIFormsConfigInfo::Sheet1, GiftConfigure::Sheet1,
                                 ItemType::Sheet1, Shop::Sheet1>;

/// The eleven language tables, in the order of `LanguageType`.
using LanguageTables = RowTypes<LanguageCN::Sheet1, LanguageEN::Sheet1, LanguageTC::Sheet1, LanguageJP::Sheet1,
                                LanguageKR::Sheet1, LanguageFR::Sheet1, LanguageDE::Sheet1, LanguageIT::Sheet1,
                                LanguageES::Sheet1, LanguagePT::Sheet1, LanguageRU::Sheet1>;

/// Calls `visit.template operator()<Row>()` for each row type of the list, in order.
template <class... Rows>
void ForEachTable(RowTypes<Rows...>, auto&& visit) {
    (visit.template operator()<Rows>(), ...);
}

}  // namespace app::tables
