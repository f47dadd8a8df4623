#pragma once

#include <utility>

#include "engine/host/log.h"

namespace tools {

/// Sends the log to a listener for as long as it lives.
class LogRedirect {
public:
    explicit LogRedirect(engine::Log::Listener listener) : previous(engine::Log::SetListener(std::move(listener))) {}
    ~LogRedirect() { engine::Log::SetListener(std::move(previous)); }
    LogRedirect(const LogRedirect&) = delete;

private:
    engine::Log::Listener previous;
};

}  // namespace tools
