/*
 * Works out which decoration scene the player's highest level belongs to, shows it, plays its
 * building steps and gives its gift when the last step is done. Init picks the scene table, loads
 * its rows, finds the current row and checks for a gift still owed, in that order, as each part
 * uses the result of the one before. The current scene's key, the step number counted from 1 and
 * the finished flag then steer the display methods. Scene plays a step and FinishStep either
 * advances within the scene or pays the gift and wipes, which runs Init again to move on.
 */
#include "meta/home/bg_item_mgr.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "app/core/analytics/abcd_tag_services.h"
#include "app/core/analytics/game_track_data.h"
#include "app/core/app_settings.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/gift_configure_data.h"
#include "app/core/host_hooks.h"
#include "app/core/resources_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/animation.h"
#include "app/ui/rewards/reward_ui_form.h"
#include "app/ui/ui_mgr.h"
#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/host/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "meta/home/scenes/bg_item_base.h"

namespace meta::home {

APP_SERVICE(BgItemMgr);

namespace {

/// From this version on, a new player follows the second table.
constexpr std::string_view kSecondTableVersion = "1.11.0";
/// From this version on, a new player follows the table of the test group.
constexpr std::string_view kGroupTableVersion = "1.10.0";
constexpr int kSecondTable = 2;
constexpr int kMostVersionParts = 4, kFewestVersionParts = 2;
/// The idle state of the progress icon is the scene's state followed by this.
constexpr std::string_view kIconIdleSuffix = "Initial";

// Text that is no version becomes 0.1, which sorts below both version thresholds.
std::vector<int> VersionOrZero(std::string_view text) {
    return BgItemMgr::ParseVersion(text).value_or(std::vector<int>{0, 1});
}

// Tags without a case of their own, None among them, follow table 1.
int TableOfGroup(app::ABCDTagEnum tag) {
    switch (tag) {
    case app::ABCDTagEnum::C:
    case app::ABCDTagEnum::D: return 3;
    case app::ABCDTagEnum::B: return 2;
    default: return 1;
    }
}

int HighestLevel() {
    return app::LevelFlow().CurrentMaxLevel();
}

}  // namespace

// Accepts two to four whole numbers joined by dots: "1.11.0" gives 1, 11 and 0, while "1", "1..2"
// and "1.2b" give nothing.
std::optional<std::vector<int>> BgItemMgr::ParseVersion(std::string_view text) {
    std::vector<int> parts;
    while (true) {
        const std::size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The number must use up the whole part, otherwise "2b" would pass as 2. A value too large
        // for int is reported through the error code and rejected as well.
        if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0) return std::nullopt;
        parts.push_back(value);
        if (dot == std::string_view::npos) break;
        // Skips the dot too. After a trailing dot nothing is left, and the next round rejects the
        // empty part.
        text.remove_prefix(dot + 1);
    }
    if (static_cast<int>(parts.size()) < kFewestVersionParts || static_cast<int>(parts.size()) > kMostVersionParts)
        return std::nullopt;
    return parts;
}

// Compares part by part as numbers, so 1.9 comes before 1.10. A missing part counts as -1 and
// therefore sorts below 0: 1.10 comes before 1.10.0. Parts beyond the fourth are not looked at,
// which matches the limit in ParseVersion.
int BgItemMgr::CompareVersions(const std::vector<int>& a, const std::vector<int>& b) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(kMostVersionParts); ++i) {
        const int left = i < a.size() ? a[i] : -1;
        const int right = i < b.size() ? b[i] : -1;
        if (left != right) return left < right ? -1 : 1;
    }
    return 0;
}

