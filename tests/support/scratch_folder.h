#pragma once

#include <filesystem>
#include <system_error>
#include <utility>

#include <gtest/gtest.h>

/// A folder of the test's own, empty when it is made and removed when it goes. Made before the game or the backend
/// that works in it, it goes after them: while they run they write into it from threads of their own, and a folder
/// removed under them can take a new file between the removal of its files and its own.
class ScratchFolder {
public:
    explicit ScratchFolder(std::filesystem::path folder) : path(std::move(folder)) {
        std::filesystem::remove_all(path);
    }
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
        // Whatever still writes here has outlived the game or backend that it belongs to.
        EXPECT_FALSE(error) << path << " could not be removed: " << error.message();
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path path;
};
