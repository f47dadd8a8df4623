/*
 * Takes downloadable level packs through their whole life in one process: a pack is published to a
 * folder, announced and served over loopback HTTP, fetched, checked, unpacked under the level
 * folder and recorded in the preferences, after which the core plays the board found there. Both
 * fixtures build on PackSession; LevelPacks puts the real backend behind it, while SteeredPacks
 * runs a small server whose mode the test thread changes between or during transfers. A test
 * publishes or announces first, then starts the update, and compares the Outcome with the files on
 * disk and the updater's record. Restart() stands for closing the game: the stored data stays, so
 * a second start shows what was remembered. Two plain tests check path and report text without a
 * server.
 */
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>

#include <gmock/gmock.h>

#include "core/board/level_data.h"
#include "core/board/resource.h"
#include "engine/assets/content.h"
#include "app/core/store/preferences.h"
#include "engine/scene/node.h"
#include "meta/online/level_files.h"
#include "meta/online/level_pack_container.h"
#include "loopback_http.h"
#include "pack_session.h"
#include "server/server.h"
#include "support/log_capture.h"

namespace {

using meta::online::EliminateLevelLoader;
using meta::online::LevelConfigServices;
using meta::online::LevelInfo;
using meta::online::LevelUpdateHeader;
using meta::online::LevelUpdater;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

std::string ShippedLevel(int level) {
    return engine::Content::LoadText(fmt::format("eliminate/level/main/{}", level)).value();
}

// Keeps the order of the headers, so that ElementsAre on the result checks the sequence as well as
// the versions.
std::vector<std::string> Versions(const std::vector<LevelUpdateHeader>& headers) {
    std::vector<std::string> versions;
    for (const LevelUpdateHeader& header : headers) versions.push_back(header.version);
    return versions;
}

/// Packs served by the local backend, as the game finds them at start-up.
class LevelPacks : public PackSession {
protected:
    LevelPacks() { StartBackend(); }

    // The packs folder has to exist before the server is constructed, since its database file lies
    // in there too. Port 0 leaves the choice of a free port to the system, which is why the
    // address is taken from Url() afterwards and not put together here.
    void StartBackend() {
        server::Settings settings;
        settings.port = 0;
        settings.databasePath = (packs / "backend.db").string();
        settings.packsFolder = packs.string();
        std::filesystem::create_directories(packs);
        backend = std::make_unique<server::Server>(settings);
        packServer = backend->Url();
    }

