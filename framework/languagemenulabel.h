#pragma once
// The label of a source- or target-language item of the engine chooser
// menu: the language's name with its mnemonic and a direction word, in the
// UI language ("From &Chinese" / "中国語から(&C)").

#include <string>

std::string LanguageMenuLabel(const std::string& languageName, bool isSource);
