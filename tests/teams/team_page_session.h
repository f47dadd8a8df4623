#pragma once

#include <string>
#include <vector>

#include "app/core/boot/service_catalogue.h"
#include "app/core/language/language_mgr.h"
#include "app/ui/dialogs/error_prompt_ui_form.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "engine/assets/templates.h"
#include "engine/host/input.h"
#include "engine/ui/pointer.h"
#include "meta/online/account.h"
#include "meta/teams/details/team_info.h"
#include "meta/teams/team_ui_form.h"
#include "support/host_form.h"
#include "team_session.h"

/// The screen that holds the team page, as the main screen does on its fourth page.
class TeamPageHost : public app::BaseUIForm {
public:
    void Fields(auto& field) { BaseUIForm::Fields(field); }
};

/// Players on one backend with its bots, each on the team page of the shipped templates: the forms, the texts of a
/// language, the word filter and the pooled rows as the loading screen registers them. The chat rows of the
/// messages stand in for their own screens: each writes what it shows into its "text".
class TeamPageGames : public TeamGames {
protected:
    static constexpr int kBots = 12;

    TeamPageGames() : TeamGames(kBots) {}

    /// Ann, at level 40, in the bots' team after a while of their chat, on her team page.
    void OpenWithTheBotsChat() {
        OpenPage("ann");
        ReachLevel(40);
        Team().Unlocked();
        JoinBots();
        for (int round = 0; round < 60; ++round) backend->PlayBots();
        Team().InitTeam();
        page->Display();
    }

    /// Boots the player's game and opens the team page, which the home screen then shows.
    void OpenPage(const std::string& player, app::LanguageType language = app::LanguageType::EN) {
        Play(player);
        app::LanguageMgr::GetInstance().InitDicLauguageCache(language);
        app::PlexiScreen::GetInstance();
        for (const char* name : {"DFAAlgorithm", "ServerService", "PopUpServices"}) app::ServiceCatalogue::Create(name);
        app::ServiceCatalogue::Run("DFAAlgorithm.InitFilter");
        DefineHostForm("TeamPageHost", "TeamPageHost", R"(    page: {extends: _team_page}
    tabBar:
      RectTransform: {anchor: [0, 0, 1, 0], pivot: [0.5, 0], size: [0, 130]}
      Image: {sprite: ui/home/tab_bar, type: Sliced})");
        const auto manager = app::UIMgr::GetInstance();
        const auto paths = app::ui_links::FormPaths();
        manager->InitUIFormsPathData(&paths);
        for (const char* row : {"TeamItem", "TeamInfoItem", "SelectBadgeItem", "OtherAskLivesItem", "OtherChatBoxItem",
                                "MyAskLivesItem", "MyChatBoxItem", "SystemMessagesItem", "FreeLivesItem"})
            app::ObjectPoolMgr::GetInstance()->Registered(row, std::string("UIPrefabs/UIMain/TeamItem/") + row);
        StandInRows();
        app::ui_links::SetShopOpener([this](std::string_view entry, bool) { shopOpenings.emplace_back(entry); });
        const auto host = manager->ShowUIForms<TeamPageHost>();
        Frames(2);
        page = host->GetNode()->Find("page")->GetComponent<meta::teams::TeamUIForm>();
        page->Display();
        Frames(2);
    }

    /// The text of a chat row that holds its line: the first node named "text", however deep the row's template
    /// puts it.
    static engine::Ref<engine::Text> LineOf(engine::Node& row) {
        if (row.Name() == "text" || row.Name() == "content")
            if (const auto text = row.GetComponent<engine::Text>()) return text;
        for (const auto& child : row.Children())
            if (const auto text = LineOf(*child)) return text;
        return nullptr;
    }

