/*
 * Packs many files into one container and unpacks it again. A container is an 8-byte little-endian
 * header size, the header, and then the bytes of the files, back to back in the order of the
 * header's list. The `Async` entry points check their arguments on the calling thread and start a
 * detached worker, which reports progress and completion through `Dispatcher`. When unpacking,
 * `PackHeaderReader` first turns the header's record stream into a `FileCombineHeader`, and files
 * are written only once all names and lengths in it have passed.
 */
#include "meta/online/level_pack_container.h"

#include <chrono>
#include <fstream>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <variant>

#include <fmt/format.h>

#include "engine/assets/level_pack.h"
#include "engine/host/log.h"
#include "meta/online/hashes.h"

namespace meta::online {
namespace {

constexpr int kSizeFieldBytes = 8;
// `CopySteam` moves at most one buffer per step, so an empty buffer would copy 0 bytes each time
// and never finish.
constexpr int kSmallestCopyBuffer = 8;
/// A header nests a list in the header record, files in the list and texts in the files; a deeper stream is forged.
constexpr int kDeepestHeaderRecord = 4;

using namespace engine::level_pack_format;

/// A member's value: nothing, a number, or another record by id.
struct NoValue {};
// A type of its own, so that the variant can tell a reference to record 7 from the number 7.
struct RecordId {
    std::int32_t id;
};
using PackValue = std::variant<NoValue, std::int64_t, RecordId>;

// `members` and `types` run in parallel: `types[i]` tells how the value of `members[i]` is stored.
struct PackClassLayout {
    std::string name;
    std::vector<std::string> members;
    std::vector<std::uint8_t> types;
};

struct PackObject {
    const PackClassLayout* layout = nullptr;
    std::map<std::string, PackValue, std::less<>> members;
};

/// Reads the header's records into objects, strings and arrays by id; refuses whatever else a stream may hold.
class PackHeaderReader {
public:
    // Only a view is kept, so the caller's bytes must outlive the reader.
    explicit PackHeaderReader(std::string_view bytes) : bytes(bytes) {}

    // Works in two passes: each record is first stored under its id, and `Resolve` follows the
    // references after the end record. This lets a member refer to a record that comes later in
    // the stream.
    FileCombineHeader Read() {
        if (Byte() != kSerializedStreamHeader) Fail("the header does not start with a stream header");
        const std::int32_t rootId = Int32();
        // These three values are not used, but they must be read to bring `at` to the first
        // record.
        Int32();  // the header id
        Int32();  // the major and minor version
        Int32();
        for (;;) {
            const std::uint8_t record = Byte();
            // Only the end record leaves this loop normally; a stream without one runs out of
            // bytes and fails in `Byte`.
            if (record == kMessageEnd) break;
            ReadRecord(record);
        }
        return Resolve(rootId);
    }

private:
    // Being `noreturn`, it can stand as the last statement of a function that returns a value, as
    // in `ReadReference`.
    [[noreturn]] static void Fail(const std::string& why) { throw std::runtime_error("关卡包头无法读取：" + why); }

