#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

/// Appends lines to files on a thread of its own, so that an event costs the main thread one queued string. Lines of
/// one file keep their order; each is flushed as it is written, so a kill loses at most what is still queued.
class JsonLineWriter {
public:
    JsonLineWriter();
    ~JsonLineWriter();
    JsonLineWriter(const JsonLineWriter&) = delete;
    JsonLineWriter& operator=(const JsonLineWriter&) = delete;

    void Append(std::filesystem::path file, std::string line);
    /// Returns once everything appended so far is written.
    void Flush();

private:
    struct Entry {
        std::filesystem::path file;
        std::string line;
    };

    void Run();

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable drained;
    std::deque<Entry> pending;
    bool writing = false;
    bool stopping = false;
    std::thread worker;
};

}  // namespace platform
