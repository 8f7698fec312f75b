#pragma once
// The languages a text or PDF file may be opened in, and the pair a document
// opened in one of them translates with. Japanese and Chinese are always
// offered; every other language the engine translates from follows.

#include <cstdint>
#include <string>
#include <string_view>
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

// The language a text is written in, by its script: kana makes it Japanese,
// Hangul Korean, Chinese characters without kana Chinese, Latin letters
// English; empty when it has none of them.
std::string LanguageOfText(std::u16string_view text);

// The language of a text file's bytes (of its start), decoded as the text
// import would decode a file of unknown language; empty when unknown.
std::string GuessFileLanguage(std::string_view bytes);

// The same for a file on disk: a text file's first bytes; empty for any
// other file, or one that cannot be read.
std::string GuessLanguageOfFile(const std::string& path);

// The index of `language` in `languages`, -1 when it is not there.
int32_t FileLanguageIndex(const std::vector<std::string>& languages, const std::string& language);
