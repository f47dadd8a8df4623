#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/json_record.h"
#include "engine/base/math.h"
#include "engine/scene/node.h"

namespace engine {
class Text;
}

// The few calls that the forms make into the resource loader, the sound manager, the tables and the screen. Each is
// one function, so that it can follow its owner's code without the forms changing.
namespace app::ui_links {

/// A new copy of the template at a resource path, under `parent` or at the root of the scene, kept out of any
/// resource cache; null, with a logged error, when there is no such template.
engine::Ref<engine::Node> InstantiateTemplate(std::string_view path, engine::Ref<engine::Node> parent = nullptr);

/// Plays a sound of the user interface by name ("UI_PopUp", "UI_Btn").
void PlayUISound(std::string_view name);
/// Hears every sound that `PlayUISound` plays while it is set, for tests and the sound manager.
void SetUISoundListener(std::function<void(std::string_view)> listener);

/// Writes the text of the current language with that id into `text`. An id of 0, or one without a text, leaves it.
void ShowText(int id, engine::Ref<engine::Text> text);
/// Where `ShowText` finds its texts in place of the language manager, for tests: an id to a text, or nothing.
void SetTextSource(std::function<std::optional<std::string>(int id)> source);

/// The `content` of every row of the `Censorship` table, in table order.
std::vector<std::string> CensorshipWords();

/// One row of the `UIFormsConfigInfo` table: a form's name and its template's resource path.
struct FormPathRow {
    std::string id;
    std::string files;
};
std::vector<FormPathRow> FormPaths();

/// The view of the scroll view that holds a list's content: its viewport, or the scroll view's own node.
engine::Ref<engine::Node> ScrollViewOf(const engine::Node& content);

/// The screen's safe area in pixels, from its bottom left.
engine::Rect SafeArea();

/// What the avatar and name widgets ask of the player's services: the VIP state (`VipServices.GetVip`, `TimeVip`),
/// the own decoded nickname (`Account.GetUserNickName(true)`) and the upload of user data
/// (`ServerService.UserSaveData`). Until their owners set them the player is no VIP, has no name and nothing is sent.
struct PlayerLinks {
    std::function<bool()> isVip;
    std::function<double()> vipSecondsLeft;
    std::function<std::string()> ownNickName;
    std::function<void(const json::Json& data)> uploadUserData;
};
void SetPlayerLinks(PlayerLinks links);
bool OwnVip();
double OwnVipSecondsLeft();
std::string OwnNickName();
void UploadUserData(const json::Json& data);

}  // namespace app::ui_links
