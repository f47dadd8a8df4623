// The player's mail against the local backend: what the box lists and in which order, reading and claiming, the
// home button, the mail screen with its gift, order recovery, and the save archive that rewrites the progress.

#include <limits>

#include <gmock/gmock.h>

#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/previews/preview_ui_form.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "engine/assets/templates.h"
#include "engine/ui/text.h"
#include "mail_session.h"
#include "meta/home_host.h"
#include "meta/online/hashes.h"
#include "support/log_capture.h"

// The stand-in for the home page, which holds the mail button.
ENGINE_COMPONENT(HomeHostForm);

namespace {

using meta::online::EmailCategory;
using meta::online::EmailServices;
using meta::online::EmailStatus;
using meta::online::EmailUIForm;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

using Json = nlohmann::ordered_json;

// The parameter is an ordered Json, so the items keep the order in which they are written here.
// The tests compare the item text exactly, as in {"1":100}, and one of them needs a good entry to
// follow a bad one.
Json Gift(const Json& items, std::string title = "Sorry!") {
    return {{"title", std::move(title)}, {"content", "Your order arrived late."}, {"itemInfo", items}};
}

// The user data is dumped first, so it travels as a JSON string inside the JSON of the mail. A
// reader has to parse twice: once for the mail, once for the text under "userData".
Json ArchiveMail(const Json& userData) {
    return {{"title", "Your progress"}, {"strategyInfo", {{"userData", userData.dump()}}}};
}

// Creation times stand in for the mails in comparisons, so each test gives the mails it must tell
// apart different times.
std::vector<std::int64_t> Times(const std::vector<EmailServices::Entry>& mails) {
    std::vector<std::int64_t> times;
    for (const auto& mail : mails) times.push_back(mail->CreateTime);
    return times;
}

// -- the service --

using MailBox = MailSession;

// The mails go in out of order, and each creation time names one case: 50 and 80 are archives, 60
// is unreadable, 70 is shared by the categories that are left out, and 90, 95 and 97 are
// recoveries with blank parts. The expected list therefore shows both the filter and the sorting.
TEST_F(MailBox, FromLevelTenTheOldestMailComesFirstAndOnlyRecoveriesAndArchivesAreListed) {
    Send(EmailCategory::OrderRecover, Gift({{"1", 100}}), 100);
    Send(EmailCategory::Archive, ArchiveMail({{"PlayerLevel", 3}}), 50);
    for (const int other : {1, 2, 4, 5, 6, 7}) Send(other, Gift({{"1", 5}}), 70);
    // A recovery whose content names it a save archive is treated as one.
    Send(EmailCategory::OrderRecover, Json{{"category", "8"}, {"title", "Restore"}}, 80);
    LogCapture log;
    // A std::string picks the overload that writes the content as it stands. Passed as a Json
    // value, the text would be dumped in quotes and so become a valid JSON string.
    Send(EmailCategory::OrderRecover, std::string("not json {"), 60);
    Send(EmailCategory::OrderRecover, std::string(""), 90);
    // An empty or null "strategyInfo" is a recovery without one, which the player still gets.
    Send(EmailCategory::OrderRecover, Json{{"title", "Blank"}, {"strategyInfo", ""}, {"itemInfo", {{"1", 7}}}}, 95);
    Send(EmailCategory::OrderRecover, Json{{"title", "Null"}, {"content", nullptr}, {"strategyInfo", nullptr}}, 97);

    ReachLevel(9);
    // StartMail would not do here. It waits for the answer to a query, and at level 9 none is
    // sent, so it would step frames for 30 seconds and then fail.
    app::ServiceCatalogue::Run("EmailServices.Init");
    Play(1);
    EXPECT_FALSE(Mail().IsOpen());
    EXPECT_EQ(Mail().GetFirstEmail(), nullptr) << "no query below the opening level";

    ReachLevel(10);
    Query();
    EXPECT_THAT(Times(Mail().activeEmails), ElementsAre(50, 80, 90, 95, 97, 100)) << "the unreadable mail is left out";
    EXPECT_THAT(log.lines, testing::Contains(HasSubstr("邮件内容无法解析")));
    // The indexes below follow the sorted times: 0 is the mail of 50, 1 of 80, 2 of 90, 3 of 95, 4
    // of 97 and 5 of 100.
    const auto& archive = *Mail().activeEmails[0];
    EXPECT_EQ(archive.Category, EmailCategory::Archive);
    ASSERT_TRUE(archive.StrategyInfoDict);
    EXPECT_EQ(Json::parse((*archive.StrategyInfoDict)["userData"].get<std::string>())["PlayerLevel"], 3);
    // The backend's row says OrderRecover, but the "8" in the content decides, and it counts
    // although it is text and not a number.
    EXPECT_EQ(Mail().activeEmails[1]->Category, EmailCategory::Archive);
    EXPECT_EQ(Mail().activeEmails[1]->Title, "Restore");
    EXPECT_EQ(Mail().activeEmails[2]->RawData, "") << "an empty content is a mail without anything";
    for (const int blank : {3, 4}) EXPECT_FALSE(Mail().activeEmails[blank]->StrategyInfoDict);
    EXPECT_EQ(Mail().activeEmails[3]->ItemInfoJson, R"({"1":7})");
    EXPECT_EQ(Mail().activeEmails[4]->Content, "") << "a null value holds no text";
    EXPECT_EQ(Mail().activeEmails[5]->ItemInfoJson, R"({"1":100})");
    EXPECT_EQ(Mail().GetFirstEmail()->CreateTime, 50);
}

// Each step is checked on both sides: the entry and the list that the game holds, and what the
// backend lists when it is asked directly.
TEST_F(MailBox, ReadingAndClaimingReachTheBackendAndTheLogsNameTheMemberKeyOnly) {
    ReachLevel(10);
    Send(EmailCategory::OrderRecover, Gift({{"1", 100}}), 100);
    StartMail();
    // This copy keeps the entry within reach after the claim has taken it out of activeEmails, so
    // its final status can still be read.
    const EmailServices::Entry mail = Mail().GetFirstEmail();
    ASSERT_TRUE(mail);

    // The capture begins after the start of the service, so the check on the user id at the end
    // covers the lines of reading and claiming, not those of registering or of the first query.
    LogCapture log;
    std::vector<int> codes;
    Mail().EmailRead(mail->EmailId, [&](int code) { codes.push_back(code); });
    ASSERT_TRUE(StepFramesUntil([&] { return codes.size() == 1; }));
    EXPECT_EQ(codes[0], 200);
    EXPECT_EQ(mail->Status, EmailStatus::Read);
    // Listed goes through the SDK and not through the mail service, so it shows what the backend
    // stored. Reading changes the status but leaves the mail in the box; only completing it takes
    // it out.
    EXPECT_THAT(Listed(), ElementsAre(std::pair{100, EmailStatus::Read})) << "a read mail is offered again";

    std::vector<std::pair<int, EmailServices::Entry>> completions;
    // The event is separate from the callback given to EmailCompleted. A claim reports through
    // both, and the event also hands over the mail.
    Mail().OnEmailQueryCompletedEvent.Add(engine::Action<int, const EmailServices::Entry&>::Unowned(
        [&](int code, const EmailServices::Entry& done) { completions.emplace_back(code, done); }));
    Mail().EmailCompleted(mail->EmailId, [&](int code) { codes.push_back(code); });
    ASSERT_TRUE(StepFramesUntil([&] { return codes.size() == 2; }));
    EXPECT_EQ(codes[1], 200);
    EXPECT_EQ(mail->Status, EmailStatus::Completed);
    EXPECT_TRUE(Mail().activeEmails.empty());
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0], std::pair(200, mail));
    EXPECT_TRUE(Listed().empty());

    // The log names the player by the MD5 hash of the user id. The expected lines are built from
    // that hash, and the raw id may appear in none of the captured lines.
    const std::string key = meta::online::Utility::GetMD5Hash(userId);
    EXPECT_THAT(log.lines, testing::Contains(HasSubstr("用户" + key + "邮件" + mail->EmailId + "已读")));
    EXPECT_THAT(log.lines, testing::Contains(HasSubstr("用户" + key + "邮件" + mail->EmailId + "已处理")));
    for (const std::string& line : log.lines) EXPECT_THAT(line, Not(HasSubstr(userId)));
}