    // Owned by the fixture, and destroyed before the members of PackSession, as derived members go
    // first.
    std::unique_ptr<server::Server> backend;
};

TEST_F(LevelPacks, ANewLevelTwelveArrivesOncePlaysFromTheDataFolderAndRaisesTheLevelCount) {
    // The board of level 14 is published under the name of level 12. Level 14 itself stays
    // untouched, so its move count later serves as the expected value for the downloaded level 12.
    const std::string newTwelve = ShippedLevel(14);
    ASSERT_NE(newTwelve, ShippedLevel(12));
    // The 2100 travels in the pack's manifest and comes back below as the level count.
    Publish("1.0.0.1", {{"main/12.txt", newTwelve}}, true, 2100);

    const Outcome first = StartWithPacks();
    EXPECT_FALSE(first.checkError);
    ASSERT_EQ(first.offered.size(), 1u);
    EXPECT_TRUE(first.finished);
    EXPECT_FALSE(first.updateError);
    EXPECT_EQ(ReadFile(LevelFolder() / "main" / "12.txt"), newTwelve);
    EXPECT_FALSE(std::filesystem::exists(folder / first.offered[0].hash)) << "the pack file goes once unpacked";
    EXPECT_THAT(LevelUpdater::This()->GetLevelInfos(), ElementsAre(LevelInfo{12, 1, "main"}));

    // The core asks the data folder first, and plays the new board there.
    EliminateLevelLoader::Initialize(folder.string());
    const auto core = engine::Node::Create("core")->AddComponent<core::EliminateResource>();
    // Read before the loader is hooked in, so this is the move count of the shipped level 12. Once
    // SetLoadLevelABData has run, the same call yields the downloaded board.
    const int shippedMoves = core->LoadLevelData(12, 1, core::PlayerType::None).value().data->countDown;
    core->SetLoadLevelABData(&EliminateLevelLoader::Load);
    const int fourteenMoves = core->LoadLevelData(14, 1, core::PlayerType::None).value().data->countDown;
    // If both boards allowed the same number of moves, the checks below would pass even with the
    // download ignored.
    ASSERT_NE(shippedMoves, fourteenMoves);
    EXPECT_EQ(core->LoadLevelData(12, 1, core::PlayerType::None).value().data->countDown, fourteenMoves);
    EXPECT_EQ(core->LoadLevelData(12, 1, core::PlayerType::B).value().data->countDown, fourteenMoves)
        << "an alternative set without its own file falls back to the main road's download";
    // Load answers only for the path it is given. The step from set b to main, seen just above, is
    // therefore not made in here.
    EXPECT_EQ(EliminateLevelLoader::Load("Level/b/12.txt"), "");

    LevelConfigServices levels;
    levels.Init();
    // Taken before the update data is applied, because the pack may raise the count but not lower
    // it: 2000 shipped rows would become 2100, while 2500 would stay 2500.
    const int rows = levels.GetLevelCount();
    levels.TakeLevelUpdateData();
    EXPECT_EQ(levels.GetLevelCount(), std::max(rows, 2100));

    Restart();
    // The server still lists the pack, so an empty offer means that the record of applied versions
    // outlived the restart.
    const Outcome second = StartWithPacks();
    EXPECT_FALSE(second.checkError);
    EXPECT_THAT(second.offered, IsEmpty()) << "an applied pack is never fetched again";
    EXPECT_EQ(ReadFile(LevelFolder() / "main" / "12.txt"), newTwelve);
}

// Puts one kind of damage after another in the place of a downloaded level and expects the same
// from each: the loader gives nothing back, and the core plays the shipped board with its own move
// count.
TEST_F(LevelPacks, ALevelFileThatCannotBeReadLeavesTheShippedLevel) {
    const std::filesystem::path file = LevelFolder() / "main" / "13.txt";
    const std::string sound = ShippedLevel(14);
    std::string flipped = sound;
    // Changing each fifth byte leaves the length as it was, so this case differs from the one that
    // is cut short: only the content can give it away.
    for (std::size_t i = 0; i < flipped.size(); i += 5) flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
    // The actions run later, in the loop, and reach file, sound and flipped by reference. An
    // ASSERT inside one of them leaves only that lambda, not the test.
    const std::pair<const char*, std::function<void()>> damages[] = {
        {"a folder", [&] { std::filesystem::create_directories(file); }},
        // Opening a pipe waits for a writer: the level's start would hang for good.
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"emptied", [&] { std::ofstream(file, std::ios::binary | std::ios::trunc); }},
        {"cut short", [&] { std::ofstream(file, std::ios::binary) << sound.substr(0, sound.size() / 3); }},
        {"bytes flipped", [&] { std::ofstream(file, std::ios::binary) << flipped; }},
    };
    EliminateLevelLoader::Initialize(folder.string());
    const auto core = engine::Node::Create("core")->AddComponent<core::EliminateResource>();
    const int shippedMoves = core->LoadLevelData(13, 1, core::PlayerType::None).value().data->countDown;
    core->SetLoadLevelABData(&EliminateLevelLoader::Load);
    for (const auto& [what, damage] : damages) {
        // What the case before left behind must go first. A leftover folder would make mkfifo
        // fail, and a leftover pipe would block the next ofstream, since opening a pipe for
        // writing waits for a reader.
        std::filesystem::remove_all(file);
        std::filesystem::create_directories(file.parent_path());
        damage();
        // Created anew in each round, so the single error expected below can only come from this
        // round's damage.
        const LogCapture log;
        EXPECT_EQ(EliminateLevelLoader::Load("Level/main/13.txt"), "") << what;
        // The emptied file is left out of the log check, though its fallback is still tested. The
        // string_view makes this a comparison of text; two const char pointers would be compared
        // by address.
        if (std::string_view(what) != "emptied") {
            EXPECT_THAT(log.errors, ElementsAre(HasSubstr("加载云更关卡失败"))) << what;
        }
        EXPECT_EQ(core->LoadLevelData(13, 1, core::PlayerType::None).value().data->countDown, shippedMoves) << what;
    }
}

