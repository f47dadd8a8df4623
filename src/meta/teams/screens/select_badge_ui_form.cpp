/*
 * Fills a sliding list with rows of four logos and passes on the one that is tapped. A row does
 * not close the form itself: it sends a message with its logo, and the form listens for that same
 * message and closes.
 */
#include "meta/teams/screens/select_badge_ui_form.h"

#include <array>
#include <string>

#include "app/ui/peer_links.h"
#include "app/ui/slide_list.h"
#include "meta/teams/screens/team_look.h"

namespace meta::teams {

ENGINE_COMPONENT(SelectBadgeUIForm);
ENGINE_COMPONENT(SelectBadgeItem);

namespace {
constexpr std::string_view kBadgeMessage = "Message_Update_Team_Select_Badge";
}

void SelectBadgeUIForm::Init() {
    if (_Content) _Content->SetCount(kRows);
}

void SelectBadgeUIForm::OnClose() { CloseUIForm(nullptr); }

void SelectBadgeUIForm::OnFirstFrame() {
    RigisterButtonObjectEvent(_Close, app::HandleAs(this, "Close", [this](auto) { OnClose(); }));
    ReceiveMessage(kBadgeMessage, app::ListenAs(this, "Chosen", [this](const app::Payload&) { OnClose(); }));
}

void SelectBadgeItem::Init(int id, int, int) {
    const std::array images{_Item1, _Item2, _Item3, _Item4};
    for (int k = 0; k < kPerRow; ++k) {
        const engine::Ref<engine::Image>& image = images[k];
        if (!image) continue;
        // Logo numbers start at 1: id 0 gives Item1 to Item4, and id 25 gives Item101 to Item104.
        const std::string logo = "Item" + std::to_string(kPerRow * id + k + 1);
        team_look::ShowLogo(image, logo);
        // The handler copies the image reference, because the array it comes from ends with this
        // call.
        RigisterButtonObjectEvent(image->GetNode(), app::HandleAs(this, "Logo" + std::to_string(k), [image](auto) {
                                      app::ui_links::PlayUISound("UI_Btn");
                                      // Reads the logo at the time of the tap, so the message
                                      // matches what the image shows then.
                                      app::MessageCenter::SendMessage(kBadgeMessage,
                                                                      team_look::ShownLogo(image));
                                  }));
    }
}

}  // namespace meta::teams
