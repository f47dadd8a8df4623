#include <cmath>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "collect_session.h"
#include "engine/assets/templates.h"
#include "support/form_look.h"

namespace {

struct CollectPicture {
    const char* name;
    const char* form;
    std::function<void()> open;
};

const CollectPicture kCollectPictures[] = {
    {"collect_panel", "CollectHomePage", ShowCollectHomePage},
    {"collect_list", "CollectUIForm",
     [] {
         if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<meta::events::CollectUIForm>()) form->Init();
     }},
    {"collect_list_midway", "CollectUIForm",
     [] {
         // A long run with the player at its seventh stage: the list opens with that stage in the middle.
         auto* service = app::GetService<meta::events::CollectActivityServices>();
         meta::events::CollectActivityDate run = service->GetCollectActivityDate();
         run.tabulation = {81, 82, 83, 84, 85, 81, 82, 83, 84, 85, 81, 82};
         run.index = 6;
         app::DataMgr::SaveObjectData(meta::events::CollectActivityServices::kSaveKey, run);
         service->Init();
         if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<meta::events::CollectUIForm>()) form->Init();
     }},
    {"collect_introduction", "CollectIntroduceUIForm", [] { meta::events::CollectIntroduceUIForm::Open(true); }},
    {"collect_reward", "CollectRewardUIForm",
     [] {
         if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<meta::events::CollectRewardUIForm>())
             form->Init(nullptr, {}, std::vector<int>{503, 505}, nullptr);
     }},
};

/// Every collection screen on a phone of each size, in the languages with the longest lines and in Japanese.
/// ZODOZ_SHOTS names a folder for PNGs.
class CollectLook : public CollectSession, public testing::WithParamInterface<LookCase> {};

TEST_P(CollectLook, EveryScreenFitsTheScreenAndItsTexts) {
    for (const CollectPicture& picture : kCollectPictures) {
        SCOPED_TRACE(picture.name);
        FreshPhone(GetParam().screen);
        StartGame();
        StartCollect(GetParam().language);
        Offer(R"({"level": 6, "id": 8, "introduceTitle": 2630, "introduceDescribe": 2632,
                  "tabulation": [81, 82, 83, 84, 85]})");
        Win(11);
        picture.open();
        Play(1.5);
        const auto form = app::UIMgr::GetInstance()->GetCurrentShowUIForm(picture.form);
        ASSERT_TRUE(form);
        ExpectFormFits(*form, GetParam(), picture.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, CollectLook, LookCases());
// French runs long on buttons and Korean sets its own glyphs: the events are looked at in both as well.
INSTANTIATE_TEST_SUITE_P(MoreLanguages, CollectLook,
                         testing::Values(LookCase{{540, 960}, app::LanguageType::FR},
                                         LookCase{{540, 960}, app::LanguageType::KR}));

}  // namespace
