#pragma once
// The languages a text or PDF file may be opened in, and the pair a document
// opened in one of them translates with. Japanese and Chinese are always
// offered; every other language the engine translates from follows.

#include <string>
#include <vector>

// Engine language names: "Japanese", "Chinese", then the source languages
// of the engine's other pairs in the engine's order.
std::vector<std::string> FileLanguages();

// As the language lists show it in the UI language, 8-bit ("Simplified
// Chinese", "日本語", "英語").
std::string FileLanguageDisplayName(const std::string& language);

// Japanese opens as "Japanese to Chinese" and Chinese as "Chinese to
// Japanese" where the engine has those pairs; otherwise, and for any other
// language, the engine's first pair from that language into Japanese, else
// its first pair from that language.
std::string PairForFileLanguage(const std::string& language);
