/*
 * Drives the home screen's mail button and the mail screen behind it. The button follows the mail
 * service's query and completion events, and a press hands the first waiting mail to the form,
 * which shows it and reports it read. Claim and close share one path: the server is asked to
 * complete the mail, and only a code of 200 lets the mail's effect follow. An order recovery then
 * pays its gift, while an archive rewrites level records and goods through the helpers at the top
 * and restarts the game. The services are looked up at each use and may be absent.
 */
#include "meta/online/mail/email_ui_form.h"

#include <limits>

#include <fmt/format.h>

#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/language/language_mgr.h"
#include "app/core/message_center.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/previews/preview_ui_form.h"
#include "app/ui/rewards/item_show.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/unit.h"
#include "engine/base/bounded_json.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "meta/home/pop_up_services.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/online/server_service.h"

namespace meta::online {

ENGINE_COMPONENT(EmailEntrance);
ENGINE_COMPONENT(EmailUIForm);

namespace {

using Json = app::json::Json;
using app::GameDataEnum;

constexpr std::string_view kPoolFolder = "UIPrefabs/UIReward/";
constexpr std::string_view kUserDataKey = "userData";
constexpr std::string_view kPlayerLevelKey = "PlayerLevel";
constexpr std::string_view kItemInfoKey = "ItemInfo";
constexpr std::string_view kStarsMember = "PlayerStars";
constexpr std::string_view kItemError = "修改玩家存档道具数据异常！";
constexpr int kHighestKind = static_cast<int>(GameDataEnum::COLLECT_DOUBLE);

/// The world's stand-in for the soft restart, when a test set one.
struct MailRestart {
    EmailUIForm::Restart restart;
};

/// The mail service when the game has one; a screen without it shows no mail.
EmailServices* MailService() {
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    return services.IsServiceExist<EmailServices>() ? services.Get<EmailServices>() : nullptr;
}

template <class T>
T* MailOptionalService() {
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    return services.IsServiceExist<T>() ? services.Get<T>() : nullptr;
}

/// An object given as itself or as its JSON text; nothing when it is neither.
std::optional<Json> MailObject(const Json& value) {
    // A text goes through the bounded parser and a value of another type is copied as it stands,
    // so an object and its quoted form come out alike. A number, an array or a broken text gives
    // nothing.
    Json parsed = value.is_string() ? engine::ParseBoundedJson<Json>(value.get<std::string>()) : value;
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

const app::StoredKind* MailTimedKind(GameDataEnum kind) {
    for (const app::StoredKind& timed : app::kTimedKinds)
        if (timed.kind == kind) return &timed;
    return nullptr;
}

/// Leaves exactly `count` of a kind: counts and lives are taken down to nothing and given the count, periods end
/// `count` seconds from now, and remove-adverts is granted only by a positive count. False when refused.
bool MailSetExactly(GameDataEnum kind, int count) {
    app::GameData& goods = *app::GameData::GetInstance();
    const std::string_view reason = EmailUIForm::kArchiveReason;
    if (kind == GameDataEnum::REMOVEADS) {
        // A count of 0 or below, or adverts already removed, is a success that changes nothing, so
        // the caller logs no error for it.
        if (count <= 0 || goods.GetData(kind) > 0) return true;
        return goods.AddData(kind, count, reason, false);
    }
    // Refused before anything is taken away.
    if (count < 0) return false;
    // Unlimited life is named apart because its end is a field of the life record; the other
    // periods have a key of their own.
    if (kind == GameDataEnum::UNLIMITEDLIFE || MailTimedKind(kind)) {
        // The period is ended now, so that the count runs from now rather than on from the old end.
        if (kind == GameDataEnum::UNLIMITEDLIFE) {
            // The whole record is read, changed in one field and written back, which keeps the
            // number of lives.
            app::LifeData life = goods.GetData<app::LifeData>(GameDataEnum::LIFE);
            life.UnlimitedTime = app::InventoryNow();
            app::DataMgr::SaveObjectData(app::GameData::kLifeKey, life);
        } else {
            app::DataMgr::SaveObjectData(MailTimedKind(kind)->key, app::InventoryNow());
        }
        return goods.AddData(kind, count, reason, false);
    }
    // Lives are read from their record, which the plain count does not show.
    const int held = kind == GameDataEnum::LIFE ? goods.GetData<app::LifeData>(kind).num : goods.GetData(kind);
    // With 7 held and a count of 3 this adds -7 and then 3. When the first step is refused the
    // second is not tried, so the count is not put on top of the old stock.
    return goods.AddData(kind, -held, reason, false) && goods.AddData(kind, count, reason, false);
}

void MailAnnounceLevel(int level) {
    app::MessageCenter::SendMessage(fmt::format("{}{}", levelflow::AllLevelData::kRefreshMessage, level), level);
}

}  // namespace

// -- the home button --

void EmailEntrance::OnFirstFrame() {
    if (EmailServices* service = MailService()) {
        // Both events lead to Init, so the button is worked out afresh after a query and after a
        // mail is completed.
        service->OnEmailQuerySuccessEvent.Add(Bind([this](const std::vector<EmailServices::Entry>&) { Init(); }));
        service->OnEmailQueryCompletedEvent.Add(Bind([this](int, const EmailServices::Entry&) { Init(); }));
    }
    RigisterButtonObjectEvent(_Entrance, app::HandleAs(this, "OnEntrance", [this](engine::Ref<engine::Node>) {
                                  OnEntrance();
                              }));
    // Mail that arrived before the handlers were added raised its event unheard, so the state is
    // also read once here.
    Init();
}

void EmailEntrance::OnDestroy() {
    if (EmailServices* service = MailService()) {
        service->OnEmailQuerySuccessEvent.RemoveOwnedBy(this);
        service->OnEmailQueryCompletedEvent.RemoveOwnedBy(this);
    }
}

void EmailEntrance::Init() {
    const EmailServices* service = MailService();
    const bool waiting = service && service->GetFirstEmail();
    // The button needs a waiting mail and an open service, while the red dot asks only for the
    // mail. A missing service leaves waiting false, and IsOpen is then not called.
    if (_Entrance) _Entrance->SetActive(waiting && service->IsOpen());
    RedDotg();
}

void EmailEntrance::RedDotg() {
    const EmailServices* service = MailService();
    if (_RedDotg) _RedDotg->SetActive(service && service->GetFirstEmail());
}

void EmailEntrance::OnEntrance() {
    app::ui_links::PlayUISound("UI_Btn");
    const EmailServices* service = MailService();
    // Read again at the press, since the list may have changed after the last Init; with nothing
    // left the press only makes its sound.
    const EmailServices::Entry first = service ? service->GetFirstEmail() : nullptr;
    if (!first) return;
    if (const engine::Ref<EmailUIForm> form = app::UIMgr::GetInstance()->ShowUIForms<EmailUIForm>())
        form->InitEmail(first);
}

// -- the mail screen --

void EmailUIForm::SetRestart(Restart restart) {
    // Kept in the world and not in a form, so it applies to whichever form handles an archive. An
    // empty function brings back the normal restart.
    engine::World::Shared<MailRestart>().restart = std::move(restart);
}

void EmailUIForm::OnCreate() {
    // Wraps an action into a named button handler that plays the click sound first; the action is
    // moved into the handler, which outlives this call.
    const auto press = [this](std::string_view name, std::function<void()> then) {
        return app::HandleAs(this, name, [then = std::move(then)](engine::Ref<engine::Node>) {
            app::ui_links::PlayUISound("UI_Btn");
            then();
        });
    };
    RigisterButtonObjectEvent(claimButton, press("Claim", [this] { HandleEmailAndCloseUIForm(false); }));
    RigisterButtonObjectEvent(closeButton, press("Close", [this] { HandleEmailAndCloseUIForm(true); }));
    RigisterButtonObjectEvent(giftBoxButton, press("GiftBox", [this] { OnGiftBoxClick(); }));
    // The loading screen registers the pool; a mail opened before it did registers it here.
    app::ObjectPoolMgr::GetInstance()->Registered(kItemPool, fmt::format("{}{}", kPoolFolder, kItemPool));
}

void EmailUIForm::InitEmail(const EmailServices::Entry& emailDetails) {
    if (!emailDetails) return;
    theEmailDetails = emailDetails;
    if (titleText) titleText->text = emailDetails->Title;
    if (contentText) contentText->text = emailDetails->Content;
    // Only these two categories have an effect of their own, so only they show the claim button;
    // the others are left by closing.
    const bool acts =
        emailDetails->Category == EmailCategory::Archive || emailDetails->Category == EmailCategory::OrderRecover;
    if (claimButton) claimButton->SetActive(acts);
    // Content that cannot be read becomes an empty gift, whose count of 0 takes the icon branch
    // and shows nothing.
    giftItemTypeDict = app::GiftConfigureData::ParseContent(emailDetails->ItemInfoJson).value_or(app::GiftContent{});
    const bool icons = giftItemTypeDict.Count() <= kMostIcons;
    if (giftDisplayRoot1) giftDisplayRoot1->SetActive(icons);
    if (giftDisplayRoot2) giftDisplayRoot2->SetActive(!icons);
    // The icons of an earlier mail go back to the pool whichever way this one shows its gift.
    if (icons) ShowRewardItemLessThan3(kItemPool, kItemScale, static_cast<int>(app::PreviewUIForm::UnitEnum::Shop));
    else ReturnItemViews();
    if (EmailServices* service = MailService()) {
        // The id is copied for the callback, which touches nothing of the form and may therefore
        // run after it is gone. A failed read report is only logged.
        const std::string id = emailDetails->EmailId;
        service->EmailRead(id, [id](int code) {
            if (code == sdk::Constants::code_200) engine::Log::Info("email{}已读", id);
            else engine::Log::Warning("email{}已读失败", id);
        });
    }
    if (claimButtonText)
        claimButtonText->SetLauguageID(emailDetails->Category == EmailCategory::OrderRecover ? kClaimText : kAcceptText);
}

void EmailUIForm::ReturnItemViews() {
    for (const engine::Ref<engine::Node>& view : itemViews)
        if (view) app::ObjectPoolMgr::GetInstance()->SavePrefab(kItemPool, view);
    itemViews.clear();
}

void EmailUIForm::ShowRewardItemLessThan3(const std::string& TakePrefabStr, float Scale, int unitEnum) {
    ReturnItemViews();
    for (const auto& [id, item] : giftItemTypeDict) {
        const engine::Ref<engine::Node> view =
            app::ObjectPoolMgr::GetInstance()->TakePrefab(TakePrefabStr, giftDisplayRoot1, {0, 0, 0});
        if (!view) continue;
        // Recorded before its components are looked at, so a view without item data still returns
        // to the pool.
        itemViews.push_back(view);
        view->SetLocalScale({Scale, Scale, 1});
        const auto data = view->GetComponent<app::ItemData>();
        if (!data) continue;
        if (data->image) data->image->sprite = app::ui_links::LoadSprite(item.Reward);
        // The collection's and the race's item views write their amounts into their own widgets.
        const auto collect = view->GetComponent<app::GeneralRewardItem>();
        const auto limitless = collect ? collect->limitless : nullptr;
        const auto limitlessText = collect ? collect->limitlessText : nullptr;
        switch (static_cast<app::PreviewUIForm::UnitEnum>(unitEnum)) {
            case app::PreviewUIForm::UnitEnum::Shop: app::Unit::ShopItemUnit(data->text, item.typeID, item.num); break;
            case app::PreviewUIForm::UnitEnum::Collect:
                app::Unit::CollegeItemUnit(data->text, limitless, limitlessText, item.typeID, item.num, nullptr);
                break;
            case app::PreviewUIForm::UnitEnum::Racing:
                app::Unit::CollegeItemUnit(data->text, limitless, limitlessText, item.typeID, item.num,
                                           collect ? &collect->banner : nullptr);
                break;
            case app::PreviewUIForm::UnitEnum::None: break;
        }
    }
}

void EmailUIForm::OnGiftBoxClick() {
    const engine::Ref<app::PreviewUIForm> preview = app::UIMgr::GetInstance()->ShowUIForms<app::PreviewUIForm>();
    if (!preview || !giftDisplayPopupPoint) return;
    const engine::Vec2 at = app::CoordinateTransformation::CalPositionAt(*giftDisplayPopupPoint, *preview->GetNode());
    preview->Init(app::PreviewDirection::Up, giftItemTypeDict, {at.x, at.y, 0}, kItemPool,
                  app::PreviewUIForm::UnitEnum::Shop, false, kItemScale, 0, {});
}

void EmailUIForm::HandleEmailAndCloseUIForm(bool fromClose) {
    EmailServices* service = MailService();
    if (!theEmailDetails || !service) {
        if (fromClose) CloseUIForm(nullptr);
        return;
    }
    app::GlobalLoadingUIForm::Show();
    // The reply may come after the screen is gone, so the callback tests this reference before it
    // uses the form.
    const engine::Ref<EmailUIForm> self(this);
    service->EmailCompleted(theEmailDetails->EmailId, [self, fromClose](int code) {
        // Closed ahead of every early return, so the loading screen goes away whatever the reply
        // was.
        app::GlobalLoadingUIForm::Close();
        if (!self) return;
        if (code != sdk::Constants::code_200) {
            engine::Log::Warning("email处理失败");
            // Offline the mail cannot be claimed; the player may still leave, and the mail waits for later.
            if (fromClose) self->CloseUIForm(nullptr);
            return;
        }
        // The effect waits for the server's acceptance, so a failed completion pays nothing. The
        // screen closes before the reward screen or the restart appears. The close button gets
        // here too and leads to the same effect as claiming.
        self->CloseUIForm(nullptr);
        self->FFF();
    });
}

void EmailUIForm::FFF() {
    if (!theEmailDetails) return;
    if (theEmailDetails->Category == EmailCategory::Archive) Archive();
    else if (theEmailDetails->Category == EmailCategory::OrderRecover) OrderRecover();
}

void EmailUIForm::OrderRecover() {
    if (giftItemTypeDict.Count() == 0) return;
    if (const app::GiftConfigureData* gifts = MailOptionalService<app::GiftConfigureData>())
        gifts->ReceiveGift(giftItemTypeDict, kChangeReason, false);
    const engine::Ref<app::RewardUIForm2> reward = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm2>();
    if (!reward) return;
    // The next pop-up waits for the reward screen's callback; it is not asked for when the gift is
    // empty or the screen cannot be shown.
    reward->Init(giftItemTypeDict, [] {
        if (home::PopUpServices* popUps = MailOptionalService<home::PopUpServices>()) popUps->NextPopUp();
    }, "");
}

void EmailUIForm::Archive() {
    const std::optional<Json>& strategy = theEmailDetails->StrategyInfoDict;
    if (!strategy) return;
    // The member may hold the save as an object or as its JSON text; an archive without it ends
    // here, unchanged and with no restart.
    const auto found = strategy->find(std::string(kUserDataKey));
    if (found == strategy->end()) return;
    const std::optional<Json> userData = MailObject(*found);
    if (!userData) {
        // Nothing was changed yet, so there is nothing to restart for.
        engine::Log::Error("存档邮件的userData无法解析");
        return;
    }
    for (const auto& [key, value] : userData->items()) {
        if (key == kPlayerLevelKey) {
            // A level below the first would take every record away; one past the game's last is its last, where the
            // records up to it would be written one by one, as many as the number says.
            if (const std::optional<int> level = EmailParseInt(EmailValueText(value)); level && *level >= 1)
                SetPlayerLevel(levelflow::AllLevelData::ShownLevel(*level));
        } else if (key == kItemInfoKey) {
            ApplyItemInfo(value);
        }
    }
    const MailRestart& standIn = engine::World::Shared<MailRestart>();
    if (standIn.restart) return standIn.restart();
    const app::LanguageMgr::Restart restart = app::LanguageMgr::BootRestart();
    if (restart.afresh) restart.afresh();
    if (restart.openLoadingForm) restart.openLoadingForm();
}

void EmailUIForm::ApplyItemInfo(const Json& value) {
    // The levels are rewritten by now: an unreadable list of goods is left out, and the restart still follows.
    const std::optional<Json> items = MailObject(value);
    if (!items) return engine::Log::Error("{}", kItemError);
    for (const auto& [key, count] : items->items()) {
        const std::optional<int> kind = EmailParseInt(key);
        // The count is compared at 64 bits before it is narrowed: 2147483648 is refused here
        // instead of wrapping to a negative int. A fraction or a quoted number is refused too.
        const bool readable = kind && *kind >= 0 && *kind <= kHighestKind && count.is_number_integer() &&
                              count.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                              count.get<std::int64_t>() <= std::numeric_limits<int>::max();
        // A refused entry is logged and the rest are still applied.
        if (!readable || !MailSetExactly(static_cast<GameDataEnum>(*kind), count.get<int>()))
            engine::Log::Error("{}", kItemError);
    }
}

void EmailUIForm::SetPlayerLevel(int playerLevel) {
    levelflow::AllLevelData* records = MailOptionalService<levelflow::AllLevelData>();
    if (!records) return;
    levelflow::LevelMap dictionary;
    // For level 3 with a record of level 1 alone, level 1 is kept, level 2 is made up as passed
    // with 3 stars, and level 3 becomes the unlocked level with no score or stars.
    for (int n = 1; n <= playerLevel; ++n) {
        levelflow::LevelData record;
        if (const std::optional<levelflow::LevelData> kept = records->GetLevelDic(n)) {
            record = *kept;
        } else {
            record.Star = 3;
            record.Type = levelflow::LevelBtnType::Pass;
        }
        if (n == playerLevel) {
            record.Score = 0;
            record.Star = 0;
            record.Type = levelflow::LevelBtnType::Unlock;
        }
        dictionary[n] = record;
        MailAnnounceLevel(n);
    }
    records->SetLevel(dictionary);
    // The highest level is read once, before the loop removes anything, so the bound does not move
    // with the removals. With a target of 3 and a highest of 5, levels 4 and 5 go.
    if (const int highest = records->CurrentMaxLevel(); highest > playerLevel)
        for (int n = playerLevel + 1; n <= highest; ++n) {
            records->RmoveLevel(n);
            MailAnnounceLevel(n);
        }
    if (ServerService* server = MailOptionalService<ServerService>())
        {
        // Summed after the removals, so levels past the target no longer count. The flags send the
        // total as user data and ask for a copy on the device under the member's name.
        Json stars = Json::object();
        stars[std::string(kStarsMember)] = records->GetTotalStars();
        server->UserSaveData(stars, true, true, nullptr);
    }
}

}  // namespace meta::online