    std::uint8_t Byte() {
        if (at >= bytes.size()) Fail("it ends early");
        return static_cast<std::uint8_t>(bytes[at++]);
    }
    // The lowest byte comes first: 2C 01 00 00 gives 0x2C + (0x01 << 8) = 44 + 256 = 300.
    std::uint64_t Little(int width) {
        std::uint64_t value = 0;
        for (int i = 0; i < width; ++i) value |= std::uint64_t{Byte()} << (8 * i);
        return value;
    }
    // Goes through the unsigned type of the same width, so FF FF FF FF reads as -1 and the checks
    // for negative counts can catch it.
    std::int32_t Int32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Little(4))); }
    std::int64_t Int64() { return static_cast<std::int64_t>(Little(8)); }
    // The length comes in groups of 7 bits, lowest first, and a set high bit means that another
    // byte follows: AC 02 gives 44 + (2 << 7) = 300.
    std::string String() {
        std::uint64_t length = 0;
        for (int shift = 0;; shift += 7) {
            // Shifts 0, 7, 14, 21 and 28 allow five length bytes; a sixth is refused.
            if (shift > 28) Fail("a text length is too long");
            const std::uint8_t part = Byte();
            length |= std::uint64_t{part & 0x7fu} << shift;
            if ((part & 0x80) == 0) break;
        }
        // Compares with the bytes left instead of adding `length` to `at`. As `at` never passes
        // the end, the subtraction cannot wrap.
        if (length > bytes.size() - at) Fail("a text runs past the header");
        std::string text(bytes.substr(at, length));
        at += length;
        return text;
    }

    // Expects the type byte to be consumed already and reads the rest of the record, including the
    // records nested in it.
    void ReadRecord(std::uint8_t record) {
        switch (record) {
            case kBinaryLibrary: {
                const std::int32_t id = Int32();
                if (String() != engine::kLevelPackLibrary) Fail("the classes come from another library");
                // A class must name its library by this id, so the library's record has to come
                // before the first class that uses it.
                libraries.insert(id);
                return;
            }
            case kClassWithMembersAndTypes: ReadClassWithMembers(); return;
            case kClassWithId: ReadClassWithId(); return;
            case kBinaryObjectString: {
                const std::int32_t id = Int32();
                strings[id] = String();
                return;
            }
            case kBinaryArray: ReadArray(); return;
            default: Fail(fmt::format("record type {} is not one of a pack header", record));
        }
    }

    // The parts come in a fixed order: id, class name, member count, all names, all types, the
    // extra data of the types, library id, and then the values. Reading any of them out of turn
    // would shift everything after it.
    void ReadClassWithMembers() {
        const std::int32_t id = Int32();
        PackClassLayout layout;
        layout.name = String();
        const std::int32_t count = Int32();
        // Both classes that `CheckLayout` accepts have three members, so a larger count is refused
        // before the loops run.
        if (count < 0 || count > 3) Fail("a class has members that a pack header lacks");
        for (int i = 0; i < count; ++i) layout.members.push_back(String());
        for (int i = 0; i < count; ++i) layout.types.push_back(Byte());
        // The extra data follows the whole row of type bytes, in the same order. A number has one
        // byte for its kind, a class has its name and library id, and a text has nothing.
        for (const std::uint8_t type : layout.types) {
            if (type == kPrimitive) {
                if (Byte() != kInt64) Fail("a number member is not a 64-bit integer");
            } else if (type == kClass) {
                // The member's class name is read only to move past it; `Resolve` later checks the
                // class of the object that is really referred to.
                String();
                CheckLibrary(Int32());
            } else if (type != kString) {
                Fail("a member has a type that a pack header lacks");
            }
        }
        CheckLibrary(Int32());
        CheckLayout(layout);
        // The layout is stored before the values are read, so that an object nested among them can
        // already name it through `kClassWithId`.
        const auto& kept = layouts[id] = std::make_unique<PackClassLayout>(std::move(layout));
        ReadMembers(id, *kept);
    }

    // Carries two ids: the object's own, and that of an earlier object whose full class record
    // gave the layout. That is why `layouts` is keyed by object id and not by class name.
    void ReadClassWithId() {
        const std::int32_t id = Int32();
        const auto layout = layouts.find(Int32());
        if (layout == layouts.end()) Fail("an object names a layout that was not given");
        ReadMembers(id, *layout->second);
    }

    void CheckLibrary(std::int32_t id) const {
        if (!libraries.contains(id)) Fail("a class names a library that was not given");
    }

    // Names, types and their order must match exactly: files, length, hash passes, while length,
    // files, hash fails. `Resolve` relies on this when it fetches members with `at` and takes
    // "length" as a number.
    static void CheckLayout(const PackClassLayout& layout) {
        using Members = std::vector<std::pair<std::string_view, std::uint8_t>>;
        const Members header{{"files", kClass}, {"length", kPrimitive}, {"hash", kString}};
        const Members file{{"name", kString}, {"hash", kString}, {"length", kPrimitive}};
        const Members* expected = layout.name == engine::kLevelPackHeaderClass ? &header
                                  : layout.name == engine::kLevelPackFileClass ? &file
                                                                                : nullptr;
        if (!expected) Fail("class " + layout.name + " is not one of a pack header");
        if (layout.members.size() != expected->size()) Fail("class " + layout.name + " has other members");
        for (std::size_t i = 0; i < expected->size(); ++i)
            if (layout.members[i] != (*expected)[i].first || layout.types[i] != (*expected)[i].second)
                Fail("class " + layout.name + " has other members");
    }

    void ReadMembers(std::int32_t id, const PackClassLayout& layout) {
        PackObject object{&layout, {}};
        // Values follow in the order of the layout. A number is 8 bare bytes with no type byte
        // before it; any other member is a record of its own, which `ReadReference` reads.
        for (std::size_t i = 0; i < layout.members.size(); ++i)
            object.members[layout.members[i]] = layout.types[i] == kPrimitive ? PackValue(Int64()) : ReadReference();
        objects[id] = std::move(object);
    }

    /// A member or element that is a record: given in place, by reference, or null.
    PackValue ReadReference() {
        const std::uint8_t record = Byte();
        if (record == kObjectNull) return NoValue{};
        // The target may not have been read yet, so whether it exists is checked only in
        // `ReadReference`'s consumers, `ObjectOf`, `StringOf` and `Resolve`.
        if (record == kMemberReference) return RecordId{Int32()};
        if (record == kBinaryObjectString || record == kClassWithId || record == kClassWithMembersAndTypes) {
            // Nested records call back into this method through `ReadRecord`, so the limit also
            // bounds the call stack. Depths 0 to 3 may open another record; at 4 it fails.
            if (depth >= kDeepestHeaderRecord) Fail("records nest deeper than a pack header's");
            // All three record types begin with their id. It is read ahead for the return value,
            // and `at` is set back because `ReadRecord` reads the id again.
            const std::size_t start = at;
            const std::int32_t id = Int32();
            at = start;
            ++depth;
            ReadRecord(record);
            --depth;
            return RecordId{id};
        }
        Fail(fmt::format("record type {} cannot stand for a member", record));
    }

    void ReadArray() {
        const std::int32_t id = Int32();
        // The two reads happen from left to right: first the kind of array, then its number of
        // dimensions, which must be 1.
        if (Byte() != kSingleArray || Int32() != 1) Fail("the file list is not a plain list");
        const std::int32_t count = Int32();
        // Every element takes at least one byte, so no count beyond the bytes left is believable.
        if (count < 0 || static_cast<std::size_t>(count) > bytes.size() - at) Fail("the file count does not fit");
        if (Byte() != kClass || String() != engine::kLevelPackFileClass) Fail("the list does not hold files");
        CheckLibrary(Int32());
        std::vector<PackValue>& elements = arrays[id];
        while (static_cast<std::int32_t>(elements.size()) < count) {
            const std::uint8_t record = Byte();
            // One record can stand for a run of nulls. With a count of 5 and 2 elements read, a
            // run of 3 completes the list and a run of 4 is refused.
            if (record == kObjectNullMultiple256 || record == kObjectNullMultiple) {
                const std::int64_t nulls = record == kObjectNullMultiple256 ? Byte() : Int32();
                if (nulls < 0 || nulls > count - static_cast<std::int64_t>(elements.size())) Fail("too many nulls");
                elements.insert(elements.end(), static_cast<std::size_t>(nulls), NoValue{});
                continue;
            }
            // Steps back over the type byte, because `ReadReference` reads it itself.
            --at;
            elements.push_back(ReadReference());
        }
    }

    // A null, a number, an unknown id and an object of another class all fail here. A null in the
    // file list therefore gets through `ReadArray` but stops `Resolve`.
    const PackObject& ObjectOf(const PackValue& value, std::string_view className) const {
        const auto* ref = std::get_if<RecordId>(&value);
        const auto found = ref ? objects.find(ref->id) : objects.end();
        if (found == objects.end() || found->second.layout->name != className) Fail("an object is missing");
        return found->second;
    }
    // A null text is allowed and gives nothing, whereas a reference to a text that never came is
    // an error.
    std::optional<std::string> StringOf(const PackValue& value) const {
        if (std::holds_alternative<NoValue>(value)) return std::nullopt;
        const auto* ref = std::get_if<RecordId>(&value);
        const auto found = ref ? strings.find(ref->id) : strings.end();
        if (found == strings.end()) Fail("a text is missing");
        return found->second;
    }
    // `std::get` throws on any other kind of value; `CheckLayout` has made sure that "length" was
    // read as a number.
    static std::int64_t NumberOf(const PackValue& value) { return std::get<std::int64_t>(value); }

    FileCombineHeader Resolve(std::int32_t rootId) const {
        const PackObject& root = ObjectOf(RecordId{rootId}, engine::kLevelPackHeaderClass);
        FileCombineHeader header;
        header.length = NumberOf(root.members.at("length"));
        header.hash = StringOf(root.members.at("hash"));
        const PackValue& files = root.members.at("files");
        // A null list is accepted as a pack without files; the length and hash read so far are
        // still returned.
        if (std::holds_alternative<NoValue>(files)) return header;
        const auto* ref = std::get_if<RecordId>(&files);
        const auto list = ref ? arrays.find(ref->id) : arrays.end();
        if (list == arrays.end()) Fail("the file list is missing");
        for (const PackValue& element : list->second) {
            const PackObject& file = ObjectOf(element, engine::kLevelPackFileClass);
            // Files keep the order of the list, which unpacking depends on. A null name or hash
            // becomes an empty text.
            header.files.push_back({StringOf(file.members.at("name")).value_or(""),
                                    StringOf(file.members.at("hash")).value_or(""),
                                    NumberOf(file.members.at("length"))});
        }
        return header;
    }

    std::string_view bytes;
    // The next unread byte; it never goes beyond `bytes.size()`.
    std::size_t at = 0;
    int depth = 0;
    std::set<std::int32_t> libraries;
    // The stream's ids are the keys of these maps. Each kind of record has its own map, so an id
    // that belongs to a text is not found when an object is wanted.
    std::map<std::int32_t, std::unique_ptr<PackClassLayout>> layouts;
    std::map<std::int32_t, PackObject> objects;
    std::map<std::int32_t, std::string> strings;
    std::map<std::int32_t, std::vector<PackValue>> arrays;
};

