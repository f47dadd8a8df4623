#pragma once

#include <string_view>
#include <vector>

#include "app/core/gift_configure_data.h"
#include "app/core/language/lauguage.h"
#include "app/ui/base_ui_form.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "meta/levelflow/screens/level_resurrecl_scroll_view.h"

namespace meta::levelflow {

/// The continue offer when the moves have run out: more moves for coins or an advert, or give up. The lost board stays
/// beneath it with its input off; a continue lets the same attempt go on.
class LevelResurreclUIForm : public app::BaseUIForm {
public:
    static constexpr std::string_view kFormName = "LevelResurreclUIForm";
    static constexpr std::string_view kAdvertPlacement = "revive";
    /// The price rows are "ContinuousFail1" to "ContinuousFail7"; later continues cost and give as the seventh.
    static constexpr std::string_view kPriceRowPrefix = "ContinuousFail";
    static constexpr int kLastPriceRow = 7;
    static constexpr std::string_view kAdvertRow = "ADStep";
    /// When the next advert continue is due, saved by the advert continue; nothing of the level flow reads it.
    static constexpr std::string_view kAdvertDueKey = "Resurrection_AD";
    /// "Get {0} extra moves to finish the level!"
    static constexpr int kMovesCaptionText = 132;
    /// A gift of several items shows its extra moves smaller, to leave room beside them.
    static constexpr float kSharedMovesScale = 0.7f;

    /// The price row of the next coin continue in this attempt.
    static int PriceRow();
    /// The gift of price row n, or null when the row or its gift is missing.
    static const app::GiftData* PriceGift(int row);

    /// Price, advert button, skin and goal slots; called right after the form is shown.
    void Init();
    void Display() override;
    /// The back key and a click on the mask leave the offer open.
    void OnClose() override {}
    using BaseUIForm::CloseUIForm;
    /// Every close: mail, board input and music come back; a close without a continue ends the attempt.
    void CloseUIForm(std::string_view name, engine::Ref<app::BaseUIForm> baseUIForm) override;

    void OnVideoRewarded();
    /// Grants the gift of the price row of continue number `num`.
    void AddStepsReward(int num);
    /// Grants the advert continue's gift: every item as moves.
    void AddADStepsReward();
    /// 0 coins, 1 advert.
    void OnResurrectGame(int resurrectType);
    void OnGiveUpGame();
    void OnCoinContinue();
    void OnAdvertContinue();

    bool IsGameOver() const { return isGameOver; }
    int CoinPrice() const { return _ResurreclCoinNum; }
    engine::Ref<LevelResurreclScrollView> Pages() const { return _LevelResurreclScrollView; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_ItemList", _ItemList);
        field("_Close", _Close);
        field("_PlayOnAD", _PlayOnAD);
        field("_PlayOnCoin", _PlayOnCoin);
        field("_hand1", _hand1);
        field("_hand2", _hand2);
        field("_handPos1", _handPos1);
        field("_handPos2", _handPos2);
        field("_ResurreclCoinText", _ResurreclCoinText);
        field("_ShowSetp", _ShowSetp);
        field("_ShowSetpDescribe", _ShowSetpDescribe);
        field("_PoprItem", _PoprItem);
        field("_Title", _Title);
        field("_LevelResurreclScrollView", _LevelResurreclScrollView);
        field("_ResurreclBg", _ResurreclBg);
        field("_PlayBtn", _PlayBtn);
        field("_VideoBtn", _VideoBtn);
        field("_BG", _BG);
        field("_Common", _Common);
    }

protected:
    void OnCreate() override;

private:
    void ShowRewards(const app::GiftData* gift);
    void ShowGoals();
    void Skin();
    /// The free continue of the pass page: the coin continue's gift, with no coins taken and no count raised.
    void OnPassContinue();
    /// The package continue: the purchase has granted its contents already.
    void OnPackageContinue();
    void SendContinued();

    static constexpr std::string_view kSkinType = "DifficultyPanel";

    bool isGameOver = true;
    int _ResurreclCoinNum = 0;

    engine::List<engine::Ref<app::LevelItemData>> _ItemList;
    engine::Ref<engine::Node> _Close, _PlayOnAD, _PlayOnCoin, _hand1, _hand2, _handPos1, _handPos2;
    engine::Ref<engine::Text> _ResurreclCoinText, _ShowSetp, _ShowSetpDescribe;
    engine::List<engine::Ref<app::ItemData>> _PoprItem;
    engine::Ref<engine::Node> _Title;
    engine::Ref<LevelResurreclScrollView> _LevelResurreclScrollView;
    engine::Ref<engine::Node> _ResurreclBg, _PlayBtn, _VideoBtn, _BG, _Common;
};

}  // namespace meta::levelflow
