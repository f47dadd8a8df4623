#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace app {

/// The base of every service: a plain object that holds one area of game logic or player state. The boot creates
/// each once, registers it and calls its `Init` in a fixed order; the soft restart calls `Init` again on the same
/// object. A service with nothing to set up has no `Init`.
class Service {
public:
    virtual ~Service() = default;
    virtual void Init() {}
};

/// The registry of services, by the simple name of their class. It owns them for the life of the world and never
/// removes or replaces one.
class ServiceMgr {
public:
    static ServiceMgr& Instance();

    /// A second service of the same simple name is refused with a logged error; the first stays, and is answered
    /// when it is a T (another class of that name answers null).
    template <class T>
    T* Register(std::unique_ptr<T> service) {
        return dynamic_cast<T*>(Add(typeid(T), std::move(service)));
    }

    /// The service registered under T's simple name; null with a logged error when there is none. A service of
    /// another class under that name throws `std::bad_cast`.
    template <class T>
    T* Get() {
        // Services are asked for in every frame; each type keeps what it was found as in this registry, where it
        // stays, so that neither its name is hashed nor its class checked again.
        thread_local FoundAs<T> kept;
        if (kept.registry == serial) return kept.service;
        Service* found = Find(typeid(T), true);
        if (!found) return nullptr;
        T& service = dynamic_cast<T&>(*found);
        kept = {serial, &service};
        return &service;
    }

    template <class T>
    bool IsServiceExist() {
        thread_local FoundAs<T> kept;
        if (kept.registry == serial) return true;
        Service* found = Find(typeid(T), false);
        if (!found) return false;
        if (T* service = dynamic_cast<T*>(found)) kept = {serial, service};
        return true;
    }

    /// The simple names of the registered services, in the order of registration.
    std::vector<std::string> Names() const;

private:
    /// A service found for a type in the registry of that number; none is numbered 0.
    template <class T>
    struct FoundAs {
        std::uint64_t registry = 0;
        T* service = nullptr;
    };

    static std::uint64_t NewSerial() {
        static std::atomic<std::uint64_t> count{0};
        return ++count;
    }

    Service* Add(const std::type_info& type, std::unique_ptr<Service> service);
    Service* Find(const std::type_info& type, bool logMissing);

    std::vector<std::pair<std::string, std::unique_ptr<Service>>> services;
    /// What each type asked for has been found as; a service once found stays, as none is removed or replaced.
    std::unordered_map<std::type_index, Service*> foundByType;
    /// This registry's own number, which no other takes, as another may later lie at the same address.
    std::uint64_t serial = NewSerial();
};

/// `ServiceMgr::Instance().Get<T>()`, shorter.
template <class T>
T* GetService() {
    return ServiceMgr::Instance().Get<T>();
}

}  // namespace app
