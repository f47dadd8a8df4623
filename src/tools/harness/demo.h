#pragma once

#include <optional>
#include <string>

#include "core/controller/eliminate.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "tools/harness/widgets.h"

namespace tools {

/// The level harness: pick a level, see its goals, play it with plenty of boosters, and read the result. In auto mode
/// it presses its own buttons, and so keeps the automatic player supplied with levels. It knows the core only by its
/// facade. The template "harness" is its scene.
class EliminateDemo : public engine::Component {
public:
    /// Puts the scene into the current world, and runs its first frame.
    static engine::Ref<EliminateDemo> Open();

    // Choosing and showing a level (demo.cpp)

    void SetLevel(int level);
    void MoveLevel(int offset);
    void ShowPreWindow();
    /// 1 is the bomb, 2 the colour ball and 3 the missiles.
    void PrePropButtonClicked(int index);
    engine::List<core::PrePropType> GetPreProps() const;
    void OnPreCancelButtonClicked();
    /// Starts the chosen level as soon as the core has loaded.
    void Show();
    /// Ends the level and goes back to the choice.
    void Close();
    /// Ends the level and offers the one `offset` further on.
    void PlayAgain(int offset);

    // The end of a level (demo_results.cpp)

    void OnBuyStepButtonClicked();

    // For testers (demo_tester.cpp)

    void ToggleTesterPanel();
    /// The game always steps 60 times a second, so the frame rate counts only the frames that a window draws.
    void OnFrameDrawn() { ++tester.frameCount; }
    void SetPlayerType(int index);
    /// Shows what is left of the goals in the window that announced them.
    void ShowCurrentTargetInfo();
    /// Brings up the reward chest, which flies in from a screen point.
    void OpenVideoPropChest(engine::Vec2 startPosition);
    /// Opens the chest, and so sends a bomb to the board.
    void PresentVideoProp();
    static void OneStepDynamicStrategyPropInfor(const core::EliminateStrategyGeneratePropInforItem& infor);
    /// The harness downloads no levels.
    static std::string LoadLevelABData(const std::string& /*levelPath*/) { return {}; }

    void Fields(auto& field) {
        field("settings", settings);
        field("levelSelect", levelSelect);
        field("pre", pre);
        field("win", win);
        field("lose", lose);
        field("tester", tester);
        field("chest", chest);
    }

    void Methods(auto& method) {
        method("MoveLevel", &EliminateDemo::MoveLevel);
        method("ShowPreWindow", &EliminateDemo::ShowPreWindow);
        method("PrePropButtonClicked", &EliminateDemo::PrePropButtonClicked);
        method("OnPreOKButtonClicked", &EliminateDemo::Show);
        method("OnPreCancelButtonClicked", &EliminateDemo::OnPreCancelButtonClicked);
        method("OnBackButtonClicked", &EliminateDemo::Close);
        method("OnLoseCancelButtonClicked", &EliminateDemo::Close);
        method("OnBuyStepButtonClicked", &EliminateDemo::OnBuyStepButtonClicked);
        method("PlayAgain", &EliminateDemo::PlayAgain);
        method("ToggleTesterPanel", &EliminateDemo::ToggleTesterPanel);
        method("ShowCurrentTargetInfo", &EliminateDemo::ShowCurrentTargetInfo);
        method("PresentVideoProp", &EliminateDemo::PresentVideoProp);
    }

private:
    template <class T>
    using Ref = engine::Ref<T>;
    using Node = engine::Node;
    using Text = engine::Text;

    static constexpr int kBoughtSteps = 5;

    /// What the scene hands the core for every level.
    struct Settings {
        void Fields(auto& field) {
            field("difficulty", difficulty);
            field("totalLevelNumber", totalLevelNumber);
            field("enableLog", enableLog);
            field("enableTargetFly", enableTargetFly);
            field("downSizeGrid", downSizeGrid);
            field("isSuperExchangeMode", isSuperExchangeMode);
            field("babyTargetTypes", babyTargetTypes);
            field("popTypes", popTypes);
            field("enableExchageChargeCountPop", enableExchageChargeCountPop);
            field("uiPropFreeCounts", uiPropFreeCounts);
            field("preProps", preProps);
            field("activityStyle", activityStyle);
            field("activityProps", activityProps);
            field("playerTag", playerTag);
            field("propStrategyNumber", propStrategyNumber);
            field("enablePropStrategy", enablePropStrategy);
        }

        core::LevelDifficulty difficulty = core::LevelDifficulty::NotSet;
        int totalLevelNumber = 1000;
        bool enableLog = true;
        bool enableTargetFly = true;
        bool downSizeGrid = false;
        bool isSuperExchangeMode = false;
        engine::List<core::ItemType> babyTargetTypes;
        engine::List<core::ItemType> popTypes;
        bool enableExchageChargeCountPop = false;
        engine::Array<int, core::kPropTypeCount> uiPropFreeCounts{};  ///< Free seconds, by `PropType`.
        engine::List<core::PrePropType> preProps;                     ///< Given on top of the chosen ones.
        core::ActivityPropSendShowStyle activityStyle{};
        engine::List<core::PrePropType> activityProps;
        int playerTag = 0;
        int propStrategyNumber = 0;
        bool enablePropStrategy = true;
    };

