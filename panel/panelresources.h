#pragma once
// The panel's resources: its icons and pictures, its menus and dialogs.

#include "platform/win/wintypes.h"

// Command identifiers of the panel window.
inline constexpr UINT ID_QI_SHOW = 111;
inline constexpr UINT ID_QI_HIDE = 112;
inline constexpr UINT ID_QI_POPUP_PANEL = 113;
inline constexpr UINT ID_QI_PUT_PANEL_BACK = 114;
inline constexpr UINT ID_PANEL_SETTINGS = 129;
inline constexpr UINT ID_QUICK_TRANSLATION = 134;
inline constexpr UINT ID_HIDE_PANEL = 135;
inline constexpr UINT ID_SHOW_PANEL = 136;
inline constexpr UINT ID_START_PENDING = 5001;
inline constexpr UINT ID_TRAY_MENU = 12000;
inline constexpr UINT ID_SHOW_LABELS = 32771;
inline constexpr UINT ID_ADD_TRAY_ICON = 32774;
inline constexpr UINT ID_REMOVE_TRAY_ICON = 32775;
// List entries: 32806 up to the resident switch, which is not one.
inline constexpr UINT ID_FIRST_ENTRY = 32806;
inline constexpr UINT ID_LAST_ENTRY = 33805;
inline constexpr UINT ID_RESIDENT = 33806;
inline constexpr UINT ID_APP_ABOUT = 57664;
inline constexpr UINT ID_APP_EXIT = 57665;
inline constexpr UINT ID_HELP = 57670;
inline constexpr UINT ID_CLOSE = 61536;

// Icon 128: the panel; 130: its notification icon; 156: the icon of an entry
// whose own cannot be had; 159: the settings entry.
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDI_TRAY = 130;
// Menu 131: the notification icon's; 132: the panel's own (its caption's).
inline constexpr int IDR_TRAY_MENU = 131;
inline constexpr int IDR_PANEL_MENU = 132;
// The about box.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDC_ABOUT_TEXT = 1001;

void RegisterPanelResources();
