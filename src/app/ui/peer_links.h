#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/json_record.h"
#include "engine/assets/sprite.h"
#include "engine/base/math.h"
#include "engine/render/material.h"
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

/// The picture at a resource path (under content/art), or null.
engine::Sprite LoadSprite(std::string_view path);

/// The material at a resource path ("Material/UIGoldName" is the material `UIGoldName`), or null with a logged
/// error.
engine::MaterialPtr LoadMaterial(std::string_view path);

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
/// Each owner sets its own links: a link left empty in `SetPlayerLinks` keeps the one set before.
struct PlayerLinks {
    std::function<bool()> isVip;
    std::function<double()> vipSecondsLeft;
    std::function<std::string()> ownNickName;
    std::function<void(const json::Json& data)> uploadUserData;
};
void SetPlayerLinks(PlayerLinks links);
/// The links set so far, so that each owner can add its own to the others'.
const PlayerLinks& CurrentPlayerLinks();
bool OwnVip();
double OwnVipSecondsLeft();
std::string OwnNickName();
void UploadUserData(const json::Json& data);
// Calls into the meta game and the native bridge, which the forms must not include. Each runs the named operation
// that its owner registers with `ServiceCatalogue`, and says once in the log when the program holds none.
inline constexpr std::string_view kNextPopUpOperation = "PopUpServices.NextPopUp";
inline constexpr std::string_view kQuitOperation = "Application.Quit";
inline constexpr std::string_view kInAppReviewOperation = "SdkUtils.OpenInAppReview";

/// Opens the shop for the entry `entry` (in its in-level mode with `inLevel`) and reports the entry; the shop belongs to
/// the meta game, which sets the opener. Without one, nothing opens and the log says so once.
void ShowShopUI(std::string_view entry, bool inLevel);
void SetShopOpener(std::function<void(std::string_view entry, bool inLevel)> opener);

/// The advert service, which belongs to the monetisation layer: shows a rewarded video for the placement and calls
/// `onReward` once it has been watched. Until a service is set, there is never a video, and the no-video notice
/// opens as the service itself opens it.
void ShowVideo(std::string_view placement, std::function<void()> onReward);
void SetVideoService(std::function<void(std::string_view placement, std::function<void()> onReward)> service);
/// What analytics hear of the advert buttons: shown, and clicked, for a placement.
void TrackAdShowButton(std::string_view placement);
void TrackAdClickButton(std::string_view placement);

/// Opens the next popup of the home screen's queue.
void NextPopUp();
/// Ends the game, as the phone's back gesture would.
void QuitApplication();
/// Asks the store for its in-app review sheet.
void OpenInAppReview();

}  // namespace app::ui_links