// Covers entry names that leave the level folder, lengths that do not fit the contents, and
// manifests that are missing or unreadable. Each pack must end in a reported error, stay out of
// the applied versions and still let the start-up finish.
TEST_F(LevelPacks, APackThatCannotBeAppliedIsAnErrorTheLoadingGoesOnAndNothingLeavesTheLevelFolder) {
    // A pack whose header says whatever a hostile server wants, written byte by byte.
    auto craft = [&](const std::string& version, std::vector<engine::PackedFile> entries, std::string contents) {
        const std::string header = engine::SerializeLevelPackHeader(entries);
        std::string whole;
        // The file begins with the header's length in eight bytes, lowest first: a header of 300
        // bytes (0x12C) gives 2C 01 and six zero bytes. The header follows, then the contents of
        // the entries back to back. The cast to 64 bits keeps the shift by 56 defined on platforms
        // with a narrower size_t.
        for (int i = 0; i < 8; ++i) whole += static_cast<char>(static_cast<std::uint64_t>(header.size()) >> (8 * i));
        whole += header + contents;
        std::filesystem::create_directories(PackFile(version).parent_path());
        std::ofstream(PackFile(version), std::ios::binary) << whole;
        // Checksum and length are announced as they really are. The download thus passes its
        // check, and the fault is met where the pack is opened.
        Announce({{version, engine::Crc32Hex(whole), static_cast<std::int64_t>(whole.size())}});
    };
    const std::string manifest = R"({"major":1,"minor":0,"revision":0,"build":9,"levelInfos":[],"maxLevelCount":0})";
    // Gives an entry the true checksum and length of its text, so that in the cases built with it
    // the name or the manifest is the only thing wrong. The two length cases write their
    // PackedFile by hand instead.
    auto entry = [](std::string name, const std::string& text) {
        return engine::PackedFile{std::move(name), engine::Crc32Hex(text), static_cast<std::int64_t>(text.size())};
    };
    // Small beside any limit of size, and deep enough to end a reader that recursed into it.
    const std::string deepManifest = R"({"levelInfos":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    struct Case {
        const char* what;
        std::vector<engine::PackedFile> entries;
        std::string contents;
        // A fragment that the reported error has to contain, which ties the case to its intended
        // cause and not to just any failure.
        const char* error;
    };
    // The first case puts a good manifest ahead of the bad name, so a pack that starts well is
    // refused as well.
    const std::vector<Case> cases{
        {"climbs out", {entry("/LevelManifest.json", manifest), entry("../escaped-by-pack", "evil")}, manifest + "evil", "../escaped"},
        {"climbs out deeper", {entry("/main/../../escaped-by-pack", "evil")}, "evil", "../../escaped"},
        {"a backslash", {entry("/..\\x", "evil")}, "evil", "\\x"},
        {"longer than the file", {{"/main/3.txt", "00000000", 1'000'000}}, "short", "长度"},
        {"a negative length", {{"/main/3.txt", "00000000", -4}}, "", "长度"},
        {"no manifest", {entry("/main/5.txt", "five")}, "five", "ERROR_ADD_VERSION_FAIL"},
        {"a folder for a manifest", {entry("/LevelManifest.json/x", "x")}, "x", "ERROR_ADD_VERSION_FAIL"},
        {"a manifest that is no manifest", {entry("/LevelManifest.json", "[1, 2")}, "[1, 2", "ERROR_ADD_VERSION_FAIL"},
        {"a manifest nested beyond reason", {entry("/LevelManifest.json", deepManifest)}, deepManifest,
         "ERROR_ADD_VERSION_FAIL"},
    };
    // A pack applied before leaves its manifest in the folder; it must not stand in for a missing one.
    Publish("1.0.0.1", {{"main/4.txt", "four"}});
    ASSERT_FALSE(StartWithPacks().updateError);

    int build = 2;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const std::string version = "1.0.0." + std::to_string(build++);
        craft(version, test.entries, test.contents);
        const LogCapture log;
        const Outcome outcome = StartWithPacks();
        EXPECT_TRUE(outcome.finished) << "the loading screen hears the end and goes on";
        ASSERT_TRUE(outcome.updateError);
        EXPECT_THAT(*outcome.updateError, HasSubstr(test.error));
        EXPECT_FALSE(LevelUpdater::This()->HasVersion(version));
        EXPECT_FALSE(std::filesystem::exists(folder / "escaped-by-pack"));
        EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "escaped-by-pack"));
    }
    // Both length cases aim at this file, one claiming a million bytes where five exist, the other
    // a length of -4.
    EXPECT_FALSE(std::filesystem::exists(LevelFolder() / "main" / "3.txt")) << "a bad pack writes nothing";

    // A name with a leading "/" is under the level folder like any other.
    craft("1.0.0.20", {entry("/LevelManifest.json", manifest), entry("/main/7.txt", "seven")}, manifest + "seven");
    EXPECT_FALSE(StartWithPacks().updateError);
    EXPECT_EQ(ReadFile(LevelFolder() / "main" / "7.txt"), "seven");
}

// The announced hash becomes the name of the file that a download is stored under, so text that is
// no checksum could point at the player's own files. Such headers are dropped before anything is
// offered, with one logged error for each.
TEST_F(LevelPacks, AnAnnouncedHashThatIsNoCrcNeverNamesAFile) {
    const engine::LevelPack pack = Publish("1.0.0.1", {{"main/6.txt", "six"}});
    std::ofstream(folder / "keep.db") << "the player's save";
    // The lengths are those of the real pack, which leaves the hash as the reason for refusal. One
    // value climbs out of its folder, the other is a plain file name.
    Announce({{"1.0.0.1", "../keep.db", pack.length}, {"1.0.0.2", "keep.db", pack.length}});
    const LogCapture log;
    const Outcome outcome = StartWithPacks();
    EXPECT_THAT(outcome.offered, IsEmpty());
    EXPECT_THAT(log.errors, ElementsAre(HasSubstr("1.0.0.1"), HasSubstr("1.0.0.2")));
    EXPECT_EQ(ReadFile(folder / "keep.db"), "the player's save");
}

