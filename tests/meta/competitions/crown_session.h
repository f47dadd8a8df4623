/*
 * Runs the crown contest against a group held in memory, so a test controls what the backend knows
 * and whether it answers. Starting the session loads forms and language, sets the server time,
 * creates the services, points the contest's links at the group and only then runs the contest's
 * own start. From there a join, a query or a save goes through the links to the group, and replies
 * come back within the same call. The group and the sign-in flag belong to the fixture, not to the
 * booted game, so they outlast a restart while the contest has to reload its record from saved
 * data.
 */
#pragma once

#include <map>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/language/language_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/time_mgr.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "meta/competitions/crown/crown_forms.h"
#include "meta/competitions/crown/crown_services.h"
#include "meta/levelflow/level_messages.h"
#include "meta/online/hashes.h"
#include "engine/assets/templates.h"
#include "../home_host.h"
#include "../level_flow_session.h"

/// The backend's group, as the crown contest sees it: members by key with their stored texts, in joining order.
struct CrownGroup {
    // A query must name this id; with a different one it gets an empty reply, just as when the
    // backend is silent.
    std::string groupId = "crown-group-1";
    std::vector<std::pair<std::string, std::string>> members;
    // When false, joins and queries are still counted but get an empty reply. Saves ignore this
    // flag.
    bool answers = true;
    int joins = 0, queries = 0, saves = 0;
    std::string lastSaved;

    void Add(const std::string& key, const std::string& name, int crown, const std::string& head = "head3") {
        // Members are kept as texts rather than objects, so a test can also push a broken text
        // straight into the list.
        members.emplace_back(key, nlohmann::json{{"id", nullptr}, {"name", name}, {"crown", crown}, {"HeadName", head}}.dump());
    }
    sdk::Res_GroupInfo Reply() const {
        sdk::Res_GroupInfo reply;
        reply.code = 200;
        reply.groupId = groupId;
        sdk::TextDictionary dictionary;
        for (const auto& [key, text] : members) dictionary[key] = text;
        reply.memberInfoDict = dictionary;
        return reply;
    }
};

/// The home page's left column with the crown icon over the garden, as a form of its own.
inline engine::Ref<meta::competitions::IndividualCompetitionEntrance> ShowCrownHomePage() {
    engine::Templates::Define(R"(
CrownHomePage:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    garden: {extends: _form_picture, with: {sprite: ui/form/backdrop, size: [0, 0]}, RectTransform: {anchor: [0, 0, 1, 1]}}
    left:
      RectTransform: {anchor: [0, 1], pivot: [0, 1], size: [130, 760]}
      children:
        icon: {extends: _crown_entrance, position: [65, -300]}
)",
                              "crown_home_page.yaml");
    app::UIMgr::GetInstance()->AddFormPath("CrownHomePage", "CrownHomePage");
    const auto page = app::UIMgr::GetInstance()->ShowForm("CrownHomePage");
    const auto icons = page->GetNode()->GetComponentsInChildren<meta::competitions::IndividualCompetitionEntrance>(true);
    return icons.empty() ? nullptr : icons.front();
}

/// A player at level 30 in the crown contest's week, its group on a stand-in backend that answers at once.
class CrownSession : public LevelFlowSession {
protected:
    static constexpr const char* kUser = "crown-player";

    CrownSession() { StartCrown(); }

