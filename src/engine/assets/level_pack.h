#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The container of a level pack: an 8-byte little-endian size H, a header of H bytes that lists the packed files
// (an object graph in the .NET binary serialisation format, MS-NRBF), then the files' contents back to back in the
// order of the list. The game's level updater reads it; the pack tool writes it, and the local backend serves it.

namespace engine {

/// The library that the header's two classes are recorded in. The reader must expect the same name.
inline constexpr std::string_view kLevelPackLibrary = "ZodozIvid";
inline constexpr std::string_view kLevelPackHeaderClass = "ZodozIvid.FileCombineHeader";
inline constexpr std::string_view kLevelPackFileClass = "ZodozIvid.FileInfo";

/// The record types and member types of the header's serialisation, which the writer and the reader share.
namespace level_pack_format {
enum Record : std::uint8_t {
    kSerializedStreamHeader = 0,
    kClassWithId = 1,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
};
enum BinaryType : std::uint8_t { kPrimitive = 0, kString = 1, kClass = 4 };
inline constexpr std::uint8_t kInt64 = 9;
inline constexpr std::uint8_t kSingleArray = 0;
}  // namespace level_pack_format

/// CRC-32 (the zlib polynomial) as eight lower-case hexadecimal digits.
std::string Crc32Hex(std::string_view bytes);

struct PackedFile {
    std::string name;  ///< Relative to the packed folder, with "/" between the parts and one in front.
    std::string hash;  ///< CRC-32 of the contents.
    std::int64_t length = 0;
};

/// What a written pack holds, and the size and CRC-32 of the whole file, which a version file announces.
struct LevelPack {
    std::vector<PackedFile> files;
    std::int64_t length = 0;
    std::string hash;
};

/// The header as the container holds it: `length` 0 and `hash` null, whatever the pack's own are.
std::string SerializeLevelPackHeader(const std::vector<PackedFile>& files);

/// Packs every file below `folder`, subfolders included, in name order, into `out`, which it replaces. Throws
/// `std::runtime_error` when a file cannot be read or the pack cannot be written.
LevelPack WriteLevelPack(const std::filesystem::path& folder, const std::filesystem::path& out);

}  // namespace engine
