#include "platform/json_lines.h"

#include <fstream>
#include <map>
#include <set>

#include "engine/host/log.h"

namespace platform {
namespace {

/// Whether a line may be appended to `file`: it is missing or a plain file. A pipe or a device in its place would hold
/// the writer, and the game's last flush with it, until someone read it.
bool MayAppendTo(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

}  // namespace

JsonLineWriter::JsonLineWriter() : worker([this] { Run(); }) {}

JsonLineWriter::~JsonLineWriter() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    worker.join();
}

void JsonLineWriter::Append(std::filesystem::path file, std::string line) {
    {
        const std::lock_guard lock(mutex);
        pending.push_back({std::move(file), std::move(line)});
    }
    wake.notify_one();
}

void JsonLineWriter::Flush() {
    std::unique_lock lock(mutex);
    drained.wait(lock, [this] { return pending.empty() && !writing; });
}

void JsonLineWriter::Run() {
    std::map<std::filesystem::path, std::ofstream> open;
    // The files whose last line failed, said once until one is written again: a full disk or a file that may not be
    // written fails every event alike.
    std::set<std::filesystem::path> failing;
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !pending.empty(); });
        if (pending.empty()) return;
        std::deque<Entry> batch;
        batch.swap(pending);
        writing = true;
        lock.unlock();
        for (const Entry& entry : batch) {
            std::ofstream& stream = open[entry.file];
            if (!stream.is_open()) {
                std::error_code ignored;
                std::filesystem::create_directories(entry.file.parent_path(), ignored);
                if (MayAppendTo(entry.file)) stream.open(entry.file, std::ios::app | std::ios::binary);
            }
            if (!(stream << entry.line << '\n' << std::flush)) {
                if (failing.insert(entry.file).second)
                    engine::Log::Warning("events: cannot write {}; its events are left out until it can be",
                                         entry.file.string());
                stream = std::ofstream();
            } else if (failing.erase(entry.file) > 0) {
                engine::Log::Info("events: {} is written again", entry.file.string());
            }
        }
        lock.lock();
        writing = false;
        if (pending.empty()) drained.notify_all();
    }
}

}  // namespace platform
