#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/core/language/language_mgr.h"
#include "app/core/language/lauguage.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/rows_settings.h"
#include "app/ui/dialogs/error_prompt_ui_form.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/ui_mgr.h"
#include "engine/assets/templates.h"
#include "engine/host/input.h"
#include "engine/ui/pointer.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/teams/details/team_details.h"
#include "team_session.h"

/// A screen of the team screens' tests that holds what its template puts in it: a list of team rows, a chat column.
class TeamScreensHost : public app::BaseUIForm {
public:
    void Fields(auto& field) { BaseUIForm::Fields(field); }
};

/// A host with one list, whose rows sit three levels below its scroll view, as on the team page.
inline constexpr std::string_view kTeamScreensHost = R"(
TeamScreensHost:
  extends: _ui_form
  TeamScreensHost: {uiType: {UIForms_Type: Normal}}
  children:
    garden: {extends: _form_picture, with: {sprite: ui/form/backdrop, size: [0, 0]}, RectTransform: {anchor: [0, 0, 1, 1]}}
    list:
      RectTransform: {size: [660, 1160]}
      Image: {color: "#00000000"}
      ScrollView: {content: viewport/content, viewport: viewport, vertical: true}
      children:
        viewport:
          RectTransform: {anchor: [0, 0, 1, 1]}
          RectMask: {}
          children:
            content:
              RectTransform: {anchor: [0, 1, 1, 1], pivot: [0.5, 1], size: [0, 3000]}
              VerticalLayoutGroup: {spacing: 10, childAlignment: UpperCenter, padding: {top: 20}}
)";

/// The home screen's pager around a page that holds a list, as the team page sits in it: a drag along the list
/// scrolls it, a drag across it turns the page.
inline constexpr std::string_view kTeamScreensPagerHost = R"(
TeamScreensPagerHost:
  extends: _ui_form
  TeamScreensHost: {uiType: {UIForms_Type: Normal}}
  children:
    pager:
      RectTransform: {size: [660, 1160]}
      Image: {color: "#00000000"}
      ScrollRectBase: {content: pages, horizontal: true, vertical: false, inertia: false, movementType: Unrestricted}
      children:
        pages:
          RectTransform: {anchor: [0, 0, 0, 1], pivot: [0, 0.5], size: [1980, 0]}
          children:
            list:
              RectTransform: {anchor: [0, 0.5], pivot: [0, 0.5], size: [660, 1160]}
              Image: {color: "#00000000"}
              ScrollView: {content: viewport/content, viewport: viewport, vertical: true}
              MainUIScrollRectInsideCtrl: {anotherScrollRect: ../..}
              children:
                viewport:
                  RectTransform: {anchor: [0, 0, 1, 1]}
                  RectMask: {}
                  children:
                    content:
                      RectTransform: {anchor: [0, 1, 1, 1], pivot: [0.5, 1], size: [0, 3000]}
                      VerticalLayoutGroup: {spacing: 10, childAlignment: UpperCenter, padding: {top: 20}}
)";

/// Games of players on one backend with its bots, whose team screens are shown: the details popup, the life mails,
/// and the rows of the team page in a host screen.
class TeamScreens : public TeamGames {
protected:
    static constexpr const char* kRows[] = {"TeamItem",         "TeamInfoItem",   "OtherAskLivesItem",
                                            "MyAskLivesItem",   "OtherChatBoxItem", "MyChatBoxItem",
                                            "SystemMessagesItem", "FreeLivesItem"};

    explicit TeamScreens(int bots = 12) : TeamGames(bots) {}

    /// The player's game with its screens: the form paths, the texts of `language`, the pooled rows, the gifts and
    /// the lives.
    void PlayWithScreens(const std::string& player, app::LanguageType language = app::LanguageType::EN) {
        Play(player);
        const auto forms = app::ExcelMgr::GetInstance().GetList<app::tables::UIFormsConfigInfo::Sheet1>();
        app::UIMgr::GetInstance()->InitUIFormsPathData(&forms);
        app::LanguageMgr::GetInstance().InitDicLauguageCache(language);
        for (const char* row : kRows)
            app::ObjectPoolMgr::GetInstance()->Registered(row, std::string("UIPrefabs/UIMain/TeamItem/") + row);
        for (const char* name : {"GiftConfigureData", "LifeServices", "PopUpServices"}) app::ServiceCatalogue::Create(name);
        for (const char* step : {"GiftConfigureData.Init", "LifeServices.Init", "PopUpServices.Init"})
            app::ServiceCatalogue::Run(step);
        engine::Templates::Define(kTeamScreensHost, "team_screens_host.yaml");
        engine::Templates::Define(kTeamScreensPagerHost, "team_screens_pager_host.yaml");
        app::UIMgr::GetInstance()->AddFormPath("TeamScreensHost", "TeamScreensHost");
        app::UIMgr::GetInstance()->AddFormPath("TeamScreensPagerHost", "TeamScreensPagerHost");
        Frames(1);
    }