    /// Boots again at `utc` (no zone), as a new process on the same data folder.
    void RestartAt(app::DateTime utc) {
        // Turns ticks of 100 ns into Unix milliseconds: one second after the epoch is 10,000,000
        // ticks, and divided by 10,000 that gives 1000.
        Boot((utc.Ticks() - app::DateTime::kTicksAtUnixEpoch) / 10'000, 0);
        StartGame();
        StartCrown();
    }

    void StartCrown(app::LanguageType language = app::LanguageType::EN) {
        const auto forms = app::ExcelMgr::GetInstance().GetList<app::tables::UIFormsConfigInfo::Sheet1>();
        app::UIMgr::GetInstance()->InitUIFormsPathData(&forms);
        app::LanguageMgr::GetInstance().InitDicLauguageCache(language);
        app::PlexiScreen::GetInstance();
        ServerTimeKnown();
        for (const char* name : {"GiftConfigureData", "IndividualCompetitionServices"}) app::ServiceCatalogue::Create(name);
        app::ServiceCatalogue::Run("GiftConfigureData.Init");
        // The links go in after Create, because Crown() needs the service to exist, and before the
        // contest's Init, which may already send a query when the saved contest is at its reward.
        LinkGroup();
        app::ServiceCatalogue::Run("IndividualCompetitionServices.Init");
        ReachLevel(30);
        Play(engine::Time::kStep);
    }

    /// The backend's clock has been heard, so the contest may join.
    static void ServerTimeKnown() {
        const auto clock = app::TimeMgr::GetInstance();
        // The time handed over is 8 * 3600 = 28,800 s ahead of UTC, so a session at 01:00 UTC sets
        // 09:00.
        clock->SetServerTime(clock->GetUtcDateTime().AddSeconds(8 * 3600));
    }

    void LinkGroup() {
        auto& links = Crown().links;
        // Read again at each call, so a test can sign the player out in the middle of a contest by
        // clearing the flag.
        links.userId = [this]() -> std::optional<std::string> {
            if (!signedIn) return std::nullopt;
            return std::string(kUser);
        };
        links.join = [this](app::DateTime start, app::DateTime end, const std::string& data, auto reply) {
            ++group.joins;
            // Noted before the check for an answer, so a join that gets no reply still leaves its
            // window here.
            joinedWindow = {start, end};
            if (!group.answers) return reply(std::nullopt);
            // A player who is already in the group keeps the stored text, and `data` is dropped.
            // That is what lets FillGroup set the player's crowns ahead of the join.
            if (std::none_of(group.members.begin(), group.members.end(), [](const auto& m) { return m.first == OwnKey(); }))
                group.members.emplace_back(OwnKey(), data);
            reply(group.Reply());
        };
        links.query = [this](const std::string& id, auto reply) {
            ++group.queries;
            if (!group.answers || id != group.groupId) return reply(std::nullopt);
            reply(group.Reply());
        };
        // Replaces the text of a member who has joined and adds nobody: a save before the join
        // shows up only in `saves` and `lastSaved`.
        links.save = [this](const std::string&, const std::string& data) {
            ++group.saves;
            group.lastSaved = data;
            for (auto& [key, text] : group.members)
                if (key == OwnKey()) text = data;
        };
    }

    static std::string OwnKey() { return meta::online::Utility::GetMD5Hash(kUser); }
    static meta::competitions::IndividualCompetitionServices& Crown() {
        return *app::GetService<meta::competitions::IndividualCompetitionServices>();
    }
    static const meta::competitions::IndividualCompetitionData& Record() { return Crown().Record(); }
    // Reads the stored copy rather than the one in memory, so a test can tell whether a change
    // would outlast a kill.
    static meta::competitions::IndividualCompetitionData Saved() {
        return app::DataMgr::GetObjectData<meta::competitions::IndividualCompetitionData>(
            meta::competitions::IndividualCompetitionServices::kSaveKey);
    }

    /// The popup queue's start entry: the contest opens and joins its group.
    void Open() {
        // A failed assertion here leaves only this helper, not the test that called it; the
        // contest is then not opened and the test's later checks run without it.
        ASSERT_TRUE(Crown().IsOpenActivity());
        Crown().OpenActivity();
    }

    static void Win(app::LevelBtnEnum type = app::LevelBtnEnum::Normal, bool newLevel = true) {
        app::MessageCenter::SendMessage(meta::levelflow::kVictoryMessage,
                                        meta::levelflow::EliminateData{.Level = 30, .ClearanceNewLevel = newLevel, .Type = type});
    }

    /// A group of `rivals` bots with falling crowns, the player among them with `own` crowns.
    void FillGroup(int rivals, int own) {
        static constexpr const char* kNames[] = {"Rosa", "Kim", "Oda", "Lukas", "Maëlle", "Juniper", "Sasha", "Aiko",
                                                 "Bram", "Noor", "Yuki", "Tomás"};
        // Crowns fall by three per rival: 40, 37, 34 and so on. The fourteenth rival has 1 and a
        // fifteenth would have -2. Names and heads repeat after twelve.
        for (int i = 0; i < rivals; ++i)
            group.Add(fmt::format("rival-{}", i), kNames[i % std::size(kNames)], 40 - 3 * i,
                      fmt::format("head{}", i % 12 + 1));
        // The player's text comes from the contest itself, so it has the form a real save would
        // have.
        group.members.emplace_back(OwnKey(), Crown().MemberText(own));
    }

    CrownGroup group;
    bool signedIn = true;
    std::optional<std::pair<app::DateTime, app::DateTime>> joinedWindow;
};