TEST_F(LevelPacks, OnlyUnappliedPacksAreFetchedInTheListedOrderAndALaterPackReplacesALevelInPlace) {
    Publish("1.0.0.1", {{"main/30.txt", "thirty, first"}, {"main/31.txt", "thirty-one"}}, true, 2100);
    Publish("1.0.0.2", {{"main/30.txt", "thirty, second"}, {"main/32.txt", "thirty-two"}});
    // Builds the list from the pack files on disk, in the order of the arguments. Several packs
    // can so be announced together, in an order that need not follow their numbers.
    const auto announced = [&](std::initializer_list<const char*> versions) {
        std::vector<meta::online::LevelUpdateHeader> headers;
        for (const char* version : versions) {
            const std::string bytes = ReadFile(PackFile(version));
            headers.push_back({version, engine::Crc32Hex(bytes), static_cast<std::int64_t>(bytes.size())});
        }
        Announce(headers);
    };
    announced({"1.0.0.1", "1.0.0.2"});
    const Outcome both = StartWithPacks();
    ASSERT_FALSE(both.updateError);
    ASSERT_EQ(both.offered.size(), 2u);
    const meta::online::LevelUpdateData data = LevelUpdater::GetLevelUpdateData().value();
    // The first pack records 30 and 31. The second brings 30 and 32: 30 is already known and keeps
    // its place, 32 is added at the end, and nothing is listed twice.
    EXPECT_THAT(data.levelInfos, ElementsAre(LevelInfo{30, 1, "main"}, LevelInfo{31, 1, "main"},
                                             LevelInfo{32, 1, "main"}))
        << "level 30 keeps the place the first pack gave it";
    EXPECT_EQ(ReadFile(LevelFolder() / "main" / "30.txt"), "thirty, second");
    EXPECT_EQ(data.version, "1.0.0.2");
    EXPECT_EQ(data.maxLevelCount, 0) << "the manifest applied last sets the count, a 0 too";
    EXPECT_THAT(Versions(data.historyVersions), ElementsAre("1.0.0.1", "1.0.0.2"));

    // An older pack that is new to this installation is applied after the newer ones.
    Publish("1.0.0.0", {{"main/33.txt", "thirty-three"}}, true, 2200);
    // The old number stands between two applied ones, so picking out what is new cannot rest on
    // comparing with the highest version or on the place in the list.
    announced({"1.0.0.1", "1.0.0.0", "1.0.0.2"});
    Restart();
    const Outcome older = StartWithPacks();
    ASSERT_FALSE(older.updateError);
    EXPECT_THAT(Versions(older.offered), ElementsAre("1.0.0.0"));
    EXPECT_EQ(LevelUpdater::GetLevelUpdateData()->version, "1.0.0.0");
    EXPECT_EQ(LevelUpdater::GetLevelUpdateData()->maxLevelCount, 2200);
}

// Three packs share one bar. Were each to report its own share from 0 to 1, the bar would fall
// back at the start of the second and the third. Equal neighbours pass is_sorted, so a bar that
// rests for a while is accepted.
TEST_F(LevelPacks, TheLoadingBarOfSeveralPacksNeverRunsBackAndEndsFull) {
    for (const char* version : {"1.0.0.1", "1.0.0.2", "1.0.0.3"})
        Publish(version, {{"main/30.txt", version}, {"main/31.txt", version}, {"main/32.txt", version}});
    std::vector<LevelUpdateHeader> headers;
    for (const char* version : {"1.0.0.1", "1.0.0.2", "1.0.0.3"}) {
        const std::string bytes = ReadFile(PackFile(version));
        headers.push_back({version, engine::Crc32Hex(bytes), static_cast<std::int64_t>(bytes.size())});
    }
    Announce(headers);
    const Outcome outcome = StartWithPacks();
    ASSERT_FALSE(outcome.updateError);
    ASSERT_FALSE(outcome.progress.empty());
    EXPECT_TRUE(std::ranges::is_sorted(outcome.progress)) << testing::PrintToString(outcome.progress);
    EXPECT_FLOAT_EQ(outcome.progress.back(), 1.0f);
}

