/*
 * Builds level packs, unpacks them and downloads them, then compares the files left on disk with
 * the bytes that went in. PackContainer turns the callback style of FileCombine into blocking
 * calls by stepping the game until a Result is marked done. FileServer adds a loopback HTTP server
 * that answers from a map in memory and notes the names requested. The download tests queue files
 * on a Downloader, start it and call Update until isDone; partly or wholly fetched files wait in
 * the Cache folder under their announced hash.
 */
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "app/app_session.h"
#include "engine/assets/level_pack.h"
#include "meta/online/downloader.h"
#include "meta/online/level_pack_container.h"
#include "loopback_http.h"
#include "support/log_capture.h"
#include "support/step_until.h"

namespace {

using meta::online::Downloader;
using meta::online::FileCombine;
using meta::online::FileCombineHeader;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// A missing file reads as an empty string, so a test that expects an empty file has to check
// separately that it exists.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Makes the parent folders first and replaces whatever the file held; binary mode keeps line ends
// as given.
void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Names come relative to the folder, with forward slashes, in whatever order the file system
// yields them. The folder must exist, or the iterator throws.
std::vector<std::string> Listing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) names.push_back(entry.path().lexically_relative(folder).generic_string());
    return names;
}

class PackContainer : public AppSession {
protected:
    struct Result {
        bool done = false;
        std::optional<std::string> error;
        std::optional<FileCombineHeader> header;
        std::vector<float> progress;
    };

    // The callback keeps a reference, so the Result must outlive the operation. It sets done last,
    // when error and header are already filled in.
    FileCombine::OnCompleted Completes(Result& result) {
        return [&result](std::optional<std::string> error, std::optional<FileCombineHeader> header) {
            result.error = std::move(error);
            result.header = std::move(header);
            result.done = true;
        };
    }

    // ASSERT_TRUE needs a function that returns void, and a timeout leaves only this function: the
    // caller carries on with the Result as it stands.
    static void Await(const Result& result) { ASSERT_TRUE(StepUntil([&] { return result.done; })); }

    Result Unpack(const std::filesystem::path& pack, const std::filesystem::path& out) {
        Result result;
        FileCombine::DeCombineFileAsync(
            pack.string(), out.string(), [&result](float p) { result.progress.push_back(p); }, Completes(result),
            4096);
        // The callbacks write into the local result, so the wait has to come before the return.
        Await(result);
        return result;
    }
};