    struct LevelSelect {
        void Fields(auto& field) {
            field("backdrop", backdrop);
            field("root", root);
            field("levelNumberText", levelNumberText);
            field("previous", previous);
            field("next", next);
            field("status", status);
            field("loadingInfo", loadingInfo);
        }

        Ref<Node> backdrop;  ///< Fills the screen while no level does.
        Ref<Node> root;
        Ref<engine::InputField> levelNumberText;
        Ref<engine::CanvasGroup> previous;
        Ref<engine::CanvasGroup> next;
        Ref<Node> status;
        Ref<Text> loadingInfo;
    };

    struct PreWindow {
        void Fields(auto& field) {
            field("root", root);
            field("title", title);
            field("goals", goals);
            field("ticks", ticks);
            field("choices", choices);
        }

        Ref<Node> root;
        Ref<Text> title;
        Ref<GoalRow> goals;
        engine::Array<Ref<Node>, 3> ticks{};  ///< Bomb, colour ball, missiles. A shown tick is a chosen booster.
        Ref<Node> choices;                    ///< The boosters and the button that starts the level.
    };

    struct WinWindow {
        void Fields(auto& field) {
            field("root", root);
            field("title", title);
            field("stars", stars);
            field("score", score);
            field("bonus", bonus);
            field("winnedBonusCount", winnedBonusCount);
            field("specials", specials);
            field("matchCounts", matchCounts);
            field("next", next);
            field("home", home);
        }

        Ref<Node> root;
        Ref<Text> title;
        engine::List<Ref<Node>> stars;
        Ref<Text> score;
        Ref<Node> bonus;
        Ref<Text> winnedBonusCount;
        Ref<SpecialCounts> specials;
        engine::List<Ref<Text>> matchCounts;  ///< By colour.
        Ref<Node> next;
        Ref<Node> home;  ///< Takes the place of `next` after the last level.
    };

    struct LoseWindow {
        void Fields(auto& field) {
            field("root", root);
            field("goals", goals);
            field("specials", specials);
        }

        Ref<Node> root;
        Ref<GoalRow> goals;
        Ref<SpecialCounts> specials;
    };

    struct TesterPanel {
        void Fields(auto& field) {
            field("root", root);
            field("beforeLevel", beforeLevel);
            field("duringLevel", duringLevel);
            field("playTimesText", playTimesText);
            field("playerType", playerType);
            field("dynamicStrategyTypeDropdown", dynamicStrategyTypeDropdown);
            field("dynamicStrategyLevelText", dynamicStrategyLevelText);
            field("autoMode", autoMode);
            field("autoTimce", autoTimce);
            field("FPS", FPS);
            field("runtimeLevelShow", runtimeLevelShow);
            field("starCountText", starCountText);
        }

        Ref<Node> root;
        Ref<Node> beforeLevel;  ///< The controls that are shown with the choice of level.
        Ref<Node> duringLevel;
        Ref<engine::InputField> playTimesText;
        Ref<engine::Dropdown> playerType;
        Ref<engine::Dropdown> dynamicStrategyTypeDropdown;
        Ref<engine::InputField> dynamicStrategyLevelText;
        Ref<engine::Toggle> autoMode;
        Ref<engine::InputField> autoTimce;
        Ref<Text> FPS;
        Ref<Text> runtimeLevelShow;
        Ref<Text> starCountText;

        int frameCount = 0;
        float timeCount = 0;
        float scoreUpdatePeriod = 0.5f;
    };

    struct RewardChest {
        void Fields(auto& field) {
            field("button", button);
            field("flyingCopy", flyingCopy);
        }

        Ref<Node> button;
        Ref<Node> flyingCopy;
        float videoTimeCountDown = -1;
    };

    struct Choice {
        int level;
        int times;
    };

    void OnFirstFrame() override;
    void Update() override;

    // demo.cpp
    void ListenToCore();
    void HideAll();
    void ShowLevelSelectWindow();
    void HoldBoard();
    void ShowArrows();
    void SetStatus(std::string text);
    std::optional<Choice> ReadChoice() const;
    void ShowLevel(Choice choice);
    void ConfigureCore() const;
    void EquipLevel() const;
    static bool LevelExists(int level);
    /// In auto mode, the pause between one step and the next.
    engine::Routine AfterPause(void (EliminateDemo::*step)());

    // demo_results.cpp
    void OnGameWinned(int bonusCount);
    void ShowWinWindow(int bonusCount);
    void CountAutomaticWin();
    void OnLosed(const engine::List<Ref<Node>>& targetIcons, const engine::List<int>& targetCounts);

    // demo_tester.cpp
    void ListenToTesterPanel();
    void UpdateTesterPanel();
    void UpdateReadouts();
    void HideChest();
    engine::Routine FlyChest(engine::Vec2 start, engine::Vec2 end);

    Settings settings;
    LevelSelect levelSelect;
    PreWindow pre;
    WinWindow win;
    LoseWindow lose;
    TesterPanel tester;
    RewardChest chest;

    bool isLoading = false;
    /// The core reads its level tables when its start-up loading is over; a level shown before then waits for it.
    bool isCoreReady = false;
    bool isShowWaiting = false;
    bool holdsBoard = false;
    std::optional<int> runningLevel;
    bool enableSound = true;
    bool enableMusic = true;
};

}  // namespace tools