/// An entry's name may start with "/", but never climbs out of the folder or names a device path.
void CheckEntryName(const std::string& name) {
    // A backslash separates folders on Windows and would hide a ".." from the split below; a zero
    // byte would end the path early in system calls.
    const bool odd = name.find('\\') != name.npos || name.find('\0') != name.npos;
    bool climbs = false;
    // Looks at each part between slashes. "a/../b" splits into "a", ".." and "b" and is refused,
    // while "a..b" is a single part and passes.
    for (std::size_t start = 0; start <= name.size();) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) climbs = true;
        start = end + 1;
    }
    if (odd || climbs) throw std::runtime_error("关卡包条目名称不安全：" + name);
}

/// Whole seconds since a moment, as the container logs its timings.
long long SecondsSince(std::chrono::steady_clock::time_point start) {
    // The cast cuts the fraction off, so 1.9 seconds are logged as 1.
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
}

std::string ToForwardSlashes(std::string path) {
    std::ranges::replace(path, '\\', '/');
    return path;
}

void StartWorker(std::function<void()> work, const FileCombine::OnCompleted& onCompleted, std::string_view failure) {
    // Runs on the calling thread, before there is a worker that could hand anything to the
    // dispatcher.
    Dispatcher::Initialize();
    try {
        // Nobody joins the thread, so `work` has to own all that it uses; the callers move their
        // whole info into it.
        std::thread(std::move(work)).detach();
    } catch (const std::exception& error) {
        // Reached when the thread cannot be started. The callback then runs directly on the
        // calling thread, before the `Async` call returns.
        if (onCompleted) onCompleted(std::string(failure) + error.what() + "\r\n", std::nullopt);
    }
}

}  // namespace