// Settles which scene table to follow. The choice is reconsidered only when the running version is
// newer than the recorded one; otherwise the saved table stands.
void BgItemMgr::InitializeUser() {
    const std::string running = app::Settings().version;
    const std::vector<int> version = VersionOrZero(running);
    // A recorded version that is no dotted number reads as the default, as if none had been recorded.
    const auto recordedText = app::DataMgr::GetObjectData<std::string>(kVersionKey, kDefaultVersion);
    const std::vector<int> recorded = VersionOrZero(recordedText);
    if (CompareVersions(recorded, version) < 0) {
        app::DataMgr::SaveObjectData<std::string>(kVersionKey, running);
        const bool firstLaunch = app::GameTrackData::LaunchTimes.Get() == 1;
        // The parsed thresholds are dereferenced unchecked, so both constants must stay valid
        // dotted versions.
        if (CompareVersions(version, *ParseVersion(kSecondTableVersion)) >= 0) {
            // A player who has launched before keeps the saved table, or gets table 1 if none was
            // saved.
            if (firstLaunch) app::DataMgr::SaveObjectData<int>(kTableKey, kSecondTable);
        } else if (CompareVersions(version, *ParseVersion(kGroupTableVersion)) >= 0) {
            const auto* tags = app::GetService<app::ABCDTagServices>();
            const int table = firstLaunch ? TableOfGroup(tags ? tags->DataABCDTag : app::ABCDTagEnum::None) : kFirstTable;
            app::DataMgr::SaveObjectData<int>(kTableKey, table);
        }
    }
    m_MainBg = app::DataMgr::GetObjectData<int>(kTableKey, kFirstTable);
    // An unknown number would load no rows at all. It is replaced in memory only; the saved value
    // stays as it was.
    if (m_MainBg < kFirstTable || m_MainBg > kLastTable) {
        engine::Log::Warning("the saved scene table {} is none of 1 to 3; following table 1", m_MainBg);
        m_MainBg = kFirstTable;
    }
}

void BgItemMgr::Init() {
    InitializeUser();
    LoadRows();
    FindRow();
    FollowBuilding();
}

// Next means next in the dictionary's own order. The last key and an unknown key both give null.
// The pointer refers into the dictionary and is good only until LoadRows clears it.
const std::string* BgItemMgr::NextKey(const std::string& key) const {
    for (auto it = m_MainBgSheet1Dic.begin(); it != m_MainBgSheet1Dic.end(); ++it)
        if (it->first == key) return std::next(it) == m_MainBgSheet1Dic.end() ? nullptr : &std::next(it)->first;
    return nullptr;
}

// Compares the scene saved as being built with the one the level now points to, to find a gift
// whose last step was never played.
void BgItemMgr::FollowBuilding() {
    owed.reset();
    if (!m_MainBgSheet1) return;
    const std::string& current = *m_MainBgSheet1;
    const auto building = app::DataMgr::GetObjectData<std::string>(kBuildingKey, "");
    if (const Row* row = building.empty() ? nullptr : m_MainBgSheet1Dic.Find(building); row && row->Gift != 0) {
        // The scene being built was finished without its last step: either the scene just before the current one,
        // or the current one when it stands finished.
        const std::string* next = NextKey(building);
        // If A was saved, the current scene is B and B follows A, then A's gift is owed. The saved
        // key is left at A until Grant moves it, so the debt survives a restart.
        if ((next && *next == current) || (building == current && finished)) {
            owed = building;
            return;
        }
    }
    // Nothing owed: follow the current scene, unless it is finished, when no gift is to come.
    const std::string follow = finished ? std::string() : current;
    // An empty key means no gift is expected. Writing only on a change spares a save on an
    // ordinary start.
    if (follow != building) app::DataMgr::SaveObjectData<std::string>(kBuildingKey, follow);
}

// Rebuilds the dictionary from the chosen table, which makes earlier Row pointers and key pointers
// invalid. Two rows with the same scene would leave the later one.
void BgItemMgr::LoadRows() {
    m_MainBgSheet1Dic.clear();
    const auto& excel = app::ExcelMgr::GetInstance();
    const auto copyRows = [this](const auto& rows) {
        for (const auto* row : rows) {
            Row copy;
            // Copies just the table's own fields into the base part of Row.
            static_cast<app::tables::MainBgRow&>(copy) = *row;
            m_MainBgSheet1Dic[row->Scene] = copy;
        }
    };
    switch (m_MainBg) {
    case 1:
        engine::Log::Info("TEST:玩家启动 MainBg ");
        copyRows(excel.GetList<app::tables::MainBg::Sheet1>());
        break;
    case 2:
        engine::Log::Info("TEST:玩家启动 MainBg2");
        copyRows(excel.GetList<app::tables::MainBg2::Sheet1>());
        break;
    case 3:
        engine::Log::Info("TEST:玩家启动 MainBg3");
        copyRows(excel.GetList<app::tables::MainBg3::Sheet1>());
        break;
    default: break;
    }
}

