#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/language/language_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "local_backend.h"
#include "meta/competitions/balloon/balloon_forms.h"
#include "meta/competitions/balloon/hot_air_balloon_scervices.h"
#include "meta/home/member_key.h"
#include "meta/level_flow_session.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/online/group_services.h"
#include "sdk/ossilune_sdk.h"
#include "server/backend.h"
#include "server/database.h"
#include "server/server.h"
#include "server/users.h"

/// A player at level 20 in a balloon race against the local backend, with two rival players who race in the same
/// window and stage, and whose progress a test sets as their games would store it. The calendar starts on a Tuesday
/// at 02:00 UTC, inside the shipped table's window from Monday 00:00 to Thursday 00:00.
class BalloonSession : public LevelFlowSession {
protected:
    using Balloon = meta::competitions::HotAirBalloonScervices;
    using State = meta::competitions::HotAirBalloonEnum;
    using Result = meta::competitions::HotAirBalloonResultEnum;
    using Json = nlohmann::ordered_json;

    static constexpr std::int64_t kHour = 3'600'000;
    /// Monday 2026-12-28 00:00 UTC, the start of the window the session starts in, and its end.
    static constexpr std::int64_t kWindowStart = kStart - 26 * kHour;
    static constexpr std::int64_t kWindowEnd = kWindowStart + 72 * kHour;
    /// The next window: Thursday noon to Sunday noon.
    static constexpr std::int64_t kNextWindowStart = kWindowEnd + 12 * kHour;
    static constexpr int kGiftOfStage1 = 851;

    BalloonSession() {
        std::filesystem::create_directories(backendFolder);
        server::Settings settings;
        settings.host = "127.0.0.1";
        settings.port = 0;
        settings.databasePath = (backendFolder / "backend.db").string();
        settings.clock = [this] {
            // The backend reads its clock for every request: holding it holds the answer.
            while (holdReplies) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return serverNow.load();
        };
        backend = std::make_unique<server::Server>(settings);
        ConnectGameClient(*backend);
        player = RegisterLocalPlayer();
        for (int made = 0; made < kRivals; ++made) rivals.push_back(RegisterLocalPlayer());
        StartBalloon();
    }

    ~BalloonSession() override {
        holdReplies = false;
        meta::levelflow::Neighbours() = {};
        world.reset();
        backend->Stop();
        std::filesystem::remove_all(backendFolder);
    }

    /// The race's services as the boot starts them, and the shipped forms in English.
    void StartBalloon(app::LanguageType language = app::LanguageType::EN) {
        meta::levelflow::Neighbours() = {};
        app::LanguageMgr::GetInstance().InitDicLauguageCache(language);
        const auto paths = app::ui_links::FormPaths();
        app::UIMgr::GetInstance()->InitUIFormsPathData(&paths);
        app::PlexiScreen::GetInstance();
        for (const char* name : {"GiftConfigureData", "PopUpServices", "GroupServices", "HotAirBalloonScervices"})
            app::ServiceCatalogue::Create(name);
        SignIn(player);
        ReachLevel(20);
        app::ServiceCatalogue::Run("GiftConfigureData.Init");
        app::ServiceCatalogue::Run("HotAirBalloonScervices.Init");
        Play(engine::Time::kStep);
    }

    /// A new process on the same data folder, at `unixMilliseconds` when given.
    void RestartBalloon(std::optional<std::int64_t> unixMilliseconds = std::nullopt) {
        if (unixMilliseconds) engine::Time::SetUnixMilliseconds(*unixMilliseconds);
        serverNow = engine::Time::UnixMilliseconds();
        RestartGame();
        ConnectGameClient(*backend);
        StartBalloon();
    }

    /// Who the game takes for the signed-in player; nobody for an empty id.
    static void SignIn(const std::string& userId) {
        app::GetService<meta::online::GroupServices>()->currentUser = [userId]() -> std::optional<meta::online::UserInfo> {
            if (userId.empty()) return std::nullopt;
            meta::online::UserInfo user;
            user.Userid = userId;
            return user;
        };
    }

    static Balloon& Race() { return *app::GetService<Balloon>(); }
    static const meta::competitions::HotAirBalloonData& Record() { return Race().GetHotAirBalloonData(); }
    static meta::competitions::HotAirBalloonData Saved() {
        return app::DataMgr::GetObjectData<meta::competitions::HotAirBalloonData>(Balloon::kSaveKey);
    }
    std::string Own() const { return meta::home::Md5Hex(player); }

    /// Frames until `done`, with the loopback requests moving between them.
    template <class F>
    static void Await(F done) {
        ASSERT_TRUE(StepFramesUntil(done));
    }

