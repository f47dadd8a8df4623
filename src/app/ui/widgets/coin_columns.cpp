/*
 * Shows the player's coins and keeps them up to date, in two columns whose buttons lead to the
 * shop in different ways. Both call Init on the first frame, which writes the count and then
 * listens for changes.
 */
#include "app/ui/widgets/coin_columns.h"

#include "app/core/game_data.h"
#include "app/ui/animation.h"
#include "app/ui/peer_links.h"
#include "engine/ui/text.h"

namespace app {

ENGINE_COMPONENT(CionColumn);
ENGINE_COMPONENT(LevelCionColumn);
ENGINE_COMPONENT(MainCionColumn);

namespace {

constexpr std::string_view kCoinMessage = "Message_Updata_Data_Gold";
constexpr std::string_view kShopEntry = "LevelCionColumn";

int Coins() {
    return GameData::GetInstance()->GetData(GameDataEnum::CION);
}

}  // namespace

void CionColumn::Init() {
    // Set at once, without the roll that UpdateCion uses for later changes.
    if (_Text) _Text->text = std::to_string(Coins());
    ReceiveMessage(kCoinMessage, Listen(this, &CionColumn::UpdateCion));
}

// The payload is not read: the count comes afresh from the game data, and the text rolls to it.
void CionColumn::UpdateCion(const Payload&) {
    if (_Text) ToolsAnimation::DOScrollText(_Text->GetNode(), static_cast<float>(Coins()), kRollSeconds);
}

void LevelCionColumn::OnFirstFrame() {
    Init();
    RigisterButtonObjectEvent(_button, Handle(this, &LevelCionColumn::OpenShop));
}

void LevelCionColumn::OpenShop() {
    ui_links::PlayUISound("UI_Btn");
    ui_links::ShowShopUI(kShopEntry, true);
}

void MainCionColumn::OnFirstFrame() {
    Init();
    RigisterButtonObjectEvent(_button, Handle(this, &MainCionColumn::OpenShopPage));
}

void MainCionColumn::OpenShopPage() {
    ui_links::PlayUISound("UI_Btn");
    SendMessage(kShopPageMessage);
}

}  // namespace app
