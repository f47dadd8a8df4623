#pragma once

#include "app/core/service_mgr.h"

namespace meta::monetisation {

/// A service that the shop and the offers use when the game has it, and do without otherwise, quietly.
template <class T>
T* MoneyService() {
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    return services.IsServiceExist<T>() ? services.Get<T>() : nullptr;
}

}  // namespace meta::monetisation
