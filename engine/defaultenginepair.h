#pragma once
// The engine pair a new user starts with, wherever no pair has been chosen
// yet: the engine suites, the browser add-ins' windows, the add-in helpers.

inline constexpr char kDefaultEnginePair[] = "English to Japanese";
inline constexpr char16_t kDefaultEnginePairW[] = u"English to Japanese";