// The codes pile up in one vector through the whole test: 200 for the claim, -1 twice without a
// user, then 1011 for the refusal. The waits and the last index count on that order.
TEST_F(MailBox, AClaimThatOutlivesItsListStillReportsSuccessAndWithoutAUserEverythingReportsMinusOne) {
    ReachLevel(10);
    Send(EmailCategory::OrderRecover, Gift({{"1", 100}}), 100);
    StartMail();
    const std::string id = Mail().GetFirstEmail()->EmailId;
    // A newer answer replaced the list before the claim came back.
    Mail().activeEmails.clear();
    std::vector<int> codes;
    std::vector<std::pair<int, EmailServices::Entry>> completions;
    Mail().OnEmailQueryCompletedEvent.Add(engine::Action<int, const EmailServices::Entry&>::Unowned(
        [&](int code, const EmailServices::Entry& done) { completions.emplace_back(code, done); }));
    Mail().EmailCompleted(id, [&](int code) { codes.push_back(code); });
    ASSERT_TRUE(StepFramesUntil([&] { return !codes.empty(); }));
    EXPECT_THAT(codes, ElementsAre(200)) << "the backend claimed it, so the caller pays it";
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].first, 200);
    // The event still fires for a claim whose mail has left the list, but with a null entry, so a
    // listener has to check the mail before it uses it.
    EXPECT_EQ(completions[0].second, nullptr);

    // The service asks for the user id through a function that reads signedIn, so emptying it
    // signs the player out without a restart of the service.
    signedIn.reset();
    Mail().EmailRead(id, [&](int code) { codes.push_back(code); });
    Mail().EmailCompleted(id, [&](int code) { codes.push_back(code); });
    // No frame is stepped before this check: without a user both callbacks run inside the call
    // itself, and no request is waited for.
    EXPECT_THAT(codes, ElementsAre(200, -1, -1));

    // A mail of someone else is the backend's refusal, reported with its code.
    signedIn = userId;
    LogCapture log;
    Mail().EmailCompleted("999999", [&](int code) { codes.push_back(code); });
    ASSERT_TRUE(StepFramesUntil([&] { return codes.size() == 4; }));
    EXPECT_EQ(codes[3], 1011);
    EXPECT_THAT(log.lines, Contains(HasSubstr("处理邮件失败，错误码：1011")));
}

