#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/game_data.h"
#include "app/core/language/lauguage.h"
#include "app/core/temporary_data.h"
#include "app/ui/base_ui_form.h"
#include "core/board/enums.h"
#include "engine/assets/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace meta::levelflow {

/// The booster popup: buy an in-level booster, buy a pre-level booster, or collect an item as a gift.
class LevelArrowUIForm : public app::BaseUIForm {
public:
    /// Reasons that the inventory hears for a purchase in a level and before one.
    static constexpr std::string_view kInLevelReason = "LevelArrowUIFormGuannei";
    static constexpr std::string_view kPreLevelReason = "LevelArrowUIFormOutside";
    /// The label of the collect button.
    static constexpr int kCollectText = 51601;

    /// What the popup shows and sells for one item.
    struct Booster {
        app::GameDataEnum item;
        int title;
        int description;
        /// The `Common` row whose `Consume` is the price and `Reward` the gift.
        std::string_view row;
        /// The inventory messages that close the popup once the item's stock changes.
        std::vector<std::string_view> closeMessages;
    };
    static const std::vector<Booster>& Boosters();
    static app::GameDataEnum ItemOf(core::PropType propType);

    void Init(int lv, core::PropType propType);
    void Init(int lv, app::GameDataEnum gameData);
    void Init(app::GameDataEnum gameData, int Propid, std::function<void()> action);

    /// The close messages of an item; none for an item that the popup does not sell.
    static std::vector<std::string> GameDataEnumConvertMessage(app::GameDataEnum gameData);
    void MessageAddListener(app::GameDataEnum gameData);
    void MessageRemoveListener();
    void MessageClose(const app::Payload&);

    void Display() override;
    void OnClose() override;
    void CloseUIForm(engine::Ref<app::BaseUIForm> baseUIForm) override;
    using BaseUIForm::CloseUIForm;

    int Price() const { return _BuyNum; }
    int Gift() const { return _ArrowNum; }
    const std::vector<std::string>& CloseMessages() const { return _messageType; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Close", _Close);
        field("_Panel", _Panel);
        field("_PlayBtn", _PlayBtn);
        field("_Common", _Common);
        field("_Item", _Item);
        field("_Buy", _Buy);
        field("_Collect", _Collect);
        field("_Title", _Title);
        field("_Conxt", _Conxt);
        field("_BuyText", _BuyText);
        field("_Hammer", _Hammer);
        field("_Horizon", _Horizon);
        field("_Vertical", _Vertical);
        field("_Shuffle", _Shuffle);
        field("_Bomb", _Bomb);
        field("_Cube", _Cube);
        field("_Planes", _Planes);
    }

protected:
    void OnCreate() override;

private:
    /// Dresses the popup by the level's kind.
    void Skin(app::LevelBtnEnum kind);
    /// Picture, title and description of an item, and with `priced` its price and gift; false for an item outside
    /// the table.
    bool ShowBooster(app::GameDataEnum gameData, bool priced);
    void ShowBuy(bool buy);
    engine::Sprite PictureOf(app::GameDataEnum gameData) const;
    static app::LevelBtnEnum KindOf(int lv);

    void BuyInLevel();
    void BuyBeforeLevel();
    void Collect();
    /// Keeps the level's booster buttons on the inventory's counts.
    void RefreshInLevelCount(core::PropType propType);

    int _BuyNum = 0;
    int _ArrowNum = 0;
    std::vector<std::string> _messageType;
    std::function<void()> _Action;
    int _CollectGift = 0;

    engine::Ref<engine::Node> _Close, _Panel, _PlayBtn, _Common, _Buy, _Collect;
    engine::Ref<engine::Image> _Item;
    engine::Ref<app::Lauguage> _Title, _Conxt;
    engine::Ref<engine::Text> _BuyText;
    engine::Sprite _Hammer, _Horizon, _Vertical, _Shuffle, _Bomb, _Cube, _Planes;
};

}  // namespace meta::levelflow
