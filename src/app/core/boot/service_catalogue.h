#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/service_mgr.h"

namespace app {

/// What the boot can make and call by name. The boot owns the order in which services are registered and initialised
/// (start_game.cpp), but most services live in the meta game, which the application core must not include; each
/// registers its factory and its named operations here as the program starts, and the boot finds them by name.
///
///     APP_SERVICE(LifeServices);                                  // made with its default constructor
///     APP_SERVICE_OPERATION(StrategyInfoServices, Clear);         // "StrategyInfoServices.Clear"
///     APP_BOOT_STEP("Account.Init", [] { Account::Init(); });     // a step that is no service's method
class ServiceCatalogue {
public:
    using Factory = std::function<void(ServiceMgr&)>;

    static bool AddFactory(std::string name, Factory factory);
    static bool AddOperation(std::string name, std::function<void()> operation);
    /// An operation that takes a number, such as the level that a screen opens for.
    static bool AddOperation(std::string name, std::function<void(int)> operation);

    /// Makes and registers the service of that name; false when no factory is known.
    static bool Create(std::string_view name);
    /// Runs an operation ("Service.Method" or a step's name); false when none of that name is known.
    static bool Run(std::string_view name);
    static bool RunWith(std::string_view name, int argument);
    static bool Has(std::string_view operation);
};

namespace detail {

template <class T>
bool AddServiceFactory(std::string name) {
    return ServiceCatalogue::AddFactory(name, [](ServiceMgr& registry) { registry.Register(std::make_unique<T>()); });
}

}  // namespace detail

}  // namespace app

#define APP_SERVICE(Type)                                                                           \
    [[maybe_unused]] static const bool kService##Type = ::app::detail::AddServiceFactory<Type>(#Type) && \
                                                         ::app::ServiceCatalogue::AddOperation(#Type ".Init", [] { \
                                                             if (Type* service = ::app::GetService<Type>()) service->Init(); \
                                                         })

#define APP_SERVICE_OPERATION(Type, Method)                                                            \
    [[maybe_unused]] static const bool kOperation##Type##Method =                                     \
        ::app::ServiceCatalogue::AddOperation(#Type "." #Method, [] {                                 \
            if (Type* service = ::app::GetService<Type>()) service->Method();                          \
        })

#define APP_BOOT_STEP_JOIN(a, b) a##b
// Numbered by the counter, not the line: the build joins several source files into one, where lines repeat.
#define APP_BOOT_STEP_NAME(number) APP_BOOT_STEP_JOIN(kBootStep, number)
#define APP_BOOT_STEP(name, ...)                                                                        \
    [[maybe_unused]] static const bool APP_BOOT_STEP_NAME(__COUNTER__) =                              \
        ::app::ServiceCatalogue::AddOperation(name, __VA_ARGS__)
