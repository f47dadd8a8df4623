/*
 * Runs one popup in three modes, one per Init overload: selling a booster inside a level, selling
 * one before a level, or handing over a gift. Init dresses the popup, fills it from the Boosters
 * table, subscribes to the item's stock messages when selling, and binds the buttons to the
 * handlers of that mode. The price and gift stored by ShowBooster are what the buy handlers later
 * spend and grant. Display turns the board's input off and CloseUIForm turns it on again, so every
 * way of closing has to go through CloseUIForm.
 */
#include "meta/levelflow/screens/level_arrow_ui_form.h"

#include <algorithm>

#include "app/core/gift_configure_data.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/reward_ui_form.h"
#include "app/ui/ui_mgr.h"
#include "core/controller/eliminate.h"
#include "engine/host/log.h"
#include "meta/levelflow/eliminate_services.h"
#include "meta/levelflow/screens/difficulty_panel.h"

namespace meta::levelflow {

ENGINE_COMPONENT(LevelArrowUIForm);

namespace {

using app::GameDataEnum;

constexpr std::string_view kButtonSound = "UI_Btn";
constexpr std::string_view kPopUpSound = "UI_PopUp";
/// Where the shop is told it was opened from.
constexpr std::string_view kShopEntry = "LevelArrowUIForm";

/// The board's input and buttons; nothing while the core has not started.
void ArrowBoardInput(bool enable) {
    core::Eliminate& eliminate = core::Eliminate::Instance();
    if (eliminate.GetManager()) eliminate.SetInteraction(enable);
}

}  // namespace

// Built once on first use and never changed, so pointers into it stay valid. Each row needs at
// least one close message, because OnCreate takes the first one as the item's stock message.
const std::vector<LevelArrowUIForm::Booster>& LevelArrowUIForm::Boosters() {
    static const std::vector<Booster> boosters = {
        {GameDataEnum::HAMMER, 512, 513, "Hammer", {"Message_Update_Data_Hammer"}},
        {GameDataEnum::HORIZ, 514, 515, "Horiz", {"Message_Update_Data_Horiz"}},
        {GameDataEnum::VERT, 516, 517, "Vert", {"Message_Update_Data_Vert"}},
        {GameDataEnum::DICE, 518, 519, "Dice", {"Message_Update_Data_Dice"}},
        {GameDataEnum::CUBE, 189, 190, "Cube",
         {"Message_Update_Data_Level_Front_2", "Message_Update_Data_Level_Front_Unlimited_2"}},
        {GameDataEnum::BOMB, 191, 192, "Bomb",
         {"Message_Update_Data_Level_Front_1", "Message_Update_Data_Level_Front_Unlimited_1"}},
        {GameDataEnum::PLANES, 193, 194, "Planes",
         {"Message_Update_Data_Level_Front_3", "Message_Update_Data_Level_Front_Unlimited_3"}},
    };
    return boosters;
}

// NORMAL stands for "no such booster" here, and Init tests for it before showing an item.
GameDataEnum LevelArrowUIForm::ItemOf(core::PropType propType) {
    const auto found = std::ranges::find(kInLevelBoosters, propType, &InLevelBooster::prop);
    return found == std::end(kInLevelBoosters) ? GameDataEnum::NORMAL : found->kind;
}

namespace {

const LevelArrowUIForm::Booster* FindBooster(GameDataEnum item) {
    const auto& boosters = LevelArrowUIForm::Boosters();
    const auto found = std::ranges::find(boosters, item, &LevelArrowUIForm::Booster::item);
    return found == boosters.end() ? nullptr : &*found;
}

}  // namespace

void LevelArrowUIForm::OnCreate() {
    // For the form's whole life: whatever changes an in-level booster's stock shows at once on the level's buttons.
    for (const InLevelBooster& inLevel : kInLevelBoosters) {
        // Used without a null check, so each kind in kInLevelBoosters must also have a row in
        // Boosters().
        const Booster* booster = FindBooster(inLevel.kind);
        ReceiveMessage(booster->closeMessages.front(),
                       app::ListenAs(this, booster->closeMessages.front(),
                                     [this, prop = inLevel.prop](const app::Payload&) { RefreshInLevelCount(prop); }));
    }
}

// Reads the stock afresh from the game data instead of from the message, so it gives the right
// count whatever the payload holds. Without a running board there are no buttons to update.
void LevelArrowUIForm::RefreshInLevelCount(core::PropType propType) {
    core::Eliminate& eliminate = core::Eliminate::Instance();
    if (!eliminate.GetManager()) return;
    eliminate.ChangePropCount(propType, app::GameData::GetInstance()->GetData(ItemOf(propType)), 0);
}

std::vector<std::string> LevelArrowUIForm::GameDataEnumConvertMessage(GameDataEnum gameData) {
    std::vector<std::string> messages;
    if (const Booster* booster = FindBooster(gameData))
        for (const std::string_view message : booster->closeMessages) messages.emplace_back(message);
    return messages;
}

void LevelArrowUIForm::MessageAddListener(GameDataEnum gameData) {
    // Replaces the remembered names, so MessageRemoveListener must run first; otherwise the
    // earlier item's listeners could no longer be found and removed.
    _messageType = GameDataEnumConvertMessage(gameData);
    for (const std::string& message : _messageType) ReceiveMessage(message, app::Listen(this, &LevelArrowUIForm::MessageClose));
}

void LevelArrowUIForm::MessageRemoveListener() {
    // The listener is built again only for its key, which has to match the one made in
    // MessageAddListener. The refresh listeners from OnCreate are not in this list and stay
    // subscribed.
    for (const std::string& message : _messageType) RemoveMessage(message, app::Listen(this, &LevelArrowUIForm::MessageClose).key);
    _messageType.clear();
}

void LevelArrowUIForm::MessageClose(const app::Payload&) {
    OnClose();
}

// A level without a row counts as Normal, and a type outside the range is pulled to its nearest
// end. A type above GoldLevels thus becomes GoldLevels, which wears the normal skin, so SkinOf
// always finds one.
app::LevelBtnEnum LevelArrowUIForm::KindOf(int lv) {
    const auto* row = app::ExcelMgr::GetInstance().Get<app::tables::Level::Sheet1>(lv);
    const int type = row ? row->Type : static_cast<int>(app::LevelBtnEnum::Normal);
    return static_cast<app::LevelBtnEnum>(std::clamp(type, static_cast<int>(app::LevelBtnEnum::Normal),
                                                     static_cast<int>(app::LevelBtnEnum::GoldLevels)));
}

void LevelArrowUIForm::Skin(app::LevelBtnEnum kind) {
    // The shadow and videoBtn parts stay null, so the dressing helpers skip them.
    DifficultyPanel::Parts parts;
    parts.outline = _Title ? _Title->GetNode() : nullptr;
    parts.bg = _Panel;
    parts.common = _Common;
    parts.close = _Close;
    parts.playBtn = _PlayBtn;
    // The skins dress only the parts that they are given, so a popup without a panel of its own borrows one.
    if (const engine::Ref<DifficultyPanel> panel = GetNode()->GetComponent<DifficultyPanel>()) {
        panel->SetDifficultyPopup(parts, kind);
    } else {
        DifficultyPanel dresser;
        dresser.SetDifficultyPopup(parts, kind);
    }
}

engine::Sprite LevelArrowUIForm::PictureOf(GameDataEnum gameData) const {
    switch (gameData) {
        case GameDataEnum::HAMMER: return _Hammer;
        case GameDataEnum::HORIZ: return _Horizon;
        case GameDataEnum::VERT: return _Vertical;
        case GameDataEnum::DICE: return _Shuffle;
        case GameDataEnum::BOMB: return _Bomb;
        case GameDataEnum::CUBE: return _Cube;
        case GameDataEnum::PLANES: return _Planes;
        default: return nullptr;
    }
}

bool LevelArrowUIForm::ShowBooster(GameDataEnum gameData, bool priced) {
    const Booster* booster = FindBooster(gameData);
    if (!booster) return false;
    // An unpriced call leaves _BuyNum and _ArrowNum as they were; a gift popup does not use them.
    // A priced item without a table row gets 0 for both.
    if (priced) {
        const auto* row = app::ExcelMgr::GetInstance().Require<app::tables::Common::Sheet1>(booster->row);
        _BuyNum = row ? row->Consume : 0;
        _ArrowNum = row ? row->Reward : 0;
        if (_BuyText) _BuyText->text = std::to_string(_BuyNum);
    }
    if (_Item) _Item->sprite = PictureOf(gameData);
    if (_Title) _Title->SetLauguageID(booster->title);
    if (_Conxt) _Conxt->SetLauguageID(booster->description);
    return true;
}

// Buy and collect exclude each other: showing one button hides the other.
void LevelArrowUIForm::ShowBuy(bool buy) {
    if (_Buy) _Buy->SetActive(buy);
    if (_Collect) _Collect->SetActive(!buy);
}

void LevelArrowUIForm::Init(int lv, core::PropType propType) {
    // Drops an action left from an earlier gift, which OnClose would otherwise run when this sale
    // is closed.
    _Action = nullptr;
    Skin(KindOf(lv));
    RigisterButtonObjectEvent(_Close, app::Handle(this, &LevelArrowUIForm::OnClose));
    ShowBuy(true);
    const GameDataEnum item = ItemOf(propType);
    if (item != GameDataEnum::NORMAL) {
        MessageRemoveListener();
        MessageAddListener(item);
        ShowBooster(item, true);
    }
    RigisterButtonObjectEvent(_Buy, app::Handle(this, &LevelArrowUIForm::BuyInLevel));
}

void LevelArrowUIForm::Init(int lv, GameDataEnum gameData) {
    _Action = nullptr;
    Skin(KindOf(lv));
    // Removal comes before adding so that a popup used again for another item does not keep
    // closing on the old item's messages.
    MessageRemoveListener();
    MessageAddListener(gameData);
    if (gameData == GameDataEnum::PLANES || gameData == GameDataEnum::CUBE || gameData == GameDataEnum::BOMB)
        ShowBooster(gameData, true);
    ShowBuy(true);
    RigisterButtonObjectEvent(_Close, app::Handle(this, &LevelArrowUIForm::OnClose));
    RigisterButtonObjectEvent(_Buy, app::Handle(this, &LevelArrowUIForm::BuyBeforeLevel));
}

void LevelArrowUIForm::Init(GameDataEnum gameData, int Propid, std::function<void()> action) {
    _Action = std::move(action);
    _CollectGift = Propid;
    // A gift popup subscribes to nothing, so a change of stock does not close it; only its buttons
    // do.
    MessageRemoveListener();
    Skin(app::LevelBtnEnum::Normal);
    ShowBooster(gameData, false);
    ShowBuy(false);
    RigisterButtonObjectEvent(_Close, app::Handle(this, &LevelArrowUIForm::OnClose));
    RigisterButtonObjectEvent(_Collect, app::Handle(this, &LevelArrowUIForm::Collect));
}

namespace {

/// The gift table; without it nothing can be granted, so nothing is sold.
const app::GiftConfigureData* ArrowGifts() {
    const app::GiftConfigureData* gifts = app::GetService<app::GiftConfigureData>();
    if (!gifts) engine::Log::Error("LevelArrowUIForm: no gift table, nothing is sold");
    return gifts;
}

}  // namespace

void LevelArrowUIForm::BuyInLevel() {
    app::ui_links::PlayUISound(kButtonSound);
    // Closing comes first because it drops the stock listeners: the gift granted below changes the
    // stock, and its message would otherwise close the popup a second time. It also means the
    // popup is gone when the shop opens.
    CloseUIForm(nullptr);
    const app::GiftConfigureData* gifts = ArrowGifts();
    if (!gifts) return;
    // The price goes in as a negative amount, so a price of 100 adds -100 coins. The gift is
    // granted only if this succeeds; if not, the shop opens.
    if (app::GameData::GetInstance()->AddData(GameDataEnum::CION, -_BuyNum, kInLevelReason, true))
        gifts->ReceiveGift(_ArrowNum, kInLevelReason, true);
    else
        app::ui_links::ShowShopUI(kShopEntry, true);
}

void LevelArrowUIForm::BuyBeforeLevel() {
    app::ui_links::PlayUISound(kButtonSound);
    const app::GiftConfigureData* gifts = ArrowGifts();
    if (!gifts) return;
    if (app::GameData::GetInstance()->AddData(GameDataEnum::CION, -_BuyNum, kPreLevelReason, true)) {
        // Unlike BuyInLevel, this closes only after payment, so a refused payment leaves the popup
        // open when the shop appears. It still has to come before ReceiveGift, whose stock message
        // would otherwise trigger MessageClose.
        CloseUIForm(nullptr);
        gifts->ReceiveGift(_ArrowNum, kPreLevelReason, true);
    } else {
        app::ui_links::ShowShopUI(kShopEntry, true);
    }
}

void LevelArrowUIForm::Collect() {
    app::ui_links::PlayUISound(kButtonSound);
    // Closes through CloseUIForm rather than OnClose, which would run the action before the reward
    // screen is shown.
    CloseUIForm(nullptr);
    // The guide granted the gift when its step began: the reward screen only shows it.
    const std::function<void()> action = std::move(_Action);
    _Action = nullptr;
    const engine::Ref<app::UIMgr> forms = app::UIMgr::GetInstance();
    // The action goes to exactly one place: the reward screen if it opens, or a direct call here
    // if it does not, so that whoever waits for it is not left hanging.
    if (const engine::Ref<app::RewardUIForm> reward = forms ? forms->ShowUIForms<app::RewardUIForm>() : nullptr)
        reward->Init(_CollectGift, action, "");
    else if (action)
        action();
}

void LevelArrowUIForm::Display() {
    BaseUIForm::Display();
    app::ui_links::PlayUISound(kPopUpSound);
    ArrowBoardInput(false);
}

void LevelArrowUIForm::OnClose() {
    app::ui_links::PlayUISound(kButtonSound);
    CloseUIForm(nullptr);
    const std::function<void()> action = std::move(_Action);
    // A moved-from std::function has no guaranteed state, hence the explicit reset. Doing it
    // before the call lets the action run once and lets it set up this popup again without its new
    // action being wiped.
    _Action = nullptr;
    if (action) action();
}

void LevelArrowUIForm::CloseUIForm(engine::Ref<app::BaseUIForm> baseUIForm) {
    // A closed popup no longer hears its item's stock: a later change must not close it again under other popups.
    MessageRemoveListener();
    BaseUIForm::CloseUIForm(baseUIForm);
    ArrowBoardInput(true);
}

}  // namespace meta::levelflow
