// The team mates' life mails: the list and its collect rows.
#include "meta/teams/details/free_lives.h"

#include "app/core/game_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/host_hooks.h"
#include "app/core/json_record.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/rows_settings.h"
#include "app/ui/rewards/reward_ui_form.h"
#include "meta/levelflow/life_services.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/levelflow/screens/prelevel_rules.h"
#include "meta/teams/details/details_screen.h"
#include "meta/teams/details/team_details.h"

namespace meta::teams {

ENGINE_COMPONENT(FreeLivesUIForm);
ENGINE_COMPONENT(FreeLivesItem);

namespace {

/// Whether the player can take no more lives now: the stock is full, or an unlimited period runs.
bool LivesFull() {
    const engine::Ref<app::GameData> inventory = app::GameData::GetInstance();
    if (!inventory) return false;
    const auto lives = inventory->GetData<app::LifeData>(app::GameDataEnum::LIFE);
    const auto* clock = app::GetService<levelflow::LifeServices>();
    const int cap = clock ? clock->m_MaxLife : levelflow::LifeServices::kMaxLife;
    return lives.num >= cap || levelflow::prelevel::UnlimitedLivesRun();
}

/// The giver's nickname (Base64) of a life mail; empty when the mail names none. The local backend writes it as the
/// sender of the mail's strategy record rather than as `nickname`, so both are read.
std::string GiverOf(const sdk::UserEmail& mail) {
    try {
        const auto content = app::json::Parse<FreeLivesItem::EmailteamGiveLifeDate>(mail.content.value_or(""));
        if (!content.nickname.empty()) return content.nickname;
        const app::json::Json record = app::json::ParseText(mail.content.value_or(""));
        const auto sender = record.find("strategyInfo");
        if (sender != record.end() && sender->is_object()) return sender->value("senderNickname", std::string());
    } catch (const std::exception&) {
        // Another player's words: the row still pays, without a name.
    }
    return {};
}

}  // namespace

engine::Ref<app::BaseUIForm> OpenFreeLives() {
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<FreeLivesUIForm>();
    if (form) form->Init();
    return form;
}

void FreeLivesUIForm::Display() {
    BaseUIForm::Display();
    if (!listening) {
        listening = true;
        ReceiveMessage(TeamServices::kFreeLivesMessage, app::Listen(this, &FreeLivesUIForm::MessageUpdateTeamFreeLives));
    }
    RigisterButtonObjectEvent(_Close, app::Handle(this, &FreeLivesUIForm::CloseButton));
}

void FreeLivesUIForm::Init() {
    const TeamServices* team = details::Team();
    const std::size_t mails = team ? team->GetUserEmailsList().size() : 0;
    if (mails == 0) return CloseUIForm(nullptr);
    if (_Content) _Content->SetCount(static_cast<unsigned>(mails));
}

void FreeLivesUIForm::MessageUpdateTeamFreeLives(const app::Payload&) {
    Init();
}

void FreeLivesUIForm::CloseButton() {
    details::ButtonSound();
    OnClose();
}

void FreeLivesUIForm::OnClose() {
    if (listening) {
        listening = false;
        RemoveMessage(TeamServices::kFreeLivesMessage, app::Listen(this, &FreeLivesUIForm::MessageUpdateTeamFreeLives).key);
    }
    CloseUIForm(nullptr);
}

void FreeLivesItem::Init(int id, int, int) {
    const TeamServices* team = details::Team();
    if (!team || id < 0 || id >= static_cast<int>(team->GetUserEmailsList().size())) return;
    const sdk::UserEmail& mail = team->GetUserEmailsList()[id];
    mailId = mail.id.value_or("");
    if (_Name)
        if (const auto text = _Name->GetComponentInChildren<engine::Text>(true)) {
            text->richText = false;
            text->text = DecodedNickname(GiverOf(mail));
        }
    RigisterButtonObjectEvent(_Btn, app::Handle(this, &FreeLivesItem::Collect));
}

void FreeLivesItem::Collect() {
    details::ButtonSound();
    if (LivesFull()) return details::Toast(kLivesFullText);
    TeamServices* team = details::Team();
    if (!team) return;
    details::Hold();
    team->EmailComplete(mailId, [](bool success) {
        details::Release();
        if (!success) return details::Toast(kFailedText);
        const auto* row = app::ExcelMgr::GetInstance().Require<app::tables::Common::Sheet1>(std::string(kRewardRow));
        const auto* gifts = app::GetService<app::GiftConfigureData>();
        const app::GiftData* gift = row && gifts ? gifts->GetShopExcelData(row->Reward) : nullptr;
        if (gift) {
            gifts->ReceiveGift(*gift, kChangeReason, false);
            if (const auto box = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm>()) box->Init(*gift, nullptr, "");
        }
        app::MessageCenter::SendMessage(TeamServices::kFreeLivesMessage);
    });
}

}  // namespace meta::teams

namespace meta::teams {

// The lives popup opens the life mails through its hook; one already set (by a test) stays.
void WireTeamDetailsHooks() {
    levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    if (!hooks.openFreeLives) hooks.openFreeLives = [] { return OpenFreeLives(); };
}

}  // namespace meta::teams
