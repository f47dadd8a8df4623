#pragma once

namespace meta::monetisation {

/// Sets what the rest of the game asks of the shop: the opener of its form over other screens, and the time-in-shop
/// counter of the home screen's shop page.
void WireShopLinks();

}  // namespace meta::monetisation
