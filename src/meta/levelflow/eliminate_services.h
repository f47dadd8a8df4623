#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/game_data.h"
#include "app/core/message_center.h"
#include "app/core/service_mgr.h"
#include "core/board/enums.h"
#include "core/controller/eliminate.h"

namespace meta::levelflow {

/// An in-level booster and the inventory kind that holds it.
struct InLevelBooster {
    core::PropType prop;
    app::GameDataEnum kind;
};
inline constexpr InLevelBooster kInLevelBoosters[] = {
    {core::PropType::Hammer, app::GameDataEnum::HAMMER},
    {core::PropType::Horizon, app::GameDataEnum::HORIZ},
    {core::PropType::Vertical, app::GameDataEnum::VERT},
    {core::PropType::Shuffle, app::GameDataEnum::DICE},
};

/// What the last `EnterGame` was given, and the in-level boosters held when it began, so that a play whose board
/// could not be reshuffled starts again as it was entered.
struct ReopenGame {
    int lv = 0;
    core::LevelDifficulty levelDifficulty = core::LevelDifficulty::NotSet;
    std::vector<core::PrePropType> prePropTypesList;
    core::ActivityPropSendShowStyle activityPropSendShowStyle = core::ActivityPropSendShowStyle::None;
    std::vector<core::PrePropType> activityProps;
    int Hammer = 0;
    int Horizon = 0;
    int Vertical = 0;
    int Shuffle = 0;
};

/// The one place where the game around the levels meets the match-3 core. It starts the core, hands it the level
/// loader and the texts, answers everything the core reports, and is the one entry into a level. A won level becomes
/// progress here: best score and stars, the next level, the deposited life given back, the upload and the win screen.
class EliminateServices : public app::Service {
public:
    static constexpr std::string_view kUnlockKeys[] = {"HammerUnlock", "HorizrUnlock", "VertUnlock", "DicerUnlock"};
    /// Levels up to this one show the prompt that a tap skips the bonus phase, and report every move.
    static constexpr int kTutorialLevels = 5;
    /// What the in-level back button's quit screen is opened by, with the level.
    static constexpr std::string_view kOpenQuitOperation = "LevelQuitUIForm.Open";
    /// What `GameWinned` is given to keep the core's own stars.
    static constexpr int kCoreStars = -1;

    void Init() override;
    /// The core's fonts follow the language: the soft restart clears the bus, and calls this again.
    void AddLanguageListener();

    /// Returns what the core's `Show` answered: a caller that took a life or boosters for a play that could not be
    /// shown gives them back.
    core::LoadingState EnterGame(int lv, core::LevelDifficulty levelDifficulty, std::vector<core::PrePropType> prePropTypesList,
                   core::ActivityPropSendShowStyle activityPropSendShowStyle,
                   std::vector<core::PrePropType> activityProps);
    /// The retry screen took a life: closes the old board and enters again with the same arguments.
    core::LoadingState Retry(int lv, core::LevelDifficulty levelDifficulty, std::vector<core::PrePropType> prePropTypesList,
               core::ActivityPropSendShowStyle activityPropSendShowStyle, std::vector<core::PrePropType> activityProps);
    /// Restarts the current play after a failed reshuffle, giving back the boosters that this play used.
    void ReopenGame();

    /// receiveStar -1 keeps the core's stars; the tester panel passes an explicit count.
    void GameWinned(int bonusCount, int receiveStar);
    void GameLosed(const core::List<engine::Ref<engine::Node>>& targetIcons, const core::List<int>& targetCounts);
    void RefreshTooMany(int refreshTimes);
    void BackButtonClick();
    void SetButtonClicked();
    void BuyProp(core::PropType propType);
    void UsedProp(core::PropType propType);
    void MusicAndSoundChanged(bool shouldPlaySound, bool shouldPlayMusic);
    std::string GetLocalizationTextByID(int id);
    void AddPropGroupTriggerListener(core::ItemType eliminateItemType1, core::ItemType eliminateItemType2);
    void ReviseLanguage();
    void OnStrategyGame(const std::string& rise_fall, int stragety);

    const std::optional<levelflow::ReopenGame>& LastEntry() const { return _ReopenGame; }

private:
    std::optional<levelflow::ReopenGame> _ReopenGame;
    app::Subscriptions subscriptions;
};

/// The steps around the core's `Show`, the placing of pre-level boosters and the analytics of an entry.
struct EliminateExtension {
    static core::LoadingState ShowZodozIvid(core::Eliminate& eliminate, int level, int times,
                                            core::LevelDifficulty levelDifficulty);
    static void SetZodozIvidPreProps(core::Eliminate& eliminate, const std::vector<core::PrePropType>& preProps,
                                     bool watched, core::ActivityPropSendShowStyle activityPropSendStyle,
                                     const std::vector<core::PrePropType>& activityProps);
    static void PlayerSubType();
    static void OnStrategyGame(const std::string& rise_fall, int stragety);
    /// The difficulty strategy of an entry: the one in force on the highest level, which uses one application of it,
    /// and none on any other level.
    static void ApplyLevelStrategy(core::Eliminate& eliminate, int level);
    /// "j" for an easier play, "s" for a harder one, then the strategy level: how the analytics name a strategy.
    static std::string StrategyText(const core::DynamicStrategyInfo& strategy);
};

}  // namespace meta::levelflow