void FileCombine::InvokeProgressOnMainThread(const OnProgress& action, float progress) {
    // The action is captured by copy, since the worker may have finished and dropped its info by
    // the time the dispatcher runs this.
    if (action) Dispatcher::Run([action, progress] { action(progress); });
}

void FileCombine::InvokeCompletedOnMainThread(const OnCompleted& action, std::optional<std::string> error,
                                              std::optional<FileCombineHeader> header) {
    if (action)
        Dispatcher::Run([action, error = std::move(error), header = std::move(header)] { action(error, header); });
}

void FileCombine::CombineFilesAsync(const std::string& inDirectory, const std::string& outFile, OnProgress onCombine,
                                    OnCompleted onCombineCompleted, int bufferSize,
                                    const std::function<bool(const std::string&)>& filter) {
    // Empty arguments throw straight to the caller, while failures inside the worker arrive
    // through the completion callback.
    if (inDirectory.empty()) throw std::invalid_argument("inDirectory");
    if (outFile.empty()) throw std::invalid_argument("outFile");
    CombineInfo info{{}, ToForwardSlashes(inDirectory), outFile, bufferSize, std::move(onCombine),
                     std::move(onCombineCompleted)};
    // The folder is walked on the calling thread, so an unreadable folder throws here too. The
    // filter sees the full path with forward slashes.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(inDirectory)) {
        const std::string path = entry.path().generic_string();
        if (entry.is_regular_file() && (!filter || filter(path))) info.inFiles.push_back(path);
    }
    // Copied first because the next statement moves `info` into the worker, and `StartWorker`
    // still needs the callback if no thread starts.
    const OnCompleted report = info.onCombineCompleted;
    StartWorker([info = std::move(info)] { CombineFiles(info); }, report, "压缩文件失败。error:");
}

