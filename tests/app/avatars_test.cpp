#include <filesystem>

#include <gmock/gmock.h>
#include <unistd.h>

#include "app/core/app_settings.h"
#include "app/core/data_mgr.h"
#include "app/core/message_center.h"
#include "app/core/service_mgr.h"
#include "app/core/time_mgr.h"
#include "app/core/unbiased_time.h"
#include "app/ui/head_item.h"
#include "app/ui/head_services.h"
#include "app/ui/name_item.h"
#include "app/ui/peer_links.h"
#include "app/ui/peer_text.h"
#include "app/ui/text_effects.h"
#include "app/ui/widgets/gold_name.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "form_session.h"

namespace {

namespace fs = std::filesystem;
using app::DateTime;
using app::HeadItem;
using app::NameItem;
using app::TimeSpan;
using engine::Ref;

/// A player at the avatar screens: a save store of their own, the avatar service, the game clock running and a VIP
/// state that the test sets.
class AvatarSession : public FormSession {
protected:
    AvatarSession()
        : folder(fs::path(testing::TempDir()) / ("zodoz-heads-" + std::to_string(getpid()) + "-" +
                                                 testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(folder);
        app::Settings().dataFolder = folder;
        app::DataMgr::Init();
        app::TimeMgr::GetInstance()->Init();
        Step();
        app::ui_links::SetPlayerLinks({
            .isVip = [this] { return vipSeconds > 0; },
            .vipSecondsLeft = [this] { return vipSeconds; },
            .ownNickName = [this] { return nickName; },
            .uploadUserData = [this](const app::json::Json& data) { uploads.push_back(data); },
        });
        heads = app::ServiceMgr::Instance().Register(std::make_unique<app::HeadServices>());
        Manager()->AddFormPath("HeadUIForm", "UI/Forms/HeadUIForm");
    }
    ~AvatarSession() override { fs::remove_all(folder); }

    static Ref<engine::Node> Make(std::string_view name) {
        return engine::Instantiate(engine::Templates::Require(name));
    }
    static engine::Sprite Picture(std::string_view name) { return HeadItem::HeadSprite(name); }
    /// The trusted clock's local time.
    static DateTime Now() { return app::UnbiasedTime::Instance()->Now(); }
    static void Play(int seconds) { Step(seconds * 60); }
    static bool Pending(int tag) { return app::TimeMgr::GetInstance()->GetTimer(tag) != nullptr; }

    fs::path folder;
    double vipSeconds = 0;
    std::string nickName = "Mira";
    std::vector<app::json::Json> uploads;
    app::HeadServices* heads = nullptr;
};

TEST_F(AvatarSession, AFirstStartDrawsOneOfTheEightSavesAndUploadsItAndAChoiceReachesEveryOwnAvatar) {
    heads->Init();
    const std::string drawn = heads->GetName();
    EXPECT_THAT(drawn, testing::MatchesRegex("head[1-8]"));
    EXPECT_EQ(app::DataMgr::GetObjectData<app::HeadDate>("Data_Head").head, drawn);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0], (app::json::Json{{"HeadName", drawn}}));

    const Ref<HeadItem> own = Make("_head_item")->GetComponent<HeadItem>();
    const Ref<HeadItem> reused = Make("_head_item")->GetComponent<HeadItem>();
    own->Init(true);
    reused->Init(true);
    reused->Init("head2", DateTime());  // the row now shows another player
    EXPECT_EQ(own->_Head->sprite, Picture(drawn));
    EXPECT_FALSE(own->_RedDot->ActiveSelf());  // the player always has an avatar
    EXPECT_EQ(own->_HeadRect->sprite, Picture(HeadItem::kNormalFrame));

    vipSeconds = 600;
    heads->SetName("head5");
    EXPECT_EQ(own->_Head->sprite, Picture("head5"));
    EXPECT_EQ(own->_HeadRect->sprite, Picture(HeadItem::kVipFrame));
    EXPECT_EQ(reused->_Head->sprite, Picture("head2"));
    EXPECT_EQ(uploads.back(), (app::json::Json{{"HeadName", "head5"}}));

    heads->Init();  // the next start keeps the choice and sends it again
    EXPECT_EQ(heads->GetName(), "head5");
    EXPECT_EQ(uploads.size(), 3u);
}

