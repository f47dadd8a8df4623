#include <gmock/gmock.h>

#include <fmt/format.h>

#include "app/core/data_mgr.h"
#include "app/core/language/language_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "meta/events/collect/collect_activity_services.h"
#include "meta/events/collect/collect_forms.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "../level_flow_session.h"
#include "support/log_capture.h"

namespace {

using app::DateTime;
using app::GameDataEnum;
using app::TimeSpan;
using meta::events::CollectActivityEnum;
using meta::events::CollectActivityServices;
using meta::events::CollectItemEnum;
using testing::ElementsAre;
using testing::Pair;

/// Stages of the shipped table: the first gem collection's first two, 40 and 80 pieces, paying 150 coins and a missile.
constexpr const char* kTwoStages = R"({"level": 6, "id": 1, "introduceTitle": 2630, "introduceDescribe": 2631,
                                       "tabulation": [11, 12]})";

/// A player at level 10 whose game runs the collection event, as the boot starts it.
class CollectSession : public LevelFlowSession {
protected:
    CollectSession() { StartCollect(); }

    void StartCollect() {
        const auto forms = app::ExcelMgr::GetInstance().GetList<app::tables::UIFormsConfigInfo::Sheet1>();
        app::UIMgr::GetInstance()->InitUIFormsPathData(&forms);
        app::LanguageMgr::GetInstance().InitDicLauguageCache(app::LanguageType::EN);
        app::PlexiScreen::GetInstance();
        for (const char* name : {"GiftConfigureData", "CollectActivityServices"}) app::ServiceCatalogue::Create(name);
        for (const char* step : {"GiftConfigureData.Init", "CollectActivityServices.Init"}) app::ServiceCatalogue::Run(step);
        ReachLevel(10);
        Play(engine::Time::kStep);
    }

    void RestartCollect() {
        RestartGame();
        StartCollect();
    }

    static CollectActivityServices& Collect() { return *app::GetService<CollectActivityServices>(); }
    static const meta::events::CollectActivityDate& Record() { return Collect().GetCollectActivityDate(); }
    static meta::events::CollectActivityDate Saved() {
        return app::DataMgr::GetObjectData<meta::events::CollectActivityDate>(CollectActivityServices::kSaveKey);
    }

    /// The server's strategy as it reaches the event, ending `days` from now.
    static void Offer(const std::string& content, double days = 5) {
        Collect().StrategyInfoAction(content, Now() + TimeSpan::FromSeconds(days * 86400));
    }

    /// A win of the highest level (or of an older one) that brings `pieces` of the target.
    static void Win(int pieces, bool newLevel = true) {
        Collect().test = pieces;
        app::TemporaryData::Instance().InLevel = newLevel ? 10 : 3;
        app::MessageCenter::SendMessage(meta::levelflow::kEnterGameMessage);
        app::MessageCenter::SendMessage(meta::levelflow::kVictoryMessage,
                                        meta::levelflow::EliminateData{.Level = 10, .ClearanceNewLevel = newLevel});
        Collect().test = 0;
    }

    static int Count(GameDataEnum kind) { return Inventory().GetData(kind); }
};

TEST_F(CollectSession, AStrategyOpensTheEventOnceWithItsIntroduction) {
    Heard heard{"Message_Main_Collect_Init"};
    Offer(kTwoStages);
    EXPECT_TRUE(Collect().IsOpen());
    EXPECT_TRUE(Collect().IsPopUp());
    EXPECT_EQ(Record().tabulation, (std::vector<int>{11, 12}));
    EXPECT_EQ(Record().introduceDescribe, 2631);
    EXPECT_EQ(Saved().collectActivityEnum, CollectActivityEnum::Open);
    EXPECT_EQ(heard.Names().size(), 1u);
    EXPECT_EQ(meta::levelflow::Neighbours().OpenCollectItem(), 1);

    Collect().OpenPopUp();
    Offer(kTwoStages);  // the home screen hands it on again
    EXPECT_FALSE(Collect().IsPopUp()) << "a repeat of the run it holds changes nothing";
    EXPECT_EQ(heard.Names().size(), 1u);
    EXPECT_EQ(Collect().GetSurplusTime(), 5 * 86400);
}

TEST_F(CollectSession, AStrategyTheGameCannotPlayIsLeftOut) {
    LogCapture log;
    struct Case {
        const char* why;
        std::string content;
        double days;
    };
    for (const Case& c : {Case{"not JSON", "{id: 1", 5}, Case{"a target that is no piece", R"({"id": 12, "tabulation": [11]})", 5},
                          Case{"no target", R"({"tabulation": [11]})", 5},
                          Case{"no stages", R"({"id": 2, "tabulation": []})", 5},
                          Case{"a stage not in the table", R"({"id": 2, "tabulation": [11, 9999]})", 5},
                          Case{"a list of the wrong kind", R"({"id": 2, "tabulation": "11"})", 5},
                          Case{"a level the player has not reached", R"({"level": 11, "id": 2, "tabulation": [11]})", 5},
                          Case{"less than a second left", R"({"id": 2, "tabulation": [11]})", 0.5 / 86400}}) {
        SCOPED_TRACE(c.why);
        Offer(c.content, c.days);
        EXPECT_FALSE(Collect().IsOpen());
        EXPECT_TRUE(Record().tabulation.empty());
    }
    // The next strategy still opens.
    Offer(kTwoStages);
    EXPECT_TRUE(Collect().IsOpen());
}

