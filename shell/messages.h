#pragma once
// Names and numbers shared by the shell, its second instance and its tests.
#include "desktop/player_logic.h"

namespace veltrane {

inline constexpr wchar_t kInstanceMutex[] = L"Local\\VeltraneOverlay.v1";
inline constexpr wchar_t kWindowClass[] = L"Veltrane_Overlay_v1";

// Private window messages (WM_APP + n).
inline constexpr unsigned kRefreshMessage = 0x8001;
inline constexpr unsigned kActionMessage = 0x8002;  // wParam: the slot of an action of the table
inline constexpr unsigned kTrayMessage = 0x8003;
inline constexpr unsigned kOpenEditorMessage = 0x8004;
inline constexpr unsigned kAimMessage = 0x8005;      // an aiming sample: windows_player.h's aimMessage
inline constexpr unsigned kSettingsMessage = 0x8006;  // the player's settings changed
inline constexpr unsigned kHotkeysMessage = 0x8007;   // a settings write waits for a hotkey move
inline constexpr unsigned kListenerMessage = 0x8008;  // the editor's first connection waits
inline constexpr unsigned kCloseMessage = 0x0010;  // WM_CLOSE

inline constexpr unsigned kTimerId = 1;  // the look at the window in front, where no hook tells of it
inline constexpr unsigned kTimerPeriodMs = static_cast<unsigned>(kTickPeriod.count());
inline constexpr unsigned kRulesTimerId = 2;  // the game rules' look at the foreground program
inline constexpr unsigned kRulesTimerPeriodMs = static_cast<unsigned>(kRulesPeriod.count());
inline constexpr unsigned kRefreshTimerId = 3;  // the next refresh that no event announces
inline constexpr unsigned kStackTimerId = 4;  // the look once more at what lies above the overlay
inline constexpr unsigned kTrayTimerId = 5;   // the next try of the tray icon while the shell starts
inline constexpr unsigned kTrayIconId = 1;

}  // namespace veltrane