// Finds the row and step for the highest level. The upper bound is exclusive: a row of 10 to 20
// covers levels 10 to 19. Rows whose Level does not hold exactly two numbers are passed over.
void BgItemMgr::FindRow() {
    const int level = HighestLevel();
    finished = false;
    const Row* found = nullptr;
    for (const auto& [key, row] : m_MainBgSheet1Dic) {
        if (row.Level.size() == 2 && row.Level[0] <= level && level < row.Level[1]) {
            found = &row;
            break;
        }
    }
    if (!found) {
        // Beyond every row: the last scene stands finished, with no step to play and no gift to give.
        if (m_MainBgSheet1Dic.empty()) {
            engine::Log::Error("no scene table rows to show level {}", level);
            m_MainBgSheet1.reset();
            return;
        }
        const auto& [key, last] = *std::prev(m_MainBgSheet1Dic.end());
        m_MainBgSheet1 = key;
        // Never below 1, even for a row without steps, since steps are counted from 1.
        m_index = std::max(1, static_cast<int>(last.PlayAnimation.size()));
        finished = true;
        return;
    }
    m_MainBgSheet1 = found->Scene;
    const auto& steps = found->PlayAnimation;
    // The step to build is the first one above the level, as steps already reached count as built.
    // With steps 12, 15 and 19 at level 15, that is 19, so m_index becomes 3.
    const auto above = std::find_if(steps.begin(), steps.end(), [level](int step) { return level < step; });
    if (above != steps.end()) {
        m_index = static_cast<int>(above - steps.begin()) + 1;
        return;
    }
    // Every step of the row is built: its finished look, with nothing more to play.
    m_index = std::max(1, static_cast<int>(steps.size()));
    finished = true;
}

const BgItemMgr::Row* BgItemMgr::CurrentRow() const {
    return m_MainBgSheet1 ? m_MainBgSheet1Dic.Find(*m_MainBgSheet1) : nullptr;
}

int BgItemMgr::StepCount() const {
    const Row* row = CurrentRow();
    return row ? static_cast<int>(row->PlayAnimation.size()) : 0;
}

int BgItemMgr::GetExcelMgrName() const {
    return m_MainBg;
}

// Position within the scene counted from 1: at level 14 in a row starting at 10 it is 5. Without a
// row it is 0.
int BgItemMgr::GetIndex() const {
    const Row* row = CurrentRow();
    return row && !row->Level.empty() ? HighestLevel() - row->Level[0] + 1 : 0;
}

// For a row of 10 to 20 this is 11, the value GetIndex gives at level 20, before Init has moved on
// to the next row. The fallback is 1.
int BgItemMgr::GetMaxIndex() const {
    const Row* row = CurrentRow();
    return row && row->Level.size() == 2 ? row->Level[1] - row->Level[0] + 1 : 1;
}

std::string BgItemMgr::GetProgressBarMaxNum() const {
    return std::to_string(GetMaxIndex());
}

int BgItemMgr::GetSceneIndex() const {
    return m_index;
}

bool BgItemMgr::GetLast() const {
    return m_MainBgSheet1 && !m_MainBgSheet1Dic.empty() && std::prev(m_MainBgSheet1Dic.end())->first == *m_MainBgSheet1;
}

std::string BgItemMgr::GetBackground() const {
    const Row* row = CurrentRow();
    return row ? row->Background : std::string();
}

// The level is read afresh while the row and m_index date from the last FindRow or finished step.
// This is how a level won since then is noticed as a step waiting to be played.
bool BgItemMgr::IsScene() const {
    const Row* row = CurrentRow();
    if (!row || finished) return false;
    return std::ranges::find(row->PlayAnimation, HighestLevel()) != row->PlayAnimation.end();
}

bool BgItemMgr::IsReward() const {
    // A scene's gift is granted once, by the step that finishes it. Only a scene finished while no home page played
    // that step still owes it when the home page opens; the level of a step already built is no reason to give again.
    return owed.has_value();
}