void FileCombine::CombineFilesAsync(const std::vector<std::string>& inFiles, const std::string& outFile,
                                    OnProgress onCombine, OnCompleted onCombineCompleted, int bufferSize) {
    if (inFiles.empty()) throw std::invalid_argument("inFiles");
    if (outFile.empty()) throw std::invalid_argument("outFile");
    // The top folder is left empty, which makes `CombineFiles` name each entry by its bare file
    // name.
    CombineInfo info{inFiles, {}, outFile, bufferSize, std::move(onCombine), std::move(onCombineCompleted)};
    const OnCompleted report = info.onCombineCompleted;
    StartWorker([info = std::move(info)] { CombineFiles(info); }, report, "压缩文件失败。error:");
}

void FileCombine::DeCombineFileAsync(const std::string& inFile, const std::string& outDirectory,
                                     OnProgress onDeCombine, OnCompleted onDeCombineCompleted, int bufferSize) {
    if (inFile.empty()) throw std::invalid_argument("inFile");
    if (outDirectory.empty()) throw std::invalid_argument("outDirectory");
    DeCombineInfo info{inFile, outDirectory, bufferSize, std::move(onDeCombine), std::move(onDeCombineCompleted)};
    const OnCompleted report = info.onDeCombineCompleted;
    StartWorker([info = std::move(info)] { DeCombineFile(info); }, report, "解压文件失败。error:");
}

// Copies exactly `length` bytes from the current position and leaves `source` at the next entry.
// With a buffer of 8, a length of 20 goes as 8, 8 and 4; a length of 0 copies nothing.
void FileCombine::CopySteam(std::istream& source, std::ostream& target, std::vector<char>& buffer,
                            std::int64_t length) {
    for (std::int64_t left = length; left > 0;) {
        const auto chunk = static_cast<std::streamsize>(std::min<std::int64_t>(left, std::ssize(buffer)));
        source.read(buffer.data(), chunk);
        // A short read means that the source ended inside the entry; going on would leave a cut
        // file that looks complete.
        if (source.gcount() != chunk) throw std::runtime_error("关卡包在条目结束前就结束了");
        target.write(buffer.data(), chunk);
        if (!target) throw std::runtime_error("关卡文件写入失败");
        left -= chunk;
    }
}