TEST_F(MailBox, AContactMailOpensAsAMailtoLinkWithItsSubjectEscaped) {
    ReachLevel(10);
    StartMail();
    const struct {
        std::string text, escaped;
    } cases[] = {
        {"Help me", "Help%20me"},
        {"1+1", "1%2B1"},
        {"Café & co", "Caf%C3%A9%20%26%20co"},
        {"a-b_c.d*", "a-b_c.d*"},
    };
    // A space becomes %20 and not a plus sign, a real plus becomes %2B, and a letter beyond ASCII
    // is escaped byte by byte in UTF-8, so é gives %C3%A9. The marks - _ . * stay as they are.
    for (const auto& row : cases) EXPECT_EQ(EmailServices::MyEscapeURL(row.text), row.escaped) << row.text;
    // The settings page reaches the service through its hook.
    meta::levelflow::Neighbours().sendEmail("help@zodoz.example", "Player 1+1", "");
    // The session replaces the phone's openUrl with a function that keeps the link, so nothing is
    // opened. The address goes in unescaped, and an empty body still leaves its "&body=" in the
    // link.
    EXPECT_THAT(links, ElementsAre("mailto:help@zodoz.example?subject=Player%201%2B1&body="));
}

// -- the screens --

constexpr std::string_view kEntranceHost = R"(
TestMailHome:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    column:
      RectTransform: {size: [120, 600]}
      VerticalLayoutGroup: {spacing: 18, childAlignment: UpperCenter, controlChildWidth: false, controlChildHeight: false,
                            childForceExpandWidth: false, childForceExpandHeight: false}
      children:
        mail: {extends: _email_entrance}
)";

// Adds a small home page that holds the mail button, and the steps that the screen tests share:
// open the home page, open the first mail, press a button and wait for the claim.
class MailScreens : public MailSession {
protected:
    MailScreens() {
        engine::Templates::Define(kEntranceHost, "mail_home.yaml");
        app::UIMgr::GetInstance()->AddFormPath("HomeHostForm", "TestMailHome");
    }

    static engine::Ref<app::UIMgr> Forms() { return app::UIMgr::GetInstance(); }

    // Returns the node of the mail button, not the form. The button is hidden and shown in place,
    // so a test can hold on to this node while mails come and the level changes.
    engine::Ref<engine::Node> OpenHome() {
        const auto home = Forms()->ShowUIForms<HomeHostForm>();
        home_session::Step(2);
        return home->GetNode()->Find("column/mail");
    }