void BgItemMgr::Reward(bool sendMessage) {
    if (owed) {
        // The debt is cleared before granting, so it is paid once. Without a debt, the current
        // scene's gift is given instead.
        const std::string key = *std::exchange(owed, std::nullopt);
        Grant(key, sendMessage);
        return;
    }
    if (m_MainBgSheet1) Grant(*m_MainBgSheet1, sendMessage);
}

// Granting A's gift saves the key of the scene after A, or an empty key after the last, so
// FollowBuilding no longer finds A owed. An unknown scene or one without a gift changes nothing.
void BgItemMgr::Grant(const std::string& key, bool sendMessage) {
    const Row* row = m_MainBgSheet1Dic.Find(key);
    if (!row || row->Gift == 0) return;
    // Recorded with the gift, so that neither a restart nor the scene change gives it again.
    const std::string* next = NextKey(key);
    app::DataMgr::SaveObjectData<std::string>(kBuildingKey, next ? *next : std::string());
    if (auto* gifts = app::GetService<app::GiftConfigureData>()) gifts->ReceiveGift(row->Gift, kGiftReason, sendMessage);
}

engine::Ref<engine::Node> BgItemMgr::LoadAsset(std::string_view name) const {
    return app::ResourcesMgr::GetInstance()->LoadAsset(std::string(kTemplateFolder) + std::string(name), false);
}

// Replaces the shown scene. The mask is remembered even if loading fails, because Wipe reads it
// later.
void BgItemMgr::CreateBG(engine::Ref<engine::Node> parent, engine::Ref<engine::Node> mask) {
    DestroyBG();
    m_Mask = mask;
    const Row* row = CurrentRow();
    if (!row) return;
    m_BgItem = LoadAsset(row->Scene);
    if (!m_BgItem) return;
    m_BgItem->SetParent(parent, false);
    m_BgItem->SetLocalScale(engine::Vec3(1));
    if (const auto rect = m_BgItem->GetComponent<engine::RectTransform>()) {
        // Anchors at opposite corners with no extra size stretch the scene over its whole parent.
        rect->SetAnchors(engine::Vec2(0), engine::Vec2(1));
        rect->SetSizeDelta(engine::Vec2(0));
        rect->SetAnchoredPosition(engine::Vec2(0));
    }
    // Runs after the scene has been attached and stretched, so it starts from the final layout.
    if (const auto adaptation = m_BgItem->GetComponent<Adaptation>()) adaptation->Init();
}

void BgItemMgr::DestroyBG() {
    if (!m_BgItem) return;
    // The member is emptied at once, so a new scene can take its place while the old one, already
    // hidden, waits for its delayed destruction.
    const engine::Ref<engine::Node> old = std::exchange(m_BgItem, nullptr);
    old->SetActive(false);
    engine::Tweens::Delay(kDestroyDelay).OnComplete(engine::Callback::Unowned([old] {
        if (old) old->Destroy();
    }));
}

// Plays the row's animation name with the idle suffix added; a missing row, icon or animator
// leaves the icon as it is.
void BgItemMgr::InitToolsAni(engine::Ref<engine::Node> toolsAni) {
    const Row* row = CurrentRow();
    const auto animator = toolsAni ? toolsAni->GetComponent<engine::Animator>() : nullptr;
    if (!row || !animator) return;
    animator->Play(row->animation + std::string(kIconIdleSuffix), 0);
}

// No scene on display is an ordinary case and gives null quietly; a scene without its behaviour is
// logged as an error.
engine::Ref<BgItemBase> BgItemMgr::SceneBehaviour() const {
    if (!m_BgItem) return nullptr;
    const auto scene = m_BgItem->GetComponent<BgItemBase>();
    if (!scene) engine::Log::Error("the decoration scene {} has no scene behaviour", m_BgItem->Name());
    return scene;
}

void BgItemMgr::Idle() {
    const auto scene = SceneBehaviour();
    if (!scene) return;
    // A finished scene shows everything built when its template holds that look after its last step.
    const auto records = scene->GetBgItemSerialized();
    // A finished scene with 4 steps asks for look 5. If its template holds no such look, the last
    // step's look is shown.
    const int look = finished && records && records->Idle(StepCount() + 1) ? StepCount() + 1 : m_index;
    scene->Init(look);
    scene->Idle(look);
}

