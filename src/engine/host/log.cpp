/*
 * Passes each line through the rewrite, then to the listener or else to standard error, and last
 * to the observers. One `State` holds these hooks, and its mutex stays locked for the whole of a
 * `Write`, so lines from several threads come out one after another.
 */
#include "engine/host/log.h"

#include <atomic>
#include <map>
#include <mutex>

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace engine::Log {
namespace {

struct State {
    State() { logger.set_pattern("%^%l%$: %v"); }

    // Recursive, because a listener or observer may itself write a line while this thread holds
    // the lock.
    std::recursive_mutex mutex;
    // The sink does no locking of its own; `mutex` guards it.
    spdlog::logger logger{"game", std::make_shared<spdlog::sinks::stderr_color_sink_st>()};
    Listener listener;
    Rewrite rewrite;
    std::map<int, Observer> observers;
    int lastObserver = 0;
    /// Set while observers hear a line on this thread.
    static inline thread_local bool observing = false;
    // Atomic, as the level and the error count are set and read without the mutex.
    std::atomic<Level> lowest = Level::Info;
    std::atomic<int> errors = 0;
};

State& TheLog() {
    static State* const state = new State;  // Never destroyed: other statics may log as they go.
    return *state;
}

}  // namespace

void Write(Level level, std::string_view line) {
    // Indexed by `Level`, so the order must match that enum.
    constexpr spdlog::level::level_enum kLevels[] = {spdlog::level::info, spdlog::level::warn, spdlog::level::err};
    State& log = TheLog();
    // Counted before any filter, so an error that a listener takes still counts.
    if (level == Level::Error) ++log.errors;

    const std::lock_guard lock(log.mutex);
    // Declared out here because `line` points into it until the observers are done.
    std::string rewritten;
    if (log.rewrite) line = rewritten = log.rewrite(line);
    // The level filters standard error only; the listener and the observers get lower lines too.
    if (log.listener) {
        log.listener(level, line);
    } else if (level >= log.lowest) {
        log.logger.log(kLevels[static_cast<int>(level)], line);
    }
    if (log.observers.empty() || State::observing) return;
    // Clears the flag even when an observer throws; otherwise this thread's later lines would
    // reach no observer.
    struct Hearing {
        Hearing() { State::observing = true; }
        ~Hearing() { State::observing = false; }
    } hearing;
    // A copy, so that an observer may stop observing while it hears.
    const std::map<int, Observer> observers = log.observers;
    for (const auto& [handle, observer] : observers) observer(level, line);
}

int Observe(Observer observer) {
    const std::lock_guard lock(TheLog().mutex);
    State& log = TheLog();
    // Handles count up from 1 and are not given out again after `StopObserving`.
    log.observers.emplace(++log.lastObserver, std::move(observer));
    return log.lastObserver;
}

void StopObserving(int handle) {
    const std::lock_guard lock(TheLog().mutex);
    TheLog().observers.erase(handle);
}

Rewrite SetRewrite(Rewrite rewrite) {
    const std::lock_guard lock(TheLog().mutex);
    return std::exchange(TheLog().rewrite, std::move(rewrite));
}

void SetLevel(Level level) {
    TheLog().lowest = level;
}

int ErrorCount() {
    return TheLog().errors;
}

Listener SetListener(Listener listener) {
    const std::lock_guard lock(TheLog().mutex);
    return std::exchange(TheLog().listener, std::move(listener));
}

}  // namespace engine::Log