    /// Opens the first mail as its button does, and waits for the mail to be marked read.
    engine::Ref<EmailUIForm> OpenFirst() {
        // Needs a mail in the list, since the wait below reads the status of the first one. It
        // also needs a backend that answers: the status turns to Read only when the request for it
        // has come back.
        const auto form = Forms()->ShowUIForms<EmailUIForm>();
        form->InitEmail(Mail().GetFirstEmail());
        const EmailServices::Entry mail = Mail().GetFirstEmail();
        EXPECT_TRUE(StepFramesUntil([&] { return mail->Status == EmailStatus::Read; }));
        // The popup has grown to its size.
        home_session::Step(30);
        return form;
    }

    // A missing node counts as not shown, so a check for false alone does not prove that the node
    // exists.
    static bool Shown(const engine::Ref<engine::Node>& node) { return node && node->ActiveInHierarchy(); }
    static bool IsShown(std::string_view form) { return Forms()->GetCurrentShowUIForm(form) != nullptr; }
    static app::GameData& Goods() { return *app::GameData::GetInstance(); }

    /// Presses a button of the mail screen and waits for the claim to come back.
    void Press(const engine::Ref<engine::Node>& button) {
        home_session::Tap(*button);
        // The condition is tested before the first frame, so this wait relies on the tap having
        // raised the loading count by the time it returns. A failed request ends the wait too,
        // which the offline test uses.
        EXPECT_TRUE(StepFramesUntil([] { return app::GlobalLoadingUIForm::ShowTimes() == 0; }));
        home_session::Step(2);
    }
};

TEST_F(MailScreens, TheHomeButtonShowsWithItsDotWhileAMailWaitsAndOpensTheOldest) {
    ReachLevel(10);
    const auto button = OpenHome();
    EXPECT_FALSE(Shown(button)) << "no mail yet";

    // The newer mail is put in first, so that opening "Older" proves the order by creation time
    // and not by insertion.
    Send(EmailCategory::OrderRecover, Gift({{"1", 100}}, "Newer"), 100);
    Send(EmailCategory::OrderRecover, Gift({{"11", 2}}, "Older"), 50);
    Query();
    home_session::Step();
    EXPECT_TRUE(Shown(button));
    EXPECT_TRUE(Shown(button->Find("dot")));

    home_session::Tap(*button);
    const auto form = Forms()->GetCurrentShowUIForm("EmailUIForm");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->GetNode()->GetComponent<EmailUIForm>()->ShownEmail()->Title, "Older");

    // Below the opening level the button stays away even with mail in the box.
    ReachLevel(9);
    // Init makes the button judge the new level. Opening a mail does not claim it, so both mails
    // are still in the box and the level alone hides the button.
    button->GetComponent<meta::online::EmailEntrance>()->Init();
    EXPECT_FALSE(Shown(button));
}

// The number of items decides the display: three go into giftDisplayRoot1 as icons, four into
// giftDisplayRoot2 as a box. The first mail has three and the second four, one on each side of the
// limit.
TEST_F(MailScreens, ThreeItemsShowAsIconsFourAsAGiftBoxAndEachMailShowsOnlyItsOwn) {
    ReachLevel(10);
    Send(EmailCategory::OrderRecover, Gift({{"1", 100}, {"11", 2}, {"4", 3600}}), 50);
    Send(EmailCategory::Archive, Json{{"title", "Box"}, {"itemInfo", {{"1", 1}, {"5", 1}, {"6", 1}, {"7", 1}}}}, 100);
    StartMail();

    const auto form = OpenFirst();
    EXPECT_TRUE(Shown(form->giftDisplayRoot1));
    EXPECT_FALSE(Shown(form->giftDisplayRoot2));
    ASSERT_EQ(form->ItemViews().size(), 3u);
    // Counts are written with an X, while item 4 is a length of time in seconds, so its 3600 reads
    // as 1h.
    std::vector<std::string> amounts;
    for (const auto& view : form->ItemViews()) {
        EXPECT_FLOAT_EQ(view->LocalScale().x, EmailUIForm::kItemScale);
        amounts.push_back(view->GetComponent<app::ItemData>()->text->text);
    }
    EXPECT_THAT(amounts, ElementsAre("X100", "X2", "1h"));
    EXPECT_EQ(form->claimButtonText->LauguageID(), EmailUIForm::kClaimText);

    // Claimed with the close button: the mail goes, and the next one shows only its own gift, as a box.
    Press(form->closeButton);
    EXPECT_FALSE(IsShown("EmailUIForm"));
    // The first claim paid its gift and put up the reward form, which is put away before the next
    // mail opens.
    Forms()->GetCurrentShowUIForm("RewardUIForm2")->CloseUIForm(nullptr);
    const auto second = OpenFirst();
    EXPECT_EQ(second->ShownEmail()->Title, "Box");
    // No icon of the first mail may be left over, as the second shows its gift only as a box.
    EXPECT_TRUE(second->ItemViews().empty());
    EXPECT_FALSE(Shown(second->giftDisplayRoot1));
    EXPECT_TRUE(Shown(second->giftDisplayRoot2));
    EXPECT_EQ(second->claimButtonText->LauguageID(), EmailUIForm::kAcceptText);
    home_session::Tap(*second->giftBoxButton);
    const auto preview = Forms()->GetCurrentShowUIForm("PreviewUIForm");
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->GetNode()->GetComponent<app::PreviewUIForm>()->Views().size(), 4u);
}

