#pragma once

#include <string_view>

namespace meta::home {

// Home-screen moments and page moves, told on the bus.

/// Boxed int page number (1 to 5): an animated move of the main screen.
inline constexpr std::string_view kNavigationSetPageMessage = "Message_Navigation_SetPage";
/// Jumps without animation to the shop (1), the team page (4) and the settings (5).
inline constexpr std::string_view kMapShopMessage = "Message_Map_Shop";
inline constexpr std::string_view kMapTeamMessage = "Message_Map_Team";
inline constexpr std::string_view kMapSettingMessage = "Message_Map_Setting";
/// The loading screen is done; the home page starts its popups.
inline constexpr std::string_view kStartSceneMessage = "Message_StartScene";
/// The return home after a win.
inline constexpr std::string_view kMoveAvatarMessage = "Message_Map_Move_Avatar";
/// Offer the next level on the home page.
inline constexpr std::string_view kPopUpLevelMessage = "Message_PopUpLevel";
/// One event icon's flight has landed.
inline constexpr std::string_view kMainIconServicesMessage = "Message_Main_Icon_Services";
/// All icon flights have landed.
inline constexpr std::string_view kMainIconServicesEndMessage = "Message_Main_Icon_Services_end";
/// Boxed int: the tab (page - 1) that the tab bar reports selected, before the others are unselected.
inline constexpr std::string_view kEndDragSelectedMessage = "Update_Main_End_Drag_Selected";
/// Boxed int: the tab (page - 1) that a page choice ended on; the shop, the team page and analytics hear it.
inline constexpr std::string_view kEndDragItemMessage = "Update_Main_End_Drag_Item";
/// Boxed int: unread team chat messages, for the badge on the team tab.
inline constexpr std::string_view kTeamRedDotMessage = "Message_Update_Team_Red_Dot";
/// The main screen folds its inner orders again.
inline constexpr std::string_view kReviseSortOrderMessage = "Message_Revise_Sort_Order";
/// The team mates' life mails changed.
inline constexpr std::string_view kTeamFreeLivesMessage = "Message_Update_Team_Free_Lives";

/// The main screen's pages.
inline constexpr int kShopPage = 1;
inline constexpr int kLeaderboardPage = 2;
inline constexpr int kHomePage = 3;
inline constexpr int kTeamPage = 4;
inline constexpr int kSettingsPage = 5;

}  // namespace meta::home
