/*
 * Keeps a list of listeners per message name in a bus shared through the world and calls them
 * directly from `SendMessage`. Adding appends and removing searches from the back; either raises a
 * process-wide counter when it changes a list. Each entry carries a shared flag, through which a
 * removal reaches a delivery already running. `Subscriptions` records the name and key of what it
 * adds and undoes it through the same removal.
 */
#include "app/core/message_center.h"

#include <atomic>
#include <map>

#include "engine/scene/world.h"

namespace app {

namespace {

std::atomic<std::uint64_t> changes{0};

void NoteChange() {
    changes.fetch_add(1, std::memory_order_relaxed);
}

struct Entry {
    Listener listener;
    /// Shared with the snapshots of deliveries under way, which skip an entry that was removed meanwhile.
    std::shared_ptr<bool> live = std::make_shared<bool>(true);
};

struct Bus {
    std::map<std::string, std::vector<Entry>, std::less<>> listeners;
};

Bus& TheBus() {
    return engine::World::Shared<Bus>();
}

}  // namespace

// The `void` type keeps these keys apart from those of `Listen`, whose type is that of a member
// function pointer, so only the target and name tell two of them apart.
Listener ListenAs(const void* target, std::string_view name, std::function<void(const Payload&)> call) {
    return {ListenerKey{target, &typeid(void), std::string(name)}, std::move(call)};
}

void MessageCenter::AddMsgListener(std::string_view name, Listener listener) {
    auto found = TheBus().listeners.find(name);
    if (found == TheBus().listeners.end()) found = TheBus().listeners.emplace(std::string(name), std::vector<Entry>{}).first;
    found->second.push_back(Entry{std::move(listener)});
    NoteChange();
}

void MessageCenter::RemoveMsgListener(std::string_view name, const ListenerKey& key) {
    const auto found = TheBus().listeners.find(name);
    if (found == TheBus().listeners.end()) return;
    auto& entries = found->second;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        // The flag goes down before the erase destroys this entry; snapshots hold copies that
        // share it.
        if (entry->listener.key == key) {
            *entry->live = false;
            // A reverse iterator's `base()` lies one past its element, hence the `next`: for the
            // last of three entries `base()` is index 3 and `next(entry).base()` is index 2.
            entries.erase(std::next(entry).base());
            NoteChange();
            return;
        }
    }
}

void MessageCenter::SendMessage(std::string_view name, const Payload& payload) {
    const auto found = TheBus().listeners.find(name);
    if (found == TheBus().listeners.end() || found->second.empty()) return;
    // Listeners may add or remove while they run, which could reallocate or shift the vector in
    // the bus; the copy stays put.
    const std::vector<Entry> snapshot = found->second;
    for (const Entry& entry : snapshot)
        if (*entry.live) entry.listener.call(payload);
}

void MessageCenter::ClearALLMsgListener() {
    // Dropping the lists alone would not stop a delivery under way, which walks its own copy.
    for (auto& [name, entries] : TheBus().listeners)
        for (Entry& entry : entries) *entry.live = false;
    TheBus().listeners.clear();
    NoteChange();
}

int MessageCenter::ListenerCount(std::string_view name) {
    const auto found = TheBus().listeners.find(name);
    return found == TheBus().listeners.end() ? 0 : static_cast<int>(found->second.size());
}

bool MessageCenter::IsLastListener(std::string_view name, const ListenerKey& key) {
    const auto found = TheBus().listeners.find(name);
    return found != TheBus().listeners.end() && !found->second.empty() && found->second.back().listener.key == key;
}

std::uint64_t MessageCenter::Changes() {
    return changes.load(std::memory_order_relaxed);
}

void Subscriptions::Add(std::string_view name, Listener listener) {
    // The key is copied first, because the next line moves the listener away.
    entries.emplace_back(std::string(name), listener.key);
    MessageCenter::AddMsgListener(name, std::move(listener));
}

void Subscriptions::Clear() {
    // The world may already be gone when an owner outlives it; its bus went with it.
    if (engine::World::Exists())
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
            MessageCenter::RemoveMsgListener(entry->first, entry->second);
    // Leaves nothing for a second call, such as the destructor's after an explicit `Clear`.
    entries.clear();
}

}  // namespace app
