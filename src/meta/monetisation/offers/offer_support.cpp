/*
 * Gives the offers' services and popups their shared lookups and text helpers: game time, table
 * settings, gifts, prices and coin counts. The functions hold no state, and most of them turn a
 * missing row, gift or widget into 0, null or no action, so callers need fewer tests.
 */
#include "meta/monetisation/offers/offer_support.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/core/analytics/game_track_data.h"
#include "app/core/host_hooks.h"
#include "app/core/service_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/time_mgr.h"
#include "app/ui/format_text.h"
#include "app/ui/peer_links.h"
#include "engine/ui/text.h"

namespace meta::monetisation::offers {

namespace {

constexpr double kCentsPerUnit = 100.0;

const app::tables::Common::Sheet1* OfferCommonRow(std::string_view id) {
    return app::ExcelMgr::GetInstance().Require<app::tables::Common::Sheet1>(id);
}

}  // namespace

app::DateTime Now() {
    return app::TimeMgr::GetInstance()->GetDateTime();
}

int HighestLevel() {
    return app::LevelFlow().CurrentMaxLevel();
}

int CommonConsume(std::string_view id) {
    const auto* row = OfferCommonRow(id);
    return row ? row->Consume : 0;
}

int CommonReward(std::string_view id) {
    const auto* row = OfferCommonRow(id);
    return row ? row->Reward : 0;
}

const app::tables::Shop::Sheet1* ShopRow(int id) {
    return app::ExcelMgr::GetInstance().Require<app::tables::Shop::Sheet1>(id);
}

const app::GiftData* Gift(int id) {
    const app::GiftConfigureData* gifts = app::GetService<app::GiftConfigureData>();
    return gifts ? gifts->GetShopExcelData(id) : nullptr;
}

std::string PopupPrice(float price) {
    // The price stays a float on purpose: 4.99 widened to double would print as 4.989999771118164.
    return fmt::format("${}", price);
}

std::int64_t Cents(double amount) {
    // Rounds to the nearest cent and does not truncate: 4.35 times 100 is slightly below 435 in
    // binary and would be cut to 434.
    return std::llround(amount * kCentsPerUnit);
}

std::int64_t MaxPayCents() {
    return Cents(app::GameTrackData::MaxPayAmount.Get());
}

void WriteDiscount(const engine::Ref<engine::Text>& text, int discount) {
    if (!text) return;
    // Sets the text afresh first, because the next line overwrites it with the filled-in result.
    app::ui_links::ShowText(kDiscountText, text);
    text->text = app::FormatText(text->text, std::to_string(discount));
}

int CoinsOf(const app::GiftData& gift) {
    if (!gift.Content) return 0;
    for (const auto& [id, item] : *gift.Content)
        if (item.typeID == kCoinItem) return item.num;
    return 0;
}

float SecondsUntil(app::DateTime then) {
    return static_cast<float>(std::max(0.0, (then - Now()).TotalSeconds()));
}

void WriteText(const engine::Ref<engine::Text>& text, std::string value) {
    if (text) text->text = std::move(value);
}

}  // namespace meta::monetisation::offers
