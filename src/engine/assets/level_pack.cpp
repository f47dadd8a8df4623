/*
 * Packs a folder into one file: the header's size in eight bytes, the header, then the contents of
 * the files end to end. The header lists name, hash and length in .NET's binary serialization
 * format, whose records refer to one another by id. The files are sorted once, and that order
 * holds for both the list and the contents, which is how a reader can find them. The length and
 * hash of the whole pack are returned, not stored in it.
 */
#include "engine/assets/level_pack.h"

#include <zlib.h>

#include <fstream>

namespace engine {
namespace {

using namespace level_pack_format;

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kArrayId = 3;
constexpr std::int32_t kFirstFileId = 4;
constexpr std::int32_t kMajorVersion = 1;

class NrbfWriter {
public:
    void Byte(std::uint8_t value) { bytes += static_cast<char>(value); }
    void Int32(std::int32_t value) { Little(static_cast<std::uint32_t>(value), 4); }
    void Int64(std::int64_t value) { Little(static_cast<std::uint64_t>(value), 8); }
    /// A length in seven-bit groups, lowest first, then the UTF-8 bytes.
    void String(std::string_view text) {
        // A set top bit says that more groups follow: 300 becomes ac 02. The test comes after the
        // byte is written, so an empty text still writes its length of 0.
        for (std::uint64_t length = text.size();; length >>= 7) {
            Byte(static_cast<std::uint8_t>((length & 0x7f) | (length >= 0x80 ? 0x80 : 0)));
            if (length < 0x80) break;
        }
        bytes += text;
    }
    void ObjectString(std::int32_t id, std::string_view text) {
        Byte(kBinaryObjectString);
        Int32(id);
        String(text);
    }

    std::string bytes;

private:
    void Little(std::uint64_t value, int width) {
        // Shifting gives the lowest byte first whatever the machine's own byte order; -1 as four
        // bytes is ff ff ff ff.
        for (int i = 0; i < width; ++i) Byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
};

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(file), {}};
    // A file that could not be opened has failed without reaching its end, so it throws, while an
    // empty file gives an empty string.
    if (!file && !file.eof()) throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

}  // namespace

std::string Crc32Hex(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::size_t done = 0; done < bytes.size();) {
        // zlib takes the length as a `uInt`, so longer input is fed in pieces of at most 1 GiB,
        // each continuing the sum so far.
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + done), chunk);
        done += chunk;
    }
    return fmt::format("{:08x}", static_cast<std::uint32_t>(crc));
}

// The order of the writes is the format itself: nothing marks a field, so moving or dropping one
// shifts everything after it.
std::string SerializeLevelPackHeader(const std::vector<PackedFile>& files) {
    NrbfWriter write;
    write.Byte(kSerializedStreamHeader);
    write.Int32(kRootId);
    write.Int32(-1);  // no header id
    write.Int32(kMajorVersion);
    write.Int32(0);
    write.Byte(kBinaryLibrary);
    write.Int32(kLibraryId);
    write.String(kLevelPackLibrary);

    // The header: the list of files by reference, the length 0 and no hash.
    write.Byte(kClassWithMembersAndTypes);
    write.Int32(kRootId);
    write.String(kLevelPackHeaderClass);
    write.Int32(3);
    for (const std::string_view member : {"files", "length", "hash"}) write.String(member);
    // All the types come first, then the details of those that need them, in the same order: the
    // class's name and library, then the kind of primitive. The string needs none.
    for (const BinaryType type : {kClass, kPrimitive, kString}) write.Byte(type);
    write.String(std::string(kLevelPackFileClass) + "[]");
    write.Int32(kLibraryId);
    write.Byte(kInt64);
    write.Int32(kLibraryId);
    // From here on come the values, in the order in which the members were named.
    write.Byte(kMemberReference);
    write.Int32(kArrayId);
    write.Int64(0);
    write.Byte(kObjectNull);

    // The array, whose elements are the files that follow.
    write.Byte(kBinaryArray);
    write.Int32(kArrayId);
    write.Byte(kSingleArray);
    // The number of dimensions, followed by the length of the only one.
    write.Int32(1);
    write.Int32(static_cast<std::int32_t>(files.size()));
    write.Byte(kClass);
    write.String(kLevelPackFileClass);
    write.Int32(kLibraryId);
    // The objects have not been written yet; the references are matched by id when the records
    // below are read.
    for (std::size_t i = 0; i < files.size(); ++i) {
        write.Byte(kMemberReference);
        write.Int32(kFirstFileId + static_cast<std::int32_t>(i));
    }

    // Strings need ids too, and take those after the files. With two files, the files are 4 and 5,
    // the first name and hash are 6 and 7, and the second pair 8 and 9.
    std::int32_t nextId = kFirstFileId + static_cast<std::int32_t>(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::int32_t id = kFirstFileId + static_cast<std::int32_t>(i);
        // The first file describes the class in full; later ones name its id and reuse the layout,
        // so it has to come before them.
        if (i == 0) {
            write.Byte(kClassWithMembersAndTypes);
            write.Int32(id);
            write.String(kLevelPackFileClass);
            write.Int32(3);
            for (const std::string_view member : {"name", "hash", "length"}) write.String(member);
            for (const BinaryType type : {kString, kString, kPrimitive}) write.Byte(type);
            write.Byte(kInt64);
            write.Int32(kLibraryId);
        } else {
            write.Byte(kClassWithId);
            write.Int32(id);
            write.Int32(kFirstFileId);  // the layout of the first file
        }
        write.ObjectString(nextId++, files[i].name);
        write.ObjectString(nextId++, files[i].hash);
        write.Int64(files[i].length);
    }
    write.Byte(kMessageEnd);
    return std::move(write.bytes);
}

LevelPack WriteLevelPack(const std::filesystem::path& folder, const std::filesystem::path& out) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) paths.push_back(entry.path());
    // Directories are walked in no particular order; sorting makes equal folders give equal packs.
    std::ranges::sort(paths);

    LevelPack pack;
    std::string contents;
    for (const std::filesystem::path& path : paths) {
        const std::string bytes = ReadWhole(path);
        // The name is relative to the folder with a slash in front, so "a/b.txt" below it becomes
        // "/a/b.txt".
        pack.files.push_back({"/" + path.lexically_relative(folder).generic_string(), Crc32Hex(bytes),
                              static_cast<std::int64_t>(bytes.size())});
        // Has to follow the order of the list, since no offsets are stored. With a header of 500
        // bytes and a first file of 20, the second file begins at 8 + 500 + 20 = 528.
        contents += bytes;
    }
    const std::string header = SerializeLevelPackHeader(pack.files);
    NrbfWriter size;
    size.Int64(static_cast<std::int64_t>(header.size()));
    const std::string whole = size.bytes + header + contents;

    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path());
    // Opened only after all the input was read, so a failure to read leaves an earlier pack as it
    // was.
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(whole.data(), static_cast<std::streamsize>(whole.size()));
    // Closing writes out what is still buffered, so the check has to come after it to notice a
    // full disk.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + out.string());
    pack.length = static_cast<std::int64_t>(whole.size());
    // Covers the size and the header as well as the contents, so it could not be part of the
    // header.
    pack.hash = Crc32Hex(whole);
    return pack;
}

}  // namespace engine
