#pragma once

#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "engine/ui/image.h"

namespace app {
class SlideItemBase;
}

namespace meta::teams {

/// The logo picker: 26 rows of four logos; a tap announces the logo and closes the picker.
class SelectBadgeUIForm : public app::BaseUIForm {
public:
    static constexpr int kRows = 26;

    void Init();
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Close", _Close);
        field("_Content", _Content);
    }

    engine::Ref<engine::Node> _Close;
    engine::Ref<app::SlideItemBase> _Content;

protected:
    void OnFirstFrame() override;
};

/// One row of the picker: logos 4 x id + 1 to 4 x id + 4.
class SelectBadgeItem : public app::BaseSliderItem {
public:
    static constexpr int kPerRow = 4;

    void Init(int id, int mMaxIndex, int mMaxShowCount) override;

    void Fields(auto& field) {
        field("_Item1", _Item1);
        field("_Item2", _Item2);
        field("_Item3", _Item3);
        field("_Item4", _Item4);
    }

    engine::Ref<engine::Image> _Item1, _Item2, _Item3, _Item4;
};

}  // namespace meta::teams