// Takes the header alone, without the size field before it, and throws when it cannot be read.
FileCombineHeader FileCombine::ReadHeader(std::string_view bytes) {
    return PackHeaderReader(bytes).Read();
}

void FileCombine::CombineFiles(const CombineInfo& info) {
    try {
        InvokeProgressOnMainThread(info.onCombine, 0);
        const auto started = std::chrono::steady_clock::now();
        const std::size_t count = info.inFiles.size();
        std::vector<engine::PackedFile> packed;
        std::vector<std::string> paths;
        // The files are read twice: here for the hash and length, which the header needs before
        // any data, and further down for their contents.
        for (std::size_t i = 0; i < count; ++i) {
            const std::string path = ToForwardSlashes(info.inFiles[i]);
            std::ifstream file(path, std::ios::binary);
            if (!file) throw std::runtime_error("cannot read " + path);
            // With the top folder "data/levels", the file "data/levels/a/1.txt" gets the name
            // "/a/1.txt". The slash at the front stays, and unpacking accepts it.
            const std::string name = !info.topDirectory.empty() && path.starts_with(info.topDirectory)
                                         ? path.substr(info.topDirectory.size())
                                         : std::filesystem::path(path).filename().string();
            const std::string hash = Utility::GetCRC32Hash(file);
            packed.push_back({name, hash, static_cast<std::int64_t>(std::filesystem::file_size(path))});
            paths.push_back(path);
            InvokeProgressOnMainThread(info.onCombine, static_cast<float>(i + 1) / static_cast<float>(count));
        }
        const std::string header = engine::SerializeLevelPackHeader(packed);
        std::string whole;
        // Widened to 64 bits, so that the shift by up to 56 below is defined whatever the width of
        // `size_t`.
        const auto headerSize = static_cast<std::uint64_t>(header.size());
        // Writes the lowest byte first: a size of 300 becomes 2C 01 and six zero bytes.
        for (int i = 0; i < kSizeFieldBytes; ++i) whole += static_cast<char>(headerSize >> (8 * i));
        whole += header;
        // Must follow the order of `packed`: entries carry no offsets, so only order and length
        // tell where each file begins.
        for (std::size_t i = 0; i < count; ++i) {
            std::ifstream file(paths[i], std::ios::binary);
            whole.append(std::istreambuf_iterator<char>(file), {});
            InvokeProgressOnMainThread(info.onCombine, static_cast<float>(i + 1) / static_cast<float>(count));
        }
        const std::filesystem::path out(info.outFile);
        // A bare file name has no parent folder, so there is nothing to create.
        if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path());
        {
            std::ofstream file(out, std::ios::binary | std::ios::trunc);
            file.write(whole.data(), static_cast<std::streamsize>(whole.size()));
            // Pushes out the buffered bytes, so that a failed write shows in the stream's state
            // before the check. The block then closes the file before it is opened again for
            // hashing.
            file.flush();
            if (!file) throw std::runtime_error("cannot write " + info.outFile);
        }
        std::ifstream written(out, std::ios::binary);
        FileCombineHeader report;
        for (const engine::PackedFile& file : packed) report.files.push_back({file.name, file.hash, file.length});
        // Length and hash in the report are those of the finished file, size field and header
        // included.
        report.length = static_cast<std::int64_t>(std::filesystem::file_size(out));
        report.hash = Utility::GetCRC32Hash(written);
        InvokeCompletedOnMainThread(info.onCombineCompleted, std::nullopt, std::move(report));
        engine::Log::Info("合并文件完成，耗时{}s", SecondsSince(started));
    } catch (const std::exception& error) {
        engine::Log::Error("{}", error.what());
        InvokeCompletedOnMainThread(info.onCombineCompleted, std::string(error.what()), std::nullopt);
    }
}

