#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/core/date_time.h"
#include "app/core/gift_configure_data.h"
#include "app/core/service_mgr.h"
#include "app/core/tables/rows_shop.h"
#include "engine/scene/node.h"

namespace engine {
class Text;
}

namespace meta::monetisation::offers {

/// An offer's service as its home icon asks for it: null, and no complaint in the log, in a game without it.
template <class T>
T* OptionalService() {
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    return services.IsServiceExist<T>() ? services.Get<T>() : nullptr;
}

/// The trusted game time, local.
app::DateTime Now();
/// The player's highest level.
int HighestLevel();

/// A named setting of the common table; 0 when the row is missing.
int CommonConsume(std::string_view id);
int CommonReward(std::string_view id);

const app::tables::Shop::Sheet1* ShopRow(int id);
const app::GiftData* Gift(int id);

/// A price as a popup writes it: "$" and the price in the general number format, "$4.99".
std::string PopupPrice(float price);
/// Money compared in whole cents, so that 3.99 stays 3.99 whatever single precision made of it.
std::int64_t Cents(double amount);
/// The largest verified payment so far, in cents.
std::int64_t MaxPayCents();

/// The discount badge: text 1602 with the percentage in its place.
void WriteDiscount(const engine::Ref<engine::Text>& text, int discount);
/// The count of the gift's coins, 0 when it holds none.
int CoinsOf(const app::GiftData& gift);

/// Seconds from now until `then`, never below 0.
float SecondsUntil(app::DateTime then);

void WriteText(const engine::Ref<engine::Text>& text, std::string value);

/// The offers' names that the popups and the shop share.
inline constexpr int kCoinItem = 1;
inline constexpr int kDiscountText = 1602;
inline constexpr std::string_view kButtonSound = "UI_Btn";
inline constexpr std::string_view kNoAdvert = "";

}  // namespace meta::monetisation::offers
