#pragma once
// The QGuiApplication of a test program, created once: offscreen unless
// QT_QPA_PLATFORM names another platform.

#include <string>
#include <vector>

// `fontFolders`, when not empty, pins fontconfig to the fonts in those
// folders, so that font choices do not depend on what else is installed.
// Only the first call of a program has an effect.
void StartTestGuiApplication(const std::vector<std::string>& fontFolders = {});

// Makes fontconfig see only the fonts in those folders; before the
// application starts.
void PinTestFonts(const std::vector<std::string>& folders);

// The folders of the Japanese, Chinese and Latin font packages the suite installs.
std::vector<std::string> SuiteFontFolders();
