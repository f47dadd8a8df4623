// The mail screen on a phone of each size and in the languages of the longest lines: a mail with its gift as icons,
// and one with a gift box. ZODOZ_SHOTS names a folder for the PNGs.

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "app/core/app_settings.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "engine/assets/templates.h"
#include "engine/scene/world.h"
#include "meta/home_host.h"
#include "meta/online/mail/email_ui_form.h"
#include "support/form_look.h"

namespace {

using meta::online::EmailCategory;
using meta::online::EmailDetails;

class MailLook : public testing::TestWithParam<LookCase> {
protected:
    /// A phone of the case's size and language on `folder`, with these services made and started, and the shipped
    /// forms; `host` names the template that stands in for the home screen.
    void StartPhone(const std::filesystem::path& folder, std::initializer_list<const char*> services,
                    std::string_view host = {}) {
        app::Settings().dataFolder = folder;
        app::DataMgr::Init();
        app::LanguageMgr::GetInstance().InitDicLauguageCache(GetParam().language);
        app::PlexiScreen::GetInstance();
        for (const char* name : services) app::ServiceCatalogue::Create(name);
        for (const char* name : services) app::ServiceCatalogue::Run(std::string(name) + ".Init");
        const auto manager = app::UIMgr::GetInstance();
        // Before the shipped paths, which would otherwise win.
        if (!host.empty()) manager->AddFormPath("HomeHostForm", host);
        const auto paths = app::ui_links::FormPaths();
        manager->InitUIFormsPathData(&paths);
    }
};

TEST_P(MailLook, TheMailScreenFitsThePhoneWithIconsAndWithAGiftBox) {
    struct Picture {
        const char* name;
        EmailDetails mail;
    };
    const Picture pictures[] = {
        {"mail_icons",
         {.EmailId = "1",
          .Title = "Sorry for the wait!",
          .Content = "Your purchase did not arrive. Here it is, with a little something for your patience.",
          .Category = EmailCategory::OrderRecover,
          .ItemInfoJson = R"({"1":500,"11":2,"4":3600})"}},
        {"mail_box",
         {.EmailId = "2",
          .Title = "Welcome back",
          .Content = "We brought your progress over from your old phone. Happy matching!",
          .Category = EmailCategory::Archive,
          .ItemInfoJson = R"({"1":500,"5":1,"6":1,"7":1,"11":2})"}},
    };
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("zodoz-mail-look-" + std::to_string(getpid()));
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        std::filesystem::create_directories(folder);
        {
            const engine::World world({.screenSize = GetParam().screen});
            StartPhone(folder, {"AllLevelData", "GiftConfigureData"});
            const auto form = app::UIMgr::GetInstance()->ShowUIForms<meta::online::EmailUIForm>();
            ASSERT_TRUE(form);
            form->InitEmail(std::make_shared<EmailDetails>(picture.mail));
            home_session::Step(40);
            ExpectFormFits(*form, GetParam(), picture.name);
            if (form->giftDisplayRoot2->ActiveInHierarchy()) {
                // The box's bubble, with everything that the box holds, stays on the screen.
                form->OnGiftBoxClick();
                home_session::Step(20);
                const auto preview = app::UIMgr::GetInstance()->GetCurrentShowUIForm("PreviewUIForm");
                ASSERT_TRUE(preview);
                ExpectFormFits(*preview, GetParam(), "mail_box_preview");
            }
        }
        std::filesystem::remove_all(folder);
    }
}

constexpr std::string_view kLookHome = R"(
TestMailLookHome:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    page: {extends: _home_page}
)";

// The envelope on the home page's side column, with a mail waiting.
TEST_P(MailLook, TheHomeButtonShowsItsEnvelopeAndDot) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("zodoz-mail-look-home-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        const engine::World world({.screenSize = GetParam().screen});
        engine::Templates::Define(kLookHome, "mail_look_home.yaml");
        // The home page as the boot leaves it: the level records, the lives and the gifts, and a mail waiting.
        StartPhone(folder, {"AllLevelData", "LifeServices", "GiftConfigureData", "EmailServices"}, "TestMailLookHome");
        auto& mail = *app::GetService<meta::online::EmailServices>();
        mail.openLevel = 1;
        mail.activeEmails.push_back(std::make_shared<EmailDetails>(EmailDetails{.EmailId = "1", .Title = "Hello"}));
        const auto home = app::UIMgr::GetInstance()->ShowForm("HomeHostForm");
        ASSERT_TRUE(home);
        home_session::Step(10);
        const auto button = home->GetNode()->Find("page/right/icons/mail");
        EXPECT_TRUE(button->ActiveInHierarchy());
        EXPECT_TRUE(button->Find("dot")->ActiveInHierarchy());
        ExpectFormFits(*home, GetParam(), "mail_button");
    }
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Phones, MailLook, LookCases());

}  // namespace