    static void StandInRows() {
        meta::teams::TeamChatRowFill& rows = meta::teams::ChatRows();
        const auto write = [](engine::Node& row, const std::string& text) {
            if (const auto label = LineOf(row)) label->text = text;
        };
        const auto sender = [](const sdk::TeamMsg& message) {
            return meta::online::Base64Helper::Base64Decode(message.senderNickname.value_or(""));
        };
        rows.chatBoxInit = [=](engine::Node& row, const sdk::TeamMsg& message) {
            const auto line = meta::teams::ReadTeamMsgContent<meta::teams::ChatBoxItemData>(message);
            write(row, sender(message) + ": " + (line ? line->chatContent : ""));
        };
        rows.joinInit = [=](engine::Node& row, const sdk::TeamMsg& message) { write(row, sender(message) + " +"); };
        rows.leaveInit = [=](engine::Node& row, const sdk::TeamMsg& message) { write(row, sender(message) + " -"); };
        rows.kickInit = rows.leaveInit;
        rows.myAskLivesItem = [=](engine::Node& row, const sdk::TeamMsg&) { write(row, "❤ ?"); };
        rows.otherAskLivesItem = [=](engine::Node& row, const sdk::TeamMsg& message) { write(row, sender(message) + " ❤ ?"); };
    }

    static engine::Ref<app::UIMgr> Forms() { return app::UIMgr::GetInstance(); }
    static bool IsShown(std::string_view form) { return Forms()->GetCurrentShowUIForm(form) != nullptr; }
    template <class Form>
    static engine::Ref<Form> Shown(std::string_view name) {
        const auto form = Forms()->GetCurrentShowUIForm(name);
        return form ? form->GetNode()->GetComponent<Form>() : nullptr;
    }

    /// A team's details popup as the backend answers for the team: as one to join, or as the player's own (`own`), which
    /// takes the answer as the own team's. None where the backend did not answer 200.
    engine::Ref<meta::teams::TeamInfoUIForm> ShowTeamDetails(const std::string& teamId, bool own = false) {
        const auto details = Await<std::optional<sdk::Res_TeamQueryInfo>>(
            [&](auto done) { Team().TeamQueryInfo(teamId, own, done); });
        if (!details || !*details || (*details)->code != 200) return nullptr;
        const auto info = Forms()->ShowUIForms<meta::teams::TeamInfoUIForm>();
        if (own) {
            info->TeamInfoInit(**details);
        } else {
            info->JoinInit(**details, {});
        }
        Frames(60);
        return info;
    }

    /// The text of the toast on the screen; empty without one.
    static std::string Toast() {
        const auto toast = Shown<app::ErrorPromptUIForm>("ErrorPromptUIForm");
        if (!toast) return {};
        for (const auto& text : toast->GetNode()->GetComponentsInChildren<engine::Text>())
            if (!text->text->empty()) return text->text;
        return {};
    }
    static std::string TextOf(int id) {
        engine::Ref<engine::Text> text = engine::Node::Create("probe")->AddComponent<engine::Text>();
        app::ui_links::ShowText(id, text);
        const std::string value = text->text;
        text->GetNode()->Destroy();
        return value;
    }
    /// Closes the toast, so that the next one is seen.
    static void ClearToast() { Forms()->CloseUIForms("ErrorPromptUIForm"); }

    /// A finger's tap in the middle of a control.
    static void Tap(const engine::Ref<engine::Node>& node) {
        ASSERT_TRUE(node);
        const engine::Vec2 at = engine::Pointer::ScreenRect(*node).Center();
        engine::Input::Press(at);
        Frames(1);
        engine::Input::Release(at);
        Frames(2);
    }
    template <class T>
    static void Tap(const engine::Ref<T>& component) {
        ASSERT_TRUE(component);
        Tap(component->GetNode());
    }

    /// The bots' suggestions, as the launch leaves them.
    static void Suggestions() {
        Await<bool>([](auto done) { Team().TeamQuery(done); });
    }

    /// The player joins the first suggested team of bots.
    void JoinBots() {
        Suggestions();
        const auto& list = Team().GetTeamQuery()->teamBaseInfoList;
        ASSERT_FALSE(list.empty());
        const std::string teamId = list.front().id.value_or("");
        const auto joined = Await<std::optional<sdk::Res_TeamJoin>>(
            [&](auto done) { Team().TeamJoin("Leaderboard", teamId, done); });
        ASSERT_TRUE(joined && *joined && (*joined)->code == 200);
    }

    /// Texts of the chat rows, top to bottom.
    std::vector<std::string> ChatTexts() const {
        std::vector<std::string> texts;
        for (const auto& row : page->_ChatContent->Children())
            if (row->ActiveSelf())
                if (const auto text = LineOf(*row)) texts.push_back(text->text);
        return texts;
    }

    engine::Ref<meta::teams::TeamUIForm> page;
    std::vector<std::string> shopOpenings;
};