TEST_F(LevelPacks, TheLevelsOfAnOlderAppVersionGoWhenTheAppGrows) {
    using meta::online::level_update_utils::IsLaterVersion;
    struct Case {
        const char* stored;
        bool kept;
    };
    for (const Case& test : {Case{"", false}, Case{"1.0.0", true}, Case{"0.9.9", false}, Case{"1.0", false},
                             Case{"1.0.1", true}, Case{"1.0.0.0", true}}) {
        SCOPED_TRACE(test.stored);
        Restart();
        auto& prefs = app::prefs::Preferences::GetGlobalPreferences();
        if (*test.stored) prefs.SetString(LevelUpdater::kVersionKey, test.stored);
        else prefs.Remove(LevelUpdater::kVersionKey);
        // The stored record, like the level file below, must be in place before Ensure() is
        // called, since the result is checked after a single step.
        prefs.SetString(LevelUpdater::kDataKey, R"({"version":"1.0.0.1","maxLevelCount":0,"levelInfos":[],)"
                                                R"("historyVersions":[{"version":"1.0.0.1","hash":"","length":0}]})");
        std::filesystem::create_directories(LevelFolder() / "main");
        std::ofstream(LevelFolder() / "main" / "1.txt") << "one";

        LevelUpdater& updater = LevelUpdater::Ensure();
        engine::World::Step();
        EXPECT_EQ(std::filesystem::exists(LevelFolder()), test.kept);
        // Record and folder have to go together. Were the record to stay alone, the pack would
        // count as applied and its levels would not be fetched again.
        EXPECT_EQ(updater.HasVersion("1.0.0.1"), test.kept);
        EXPECT_EQ(prefs.GetString(LevelUpdater::kVersionKey), test.kept ? test.stored : "1.0.0");
    }
    EXPECT_TRUE(IsLaterVersion("1.0.10", "1.0.9")) << "parts compare as numbers";
    EXPECT_FALSE(IsLaterVersion("1.0", "1.0.0")) << "a missing part counts lower";
}

TEST(LevelPackPaths, NameTheFolderOfTheAppVersion) {
    using meta::online::level_update_utils::SubVersionLastNum;
    EXPECT_EQ(LevelUpdater::GetLevelFilePath("1.0.0.3"), "levelupdate/1.0.0/1.0.0.3.levels");
    // Without a dot there is nothing to cut, and the text comes back unchanged.
    EXPECT_EQ(SubVersionLastNum("1"), "1");
    EXPECT_EQ(SubVersionLastNum(""), "");
    EXPECT_EQ(LevelUpdater::GetDownloadFileName(std::nullopt), "");
}

// Eleven main levels are one more than a line holds: the first line ends after 10 with a comma,
// and 11 stands alone without one. The total of 12 counts the level of branch b as well. The
// branches appear as in levelInfos, main before b, not by alphabet.
TEST(LevelPackPaths, TheManifestReportListsEachBranchTenLevelsALine) {
    meta::online::LevelManifest manifest;
    manifest.major = 1;
    manifest.build = 3;
    for (int level = 1; level <= 11; ++level) manifest.levelInfos.push_back({level, 1, "main"});
    manifest.levelInfos.push_back({7, 2, "b"});
    manifest.header = LevelUpdateHeader{"1.0.0.3", "0badf00d", 99};
    const std::string dashes(54, '-');
    EXPECT_EQ(manifest.Report(), "关卡版本号:\t1.0.0.3\n云更关卡总数:\t12\nhash:0badf00d\nlength:99\n覆盖最大关卡数:\t无\n" +
                                     dashes + "\n分支[main]\t数量：11\n1, 2, 3, 4, 5, 6, 7, 8, 9, 10,\n11\n" + dashes +
                                     "\n分支[b]\t数量：1\n7\n" + dashes + "\n");
    // The count is shown only once this flag is set; until then the report prints 无 in its place.
    manifest.overrideMaxLevelCount = true;
    manifest.maxLevelCount = 2100;
    EXPECT_THAT(manifest.Report(), HasSubstr("覆盖最大关卡数:\t2100\n"));
    EXPECT_EQ(manifest.Version(), "1.0.0.3");
}

/// A pack server that the test steers: it can stop sending partway, send a damaged byte, and it notes the ranges
/// that were asked for.
class SteeredPacks : public PackSession {
protected:
    // Only Overlong touches the list; the other modes change nothing but the packs.
    // StallAt40Percent holds the connection open after that share, Damaged alters one byte at the
    // same length, and Overlong goes on sending past the end.
    enum class Mode { Whole, StallAt40Percent, Damaged, Overlong };
    /// What a server that never stops sends after the file, or in place of the list: far beyond either.
    static constexpr std::size_t kEndless = 64 << 20;

