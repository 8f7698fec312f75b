#pragma once
// The typing translator's names: its program key "QnKeyra" and its display
// names.

#include "windowparts/translationwindowinfo.h"

class VOVUrezoInfo : public TranslationWindowInfo {
public:
    VOVUrezoInfo();
};

// The window's title and the tray icon's tip in every UI language.
inline constexpr char kKeyraDisplayName[] = "Varnel Ryx Keyra";