    /// The rivals join a race of the offered window and stage first, as their own games would.
    void RivalsJoin() {
        for (const std::string& rival : rivals) {
            sdk::JoinGroupParams params;
            params.userId = rival;
            params.startTime = meta::online::GroupServices::ToMilliseconds(Record().startTime);
            params.endTime = meta::online::GroupServices::ToMilliseconds(Record().endTime);
            params.data = "{}";
            params.category = Balloon::kGroupCategory;
            params.level = Record().Stage;
            bool heard = false;
            sdk::OssiluneSdk::GroupJoin(params, sdk::Completion<sdk::Res_GroupInfo>::Unowned([&](auto) { heard = true; }));
            Await([&] { return heard; });
        }
    }

    /// A rival's game stores its count, stamped `minutesAgo` before now.
    void RivalAt(int rival, int level, int minutesAgo = 0) {
        const app::DateTime when = app::TimeMgr::GetInstance()->GetUtcDateTime().AddSeconds(-60.0 * minutesAgo);
        const Json data = {{"HotAirBalloonLevel", level}, {"HotAirBalloonDateTime", when.ToIso()}};
        bool heard = false;
        sdk::OssiluneSdk::GroupSaveData(rivals.at(static_cast<std::size_t>(rival)), Record().groupId, data.dump(),
                                        Balloon::kGroupCategory,
                                        sdk::Completion<sdk::Res_GroupSaveData>::Unowned([&](auto) { heard = true; }));
        Await([&] { return heard; });
    }

    /// Gives the rivals names and avatars in their records, as their games upload them, and the player a name.
    void NameRacers() {
        static constexpr const char* kNames[] = {"TWlyYQ==", "S2Vuamk="};  // Mira, Kenji
        backend->GetBackend().Transact([&](server::Context& context) {
            for (std::size_t at = 0; at < rivals.size(); ++at) {
                std::optional<server::UserRow> rival = server::FindUser(context.db, rivals[at]);
                if (!rival) continue;
                rival->record["userData"]["UserNickName"] = kNames[at % 2];
                rival->record["userData"]["HeadName"] = "head" + std::to_string(3 + at);
                server::StoreUser(context.db, *rival);
            }
        });
        app::ui_links::PlayerLinks links;
        links.ownNickName = [] { return std::string("Lina"); };
        app::ui_links::SetPlayerLinks(links);
    }

    /// Offers the race and joins it; true once joined.
    bool OfferAndJoin() {
        if (!Race().IsOpen()) return false;
        Race().Open();
        bool joined = false, failed = false;
        Race().Joined([&] { joined = true; }, [&] { failed = true; });
        EXPECT_TRUE(StepFramesUntil([&] { return joined || failed; }));
        return joined;
    }

    /// The group's copy of the player's own count.
    int GroupCount() {
        std::optional<int> count;
        app::GetService<meta::online::GroupServices>()->GroupQuery(
            Record().groupId, Balloon::kGroupCategory, [&](std::optional<sdk::Res_GroupInfo> reply) {
                count = reply && reply->memberInfoDict ? Json::parse(*reply->memberInfoDict->At(Own())).value(
                                                             "HotAirBalloonLevel", -1)
                                                       : -1;
            });
        EXPECT_TRUE(StepFramesUntil([&] { return count.has_value(); }));
        return count.value_or(-1);
    }

    /// Enters the highest level, as the pre-level popup does.
    static void Enter() { app::MessageCenter::SendMessage(meta::levelflow::kEnterGameMessage, true); }
    /// Wins it, new or replayed, and waits for the race's save to the group.
    void Win(bool newLevel = true) {
        Enter();
        app::MessageCenter::SendMessage(meta::levelflow::kVictoryMessage,
                                        meta::levelflow::EliminateData{.Level = 20, .ClearanceNewLevel = newLevel});
        Settle();
    }
    void Lose() {
        Enter();
        app::MessageCenter::SendMessage(meta::levelflow::kFailMessage,
                                        meta::levelflow::EliminateFailData{.Level = 20, .ClearanceNewLevel = true});
        Settle();
    }
    /// Lets the requests in flight answer, and those that their answers send.
    static void Settle() { ASSERT_TRUE(StepFramesUntilAnswered()); }

    static int Coins() { return Inventory().GetData(app::GameDataEnum::CION); }

    static constexpr int kRivals = 2;
    const std::filesystem::path backendFolder = folder.parent_path() / (folder.filename().string() + "-backend");
    std::atomic<bool> holdReplies = false;
    std::atomic<std::int64_t> serverNow = kStart;
    std::unique_ptr<server::Server> backend;
    std::string player;
    std::vector<std::string> rivals;
};