TEST_F(AvatarSession, AnotherPlayersAvatarNameReachesAPictureOnlyAsHeadAndDigits) {
    const Ref<HeadItem> item = Make("_head_item")->GetComponent<HeadItem>();
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"head3", "head3"},
        {"head8", "head8"},
        {"", "head7"},
        {"head99", "head7"},            // no such picture
        {"Head3", "head7"},
        {"head", "head7"},
        {"head3;fill=#000000", "head7"},  // would set the picture's parameters
        {"../../ui/form/coin", "head7"},  // would leave the avatars' folder
        {"head1/../../coin", "head7"},
        {"headRect2", "head7"},         // a frame is no avatar
    };
    for (const auto& [name, shown] : cases) {
        item->Init(name, DateTime());
        EXPECT_EQ(item->_Head->sprite, Picture(shown)) << name;
    }
    ASSERT_TRUE(Picture("head7"));

    item->Init("head4", Now() + TimeSpan::FromSeconds(30));
    EXPECT_EQ(item->_HeadRect->sprite, Picture(HeadItem::kVipFrame));
    item->Init("head4", Now() - TimeSpan::FromSeconds(1));
    EXPECT_EQ(item->_HeadRect->sprite, Picture(HeadItem::kNormalFrame));
}

TEST_F(AvatarSession, ANameKeepsItsFirstColourThroughVipLooksRecycledRowsAndTheEndOfTheVipTime) {
    const Ref<engine::Node> node = Make("_name_item");
    const Ref<NameItem> name = node->GetComponent<NameItem>();
    const Ref<engine::Text> text = node->GetComponent<engine::Text>();
    const engine::Color plain = text->color;
    const auto outlined = [&] { return node->GetComponent<app::Outline8>()->Enabled(); };
    const auto gilded = [&] {
        const auto gold = node->GetComponent<app::GoldName>();
        return gold && gold->_golaNameMat && text->SharedMaterial() == gold->_golaNameMat;
    };

    // A row of the leaderboard: a VIP player for 30 seconds more, then reused for a player whose VIP is over.
    name->Init("<b>Rex</b>", Now() + TimeSpan::FromSeconds(30));
    EXPECT_EQ(text->text, "<b>Rex</b>");
    EXPECT_FALSE(text->richText);
    EXPECT_EQ(text->color, name->_vipColor);
    EXPECT_TRUE(outlined());
    EXPECT_TRUE(gilded());
    Play(28);
    EXPECT_EQ(text->color, name->_vipColor);
    Play(4);
    EXPECT_EQ(text->color, plain);
    EXPECT_FALSE(outlined());
    EXPECT_FALSE(text->SharedMaterial());

    name->Init("Rex", Now() + TimeSpan::FromSeconds(30));
    const int goldTimer = name->TimeId();
    name->Init("Ann", Now() - TimeSpan::FromDays(1));
    EXPECT_EQ(text->text, "Ann");
    EXPECT_EQ(text->color, plain);
    EXPECT_FALSE(Pending(goldTimer));  // the gold player's timer went with the gold

    // The player's own name: gold while the VIP time lasts, plain once it is over.
    vipSeconds = 90;
    name->Init();
    EXPECT_EQ(text->text, "Mira");
    EXPECT_EQ(text->color, name->_vipColor);
    vipSeconds = 0;
    Play(92);
    EXPECT_EQ(text->color, plain);
    // A new nickname on a name whose gold is over stays plain.
    nickName = "Mira Rose";
    app::MessageCenter::SendMessage(NameItem::kNameUpdateMessage);
    EXPECT_EQ(text->text, "Mira Rose");
    EXPECT_FALSE(gilded());
    // A nickname that came with a social profile or a cloud save keeps to the row, as another player's does.
    nickName = std::string(3000, 'W');
    app::MessageCenter::SendMessage(NameItem::kNameUpdateMessage);
    EXPECT_EQ(text->text, app::PeerName(nickName));
    name->Init();
    EXPECT_EQ(text->text, app::PeerName(nickName));

    vipSeconds = 90;
    name->Init();
    const int ownTimer = name->TimeId();
    ASSERT_TRUE(Pending(ownTimer));
    node->Destroy();
    Step();
    EXPECT_FALSE(Pending(ownTimer));  // a destroyed name leaves no timer behind
}

TEST_F(AvatarSession, ThePickerHighlightsTheTappedAvatarAndConfirmSavesIt) {
    heads->Init();
    heads->SetName("head2");
    int closed = 0;
    const Ref<app::HeadUIForm> picker = Open<app::HeadUIForm>();
    picker->Init([&] { ++closed; });
    Step();
    const auto cell = [&](int n) { return picker->_Content->Child(n - 1)->GetComponent<HeadItem>(); };
    EXPECT_TRUE(cell(2)->_Selected->ActiveSelf());
    EXPECT_EQ(cell(6)->_Head->sprite, Picture("head6"));

    Tap(*cell(6)->GetNode());
    EXPECT_TRUE(cell(6)->_Tick->ActiveSelf());
    EXPECT_FALSE(cell(2)->_Selected->ActiveSelf());
    EXPECT_EQ(heads->GetName(), "head2");  // nothing is saved before confirming

    Tap(*picker->_Btn);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(heads->GetName(), "head6");
    EXPECT_EQ(app::DataMgr::GetObjectData<app::HeadDate>("Data_Head").head, "head6");
    EXPECT_THAT(Shown(), testing::Not(testing::Contains("HeadUIForm")));
}

}  // namespace
