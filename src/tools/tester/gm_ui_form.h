#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/ui/base_ui_form.h"
#include "engine/ui/controls.h"
#include "engine/ui/text.h"

namespace tools::tester {

/// The tester panel: the ids of the device, the user and the save; the servers, the language, the clock check, the
/// player's group tag and the game's speed; boosters, a won or lost level, the level progress, and test numbers for
/// the collection, the pass and the club race. Every command acts at once. Only test mode opens it.
class GMUIForm : public app::BaseUIForm {
public:
    static constexpr int kTestBonus = 100;
    static constexpr int kTestStars = 3;
    static constexpr int kBoostersGiven = 99;
    static constexpr int kReshuffleAttempts = 5;
    static constexpr float kFastSpeed = 2;
    static constexpr std::string_view kChangeReason = "GM";
    static constexpr std::string_view kPlayerStarsKey = "PlayerStars";
    static constexpr std::string_view kPlayerLevelKey = "PlayerLevel";

    void Display() override;
    void OnClose() override;

    /// Digits only, fitting a number; nothing for any other text.
    static std::optional<int> Number(std::string_view text);
    /// Rewrites the level progress so that level `level` is the current one: the levels below it keep their records
    /// or are passed with 3 stars, those above it are forgotten. A level past the last one that can be played, and
    /// a text that is no number, change nothing.
    static void JumpToLevel(std::string_view text);
    /// The game's speed: 1 from 2, and 2 from anything else.
    static void ToggleTimeScale();

    // The commands, as the controls run them.
    void AllRmoveData();
    void UnlockAllProps();
    void Win();
    void Fail();
    void LimitBooster();
    void SilverChest();
    void MediationDebugger();
    void ClearLevelUpdate();
    void SwitchLevelServer();
    void SwitchServer();
    void FetchFacebookFriends();
    void ChooseLanguage(int language);
    void ChooseTag(int tag);
    void SetTimeCheating(bool on);
    void SetLevelLog(bool on);
    void CollectEdited(const std::string& text);
    void PassBadgeEdited(const std::string& text);
    void RacingEdited(const std::string& text);

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Close", _Close);
        field("_AllRmoveData", _AllRmoveData);
        field("_UpdataLevel", _UpdataLevel);
        field("_LevelInput", _LevelInput);
        field("_UnlockAllProps", _UnlockAllProps);
        field("_Win", _Win);
        field("_Fail", _Fail);
        field("_LimitBooster", _LimitBooster);
        field("_TimeScale", _TimeScale);
        field("dropdown", dropdown);
        field("_ABDCD", _ABDCD);
        field("_TimeCheating", _TimeCheating);
        field("_cs", _cs);
        field("maxSdkDebugger", maxSdkDebugger);
        field("clearLevelUpdate", clearLevelUpdate);
        field("switchLevelServer", switchLevelServer);
        field("switchServer", switchServer);
        field("fecthFacebookFriendsButton", fecthFacebookFriendsButton);
        field("switchLevelServerText", switchLevelServerText);
        field("switchServerText", switchServerText);
        field("UserIdText", UserIdText);
        field("DeviceIdText", DeviceIdText);
        field("FBIdText", FBIdText);
        field("FirstLoginUserIdText", FirstLoginUserIdText);
        field("ArchiveIdText", ArchiveIdText);
        field("_Collect", _Collect);
        field("levelLogToggle", levelLogToggle);
        field("passCheckBadge", passCheckBadge);
        field("Racing", Racing);
    }

    engine::Ref<engine::Node> _Close, _AllRmoveData, _UpdataLevel, _UnlockAllProps, _Win, _Fail, _LimitBooster,
        _TimeScale, _cs, maxSdkDebugger, clearLevelUpdate, switchLevelServer, switchServer, fecthFacebookFriendsButton;
    engine::Ref<engine::InputField> _LevelInput, _Collect, passCheckBadge, Racing;
    engine::Ref<engine::Dropdown> dropdown, _ABDCD;
    engine::Ref<engine::Toggle> _TimeCheating, levelLogToggle;
    engine::Ref<engine::Text> switchLevelServerText, switchServerText, UserIdText, DeviceIdText, FBIdText,
        FirstLoginUserIdText, ArchiveIdText;

protected:
    void OnFirstFrame() override;

private:
    void WriteServerLabels();
    void BindCommand(engine::Ref<engine::Node> button, void (GMUIForm::*command)());
};

/// Quits the game; a phone would start it again.
void RestartOrKillApp();

}  // namespace tools::tester