void FileCombine::DeCombineFile(const DeCombineInfo& info) {
    InvokeProgressOnMainThread(info.onDeCombine, 0);
    const auto started = std::chrono::steady_clock::now();
    // A zero or negative size is raised to the smallest buffer; cast directly, a negative one
    // would become a huge allocation.
    std::vector<char> buffer(static_cast<std::size_t>(std::max(info.bufferSize, kSmallestCopyBuffer)));
    std::error_code missing;
    // The overload with an error code does not throw, so a missing file gets its own message.
    if (!std::filesystem::is_regular_file(info.inFile, missing)) {
        InvokeCompletedOnMainThread(info.onDeCombineCompleted, "文件" + info.inFile + "不存在。", std::nullopt);
        return;
    }
    // Declared outside the `try`, so that a failure after the header was read still hands the
    // header over together with the error.
    std::optional<FileCombineHeader> header;
    try {
        std::ifstream input(info.inFile, std::ios::binary);
        const auto fileSize = static_cast<std::int64_t>(std::filesystem::file_size(info.inFile));
        std::string sizeField(kSizeFieldBytes, '\0');
        if (!input.read(sizeField.data(), kSizeFieldBytes)) throw std::runtime_error("关卡包太短，没有包头");
        std::uint64_t rawSize = 0;
        // Goes from the last byte to the first, as the highest comes last. The cast to an unsigned
        // byte keeps a value such as AC from being sign-extended over the others.
        for (int i = kSizeFieldBytes - 1; i >= 0; --i)
            rawSize = rawSize << 8 | static_cast<std::uint8_t>(sizeField[static_cast<std::size_t>(i)]);
        const auto headerSize = static_cast<std::int64_t>(rawSize);
        // A size with its top bit set has turned negative and is refused. In a file of 100 bytes
        // the header may take at most 92, and this is settled before memory is reserved for it.
        if (headerSize < 0 || headerSize > fileSize - kSizeFieldBytes) throw std::runtime_error("关卡包头长度超出文件");
        std::string headerBytes(static_cast<std::size_t>(headerSize), '\0');
        if (!input.read(headerBytes.data(), headerSize)) throw std::runtime_error("关卡包头读取失败");
        const FileCombineHeader read = ReadHeader(headerBytes);
        header = read;
        // Every entry is checked before anything is written, so a bad pack leaves the folder as it was.
        std::int64_t room = fileSize - kSizeFieldBytes - headerSize;
        for (const FileInfo& file : read.files) {
            CheckEntryName(file.name);
            // Each length is held against the bytes still unclaimed, so no sum can overflow. With
            // 300 bytes of data, a file of 200 leaves 100, and a following one of 150 is refused.
            if (file.length < 0 || file.length > room) throw std::runtime_error("关卡包条目长度超出文件：" + file.name);
            room -= file.length;
        }

        std::filesystem::create_directories(info.outDirectory);
        const std::size_t count = read.files.size();
        for (std::size_t i = 0; i < count; ++i) {
            const FileInfo& file = read.files[i];
            // Joined as text on purpose: the path operator `/` would treat a name such as
            // "/a/1.txt" as absolute and drop the output folder.
            const std::filesystem::path out(info.outDirectory + "/" + file.name);
            std::filesystem::create_directories(out.parent_path());
            std::ofstream target(out, std::ios::binary | std::ios::trunc);
            if (!target) throw std::runtime_error("关卡文件无法写入：" + file.name);
            // `input` already stands at this entry's first byte: the header read ended where the
            // data begins, and each copy stops where the next entry starts.
            CopySteam(input, target, buffer, file.length);
            // Without the flush, an error in writing the last buffered bytes would surface only in
            // the destructor, where nobody sees it.
            target.flush();
            if (!target) throw std::runtime_error("关卡文件写入失败：" + file.name);
            InvokeProgressOnMainThread(info.onDeCombine, static_cast<float>(i + 1) / static_cast<float>(count));
        }
        InvokeCompletedOnMainThread(info.onDeCombineCompleted, std::nullopt, std::move(header));
    } catch (const std::exception& error) {
        engine::Log::Error("{}", error.what());
        InvokeCompletedOnMainThread(info.onDeCombineCompleted, std::string(error.what()), std::move(header));
    }
    // Logged after success and failure alike; only the early return for a missing file skips it.
    engine::Log::Info("解压结束，耗时{}s", SecondsSince(started));
}

}  // namespace meta::online
