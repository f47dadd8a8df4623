/*
 * Opens the crown screens one after another on a simulated phone and checks that each fits the
 * display and its texts. A table names every picture, its form, whether the competition is over,
 * and the call that opens it. The test runs through the whole table for each screen size and
 * language, and starts a new phone and game for every row. The group is filled before the
 * competition opens, and the state is set before the form is shown.
 */
#include <functional>

#include <gtest/gtest.h>

#include "crown_session.h"
#include "support/form_look.h"

namespace {

using meta::competitions::IndividualCompetitionEnum;
using meta::competitions::IndividualCompetitionStartUIForm;
using meta::competitions::IndividualCompetitionUIForm;
using meta::competitions::RewardIndividualCompetitionUIForm;

struct CrownPicture {
    const char* name;
    const char* form;
    bool over;
    std::function<void()> open;
};

const CrownPicture kCrownPictures[] = {
    {"crown_icon", "CrownHomePage", false, [] { ShowCrownHomePage(); }},
    {"crown_start", "IndividualCompetitionStartUIForm", false,
     [] { app::UIMgr::GetInstance()->ShowUIForms<IndividualCompetitionStartUIForm>()->Init(true, nullptr); }},
    {"crown_rules", "IndividualCompetitionStartUIForm", false,
     [] { app::UIMgr::GetInstance()->ShowUIForms<IndividualCompetitionStartUIForm>()->Init(false, nullptr); }},
    {"crown_board", "IndividualCompetitionUIForm", false,
     [] { app::UIMgr::GetInstance()->ShowUIForms<IndividualCompetitionUIForm>()->Init(); }},
    {"crown_result", "IndividualCompetitionUIForm", true,
     [] { app::UIMgr::GetInstance()->ShowUIForms<IndividualCompetitionUIForm>()->Init(); }},
    {"crown_gift", "RewardIndividualCompetitionUIForm", true,
     [] {
         app::UIMgr::GetInstance()->ShowUIForms<RewardIndividualCompetitionUIForm>()->Giftbox(801, "purple", nullptr);
     }},
};

/// Every crown screen on a phone of each size, in the languages with the longest lines and in Japanese.
/// ZODOZ_SHOTS names a folder for PNGs.
class CrownLook : public CrownSession, public testing::WithParamInterface<LookCase> {};

TEST_P(CrownLook, EveryScreenFitsTheScreenAndItsTexts) {
    for (const CrownPicture& picture : kCrownPictures) {
        SCOPED_TRACE(picture.name);
        FreshPhone(GetParam().screen);
        StartGame();
        StartCrown(GetParam().language);
        group.members.clear();
        FillGroup(14, 31);
        Open();
        // Over, the player finished second; running, the player's row lies far down and is pinned.
        if (picture.over) Crown().GetIndividualCompetitionData().crown = 38;
        Win();
        // The win comes while the competition still runs; the state changes after it but before
        // the form opens, so the form is built for an ended competition.
        if (picture.over) Crown().GetIndividualCompetitionData().individualCompetitionEnum = IndividualCompetitionEnum::Reward;
        picture.open();
        Play(3);
        const auto form = app::UIMgr::GetInstance()->GetCurrentShowUIForm(picture.form);
        // A failed lookup ends the test for this phone and language, so the pictures after it are
        // not checked.
        ASSERT_TRUE(form);
        ExpectFormFits(*form, GetParam(), picture.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, CrownLook, LookCases());

}  // namespace