TEST_F(MailScreens, AnOrderRecoveryPaysItsItemsWhicheverButtonClaimsItAndAnOtherKindOnlyCloses) {
    ReachLevel(10);
    Send(EmailCategory::OrderRecover, Gift({{"1", 100}, {"11", 2}}), 50);
    // The row says OrderRecover, which gets the mail past the filter of the list, and the 5 in the
    // content then makes it another kind. Sent with 5 as the row's category, it would not be
    // listed at all.
    Send(EmailCategory::OrderRecover, Json{{"category", 5}, {"title", "News"}, {"itemInfo", {{"1", 999}}}}, 100);
    StartMail();
    const int coins = Goods().GetData(app::GameDataEnum::CION);

    const auto form = OpenFirst();
    Press(form->claimButton);
    EXPECT_FALSE(IsShown("EmailUIForm"));
    EXPECT_EQ(Goods().GetData(app::GameDataEnum::CION), coins + 100);
    EXPECT_EQ(Goods().GetData(app::GameDataEnum::HAMMER), 2);
    EXPECT_TRUE(IsShown("RewardUIForm2"));
    Forms()->GetCurrentShowUIForm("RewardUIForm2")->CloseUIForm(nullptr);

    const auto news = OpenFirst();
    EXPECT_FALSE(Shown(news->claimButton)) << "only the close button leaves a mail of another kind";
    Press(news->closeButton);
    EXPECT_FALSE(IsShown("EmailUIForm"));
    // The 999 coins of the news mail are not paid: the balance is still the start plus the 100 of
    // the recovery. The mail is completed all the same and leaves the list.
    EXPECT_EQ(Goods().GetData(app::GameDataEnum::CION), coins + 100);
    EXPECT_TRUE(Mail().activeEmails.empty());
    EXPECT_EQ(restarts, 0);
}

TEST_F(MailScreens, OfflineAClaimKeepsTheScreenForAnotherTryAndCloseLeavesWithTheMailKept) {
    ReachLevel(10);
    Send(EmailCategory::OrderRecover, Gift({{"1", 100}}), 50);
    StartMail();
    const int coins = Goods().GetData(app::GameDataEnum::CION);
    // The mail is opened while the backend can still be reached, because OpenFirst waits for the
    // answer that marks it as read.
    const auto form = OpenFirst();
    // The phone loses its network: nothing answers where the backend was.
    const auto config = sdk::OssiluneSdk::GetSDKConfig();
    config->port = 1;
    config->RefreshRequestUrl();

    LogCapture log;
    Press(form->claimButton);
    EXPECT_TRUE(IsShown("EmailUIForm")) << "the claim may be tried again";
    // Neither the back key nor the mask leaves it.
    form->OnClose();
    EXPECT_TRUE(IsShown("EmailUIForm"));
    // The close button tries the claim as well. The difference shows when it fails: the claim
    // button keeps the screen up, the close button leaves it, and neither pays or drops the mail.
    Press(form->closeButton);
    EXPECT_FALSE(IsShown("EmailUIForm"));
    EXPECT_EQ(Mail().activeEmails.size(), 1u) << "the mail waits for the next time";
    EXPECT_EQ(Goods().GetData(app::GameDataEnum::CION), coins);
    EXPECT_THAT(log.lines, testing::Contains(HasSubstr("email处理失败")));
}

// -- the save archive --