    /// The host screen's list content, where a test puts rows.
    static engine::Ref<engine::Node> HostList() {
        const auto host = app::UIMgr::GetInstance()->ShowUIForms<TeamScreensHost>();
        return host ? host->GetNode()->Find("list/viewport/content") : nullptr;
    }
    /// A pooled row of the team page, put at the end of the host's list.
    template <class Row>
    static engine::Ref<Row> HostRow(std::string_view templateName) {
        const engine::Ref<engine::Node> row =
            app::ObjectPoolMgr::GetInstance()->TakePrefab(templateName, HostList(), engine::Vec3(0));
        return row ? row->GetComponent<Row>() : nullptr;
    }

    /// A finger's tap in the middle of a control, and the frames that its answer takes.
    static void Tap(const engine::Ref<engine::Node>& node) {
        ASSERT_TRUE(node);
        const engine::Vec2 at = engine::Pointer::ScreenRect(*node).Center();
        engine::Input::Press(at);
        Frames(1);
        engine::Input::Release(at);
        Frames(2);
    }
    /// A finger that goes down on a control, moves by `by` screen pixels over a few frames and lets go.
    static void Drag(const engine::Ref<engine::Node>& node, engine::Vec2 by) {
        ASSERT_TRUE(node);
        const engine::Vec2 from = engine::Pointer::ScreenRect(*node).Center();
        constexpr int kSteps = 8;
        engine::Input::Press(from);
        Frames(1);
        for (int step = 1; step <= kSteps; ++step) {
            engine::Input::Move(from + by * (static_cast<float>(step) / kSteps));
            Frames(1);
        }
        engine::Input::Release(from + by);
        Frames(2);
    }
    /// Steps until the backend's answer has come and the busy overlay has gone.
    static bool Answered() {
        return StepUntil([] { return app::GlobalLoadingUIForm::ShowTimes() == 0; });
    }

    template <class Form>
    static engine::Ref<Form> Shown(std::string_view name) {
        const engine::Ref<app::BaseUIForm> form = app::UIMgr::GetInstance()->GetCurrentShowUIForm(name);
        return form ? engine::Ref<Form>(dynamic_cast<Form*>(form.Get())) : nullptr;
    }
    static bool IsShown(std::string_view name) { return app::UIMgr::GetInstance()->GetCurrentShowUIForm(name) != nullptr; }

    /// The text id of the toast on the screen, 0 when none shows.
    static int ToastId() {
        const auto toast = app::UIMgr::GetInstance()->GetCurrentShowUIForm("ErrorPromptUIForm");
        if (!toast) return 0;
        const auto label = toast->GetNode()->GetComponentInChildren<app::Lauguage>(true);
        return label ? label->LauguageID() : 0;
    }
    static std::string ToastText() {
        const auto toast = app::UIMgr::GetInstance()->GetCurrentShowUIForm("ErrorPromptUIForm");
        const auto text = toast ? toast->GetNode()->GetComponentInChildren<engine::Text>(true) : nullptr;
        return text ? text->text.Get() : "";
    }
    static void CloseToast() { app::UIMgr::GetInstance()->CloseUIForms("ErrorPromptUIForm"); }

    /// The bots' first team, as the details request answers for it.
    static sdk::Res_TeamQueryInfo Details(const std::string& teamId) {
        const auto reply = Await<std::optional<sdk::Res_TeamQueryInfo>>(
            [&](auto done) { Team().TeamQueryInfo(teamId, false, done); });
        EXPECT_TRUE(reply && *reply && (*reply)->code == 200);
        return reply && *reply ? **reply : sdk::Res_TeamQueryInfo{};
    }
    /// The suggested teams, into the list that the team rows show.
    static std::vector<sdk::TeamBaseInfo> Suggested() {
        EXPECT_TRUE(Await<bool>([](auto done) { Team().TeamQuery(done); }).value_or(false));
        const auto& query = Team().GetTeamQuery();
        std::vector<sdk::TeamBaseInfo> teams;
        if (query) teams.assign(query->teamBaseInfoList.begin(), query->teamBaseInfoList.end());
        Team().SetSearchList(teams);
        return teams;
    }
    static std::string Text(const engine::Ref<engine::Node>& form, std::string_view path) {
        const auto node = form ? form->Find(path) : nullptr;
        const auto text = node ? node->GetComponent<engine::Text>() : nullptr;
        return text ? text->text.Get() : "<none>";
    }
};