TEST_F(CollectSession, AWinThatFillsBothStagesPaysBothAndEndsTheEvent) {
    Offer(kTwoStages);
    Win(35);
    EXPECT_EQ(Record().Num, 35);
    EXPECT_THAT(Collect().GetCollectionProgress(), ElementsAre(Pair(0, 35)));
    const int coins = Count(GameDataEnum::CION), missiles = Count(GameDataEnum::PLANES);

    Win(90);
    EXPECT_EQ(Count(GameDataEnum::CION), coins + 150);
    EXPECT_EQ(Count(GameDataEnum::PLANES), missiles + 1);
    EXPECT_EQ(Collect().GetCollectNum(), 85) << "5 to fill the first, 80 the second, the last 5 dropped";
    EXPECT_THAT(Collect().GetCollectionProgress(), ElementsAre(Pair(0, 40), Pair(1, 80)));
    EXPECT_FALSE(Collect().IsOpen());
    EXPECT_EQ(Saved().index, 2);
    EXPECT_EQ(Collect().GetCollectItemEnum(1), CollectItemEnum::Receive);

    Offer(kTwoStages);
    EXPECT_FALSE(Collect().IsOpen()) << "the finished run keeps its end time";
}

TEST_F(CollectSession, OnlyNewLevelsWonWhileItRunsCount) {
    Win(20);
    EXPECT_TRUE(Collect().GetCollectionProgress().empty()) << "not open yet";
    Offer(kTwoStages);
    Win(20, false);
    EXPECT_EQ(Collect().GetCollectNum(), 20) << "the tester's count reaches old levels too";
    Win(0, false);
    EXPECT_EQ(Collect().GetCollectNum(), 0);
    EXPECT_THAT(Collect().GetCollectionProgress(), ElementsAre(Pair(0, 20)));
    app::MessageCenter::SendMessage(meta::levelflow::kEnterGameMessage);
    EXPECT_TRUE(Collect().GetCollectionProgress().empty());
}

TEST_F(CollectSession, TheMultiplierFollowsTheLevelAndTheDoubleCollection) {
    using app::LevelBtnEnum;
    Offer(kTwoStages);
    struct Case {
        LevelBtnEnum kind;
        bool doubled;
        int multiplier, badge;
    };
    for (const Case& c : {Case{LevelBtnEnum::Normal, false, 1, 0}, Case{LevelBtnEnum::Hard, false, 2, 2},
                          Case{LevelBtnEnum::SuperHard, false, 3, 3}, Case{LevelBtnEnum::Normal, true, 2, 2},
                          Case{LevelBtnEnum::Hard, true, 4, 4}, Case{LevelBtnEnum::SuperHard, true, 6, 6}}) {
        SCOPED_TRACE(fmt::format("kind {} doubled {}", static_cast<int>(c.kind), c.doubled));
        Inventory().AddData(GameDataEnum::COLLECT_DOUBLE, c.doubled ? 600 : -Count(GameDataEnum::COLLECT_DOUBLE), "test");
        EXPECT_EQ(CollectActivityServices::Multiplier(c.kind), c.multiplier);
        EXPECT_EQ(meta::levelflow::Neighbours().CollectDoubleMultiplier(10, static_cast<int>(c.kind)), c.badge);
        EXPECT_EQ(meta::levelflow::Neighbours().CollectDoubleMultiplier(9, static_cast<int>(c.kind)), 0);
    }
}

TEST_F(CollectSession, TheRunEndsOnTimeAlsoWhenItEndedWhileTheGameWasClosed) {
    Offer(kTwoStages, 1);
    {
        Heard heard{"Data_Collect_Close"};
        Play(60);
        engine::Time::AddPausedTime(86400);
        Play(3);
        EXPECT_FALSE(Collect().IsOpen());
        EXPECT_FALSE(Saved().popup);
        EXPECT_EQ(heard.Names().size(), 1u);
    }
    Offer(kTwoStages, 1);
    ASSERT_TRUE(Collect().IsOpen());
    engine::Time::AddPausedTime(2 * 86400);
    RestartCollect();
    EXPECT_TRUE(Collect().IsOpen()) << "until the clock's next tick";
    Play(2);
    EXPECT_FALSE(Collect().IsOpen());
}

TEST_F(CollectSession, AStagePaidBeforeAKillIsPaidOnce) {
    Offer(kTwoStages);
    Win(45);
    const int coins = Count(GameDataEnum::CION);
    RestartCollect();  // killed while the reward form played
    EXPECT_EQ(Count(GameDataEnum::CION), coins);
    EXPECT_EQ(Record().index, 1);
    EXPECT_EQ(Record().Num, 5);
    EXPECT_TRUE(Collect().IsOpen());
    EXPECT_TRUE(Collect().GetCollectionProgress().empty());
    Win(0);
    EXPECT_EQ(Count(GameDataEnum::CION), coins) << "nothing is paid again";
}

}  // namespace
