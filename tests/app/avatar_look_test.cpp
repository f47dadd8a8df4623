/*
 * Fills a leaderboard with a thousand entries, then opens the avatar picker, and measures in
 * screen coordinates whether avatars, rows and cells stay within their bounds. Each entry carries
 * its rank in obj, from which RankRow derives the texts, the picture and the frame when a row is
 * refreshed. Form paths, language and the row's pool name are set up before the first form opens,
 * and frames are played before measuring so that the layout has settled. The same run repeats for
 * the screens and languages of LookCases.
 */
#include <gtest/gtest.h>

#include "app/core/unbiased_time.h"
#include "app/ui/head_item.h"
#include "app/ui/name_item.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/recycling_scroll_view.h"
#include "engine/ui/text.h"
#include "form_session.h"
#include "support/form_look.h"
#include "support/ranking_pieces.h"

namespace {

using app::DateTime;
using engine::Ref;

// The names mix scripts and lengths, so one leaderboard exercises Latin, Cyrillic, Japanese,
// Korean and Chinese glyphs as well as short and long texts.
constexpr const char* kPlayers[] = {"Mira",   "Пётр Великий", "Jonas",  "さくら", "Lucía",  "김민준",
                                    "Émile",  "Ayşe",         "Noah",   "小明",   "Giulia", "Wilhelmina"};

/// A row of a leaderboard: the rank, the avatar in its frame and the name, gold for every third player.
class RankRow : public app::ScrollViewItem {
public:
    void RefreshData() override {
        // The cast throws unless obj holds exactly an int, so the entries must be filled with an
        // int and not with another integer type.
        const int rank = std::any_cast<int>(obj);
        // Ranks 0, 3, 6 and so on get an end one day ahead and count as VIP; the others get one
        // that passed a day ago.
        const DateTime vipUntil = app::UnbiasedTime::Instance()->Now() + app::TimeSpan::FromDays(rank % 3 == 0 ? 1 : -1);
        OwnNode().Find("rank")->GetComponent<engine::Text>()->text = std::to_string(rank + 1);
        // Ranks count from zero and pictures from one: rank 7 gives head8 and rank 8 starts again
        // at head1.
        OwnNode().Find("avatar")->GetComponent<app::HeadItem>()->Init("head" + std::to_string(rank % 8 + 1), vipUntil);
        // There are twelve names, a multiple of three, so gold falls on the same four names all
        // the way down: those at indices 0, 3, 6 and 9.
        OwnNode().Find("name")->GetComponent<app::NameItem>()->Init(kPlayers[rank % std::size(kPlayers)], vipUntil);
    }
    void Fields(auto&) {}
};
ENGINE_COMPONENT(RankRow);

class RankForm : public app::BaseUIForm {
public:
    void Fields(auto& field) { BaseUIForm::Fields(field); }
};
ENGINE_COMPONENT(RankForm);

// Binds the two component classes above to the shared ranking layouts; the names here must match
// those given to ENGINE_COMPONENT, AddFormPath and the pool.
constexpr std::string_view kRanking = R"(
RankRow: {extends: _ranking_row, with: {row: RankRow}}
RankForm: {extends: _ranking_form, with: {form: RankForm}}
)";

/// The avatar picker and a leaderboard of pooled rows over a home screen, as a phone of that size shows them, each
/// drawn alike by both renderers; the pictures are kept when ZODOZ_SHOTS names a folder.
class AvatarLook : public testing::TestWithParam<LookCase> {};

TEST_P(AvatarLook, AvatarsFramesAndNamesStandInsideTheirRowsAndThePicker) {
    const engine::Vec2 screen = GetParam().screen;
    const engine::World world({.screenSize = screen});
    engine::Templates::Define(kSessionForms, "session_forms.yaml");
    engine::Templates::Define(kRankingPieces, "ranking_pieces.yaml");
    engine::Templates::Define(kRanking, "ranking.yaml");
    const auto manager = app::UIMgr::GetInstance();
    manager->AddFormPath("HomeForm", "HomeForm");
    manager->AddFormPath("RankForm", "RankForm");
    manager->AddFormPath("HeadUIForm", "UI/Forms/HeadUIForm");
    app::LanguageMgr::GetInstance().InitDicLauguageCache(GetParam().language);
    app::ObjectPoolMgr::GetInstance()->Registered("RankRow", "RankRow");
    ASSERT_TRUE(manager->ShowUIForms<HomeForm>());

    const Ref<RankForm> ranking = manager->ShowUIForms<RankForm>();
    const Ref<app::RecyclingScrollView> list =
        ranking->GetNode()->Find("window/content/list")->GetComponent<app::RecyclingScrollView>();
    std::vector<app::RecyclingScrollView::Entry> entries;
    for (int rank = 0; rank < 1000; ++rank) {
        auto entry = std::make_shared<app::ScrollItemData>();
        entry->InstantiateName = "RankRow";
        entry->obj = rank;
        entries.push_back(entry);
    }
    for (int frame = 0; frame < 30; ++frame) engine::World::Step();
    list->AddData(entries);
    list->Init();
    list->UpdateH();
    engine::World::Step();
    const Ref<engine::Node> content = list->GetNode()->Find("content");
    // A thousand entries may leave at most eight row nodes, which shows that rows are reused
    // instead of being made per entry.
    EXPECT_LE(content->ChildCount(), 8);
    const engine::Rect view = engine::Pointer::ScreenRect(*list->GetNode());
    const Ref<engine::Node> firstRow = content->Child(0);
    const engine::Rect avatar = engine::Pointer::ScreenRect(*firstRow->Find("avatar"));
    const engine::Rect row = engine::Pointer::ScreenRect(*firstRow);
    EXPECT_GE(avatar.min.x, row.min.x);
    // One pixel of slack absorbs rounding in the layout.
    EXPECT_LE(avatar.max.y, row.max.y + 1);
    EXPECT_GE(row.min.x, view.min.x - 1);
    EXPECT_LE(row.max.x, view.max.x + 1);
    ExpectLookAgrees(GetParam(), "ranking");

    ranking->CloseUIForm(nullptr);
    const Ref<app::HeadUIForm> picker = manager->ShowUIForms<app::HeadUIForm>();
    picker->Init(nullptr);
    for (int frame = 0; frame < 30; ++frame) engine::World::Step();
    const engine::Vec2 third = engine::Pointer::ScreenRect(*picker->_Content->Child(2)).Center();
    engine::Input::Press(third);  // the player taps the bunny
    // A frame between press and release lets the interface see them as two separate events.
    engine::World::Step();
    engine::Input::Release(third);
    for (int frame = 0; frame < 3; ++frame) engine::World::Step();
    EXPECT_TRUE(picker->_Content->Child(2)->GetComponent<app::HeadItem>()->_Tick->ActiveSelf());
    // The third cell has index 2 and stands for head3; the choice is readable before anything is
    // confirmed.
    EXPECT_EQ(picker->Chosen(), "head3");
    const engine::Rect panel = engine::Pointer::ScreenRect(*picker->GetNode()->Find("window/panel"));
    for (int i = 0; i < picker->_Content->ChildCount(); ++i) {
        const engine::Rect cell = engine::Pointer::ScreenRect(*picker->_Content->Child(i));
        EXPECT_GT(cell.min.x, panel.min.x) << i;
        EXPECT_LT(cell.max.x, panel.max.x) << i;
    }
    ExpectFormFits(*picker, GetParam(), "avatars");
}

INSTANTIATE_TEST_SUITE_P(Phones, AvatarLook, LookCases());

}  // namespace
