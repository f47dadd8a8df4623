#pragma once

#include "app/ui/base_item.h"

namespace engine {
class Text;
}

namespace app {

/// The coin counter: it shows the coins at once when it appears, and rolls to each new amount as coins arrive.
class CionColumn : public BaseItem {
public:
    void Init() override;
    /// The handler of the coin message: rolls the shown number to the current amount.
    void UpdateCion(const Payload& obj);

    void Fields(auto& field) { field("_Text", _Text); }

    static constexpr float kRollSeconds = 0.5f;

    engine::Ref<engine::Text> _Text;

protected:
    void OnFirstFrame() override { Init(); }
};

/// The coin counter inside a level, whose "+" opens the shop in its in-level mode.
class LevelCionColumn : public CionColumn {
public:
    void Fields(auto& field) {
        CionColumn::Fields(field);
        field("_button", _button);
    }

    engine::Ref<engine::Node> _button;

protected:
    void OnFirstFrame() override;

private:
    void OpenShop();
};

/// The coin counter of the home screen, whose button turns the home screen to its shop page.
class MainCionColumn : public CionColumn {
public:
    void Fields(auto& field) {
        CionColumn::Fields(field);
        field("_button", _button);
    }

    static constexpr const char* kShopPageMessage = "Message_Map_Shop";

    engine::Ref<engine::Node> _button;

protected:
    void OnFirstFrame() override;

private:
    void OpenShopPage();
};

}  // namespace app
