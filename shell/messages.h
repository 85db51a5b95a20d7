#pragma once
// Names and numbers shared by the shell, its second instance and its tests.
namespace veltrane {

inline constexpr wchar_t kInstanceMutex[] = L"Local\\VeltraneOverlay.v1";
inline constexpr wchar_t kWindowClass[] = L"Veltrane_Overlay_v1";

// Private window messages (WM_APP + n).
inline constexpr unsigned kRefreshMessage = 0x8001;
inline constexpr unsigned kBeaconMessage = 0x8002;
inline constexpr unsigned kTrayMessage = 0x8003;
inline constexpr unsigned kOpenEditorMessage = 0x8004;
inline constexpr unsigned kAimMessage = 0x8005;      // wParam: the aiming button is held
inline constexpr unsigned kSettingsMessage = 0x8006;  // the player's settings changed
inline constexpr unsigned kCloseMessage = 0x0010;  // WM_CLOSE

inline constexpr int kHotkeyToggle = 1;  // Ctrl+Alt+F8
inline constexpr int kHotkeyBeacon = 2;  // Ctrl+Alt+F9
// A re-bound combination is registered under the action's other id before the old one goes.
inline constexpr int kHotkeyToggleNext = 3;
inline constexpr int kHotkeyBeaconNext = 4;
inline constexpr unsigned kHotkeyModifiers = 0x4003;  // MOD_ALT | MOD_CONTROL | MOD_NOREPEAT

inline constexpr unsigned kTimerId = 1;
inline constexpr unsigned kTimerPeriodMs = 500;
inline constexpr unsigned kRulesTimerId = 2;  // the game rules' look at the foreground program
inline constexpr unsigned kRulesTimerPeriodMs = 250;
inline constexpr unsigned kTrayIconId = 1;

}  // namespace veltrane