TEST_F(PackContainer, AFolderPacksUnderItsRelativeNamesAndUnpacksOverWhatIsThere) {
    const std::filesystem::path source = folder / "source";
    WriteAll(source / "main" / "12.txt", "twelve");
    WriteAll(source / "main" / "empty.txt", "");
    WriteAll(source / "LevelManifest.json", "{}");
    const std::filesystem::path pack = folder / "out" / "pack.levels";
    Result written;
    FileCombine::CombineFilesAsync(source.generic_string(), pack.string(), nullptr, Completes(written), 0, nullptr);
    Await(written);
    ASSERT_FALSE(written.error) << *written.error;
    const std::string bytes = ReadAll(pack);
    EXPECT_EQ(written.header->length, static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(written.header->hash, engine::Crc32Hex(bytes)) << "the report carries what a version file announces";

    std::int64_t headerSize = 0;
    // The first eight bytes hold the header's size, lowest byte first, so the loop starts at the
    // highest: 0x2C, 0x01 and six zeros give 0x012C, 300. The cast to an unsigned byte keeps
    // values from 0x80 up from being sign-extended over the rest.
    for (int i = 7; i >= 0; --i) headerSize = headerSize << 8 | static_cast<std::uint8_t>(bytes[i]);
    const FileCombineHeader inside = FileCombine::ReadHeader(std::string_view(bytes).substr(8, headerSize));
    // The header inside the pack leaves length and hash blank, since it is itself part of the
    // bytes they describe; only the report handed to the callback has them filled.
    EXPECT_EQ(inside.length, 0);
    EXPECT_FALSE(inside.hash);
    std::vector<std::string> names;
    for (const auto& file : inside.files) names.push_back(file.name);
    EXPECT_THAT(names, UnorderedElementsAre("/main/12.txt", "/main/empty.txt", "/LevelManifest.json"));

    // The level folder already holds a longer level 12 and a level of another pack.
    const std::filesystem::path level = folder / "Level";
    // The old text has 26 bytes and the new one 6, so unpacking that overwrote without truncating
    // would leave a tail of 20 bytes.
    WriteAll(level / "main" / "12.txt", "an older and longer twelve");
    WriteAll(level / "main" / "40.txt", "forty");
    const Result unpacked = Unpack(pack, level);
    ASSERT_FALSE(unpacked.error) << *unpacked.error;
    EXPECT_EQ(ReadAll(level / "main" / "12.txt"), "twelve");
    EXPECT_EQ(ReadAll(level / "main" / "40.txt"), "forty");
    EXPECT_TRUE(std::filesystem::exists(level / "main" / "empty.txt"));
    EXPECT_EQ(std::filesystem::file_size(level / "main" / "empty.txt"), 0u);
    EXPECT_EQ(unpacked.progress.front(), 0.0f);
    EXPECT_EQ(unpacked.progress.back(), 1.0f);
}

TEST_F(PackContainer, AnEmptyPackMakesOnlyTheFolderAndAMissingOneIsNamed) {
    const std::string header = engine::SerializeLevelPackHeader({});
    std::string bytes;
    // Writes the size lowest byte first, the reverse of the reading loop in the test above.
    // Widening to 64 bits comes first because shifts of up to 56 would be undefined on a narrower
    // size type.
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(static_cast<std::uint64_t>(header.size()) >> (8 * i));
    bytes += header;
    WriteAll(folder / "empty.levels", bytes);
    const Result empty = Unpack(folder / "empty.levels", folder / "Level");
    EXPECT_FALSE(empty.error);
    ASSERT_TRUE(empty.header);
    EXPECT_THAT(empty.header->files, IsEmpty());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Level"));
    EXPECT_THAT(Listing(folder / "Level"), IsEmpty());

    const Result missing = Unpack(folder / "nothing.levels", folder / "Level");
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(*missing.error, "文件" + (folder / "nothing.levels").string() + "不存在。");
    EXPECT_FALSE(missing.header);
}

/// A header record whose text member holds the header record again, nested over and over: a forged stream that
/// must be refused, not followed until the stack runs out.
std::string DeeplyNestedHeader(int depth) {
    std::string bytes;
    auto byte = [&](std::uint8_t value) { bytes += static_cast<char>(value); };
    auto int32 = [&](std::int32_t value) {
        for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    };
    auto text = [&](std::string_view value) {
        // The length goes into one byte, so a text must stay below 256 bytes or the count would
        // wrap.
        byte(static_cast<std::uint8_t>(value.size()));
        bytes += value;
    };
    byte(0), int32(1), int32(-1), int32(1), int32(0);
    byte(12), int32(2), text(engine::kLevelPackLibrary);
    byte(5), int32(1), text(engine::kLevelPackHeaderClass), int32(3);
    text("files"), text("length"), text("hash");
    byte(4), byte(0), byte(1);
    text(engine::kLevelPackFileClass), int32(2), byte(9), int32(2);
    // Each round stops where the hash is due and begins another header there, so nothing is closed
    // until the loop ends. A round adds 18 bytes, which makes a depth of 200,000 a stream of about
    // 3.6 MB.
    for (int level = 0; level < depth; ++level) {
        byte(10);                              // files: null
        bytes.append(8, '\0');                 // length
        byte(1), int32(level + 3), int32(1);  // hash: another header, in place
    }
    // Ends the innermost header with null files, a zero length and a null hash; with a depth of 0
    // this completes the one outer header.
    byte(10), bytes.append(8, '\0'), byte(10);
    byte(11);
    return bytes;
}

TEST(PackHeader, RecordsNestedBeyondAHeadersShapeAreRefused) {
    // Following this depth by recursion would crash the whole test program, so the reader has to
    // stop with an exception of its own.
    EXPECT_THAT([] { FileCombine::ReadHeader(DeeplyNestedHeader(200'000)); },
                testing::ThrowsMessage<std::runtime_error>(HasSubstr("deeper")));
}

/// Serves files by name, ranges included, and notes what was asked.
class FileServer : public PackContainer {
protected:
    FileServer() {
        // The handler runs on the server's threads, hence the lock around asked. It reads files
        // without one, so tests fill that map before starting a batch. httplib cuts the body to a
        // requested range itself.
        server.http.Get(R"(/files/(.*))", [this](const httplib::Request& request, httplib::Response& reply) {
            const std::string name = request.matches[1].str();
            {
                const std::lock_guard lock(mutex);
                asked.push_back(name);
            }
            const auto found = files.find(name);
            if (found == files.end()) {
                reply.status = 404;
                return;
            }
            reply.set_content(found->second, "application/octet-stream");
        });
        server.Listen();
    }
    ~FileServer() override {
        // The world belongs to the base class and would otherwise outlive the server; ending it
        // first stops the game's side before the server goes.
        world.reset();
        // mutex and asked are declared after server and so destroyed before it; stopping here ends
        // the handlers while both still exist.
        server.Stop();
    }

    std::string Url(const std::string& name) const { return server.Url() + "/files/" + name; }

    std::map<std::string, std::string> files;
    LoopbackHttp server;
    std::mutex mutex;
    std::vector<std::string> asked;
};

TEST_F(FileServer, ABatchRunsThreeTransfersAtOnceAndTakesAFileAlreadyWholeWithoutAsking) {
    for (int i = 1; i <= 5; ++i) files[fmt::format("{}.levels", i)] = std::string(20'000 * i, static_cast<char>('a' + i));
    // The fifth lay whole in the temporary folder already; its announced hash is in capitals.
    const std::string fifthHash = engine::ToUpper(engine::Crc32Hex(files["5.levels"]));
    // The cached copy bears the hash exactly as announced, capitals included, while a computed
    // hash may be spelled differently.
    WriteAll(folder / "Cache" / fifthHash, files["5.levels"]);

    const auto batch = std::make_shared<Downloader>();
    std::int64_t missing = 0;
    for (int i = 1; i <= 5; ++i) {
        const std::string name = fmt::format("{}.levels", i);
        const std::string hash = i == 5 ? fifthHash : engine::Crc32Hex(files[name]);
        batch->AddDownload(Url(name), (folder / "packs" / name).string(), hash,
                           static_cast<std::int64_t>(files[name].size()));
        if (i < 5) missing += static_cast<std::int64_t>(files[name].size());
    }
    // The four files to fetch have 20,000, 40,000, 60,000 and 80,000 bytes, 200,000 together; the
    // fifth's 100,000 are left out.
    EXPECT_EQ(batch->size, missing) << "a file already whole adds nothing to fetch";
    // Starts with a text of its own, so a callback that never comes cannot pass for success.
    std::string failure = "never finished";
    batch->onFinished = [&](const std::string& error) { failure = error; };
    batch->Start();

    const LogCapture log;
    int mostAtOnce = 0;
    const auto count = [&](std::string_view start) {
        return static_cast<int>(std::ranges::count_if(
            log.lines, [&](const std::string& line) { return line.find(start) != std::string::npos; }));
    };
    ASSERT_TRUE(StepUntil([&] {
        batch->Update();
        // Lines for started transfers minus lines for finished ones give those running after this
        // Update: 4 started and 1 finished make 3.
        mostAtOnce = std::max(mostAtOnce, count("Start Download:") - count("Finish Download"));
        return batch->isDone;
    }));
    EXPECT_EQ(failure, "");
    EXPECT_EQ(mostAtOnce, 3);
    for (int i = 1; i <= 5; ++i) {
        const std::string name = fmt::format("{}.levels", i);
        EXPECT_EQ(ReadAll(folder / "packs" / name), files[name]) << name;
    }
    EXPECT_THAT(asked, UnorderedElementsAre("1.levels", "2.levels", "3.levels", "4.levels"));
    EXPECT_THAT(Listing(folder / "Cache"), IsEmpty()) << "the temporary files go once copied";
}

TEST_F(FileServer, TheCountOfFetchedBytesStaysBetweenNothingAndTheTotalWithFilesHeldWaitingAndOneFetchedAgain) {
    for (int i = 1; i <= 5; ++i) files[fmt::format("{}.levels", i)] = std::string(30'000, static_cast<char>('a' + i));
    const auto hashOf = [&](int i) { return engine::Crc32Hex(files[fmt::format("{}.levels", i)]); };
    // The fourth waits for its turn with half of it held; the fifth lies whole but damaged, and goes again.
    WriteAll(folder / "Cache" / hashOf(4), files["4.levels"].substr(0, 15'000));
    std::string damaged = files["5.levels"];
    // Flipping one bit keeps the length at 30,000, so only the hash can show that this copy is
    // damaged.
    damaged[100] ^= 0x01;
    WriteAll(folder / "Cache" / hashOf(5), damaged);

    const auto batch = std::make_shared<Downloader>();
    for (int i = 1; i <= 5; ++i) {
        const std::string name = fmt::format("{}.levels", i);
        batch->AddDownload(Url(name), (folder / "packs" / name).string(), hashOf(i), 30'000);
    }
    batch->sampleTime = 0;
    struct Report {
        std::int64_t fetched, total;
    };
    std::vector<Report> reports;
    batch->onUpdate = [&](std::int64_t fetched, std::int64_t total, float) { reports.push_back({fetched, total}); };
    std::string failure = "never finished";
    batch->onFinished = [&](const std::string& error) { failure = error; };
    batch->Start();
    ASSERT_TRUE(StepUntil([&] {
        batch->Update();
        return batch->isDone;
    }));
    EXPECT_EQ(failure, "");
    ASSERT_FALSE(reports.empty());
    // Counting the held 15,000 bytes as fetched would push a report past its total, and taking
    // back the damaged file's bytes twice could push one below zero.
    for (const Report& report : reports) {
        EXPECT_GE(report.fetched, 0);
        EXPECT_LE(report.fetched, report.total);
    }
    EXPECT_EQ(reports.back().fetched, reports.back().total);
    // Three whole files, the missing half of the fourth and all of the fifth: 90,000 + 15,000 +
    // 30,000 = 135,000.
    EXPECT_EQ(reports.back().total, 3 * 30'000 + 15'000 + 30'000) << "the damaged copy is fetched again in full";
}

TEST_F(FileServer, AVerifiedFileThatCannotTakeItsPlaceEndsTheBatchAndStaysForTheNext) {
    files["1.levels"] = "level pack bytes";
    const std::string hash = engine::Crc32Hex(files["1.levels"]);
    // A plain file takes the name packs, so the target's parent folder cannot be made and the copy
    // fails after the download has succeeded.
    WriteAll(folder / "packs", "a file where the folder should be");
    const auto batch = std::make_shared<Downloader>();
    batch->AddDownload(Url("1.levels"), (folder / "packs" / "1.levels").string(), hash,
                       static_cast<std::int64_t>(files["1.levels"].size()));
    std::optional<std::string> failure;
    batch->onFinished = [&](const std::string& error) { failure = error; };
    batch->Start();
    const LogCapture log;
    ASSERT_TRUE(StepUntil([&] {
        batch->Update();
        return batch->isDone;
    }));
    ASSERT_TRUE(failure);
    EXPECT_THAT(*failure, HasSubstr("Error copying"));
    // The verified bytes remain in Cache under their hash, where a later batch can take them
    // without asking the server.
    EXPECT_EQ(ReadAll(folder / "Cache" / hash), files["1.levels"]);
}

}  // namespace
