/*
 * Passes the host's calls on to one `EliminateManager`, which holds the state; this class keeps
 * only the reference to it. `InitialEliminate` makes the manager, and the other methods defined
 * here, save `SetFont`, dereference it unchecked, so they must come later. Requests and queries go
 * to the manager's methods or counters, callbacks are moved into `manager->host`, and simple
 * settings are written straight into its fields. Little is decided here: `Retry` is a `Close`
 * followed by a `Show`, and `AddSteps` also starts the music.
 */
#include "core/controller/eliminate.h"

#include <ctime>

#include "core/controller/manager.h"
#include "core/controller/planning/prop_planner.h"
#include "core/presentation/font.h"
#include "engine/host/device.h"

namespace core {
namespace {

std::string LocalDateAndTime() {
    // The device's zone is the engine's setting, not the machine's.
    const std::time_t now = Time::UnixMilliseconds() / 1000 + Time::LocalOffsetSeconds();
    std::tm local{};
    // The offset is already added, so the UTC breakdown reads as local time. `localtime_r` here
    // would apply the machine's zone on top of it.
    gmtime_r(&now, &local);
    char text[32];
    // `strftime` returns the length without the terminator. With a four-digit year that is 19
    // characters, which fits in the 32.
    return {text, std::strftime(text, sizeof text, "%F %T", &local)};
}

}  // namespace

void Eliminate::InitialEliminate(LoadingProgress OnResourceLoading) {
    // A repeated call returns here, so its progress callback is dropped and the frame rate is not
    // set again.
    if (manager) return;
    // The member is assigned before loading starts, so a callback that runs during
    // `InitialManager` and calls back into this class finds the manager.
    manager = Node::Create("eliminate")->AddComponent<EliminateManager>();
    manager->InitialManager(std::move(OnResourceLoading));
    engine::Device::Info().targetFrameRate = 60;
}

bool Eliminate::LoadLastHalfResource(LoadingProgress OnResourceLoading) {
    return manager->LoadLastHalfResource(std::move(OnResourceLoading));
}

std::optional<TargetsInfo> Eliminate::GetPreShowInfo(int level, int times) {
    return manager->GetPreShowInfo(level, times);
}

LoadingState Eliminate::Show(int level, int times, LevelDifficulty levelDifficulty) {
    return manager->Show(level, times, levelDifficulty);
}

LoadingState Eliminate::Retry(int level, int times, LevelDifficulty levelDifficulty) {
    // The level on show is closed first and is gone whatever state `Show` then returns.
    Close();
    return Show(level, times, levelDifficulty);
}

void Eliminate::Close() {
    manager->Close();
}

bool Eliminate::AddSteps(int count, bool silent) {
    // When the manager refuses the moves, the music is left as it is and the caller gets false.
    if (!manager->AddInteractionCount(count, silent)) return false;
    manager->PlayBackgroundMuslc();
    return true;
}

void Eliminate::SetInteraction(bool enable) {
    // The flag guards only the log line, so the time text is built only when logging is on. The
    // switch itself is passed on either way.
    if (manager->enableLog)
        Log::Info("<color=red>外部设置三消模块是否可交互：{0}</color> [{1}]", enable, LocalDateAndTime());
    manager->SetWholeInteraction(enable);
}

void Eliminate::AddBackButtonClickEvent(Callback callback) {
    manager->host.OnBackButtonClicked = std::move(callback);
}

void Eliminate::AddSetButtonClickedEvent(Callback callback) {
    manager->host.OnSetButtonClicked = std::move(callback);
}

void Eliminate::AddBonusTimeEvent(Callback callback) {
    manager->host.OnBonusTime = std::move(callback);
}

void Eliminate::AddGameWinnedEvent(Action<int> callback) {
    manager->host.OnGameWinned = std::move(callback);
}

// Both lists arrive by reference, so a callback that needs them after it returns should copy them.
void Eliminate::AddGameLosedEvent(Action<const List<Ref<Node>>&, const List<int>&> callback) {
    manager->host.OnGameLosed = std::move(callback);
}

void Eliminate::AddOnTutoralFinishEvent(Action<int> callback) {
    manager->host.OnTutoralFinishStep = std::move(callback);
}

// The host's field is spelled `RefreshToMany`, which matters when searching for where it is
// called.
void Eliminate::AddRefreshTooManyEvent(Action<int> callback) {
    manager->host.RefreshToMany = std::move(callback);
}

void Eliminate::AddMusicAndSoundChangedEvent(Action<bool, bool> callback) {
    manager->host.OnMusicAndSoundChanged = std::move(callback);
}

void Eliminate::AddUsedPropEvent(Action<PropType> callback) {
    manager->host.OnPropUsed = std::move(callback);
}

void Eliminate::AddBuyPropEvent(Action<PropType> callback) {
    manager->host.OnBuyProp = std::move(callback);
}

void Eliminate::AddOpenVideoPropChestEvent(Action<Vec2> callback) {
    manager->host.OpenVideoPropChest = std::move(callback);
}

void Eliminate::AddPropGroupTriggerListener(Action<ItemType, ItemType> callback) {
    manager->host.OnPropGroupTriggered = std::move(callback);
}

void Eliminate::AddOnPropGenerateBySwitch(Action<ItemType, ItemType> callback) {
    manager->host.OnPropGenerateBySwitch = std::move(callback);
}

void Eliminate::AddOneStepDynamicStrategyPropInforListener(
    Action<const EliminateStrategyGeneratePropInforItem&> callback) {
    manager->host.OneStepDynamicStrategyPropInfor = std::move(callback);
}

void Eliminate::AddReleaseAssetBundleAssetFunction(Action<const List<std::string>&> callback) {
    manager->host.ReleaseAssetBundleAssetFunction = std::move(callback);
}

void Eliminate::AddGetLocalizationTextEvent(LocalizationSource source) {
    manager->host.GetLocalizationTextEvent = std::move(source);
}

// Since `Show` empties the list, a listener has to be added again after each `Show`, and after
// `Retry`, which ends in one.
void Eliminate::AddOnOneInteractionDoneListener(Callback listener) {
    manager->AddOnOneInteractionDoneListener(std::move(listener));
}

std::optional<TargetCurrentInfo> Eliminate::GetCurrentTargetInfo() const {
    return manager->GetTargetCurrentInfo();
}

int Eliminate::GetCurrentTargetCount() const {
    return manager->TargetCurrentCount();
}

int Eliminate::GetTargetTotalCount() const {
    return manager->TargetTotalCount();
}

int Eliminate::GetCurrentStepCount() const {
    return manager->GetInteractionCountDown();
}

int Eliminate::GetInteractionUsedCount() const {
    return manager->GetInteractionUsedCount();
}

int Eliminate::GetInteractionLeftCount() const {
    return manager->GetInteractionLeftCount();
}

// This and the next three queries read the same `syntheticCounter`. Its `GetCount` is overloaded:
// one type asks about that piece, two types ask about a combination.
SyntheticInfo Eliminate::GetSyntheticInfo() const {
    return manager->syntheticCounter.GetCounts();
}

int Eliminate::GetItemDestroyCount(ItemType itemType) const {
    return manager->syntheticCounter.GetCount(itemType);
}

int Eliminate::GetPropGroupTriggerCount(ItemType propType1, ItemType propType2) const {
    return manager->syntheticCounter.GetCount(propType1, propType2);
}

int Eliminate::GetExchangeChargeCount() const {
    return manager->syntheticCounter.GetExchangeChargeCount();
}

ScoreInfo Eliminate::Score() const {
    return manager->score.Score();
}

bool Eliminate::ExistSomeReactionClearAllTarget() const {
    return manager->ExistSomeReactionClearAllTarget();
}

LevelBasicInfor Eliminate::GetLevelBasicInfor() const {
    return manager->GetLevelBasicInfor();
}

bool Eliminate::IsSubLevel() const {
    return manager->IsSubLevel();
}

void Eliminate::SetMusicAndSound(bool shouldPlaySound, bool shouldPlayMusic) {
    manager->SetMusicAndSound(shouldPlaySound, shouldPlayMusic);
}

// The new list replaces the old one whole, so a type left out is no longer in it. `SetBabyTargets`
// works the same way.
void Eliminate::SetPopShow(List<ItemType> types) {
    manager->syntheticPopPropTypes = std::move(types);
}

void Eliminate::SetExchangeChargeCountPop(bool enable) {
    manager->enableExchangeChargeCountPop = enable;
}

void Eliminate::SetBabyTargets(List<ItemType> types) {
    manager->babyTargetTypes = std::move(types);
}

// The fonts go to static setters of `EliminateFont` and not through the manager, so this works
// even before `InitialEliminate`.
void Eliminate::SetFont(engine::Font digitFont, engine::Font wordFont) {
    EliminateFont::SetDigitFont(std::move(digitFont));
    EliminateFont::SetWordFont(std::move(wordFont));
}

void Eliminate::SetLanguage(int language) {
    manager->SetLanguage(language);
}

void Eliminate::SetBackground(std::string name) {
    manager->SetBackground(std::move(name));
}

void Eliminate::SetBackground(engine::Sprite sprite) {
    manager->SetBackground(sprite);
}

// The two flags are stored independently: a tap can be enabled without the screen showing it.
void Eliminate::SetTapToContinue(bool enable, bool show) {
    manager->tapToContinueEnable = enable;
    manager->tapToContinueShow = show;
}

void Eliminate::SetLoadLevelABData(LevelTextSource source) {
    manager->SetLoadLevelABData(std::move(source));
}

// Like the other plain flags below, this only stores the value. Nothing is refreshed by the call,
// and the flag counts from the next time it is read.
void Eliminate::EnableLog(bool enable) {
    manager->enableLog = enable;
}

void Eliminate::SetSuperExchangeMode(bool enable) {
    manager->isSuperExchangeMode = enable;
}

void Eliminate::SetSettingButtonShowLevel(int level) {
    manager->settingButtonShowMinLevel = level;
}

void Eliminate::SetEnableTargetFly(bool enable) {
    manager->enableTargetFly = enable;
}

void Eliminate::DownSizeGrid(bool enable) {
    manager->downSizeGrid = enable;
}

void Eliminate::SetPreProps(const List<PrePropType>& preProps, bool watched, ActivityPropSendShowStyle style,
                            const List<PrePropType>& activityProps) {
    manager->SetPreProps(preProps, watched, style, activityProps);
}

void Eliminate::PresentVideoProp(const List<PrePropType>& types, Vec2 startScreenPosition) {
    manager->VideoPropToGrid(types, startScreenPosition);
}

void Eliminate::SetUIPropUsable(bool hammer, bool horizon, bool vertical, bool shuffle) {
    manager->SetUIPropUsable(hammer, horizon, vertical, shuffle);
}

void Eliminate::ChangePropCount(PropType propType, int count, int freeSeconds) {
    manager->ChangePropCount(propType, count, freeSeconds);
}

void Eliminate::SetBonusCount(int count) {
    manager->SetBonusCount(count);
}

// Goes through the manager, although `GetPlayerType` reads `difficulty.playerType` directly.
// Writing the field from here would bypass whatever else the manager does with a change.
void Eliminate::SetPlayerType(int playerType) {
    manager->SetPlayerType(playerType);
}

void Eliminate::SetPlayerSubType(int playerSubType) {
    manager->SetPlayerSubType(playerSubType);
}

void Eliminate::SetTotalLevelNumber(int number) {
    manager->SetTotalLevelNumber(number);
}

// The overload for a single number wraps it in a list, so `ResetDynamicStrategyPropNumber` arrives
// here as a list holding one 0, not as an empty list.
void Eliminate::SetDynamicStrategyPropNumber(List<int> numbers) {
    manager->SetDynamicStrategyPropNumber(std::move(numbers));
}

void Eliminate::SetDynamicStrategyPropEnable(bool enable) {
    manager->difficulty.dynamicStrategyPropEnable = enable;
}

int Eliminate::GetPlayerType() const {
    return manager->difficulty.playerType;
}

int Eliminate::GetPlayerSubType() const {
    return manager->difficulty.playerSubType;
}

LevelDifficulty Eliminate::GetLevelDifficulty(int level, int playerType) const {
    return manager->GetLevelDifficulty(level, playerType);
}

// The record is handed on as a shared pointer and is not copied here, so the host may keep its own
// pointer to the same object.
bool Eliminate::SetDynamicStrategy(DynamicStrategy type, int strategyLevel,
                                   std::shared_ptr<EliminateDynamicStrategy> data) {
    return manager->SetDynamicStrategy(type, strategyLevel, std::move(data));
}

DynamicStrategyInfo Eliminate::GetDynamicStratrgyInfo() const {
    // Type first, then level: the same pair that `SpawnSameTypeRate` takes, where the level is an
    // index from 0 into the strengths of that type.
    return {manager->difficulty.dynamicStrategyType, manager->difficulty.dynamicStrategyLevel};
}

// The list is returned by value, so the host can sort or trim it without changing the planner's
// own.
List<EliminateStrategyGeneratePropInforItem> Eliminate::GetDynamicStrategyPropExcuteState() const {
    return manager->Planner().GetDynamicStrategyPropExcuteState();
}

}  // namespace core
