/*
 * Passes calls from the forms on to whichever part of the program does the work. Some go straight
 * to the engine, the tables or the tracker; others go through functions that their owners set at
 * run time, kept in slots of the world. A slot is read anew at each call, so owners may set theirs
 * late or replace them. While one is empty, the call does nothing, returns a neutral value or
 * takes a fallback, such as the language manager, the no-video notice or an operation looked up by
 * name.
 */
#include "app/ui/peer_links.h"

#include <algorithm>

#include "app/core/analytics/tracker_extension.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/language/language_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/dialogs/fail_ui_form.h"
#include "app/ui/ui_mgr.h"

#include "engine/assets/content.h"
#include "engine/assets/templates.h"
#include "engine/host/device.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"

namespace app::ui_links {
namespace {

// `World::Shared` finds its object by type, so each slot needs a struct of its own.
struct SoundListener {
    std::function<void(std::string_view)> listener;
};

struct PlayerSource {
    PlayerLinks links;
};

struct TextSource {
    std::function<std::optional<std::string>(int id)> source;
};

struct VideoService {
    std::function<void(std::string_view, std::function<void()>)> service;
};

struct ShopOpener {
    std::function<void(std::string_view, bool)> opener;
};

/// The operations already reported missing, so that each is named once.
struct MissingOperations {
    std::vector<std::string> named;
};

// The catalogue is asked first on every call, so an operation registered after it was reported
// missing still runs. With none registered, two calls of the same name give one log line.
void RunPeerOperation(std::string_view name) {
    if (ServiceCatalogue::Run(name)) return;
    auto& missing = engine::World::Shared<MissingOperations>().named;
    if (std::ranges::find(missing, name) != missing.end()) return;
    missing.emplace_back(name);
    engine::Log::Info("no operation {} in this program", name);
}

}  // namespace

engine::Ref<engine::Node> InstantiateTemplate(std::string_view path, engine::Ref<engine::Node> parent) {
    const engine::Ref<engine::Node> source = engine::Templates::Load(path);
    if (!source) {
        engine::Log::Error("there is no template \"{}\"", path);
        return nullptr;
    }
    return engine::Instantiate(source, parent);
}

engine::Sprite LoadSprite(std::string_view path) {
    return engine::Sprite::Load(path);
}

engine::MaterialPtr LoadMaterial(std::string_view path) {
    // Only the part after the last slash counts, so the folder does not tell materials apart:
    // "A/Gold" and "B/Gold" both ask for `Gold`. A path without a slash is the name itself.
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    try {
        return engine::Material::Shared(name);
    } catch (const std::exception& error) {
        // A failed lookup arrives as an exception and ends here, so a missing material costs the
        // caller a null to check rather than an unwinding form.
        engine::Log::Error("there is no material \"{}\" ({})", path, error.what());
        return nullptr;
    }
}

void PlayUISound(std::string_view name) {
    // The listener is the only way out for a sound here; with none set, the name is dropped
    // without a log line.
    if (const auto& listener = engine::World::Shared<SoundListener>().listener) listener(name);
}

void SetUISoundListener(std::function<void(std::string_view)> listener) {
    // An empty function takes the listener away again.
    engine::World::Shared<SoundListener>().listener = std::move(listener);
}

void ShowText(int id, engine::Ref<engine::Text> text) {
    if (id == 0 || !text) return;
    if (const auto& source = engine::World::Shared<TextSource>().source) {
        // A source that is set replaces the language manager altogether: an id it does not know
        // leaves the text as it was and is not looked up there.
        if (const std::optional<std::string> found = source(id)) text->text = *found;
        return;
    }
    LanguageMgr::GetInstance().ShowText(id, *text);
}

void SetTextSource(std::function<std::optional<std::string>(int id)> source) {
    engine::World::Shared<TextSource>().source = std::move(source);
}

// The list is built from the table at each call, with the strings copied, so a caller that checks
// often does better to keep the result.
std::vector<std::string> CensorshipWords() {
    std::vector<std::string> words;
    for (const auto* row : ExcelMgr::GetInstance().GetList<tables::Censorship::Sheet1>()) words.push_back(row->content);
    return words;
}

std::vector<FormPathRow> FormPaths() {
    std::vector<FormPathRow> paths;
    for (const auto* row : ExcelMgr::GetInstance().GetList<tables::UIFormsConfigInfo::Sheet1>())
        paths.push_back({row->id, row->files});
    return paths;
}

// The search starts at the content's parent, so a scroll view on the content's own node is not
// looked for there. Null when the content has no parent or no scroll view lies above it.
engine::Ref<engine::Node> ScrollViewOf(const engine::Node& content) {
    const engine::Ref<engine::Node> above = content.Parent();
    const engine::Ref<engine::ScrollView> scroll = above ? above->GetComponentInParent<engine::ScrollView>() : nullptr;
    if (!scroll) return nullptr;
    return scroll->viewport ? scroll->viewport->GetNode() : scroll->GetNode();
}

engine::Rect SafeArea() {
    return engine::Screen::SafeArea();
}

void SetPlayerLinks(PlayerLinks links) {
    // The VIP service and the account each set their own links; a link left empty keeps the one already set.
    PlayerLinks& kept = engine::World::Shared<PlayerSource>().links;
    // Merged link by link: an owner setting `isVip` and `vipSecondsLeft`, followed by one setting
    // only `ownNickName`, leaves all three in place. It follows that a link can be replaced here
    // but not cleared.
    if (links.isVip) kept.isVip = std::move(links.isVip);
    if (links.vipSecondsLeft) kept.vipSecondsLeft = std::move(links.vipSecondsLeft);
    if (links.ownNickName) kept.ownNickName = std::move(links.ownNickName);
    if (links.uploadUserData) kept.uploadUserData = std::move(links.uploadUserData);
}

// Refers to the live slot, so links set later show through it; copy it to keep a snapshot.
const PlayerLinks& CurrentPlayerLinks() {
    return engine::World::Shared<PlayerSource>().links;
}

bool OwnVip() {
    const auto& ask = engine::World::Shared<PlayerSource>().links.isVip;
    // Calling an empty `std::function` throws, hence the test before the call, here and in the
    // functions below.
    return ask && ask();
}

// Without a link the answer is 0, which `NameItem::Init` takes as no VIP time left. It asks
// `OwnVip` as well, so the gold look needs both links to agree.
double OwnVipSecondsLeft() {
    const auto& ask = engine::World::Shared<PlayerSource>().links.vipSecondsLeft;
    return ask ? ask() : 0;
}

std::string OwnNickName() {
    const auto& ask = engine::World::Shared<PlayerSource>().links.ownNickName;
    return ask ? ask() : std::string();
}

// Nothing is queued: data handed over before the link is set is dropped. For the avatar, the next
// start or the next choice sends it again.
void UploadUserData(const json::Json& data) {
    if (const auto& upload = engine::World::Shared<PlayerSource>().links.uploadUserData) upload(data);
}

void ShowVideo(std::string_view placement, std::function<void()> onReward) {
    // The service takes over `onReward` and decides when to call it. On the path below it is
    // dropped uncalled, so no reward is given without a service.
    if (const auto& service = engine::World::Shared<VideoService>().service) return service(placement, std::move(onReward));
    if (const auto notice = UIMgr::GetInstance()->ShowUIForms<FailUIForm>()) notice->ADFail(nullptr);
}

void SetVideoService(std::function<void(std::string_view placement, std::function<void()> onReward)> service) {
    engine::World::Shared<VideoService>().service = std::move(service);
}

void TrackAdShowButton(std::string_view placement) {
    TrackerExtension::TrackAdShowButton(Tracker::This(), placement);
}

void TrackAdClickButton(std::string_view placement) {
    TrackerExtension::TrackAdClickButton(Tracker::This(), placement);
}

// With no opener set, an operation registered under this name runs instead, and it receives
// neither `entry` nor `inLevel`. The log line comes only when that is missing too.
void ShowShopUI(std::string_view entry, bool inLevel) {
    if (const auto& opener = engine::World::Shared<ShopOpener>().opener) return opener(entry, inLevel);
    RunPeerOperation("UIMgrExtension.ShowShopUI");
}

void SetShopOpener(std::function<void(std::string_view entry, bool inLevel)> opener) {
    engine::World::Shared<ShopOpener>().opener = std::move(opener);
}

// Like the two functions below, it returns nothing about whether an operation ran, so a caller
// cannot count on a popup having opened. The owner must register under the very constant used
// here.
void NextPopUp() {
    RunPeerOperation(kNextPopUpOperation);
}

void QuitApplication() {
    RunPeerOperation(kQuitOperation);
}

void OpenInAppReview() {
    RunPeerOperation(kInAppReviewOperation);
}

}  // namespace app::ui_links
