#pragma once

#include <string>
#include <vector>

#include "engine/host/log.h"

/// Collects what is logged while it lives, so that an expected error does not fail the test.
class LogCapture {
public:
    LogCapture()
        : previous(engine::Log::SetListener([this](engine::Log::Level level, std::string_view line) {
              lines.emplace_back(line);
              if (level == engine::Log::Level::Error) errors.emplace_back(line);
          })) {}
    ~LogCapture() { engine::Log::SetListener(std::move(previous)); }

    std::vector<std::string> lines;
    std::vector<std::string> errors;

private:
    engine::Log::Listener previous;
};
