#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <fmt/core.h>

/// The log goes to standard error. It may be written from any thread.
namespace engine::Log {

enum class Level { Info, Warning, Error };

void Write(Level level, std::string_view line);

/// Lines below this level are dropped.
void SetLevel(Level level);
/// Errors written since the process started.
int ErrorCount();

using Listener = std::function<void(Level, std::string_view)>;
/// While a listener is set it takes every line in place of standard error. Returns the previous one.
Listener SetListener(Listener listener);

/// Hears every line as well, whoever writes it and wherever it goes, on the thread that writes it. A line that an
/// observer writes while it hears one reaches no observer, so that one that logs cannot hear itself for ever.
using Observer = std::function<void(Level, std::string_view)>;
/// Answers the handle that `StopObserving` takes.
int Observe(Observer observer);
void StopObserving(int handle);

using Rewrite = std::function<std::string(std::string_view)>;
/// While set, every line passes through it before it reaches the listener or standard error. Returns the previous one.
Rewrite SetRewrite(Rewrite rewrite);

template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
}

/// For faults only: a test fails on any error that it did not expect.
template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace engine::Log
