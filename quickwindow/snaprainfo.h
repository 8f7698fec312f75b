#pragma once
// The quick translation window's names: its program key "QnSnapra" and its
// display names.

#include "windowparts/translationwindowinfo.h"

class SnapraInfo : public TranslationWindowInfo {
public:
    SnapraInfo();
};

// "Varnel Ryx Snapra", in every UI language: the window's title, the saved
// page's title, the tray icon's tip.
inline constexpr char kSnapraDisplayName[] = "Varnel Ryx Snapra";