/// Records 1 to `highest`, every level won with two stars, the last one open.
void RecordsUpTo(meta::levelflow::AllLevelData& levels, int highest) {
    // Two stars mark a record that was there before. The levels that an archive fills in get
    // three, so the tests can tell a kept record from a new one. With a highest of 12, levels 1 to
    // 11 are passed and 12 is open.
    meta::levelflow::LevelMap records;
    for (int won = 1; won < highest; ++won)
        records[won] = {
            .Score = 1000, .Star = 2, .EnterNum = 1, .WinNum = 1, .Type = meta::levelflow::LevelBtnType::Pass};
    records[highest] = {.Type = meta::levelflow::LevelBtnType::Unlock};
    levels.SetLevel(0, records);
}

// Going from level 12 down to 5 removes records 6 to 12, opens level 5 again without stars, and
// leaves 1 to 4 as they were.
TEST_F(MailScreens, AnArchiveAtLevelFiveOverTwelveRecordsLeavesFiveRecordsTheCoinsAndTheRestart) {
    RecordsUpTo(Levels(), 12);
    Send(EmailCategory::Archive, ArchiveMail({{"PlayerLevel", 5}, {"ItemInfo", {{"1", 500}}}}), 50);
    StartMail();
    // Coins held beforehand show that the archive sets the amount: 500 is expected afterwards, not
    // 1734 or more.
    Goods().AddData(app::GameDataEnum::CION, 1234, "test");
    // Listening has to begin before the claim, since the message is sent while the archive is
    // applied.
    Heard heard({"Message_Map_Refresh_Butten12"});

    const auto form = OpenFirst();
    Press(form->claimButton);
    EXPECT_EQ(Levels().CurrentMaxLevel(), 5);
    const auto fifth = Levels().GetLevelDic(5);
    ASSERT_TRUE(fifth);
    EXPECT_EQ(fifth->Star, 0);
    EXPECT_EQ(fifth->Type, meta::levelflow::LevelBtnType::Unlock);
    EXPECT_EQ(Levels().GetLevelDic(4)->Star, 2) << "records below keep their stars";
    EXPECT_FALSE(Levels().GetLevelDic(6));
    EXPECT_EQ(Goods().GetData(app::GameDataEnum::CION), 500);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(heard.Names().size(), 1u) << "the map hears that level 12 is gone";
    // The saved text is checked besides the records in memory, because a restarted game reads its
    // progress from there. The restart itself is only counted in this session.
    EXPECT_EQ(meta::levelflow::AllLevelData::String2Dictionary(SavedProgress())->Count(), 5);
}

// Here the archive lies above the player's level, so records are added instead of removed. Its
// level is the text "5", which is accepted as the number.
TEST_F(MailScreens, AnArchiveSetsEachKindExactlyAndSkipsWhatItCannotRead) {
    RecordsUpTo(Levels(), 2);
    // These amounts are held beforehand so that setting, adding and skipping give different
    // results. A period of 600 seconds over the 7200 held must end near 600, not near 7800.
    Goods().AddData(app::GameDataEnum::UNLIMITEDBOMB, 7200, "test");
    Goods().AddData(app::GameDataEnum::UNLIMITEDLIFE, 3600, "test");
    Goods().AddData(app::GameDataEnum::VERT, 2, "test");
    // The order of the items matters: the two bad entries, "lots" and -1, stand before the good
    // {"12", 3}, so that one arrives only if the walk continues past them. The counts of 0 are
    // readable and log no error.
    Send(
        EmailCategory::Archive,
        ArchiveMail({{"PlayerLevel", "5"},
                     {"ItemInfo", {{"2", 4}, {"8", 600}, {"4", 0}, {"17", 0}, {"11", "lots"}, {"13", -1}, {"12", 3}}}}),
        50);
    // Mail opens from the second level here, as a table row of 2 would set it.
    app::ServiceCatalogue::Run("EmailServices.Init");
    // At level 2 the start asks for nothing, as mail opens at 10 by default, so StartMail would
    // wait in vain. The level is lowered by hand and the query is sent on its own.
    Mail().openLevel = 2;
    Query();
    LogCapture log;
    const auto form = OpenFirst();
    Press(form->claimButton);

    EXPECT_EQ(Levels().CurrentMaxLevel(), 5);
    EXPECT_EQ(Levels().GetLevelDic(2)->Type, meta::levelflow::LevelBtnType::Unlock) << "a kept record stays as it was";
    // Levels 3 and 4 had no record. They are filled in as passed with three stars, so that the way
    // to level 5 has no gap.
    for (const int made : {3, 4}) {
        EXPECT_EQ(Levels().GetLevelDic(made)->Star, 3) << made;
        EXPECT_EQ(Levels().GetLevelDic(made)->Type, meta::levelflow::LevelBtnType::Pass) << made;
    }
    EXPECT_EQ(Goods().GetData<app::LifeData>(app::GameDataEnum::LIFE).num, 4) << "lives are set, not added";
    // Not the 7200 seconds held before, nor their sum: a few seconds of play have passed since.
    EXPECT_NEAR(Goods().GetData(app::GameDataEnum::UNLIMITEDBOMB), 600, 5) << "a period ends that long from now";
    // UnlimitedTime is the moment at which the period ends, not a length. A count of 0 moves that
    // end to now or earlier, although 3600 seconds were held.
    EXPECT_LE(Goods().GetData<app::LifeData>(app::GameDataEnum::LIFE).UnlimitedTime, app::InventoryNow());
    EXPECT_EQ(Goods().GetData(app::GameDataEnum::REMOVEADS), 0) << "a count of 0 grants nothing";
    EXPECT_EQ(Goods().GetData(app::GameDataEnum::HAMMER), 0);
    EXPECT_EQ(Goods().GetData(app::GameDataEnum::VERT), 2) << "a count below zero takes nothing away";
    EXPECT_EQ(Goods().GetData(app::GameDataEnum::HORIZ), 3) << "the walk goes on after a bad entry";
    EXPECT_THAT(log.errors, ElementsAre(HasSubstr("修改玩家存档道具数据异常"), HasSubstr("修改玩家存档道具数据异常")));
    EXPECT_EQ(restarts, 1);
}

