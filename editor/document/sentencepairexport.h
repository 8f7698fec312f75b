#pragma once
// Writing a document's sentences as pairs, each source sentence beside its
// translation: an HTML table (UTF-8), UTF-16 text with a TAB between the two
// and one pair a line, or 8-bit text in a chosen code page through a writer
// the caller opened. Each text goes without its leading blanks and with its
// inner line breaks and TABs made spaces.

#include "platform/win/wintypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class SentenceDatabase;

// Without the line feeds that end it; every other LF and TAB a space.
std::u16string FlattenSentenceText(std::u16string_view text);

struct SentencePairs {
    std::vector<std::u16string> sources;
    std::vector<std::u16string> translations;
};

// Every sentence's two texts, without leading blanks, flattened.
SentencePairs CollectSentencePairs(const SentenceDatabase& database);

// The HTML table, titled with the program's name; texts, title and faces are
// escaped. An empty face leaves out that column's font. The file appears
// only once it is whole; a failure is shown to the user ("Write Error.") and
// leaves the file as it was.
void WriteSentencePairsAsHTML(const std::string& path, const SentencePairs& pairs,
                              const std::string& srcFontFace, const std::string& trgFontFace);
// 0xFF 0xFE, then source TAB translation CR LF per pair, UTF-16 LE. The file
// appears only once it is whole; failures throw PlatformFileException.
void WriteSentencePairsAsUnicodeText(const std::string& path, const SentencePairs& pairs);

// The two above for the database's sentences. Font faces are 8-bit (ANSI).
void ExportSentencePairs(const SentenceDatabase& database, const std::string& path, bool asHTML,
                         const std::string& srcFontFace, const std::string& trgFontFace);

// source TAB translation LF per sentence, each converted to `codePage`;
// the number of sentences. The writer's failures pass on.
int32_t ExportAsTabbedText(const SentenceDatabase& database,
                           const std::function<void(std::string_view)>& write, UINT codePage);
