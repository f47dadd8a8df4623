#pragma once

#include "app/ui/base_ui_form.h"
#include "app/ui/base_item.h"

namespace app {

/// Asks the player to rate the game; one of the home screen's queued popups.
class CommentUIForm : public BaseUIForm {
public:
    /// Closes and lets the home screen's queue open its next popup.
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_close", _close);
        field("_5star", _5star);
        field("_4star", _4star);
    }

    /// Where the level of the last rating is saved, so that the game asks only once.
    static constexpr const char* kRatedLevelKey = "DATA_RECENTLY_RATE_US_LEVEL";

protected:
    void OnCreate() override;

private:
    void FiveStars();

    engine::Ref<engine::Node> _close, _5star, _4star;
};

/// A placeholder item of the templates, with nothing to do.
class NullUIForm : public BaseItem {
public:
    void Fields(auto& field) { field("_MainUIID", _MainUIID); }

private:
    int _MainUIID = 0;
};

}  // namespace app