TEST_F(MailScreens, AnArchivePastTheLastLevelRestoresTheLastLevel) {
    // The game's last level, as its home page shows it to a player beyond it.
    const int last = meta::levelflow::AllLevelData::ShownLevel(std::numeric_limits<int>::max());
    // The last level must lie beyond the 12 records for the archive to have levels to fill in. The
    // upper bound rules out that the largest int came back unlimited, since each missing level
    // below the last gets a record.
    ASSERT_GT(last, 12);
    ASSERT_LT(last, 100'000);
    RecordsUpTo(Levels(), 12);
    Send(EmailCategory::Archive, ArchiveMail({{"PlayerLevel", std::numeric_limits<int>::max()}}), 50);
    StartMail();
    Press(OpenFirst()->claimButton);
    EXPECT_EQ(Levels().CurrentMaxLevel(), last);
    EXPECT_EQ(Levels().GetLevelDic(last)->Type, meta::levelflow::LevelBtnType::Unlock);
    EXPECT_EQ(Levels().GetLevelDic(13)->Star, 3) << "the levels below it count as passed";
    EXPECT_EQ(restarts, 1);
}

// The mail of 50 has no user data and the mail of 100 has a good level with a broken item list.
// They are claimed in that order, so the first can be seen to change nothing before the second
// takes the level from 12 to 8.
TEST_F(MailScreens, AnUnreadableItemListStillRestartsAndAnArchiveWithoutUserDataChangesNothing) {
    RecordsUpTo(Levels(), 12);
    Send(EmailCategory::Archive, Json{{"title", "Empty"}, {"strategyInfo", Json::object()}}, 50);
    Send(EmailCategory::Archive, ArchiveMail({{"PlayerLevel", 8}, {"ItemInfo", "[1, 2"}}), 100);
    StartMail();

    Press(OpenFirst()->claimButton);
    EXPECT_EQ(Levels().CurrentMaxLevel(), 12);
    EXPECT_EQ(restarts, 0);
    // The one mail left is that of 100. The claim is settled with the backend whatever the content
    // holds, so an archive without user data is used up.
    EXPECT_TRUE(Listed().size() == 1u) << "it was completed all the same";

    LogCapture log;
    Press(OpenFirst()->claimButton);
    EXPECT_EQ(Levels().CurrentMaxLevel(), 8);
    // A list that cannot be parsed gives one error for the whole list, not one for each entry, and
    // the level and the restart go ahead without it.
    EXPECT_THAT(log.errors, ElementsAre(HasSubstr("修改玩家存档道具数据异常")));
    EXPECT_EQ(restarts, 1);
}

}  // namespace