    SteeredPacks() {
        // One route serves the list and the packs, told apart by the .levels ending. Only pack
        // requests reach the range record below, so a test that counts ranges need not allow for
        // the list.
        server.http.Get(R"(/levelupdate/1\.0\.0/(.*))", [this](const httplib::Request& request, httplib::Response& reply) {
            const std::string file = (packs / "levelupdate" / "1.0.0" / request.matches[1].str()).string();
            std::string bytes = ReadFile(file);
            if (!file.ends_with(".levels")) {
                if (mode != Mode::Overlong) {
                    reply.set_content(bytes, "application/json");
                    return;
                }
                reply.set_content_provider(kEndless, "application/json",
                                           [this](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                               // Blanks are valid white space in JSON, so no syntax
                                               // error cuts this short and the reader has to stop
                                               // by size. Each call hands over 64 KiB at most, and
                                               // returning false breaks off the transfer once the
                                               // fixture shuts down.
                                               const std::string blanks(std::min<std::size_t>(length, 1 << 16), ' ');
                                               return !stopping && sink.write(blanks.data(), blanks.size());
                                           });
                return;
            }
            {
                const std::lock_guard lock(mutex);
                ranges.push_back(request.get_header_value("Range"));
            }
            if (mode == Mode::Damaged) bytes[bytes.size() / 2] ^= 0x20;
            // The server itself answers a range with 206 and only the rest.
            const std::size_t cut = mode == Mode::StallAt40Percent ? bytes.size() * 4 / 10 : bytes.size();
            const std::size_t sent = mode == Mode::Overlong ? bytes.size() + kEndless : bytes.size();
            reply.set_content_provider(
                sent, "application/octet-stream",
                [this, bytes, cut](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    // Reached only in Overlong, as otherwise no more than bytes.size() is
                    // declared.
                    if (offset >= bytes.size()) {
                        const std::string more(std::min<std::size_t>(length, 1 << 16), 'x');
                        return !stopping && sink.write(more.data(), more.size());
                    }
                    if (offset < cut) return sink.write(bytes.data() + offset, std::min(length, cut - offset));
                    // The mode is read again on each turn: switching to Whole releases a transfer
                    // that is still held here, which then sends the remainder.
                    while (!stopping && mode == Mode::StallAt40Percent)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    if (stopping) return false;
                    return sink.write(bytes.data() + offset, length);
                });
        });
        server.Listen();
        packServer = server.Url();
    }

    ~SteeredPacks() override {
        world.reset();  // the game's requests go first
        // Has to be set before Stop(): a handler held in the stall loop leaves it only through
        // this flag or a change of mode.
        stopping = true;
        server.Stop();
    }

    // Hands over the record and empties it, so each call tells only of the requests since the last
    // one. The lock is needed because the server's threads append to it.
    std::vector<std::string> Ranges() {
        const std::lock_guard lock(mutex);
        return std::exchange(ranges, {});
    }

    std::string TempFile(const std::string& hash) const { return (folder / "Cache" / hash).string(); }

    // Atomic, as the test thread writes them while the server's threads read.
    std::atomic<Mode> mode = Mode::Whole;
    std::atomic<bool> stopping = false;
    // The mutex and the ranges are declared later and so destroyed earlier than the server. The
    // destructor therefore stops it first, while its handlers can still use them.
    LoopbackHttp server;
    std::mutex mutex;
    std::vector<std::string> ranges;
};

