/*
 * Keeps three name-keyed maps that static initialisers in other source files fill through the Add
 * functions, and that the boot later looks up by string view. A lookup that finds nothing answers
 * false and leaves the caller to decide whether that matters; an exception from a found entry
 * passes through to the caller.
 */
#include "app/core/boot/service_catalogue.h"

#include <map>

namespace app {

namespace {

// Filled while the program starts, before main(); never changed afterwards.
struct Catalogue {
    // The transparent `std::less<>` lets `find` take a string view without building a string.
    std::map<std::string, ServiceCatalogue::Factory, std::less<>> factories;
    std::map<std::string, std::function<void()>, std::less<>> operations;
    std::map<std::string, std::function<void(int)>, std::less<>> numberOperations;
};

// Built on first use, so a registration works whichever source file's initialisers run first.
Catalogue& TheCatalogue() {
    static Catalogue catalogue;
    return catalogue;
}

}  // namespace

// The first entry under a name stays; a duplicate answers false, which makes `APP_SERVICE` skip
// adding its ".Init".
bool ServiceCatalogue::AddFactory(std::string name, Factory factory) {
    return TheCatalogue().factories.emplace(std::move(name), std::move(factory)).second;
}

bool ServiceCatalogue::AddOperation(std::string name, std::function<void()> operation) {
    return TheCatalogue().operations.emplace(std::move(name), std::move(operation)).second;
}

bool ServiceCatalogue::AddOperation(std::string name, std::function<void(int)> operation) {
    return TheCatalogue().numberOperations.emplace(std::move(name), std::move(operation)).second;
}

bool ServiceCatalogue::RunWith(std::string_view name, int argument) {
    const auto found = TheCatalogue().numberOperations.find(name);
    if (found == TheCatalogue().numberOperations.end()) return false;
    found->second(argument);
    return true;
}

bool ServiceCatalogue::Create(std::string_view name) {
    const auto found = TheCatalogue().factories.find(name);
    if (found == TheCatalogue().factories.end()) return false;
    found->second(ServiceMgr::Instance());
    return true;
}

bool ServiceCatalogue::Run(std::string_view name) {
    const auto found = TheCatalogue().operations.find(name);
    if (found == TheCatalogue().operations.end()) return false;
    found->second();
    return true;
}

// Asks only about operations without an argument; a name known just to `RunWith` answers false.
bool ServiceCatalogue::Has(std::string_view operation) {
    return TheCatalogue().operations.contains(operation);
}

}  // namespace app
