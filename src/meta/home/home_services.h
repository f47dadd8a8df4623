#pragma once

#include "app/core/service_mgr.h"

namespace meta::home {

/// A service that the home screen can do without: null, and no complaint in the log, when the program holds none.
template <class T>
T* OptionalService() {
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    return services.IsServiceExist<T>() ? services.Get<T>() : nullptr;
}

}  // namespace meta::home
