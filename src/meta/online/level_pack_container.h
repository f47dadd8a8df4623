#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace meta::online {

/// One packed file: its path relative to the packed folder ("/" between the parts), its CRC-32 and size.
struct FileInfo {
    std::string name;
    std::string hash;
    std::int64_t length = 0;
};

/// The list at the front of a pack. Inside the pack `length` is 0 and `hash` absent; the writer's report carries the
/// size and CRC-32 of the whole pack there, which is what a version file announces.
struct FileCombineHeader {
    std::vector<FileInfo> files;
    std::int64_t length = 0;
    std::optional<std::string> hash;
};

/// Writes and reads level packs on a worker thread of their own; progress (0 to 1) and completion come back on the
/// main thread through the main-thread dispatcher, the completion after the last progress report.
class FileCombine {
public:
    using OnProgress = std::function<void(float)>;
    /// (error text or nothing, the header or nothing).
    using OnCompleted = std::function<void(std::optional<std::string>, std::optional<FileCombineHeader>)>;

    struct CombineInfo {
        std::vector<std::string> inFiles;
        std::string topDirectory;
        std::string outFile;
        int bufferSize = 0;
        OnProgress onCombine;
        OnCompleted onCombineCompleted;
    };
    struct DeCombineInfo {
        std::string inFile;
        std::string outDirectory;
        int bufferSize = 0;
        OnProgress onDeCombine;
        OnCompleted onDeCombineCompleted;
    };

    /// Packs every file below the folder, subfolders included, that `filter` (when given) lets through. Throws
    /// `std::invalid_argument` for an empty folder or output path.
    static void CombineFilesAsync(const std::string& inDirectory, const std::string& outFile, OnProgress onCombine,
                                  OnCompleted onCombineCompleted, int bufferSize,
                                  const std::function<bool(const std::string&)>& filter);
    /// Packs these files under their bare names. Throws `std::invalid_argument` for no files or no output path.
    static void CombineFilesAsync(const std::vector<std::string>& inFiles, const std::string& outFile,
                                  OnProgress onCombine, OnCompleted onCombineCompleted, int bufferSize);
    /// Unpacks a pack into the folder. Throws `std::invalid_argument` for an empty path.
    static void DeCombineFileAsync(const std::string& inFile, const std::string& outDirectory, OnProgress onDeCombine,
                                   OnCompleted onDeCombineCompleted, int bufferSize);

    /// Copies exactly `length` bytes in chunks of at most the buffer's size; throws when the source ends first.
    static void CopySteam(std::istream& source, std::ostream& target, std::vector<char>& buffer, std::int64_t length);

    /// The header as a pack holds it, read back; throws `std::runtime_error` for anything but the header's two
    /// classes, or for a count or size that the bytes cannot hold.
    static FileCombineHeader ReadHeader(std::string_view bytes);

    static void InvokeProgressOnMainThread(const OnProgress& action, float progress);
    static void InvokeCompletedOnMainThread(const OnCompleted& action, std::optional<std::string> error,
                                            std::optional<FileCombineHeader> header);

    /// The work itself, on the calling thread; the asynchronous operations run these on their worker.
    static void CombineFiles(const CombineInfo& info);
    static void DeCombineFile(const DeCombineInfo& info);
};

}  // namespace meta::online
