/*
 * Opens the magma screens one after another on a given phone and in a given language, and checks
 * that the form and its texts fit. For each entry of the table the game is started afresh, a run
 * is joined and won three times, and the entry then opens its form and lets it play before the
 * check. Because each picture starts from its own boot, the order of the table does not matter.
 */
#include <functional>

#include <gtest/gtest.h>

#include "magma_session.h"
#include "support/form_look.h"

namespace {

using meta::competitions::MagmaActivityVictoryOrFailEnum;

// `name` labels the picture in messages, while `form` is the name under which the open screen is
// looked up again, so it has to match the form that `open` shows.
struct MagmaPicture {
    const char* name;
    const char* form;
    /// Seconds to let the screen play before it is looked at.
    double settle;
    std::function<void()> open;
};

template <class Form>
engine::Ref<Form> MagmaShow() {
    return app::UIMgr::GetInstance()->ShowUIForms<Form>();
}

const MagmaPicture kMagmaPictures[] = {
    {"magma_progress", "MagmaUIForm", 1.5,
     [] { MagmaShow<meta::competitions::MagmaUIForm>()->Init(nullptr, MagmaActivityVictoryOrFailEnum::None); }},
    {"magma_victory", "MagmaUIForm", 0.9,
     [] { MagmaShow<meta::competitions::MagmaUIForm>()->Init(nullptr, MagmaActivityVictoryOrFailEnum::Victory); }},
    {"magma_start", "MagmaStartUIForm", 1, [] { MagmaShow<meta::competitions::MagmaStartUIForm>()->Init(nullptr); }},
    {"magma_join", "MagmaJoinUIForm", 3.6, [] { MagmaShow<meta::competitions::MagmaJoinUIForm>()->Init(nullptr); }},
    {"magma_fail", "MagmaFailUIForm", 1, [] { MagmaShow<meta::competitions::MagmaFailUIForm>()->Init(nullptr); }},
    {"magma_rules", "MagmaTutorialUIForm", 1, [] { MagmaShow<meta::competitions::MagmaTutorialUIForm>()->Init(nullptr); }},
    {"magma_reward", "MagmaRewardUIForm", 2.5, [] { MagmaShow<meta::competitions::MagmaRewardUIForm>()->Init(nullptr); }},
};

/// Every magma screen on a phone of each size, in the languages with the longest lines and in Japanese, three wins
/// into a run. ZODOZ_SHOTS names a folder for PNGs.
class MagmaLook : public MagmaSession, public testing::WithParamInterface<LookCase> {};

TEST_P(MagmaLook, EveryScreenFitsTheScreenAndItsTexts) {
    for (const MagmaPicture& picture : kMagmaPictures) {
        SCOPED_TRACE(picture.name);
        // The fixture's constructor has already started a game in English; this boots again with
        // the case's screen, and the language follows below.
        FreshPhone(GetParam().screen);
        StartGame();
        StartMagma(GetParam().language);
        Magma().Open();
        Magma().Join();
        // Replaces the drawn curve, so the numbers on the screens are the same in each run: 36
        // players stand after three wins.
        Record().Falling = {100, 58, 51, 36, 31, 23, 17, 10};
        for (int win = 0; win < 3; ++win) Win();
        // Compared as a string_view, because == on two char pointers would compare addresses. A
        // loss resets the run, so only the fail screen gets one.
        if (std::string_view(picture.form) == "MagmaFailUIForm") Lose();
        picture.open();
        Play(picture.settle);
        const auto form = app::UIMgr::GetInstance()->GetCurrentShowUIForm(picture.form);
        // A form that closed itself while settling is missing here, and that ends the loop for the
        // pictures after it.
        ASSERT_TRUE(form);
        ExpectFormFits(*form, GetParam(), picture.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, MagmaLook, LookCases());

}  // namespace