TEST_F(SteeredPacks, AStalledDownloadEndsWithAnErrorAndTheNextStartResumesWhereItStopped) {
    // Padding, so that 40 percent of the pack is a sizeable part to keep and resume from.
    const std::string big(200'000, 'x');
    const engine::LevelPack pack = Publish("1.0.0.1", {{"main/12.txt", ShippedLevel(14) + "\n#" + big}});
    mode = Mode::StallAt40Percent;
    const LogCapture log;
    const Outcome stalled = StartWithPacks(/*stallSeconds=*/5);
    EXPECT_TRUE(stalled.finished);
    ASSERT_TRUE(stalled.updateError);
    EXPECT_THAT(*stalled.updateError, HasSubstr("nothing arrived"));
    const auto kept = static_cast<std::int64_t>(std::filesystem::file_size(TempFile(pack.hash)));
    // What arrived before the stall is kept on disk to the byte. From a pack of 200,500 bytes
    // 80,200 would remain, and the next start would ask for "bytes=80200-".
    EXPECT_EQ(kept, pack.length * 4 / 10);
    EXPECT_THAT(Ranges(), ElementsAre("bytes=0-"));

    // The game was closed there; the next start asks only for the rest.
    mode = Mode::Whole;
    Restart();
    const Outcome resumed = StartWithPacks();
    EXPECT_FALSE(resumed.updateError);
    EXPECT_THAT(Ranges(), ElementsAre(fmt::format("bytes={}-", kept)));
    EXPECT_TRUE(LevelUpdater::This()->HasVersion("1.0.0.1"));
    EXPECT_FALSE(std::filesystem::exists(TempFile(pack.hash)));
}

TEST_F(SteeredPacks, ASkippedDownloadPausesAndTheNextUpdateAloneFinishesIt) {
    const std::string big(200'000, 'x');
    const engine::LevelPack pack = Publish("1.0.0.1", {{"main/12.txt", ShippedLevel(14) + "\n#" + big}});
    mode = Mode::StallAt40Percent;
    // This test drives the updater itself, without StartWithPacks(), so it sets the server address
    // by hand.
    app::Settings().serverUrl = packServer;
    LevelUpdater& updater = LevelUpdater::Ensure();
    const std::vector<LevelUpdateHeader> headers{{"1.0.0.1", pack.hash, pack.length}};
    int skippedFinished = 0;
    std::vector<float> skippedProgress;
    const LogCapture log;
    updater.StartLevelUpdate(headers, [&](float progress) { skippedProgress.push_back(progress); },
                             [&](std::optional<std::string>) { ++skippedFinished; });
    // The player goes on without the download: it pauses at its next report, and reports no more.
    updater.PauseDownload();
    // Counts the pause messages since the capture began. The first comes from the skip, the second
    // from the restart after the network change.
    const auto pauses = [&] {
        return std::ranges::count_if(log.lines, [](const std::string& line) { return line.ends_with("云更关卡已暂停。"); });
    };
    ASSERT_TRUE(StepUntil([&] { return pauses() == 1; }));
    const auto firstKept = static_cast<std::int64_t>(std::filesystem::file_size(TempFile(pack.hash)));
    EXPECT_GT(firstKept, 0);
    const std::size_t reports = skippedProgress.size();
    for (int frame = 0; frame < 180; ++frame) engine::World::Step();
    EXPECT_EQ(skippedProgress.size(), reports);

    // The phone moves from its local network to carrier data: every transfer restarts from the end of its file, and
    // the skipped one pauses again at its next report, which is due at once.
    auto& reachability = meta::online::NetworkMonitor::ReachabilitySource();
    // A copy of the current source, since the reference is about to be assigned a new one; it is
    // put back once the second pause is seen.
    const auto desktop = reachability;
    reachability = [] { return meta::online::NetworkMonitor::ViaCarrierDataNetwork; };
    ASSERT_TRUE(StepUntil([&] { return pauses() == 2; }));
    reachability = desktop;
    const auto kept = static_cast<std::int64_t>(std::filesystem::file_size(TempFile(pack.hash)));
    EXPECT_GE(kept, firstKept);
    // This call also clears the record, so the ranges read at the end belong to what came after
    // the second pause.
    EXPECT_EQ(Ranges().front(), "bytes=0-");

    // The loading screen comes again (a soft restart) and starts the update anew; the server serves it whole now.
    mode = Mode::Whole;
    // Success is reported as nullopt, so the variable starts with a text that no real result
    // carries. The wait can then tell a finished update from one that has not answered yet.
    std::optional<std::string> error = "never finished";
    updater.StartLevelUpdate(headers, {}, [&](std::optional<std::string> result) { error = result; });
    ASSERT_TRUE(StepUntil([&] { return !error || *error != "never finished"; }));
    EXPECT_FALSE(error) << *error;
    for (int frame = 0; frame < 120; ++frame) engine::World::Step();
    EXPECT_EQ(skippedFinished, 0) << "the skipped batch is dropped, not finished for the new one";
    EXPECT_EQ(meta::online::DownloaderUpdater::Count(), 0u);
    EXPECT_TRUE(updater.HasVersion("1.0.0.1"));
    EXPECT_EQ(ReadFile(LevelFolder() / "main" / "12.txt"), ShippedLevel(14) + "\n#" + big);
    const std::vector<std::string> resumed = Ranges();
    ASSERT_FALSE(resumed.empty());
    EXPECT_EQ(resumed.back(), fmt::format("bytes={}-", kept)) << "the new update resumes what the skipped one fetched";
}

TEST_F(SteeredPacks, AnUpdateStartedWhileTheLastOneUnpacksIsTheOnlyOneToReportAndRecordsThePackOnce) {
    const engine::LevelPack pack = Publish("1.0.0.1", {{"main/12.txt", ShippedLevel(14)}});
    app::Settings().serverUrl = packServer;
    LevelUpdater& updater = LevelUpdater::Ensure();
    const std::vector<LevelUpdateHeader> headers{{"1.0.0.1", pack.hash, pack.length}};
    std::vector<std::optional<std::string>> firstEnds, secondEnds;
    bool restarted = false;
    // The loading screen comes again (a soft restart) while the first update's pack unpacks, and starts anew.
    updater.StartLevelUpdate(
        headers,
        [&](float progress) {
            // The test of progress comes first, so earlier reports leave the flag alone. From one
            // half on, the exchange lets exactly one report start the second update, from inside
            // the first one's callback.
            if (progress < 0.5f || std::exchange(restarted, true)) return;
            updater.StartLevelUpdate(headers, {}, [&](std::optional<std::string> error) { secondEnds.push_back(error); });
        },
        [&](std::optional<std::string> error) { firstEnds.push_back(error); });
    ASSERT_TRUE(StepUntil([&] { return !secondEnds.empty(); }));
    // Whatever either update still had under way has ended, the unpacking on its worker too.
    ASSERT_TRUE(StepUntil([] { return meta::online::DownloaderUpdater::Count() == 0; }));
    // The sleep gives the worker real time, at least 600 ms over the loop, and the steps deliver
    // whatever it hands back. A late report or a second record of the pack would show up here.
    for (int frame = 0; frame < 120; ++frame) {
        engine::World::Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(restarted);
    EXPECT_THAT(firstEnds, IsEmpty()) << "the superseded update reports nothing";
    EXPECT_THAT(secondEnds, ElementsAre(std::nullopt));
    EXPECT_THAT(Versions(LevelUpdater::GetLevelUpdateData()->historyVersions), ElementsAre("1.0.0.1"));
    EXPECT_EQ(ReadFile(LevelFolder() / "main" / "12.txt"), ShippedLevel(14));
}

TEST_F(SteeredPacks, ADamagedByteIsFetchedAgainFromTheStartAndThreeBadCopiesEndTheUpdate) {
    const engine::LevelPack pack = Publish("1.0.0.1", {{"main/12.txt", ShippedLevel(14)}});
    std::string damaged = ReadFile(PackFile("1.0.0.1"));
    // One flipped bit keeps the length, so the file in the cache looks complete and only its
    // checksum tells that it is not.
    damaged[damaged.size() - 3] ^= 0x01;
    std::filesystem::create_directories(folder / "Cache");
    std::ofstream(TempFile(pack.hash), std::ios::binary) << damaged;
    {
        const LogCapture log;
        const Outcome outcome = StartWithPacks();
        EXPECT_FALSE(outcome.updateError);
        EXPECT_THAT(Ranges(), ElementsAre("bytes=0-")) << "a whole but wrong file is checked first, then refetched";
        EXPECT_THAT(log.lines, Contains(HasSubstr("hash校验不通过")));
        EXPECT_THAT(log.errors, IsEmpty()) << "a damaged download is no fault of the game";
    }
    EXPECT_TRUE(LevelUpdater::This()->HasVersion("1.0.0.1"));

    Publish("1.0.0.2", {{"main/13.txt", ShippedLevel(12)}});
    mode = Mode::Damaged;
    const LogCapture log;
    const Outcome outcome = StartWithPacks();
    EXPECT_TRUE(outcome.finished);
    ASSERT_TRUE(outcome.updateError);
    EXPECT_THAT(*outcome.updateError, HasSubstr("3 failed checks"));
    // Each retry starts at byte 0: a copy that failed its check is thrown away whole, not
    // continued. After the third the update gives up.
    EXPECT_THAT(Ranges(), ElementsAre("bytes=0-", "bytes=0-", "bytes=0-"));
    EXPECT_FALSE(LevelUpdater::This()->HasVersion("1.0.0.2"));
}

TEST_F(SteeredPacks, AServerThatNeverStopsSendingFillsNoDisk) {
    const engine::LevelPack pack = Publish("1.0.0.1", {{"main/12.txt", ShippedLevel(14)}});
    mode = Mode::Overlong;
    std::filesystem::create_directories(folder / "Cache");
    // Left here to show that a check which fails on size leaves no list in the cache, not even the
    // one from before.
    std::ofstream(folder / "Cache" / "version.json") << "a list that an earlier version kept";
    const Outcome endless = StartWithPacks();
    ASSERT_TRUE(endless.checkError);
    EXPECT_THAT(*endless.checkError, HasSubstr("too large"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Cache" / "version.json"));

    // The list comes whole, and the pack with no end after it: its announced length is taken, which is the pack.
    const std::vector<LevelUpdateHeader> headers{{"1.0.0.1", pack.hash, pack.length}};
    // The mode is still Overlong, so the list cannot be read from this server. The header is
    // handed straight to the updater, and only the pack is requested.
    app::Settings().serverUrl = packServer;
    LevelUpdater& updater = LevelUpdater::Ensure();
    std::optional<std::string> error = "never finished";
    updater.StartLevelUpdate(headers, {}, [&](std::optional<std::string> result) { error = result; });
    ASSERT_TRUE(StepUntil([&] { return !error || *error != "never finished"; }));
    EXPECT_FALSE(error) << *error;
    EXPECT_THAT(Ranges(), ElementsAre("bytes=0-"));
    EXPECT_TRUE(updater.HasVersion("1.0.0.1"));
    EXPECT_EQ(ReadFile(LevelFolder() / "main" / "12.txt"), ShippedLevel(14));
}

}  // namespace
