#include <gtest/gtest.h>

#include "app/core/boot/service_catalogue.h"
#include "app/core/boot/start_game.h"
#include "app/core/temporary_data.h"
#include "form_session.h"

namespace {

// What the quit screen was opened for; the level flow provides the real screen.
int& QuitScreenLevel() {
    static int level = 0;
    return level;
}

APP_BOOT_STEP("LevelQuitUIForm.Open", std::function<void(int)>([](int level) { QuitScreenLevel() = level; }));

class BackKey : public FormSession {};

TEST_F(BackKey, ClosesTheTopFormOutsideALevelAndInALevelOpensTheQuitScreenOnlyPastTheMandatoryLevels) {
    // The shipped tables make the first three levels mandatory.
    struct Case {
        bool inLevel;
        int level;
        bool popupShown;
        bool popupCloses;
        int quitScreenFor;
    };
    const Case kCases[] = {
        {false, 0, true, true, 0},  // the home screen's popup closes
        {false, 0, false, false, 0},
        {true, 3, true, false, 0},  // a mandatory level: nothing at all
        {true, 3, false, false, 0},
        {true, 4, true, true, 0},   // a shown form closes first
        {true, 4, false, false, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "in level " << c.inLevel << ", level " << c.level << ", popup "
                                        << c.popupShown);
        QuitScreenLevel() = 0;
        app::TemporaryData& play = app::TemporaryData::Instance();
        play.IsInLevel = c.inLevel;
        play.InLevel = c.level;
        engine::Ref<GiftForm> gift;
        if (c.popupShown) gift = Open<GiftForm>();
        const int closesBefore = gift ? gift->closes : 0;

        app::BackButtonClickCommond().BackButtonClickCallBack();
        Step();

        if (gift) {
            EXPECT_EQ(gift->closes - closesBefore, c.popupCloses ? 1 : 0);
        }
        EXPECT_EQ(QuitScreenLevel(), c.quitScreenFor);
        Manager()->CloseALLUIForms(false);
        Step();
    }
}

}  // namespace