void BgItemMgr::Wait(std::function<void()> action) {
    if (const auto scene = SceneBehaviour()) {
        scene->Init(m_index);
        scene->Wait(m_index, std::move(action));
    }
}

// Without a scene the answer is true.
bool BgItemMgr::IsWaitProgressBar() const {
    const auto scene = SceneBehaviour();
    return scene ? scene->IsWaitProgressBar(m_index) : true;
}

// Plays the current step and continues in FinishStep when the scene reports back. IsScene has
// already proved that a row exists, so CurrentRow can be dereferenced below.
void BgItemMgr::Scene(engine::Ref<engine::Node> propAction, std::function<void()> action) {
    if (!IsScene()) return;
    const auto scene = SceneBehaviour();
    if (!scene) return;
    scene->Scene(CurrentRow()->animation, m_index, propAction,
                 [this, action = std::move(action)]() mutable { FinishStep(std::move(action)); });
}

// With 4 steps, finishing step 1, 2 or 3 moves to the next and shows its idle look; finishing step
// 4 completes the scene, pays its gift and changes scenes.
void BgItemMgr::FinishStep(std::function<void()> action) {
    if (m_index < StepCount()) {
        ++m_index;
        Idle();
        if (action) action();
        return;
    }
    const Row* row = CurrentRow();
    // Takes over the action, so from here on it runs at the end of the wipe, whichever branch
    // starts it.
    auto wipe = [this, action = std::move(action)]() mutable { Wipe(std::move(action)); };
    if (!row || row->Gift == 0) {
        wipe();
        return;
    }
    // A gift still owed from an earlier scene comes first, and this scene's own is never taken for it.
    if (owed) Reward(true);
    // Granted before the form opens, so the gift does not depend on the player closing the form.
    Grant(*m_MainBgSheet1, false);
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<app::SceneRewardUIForm>(kRewardForm);
    // A form that cannot be shown must not hold up the change of scene.
    if (!form) {
        wipe();
        return;
    }
    // The row is read here, before the wipe, whose Init rebuilds the dictionary and leaves this
    // pointer dangling.
    form->Init(row->Gift, std::move(wipe), "");
}

namespace {

/// Whether `node` is `ancestor` or lies below it.
bool Within(engine::Ref<engine::Node> node, const engine::Ref<engine::Node>& ancestor) {
    for (; node; node = node->Parent())
        if (node == ancestor) return true;
    return false;
}

}  // namespace

// Closes the mask, swaps the scene while it is covered, and opens again; the action runs after the
// second half. Each half lasts kWipeSeconds.
void BgItemMgr::Wipe(std::function<void()> action) {
    const engine::Ref<engine::Node> mask = m_Mask;
    // Taken before the swap, since CreateBG needs the parent after DestroyBG has emptied m_BgItem.
    const engine::Ref<engine::Node> parent = m_BgItem ? m_BgItem->Parent() : nullptr;
    // The wipe is drawn over the scene. A mask that holds the scene itself only times the change, and stays shown.
    const bool overlay = mask && !Within(parent, mask);
    const auto graphic = overlay ? mask->GetComponent<engine::Graphic>() : nullptr;
    const auto setOpening = [graphic](float open) {
        // Writes to the graphic's own material, so that others drawn with the shared one do not
        // change.
        if (graphic && graphic->SharedMaterial()) graphic->OwnMaterial()->SetFloat(kWipeParameter, open);
    };
    if (overlay) mask->SetActive(true);
    setOpening(1);
    app::ToolsAnimation::DO(mask, setOpening, 1, 0, kWipeSeconds)->SetCallback([=, this] {
        // The order matters: Init finds the new row, CreateBG loads that row's scene, and Idle
        // sets its look before the mask opens.
        Init();
        CreateBG(parent, mask);
        Idle();
        app::ToolsAnimation::DO(mask, setOpening, 0, 1, kWipeSeconds)->SetCallback([=] {
            if (overlay) mask->SetActive(false);
            if (action) action();
        });
    });
}

}  // namespace meta::home
