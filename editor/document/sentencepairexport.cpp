/*
 * Writes the sentences of a database as pairs of source and translation, to an HTML table, a
 * UTF-16 text file or a caller's function in a chosen code page. All three start from
 * CollectSentencePairs, which flattens each text to one line without tabs, so that a tab can
 * divide the columns and a line end the rows. The writers never touch the database.
 */
#include "editor/document/sentencepairexport.h"

#include "editor/document/sentencedatabase.h"
#include "editor/document/sentenceinfo.h"
#include "framework/applicationinfo.h"
#include "framework/bilingualpage.h"
#include "framework/textconversions.h"

#include <algorithm>

namespace {

constexpr char kPairCell[] = "    <td width=\"50%\" valign=\"top\">";

size_t PairCount(const SentencePairs& pairs) {
    // The shorter list sets the count, so neither is read beyond its end if a caller passes lists
    // of different lengths.
    return std::min(pairs.sources.size(), pairs.translations.size());
}

void WriteHTML(const std::string& path, const SentencePairs& pairs, const std::string& srcFace,
               const std::string& trgFace) {
    // There may be no application object; the page then gets an empty name.
    ApplicationInfo* info = ApplicationInfo::Get();
    ReplacingFile file(path);
    HTMLLines lines;
    AppendPageHead(lines, info ? info->GetAppName() : std::string());
    lines.WriteTo(file);
    for (size_t index = 0; index < PairCount(pairs); ++index) {
        lines.Append("  <tr>");
        AppendTextCell(lines, kPairCell, pairs.sources[index], srcFace);
        AppendTextCell(lines, kPairCell, pairs.translations[index], trgFace);
        lines.Append("  </tr>");
        lines.WriteTo(file);
    }
    AppendPageFoot(lines);
    lines.WriteTo(file);
    // Reached only when all rows and the foot were written without an exception.
    file.Commit();
}

} // namespace

std::u16string FlattenSentenceText(std::u16string_view text) {
    // Line feeds at the end go first, or they would become trailing blanks. "a\tb\nc\n" turns into
    // "a b c".
    while (!text.empty() && text.back() == u'\n')
        text.remove_suffix(1);
    std::u16string flat(text);
    for (char16_t& c : flat) {
        if (c == u'\n' || c == u'\t')
            c = u' ';
    }
    return flat;
}

SentencePairs CollectSentencePairs(const SentenceDatabase& database) {
    SentencePairs pairs;
    for (int32_t index = 0; index < database.GetSentenceCount(); ++index) {
        const SentenceInfo& sentence = database.GetSentence(index);
        // Both lists grow together, and an empty translation is added as an empty text, so the
        // same index means the same sentence in both.
        pairs.sources.push_back(FlattenSentenceText(sentence.GetSrcTextWithoutLeadingSpace()));
        pairs.translations.push_back(FlattenSentenceText(sentence.GetTrgTextWithoutLeadingSpace()));
    }
    return pairs;
}

void WriteSentencePairsAsHTML(const std::string& path, const SentencePairs& pairs,
                              const std::string& srcFontFace, const std::string& trgFontFace) {
    ApplicationInfo* info = ApplicationInfo::Get();
    WriteReportingFailure(info ? info->GetAppName() : std::string(),
                          [&] { WriteHTML(path, pairs, srcFontFace, trgFontFace); });
}

void WriteSentencePairsAsUnicodeText(const std::string& path, const SentencePairs& pairs) {
    ReplacingFile file(path);
    // The byte order mark of little-endian UTF-16, written as raw bytes because it must not be
    // converted again.
    file.Write("\xFF\xFE");
    for (size_t index = 0; index < PairCount(pairs); ++index) {
        file.Write(Utf16LeBytes(pairs.sources[index]));
        file.Write(Utf16LeBytes(u"\t"));
        file.Write(Utf16LeBytes(pairs.translations[index]));
        file.Write(Utf16LeBytes(u"\r\n"));
    }
    file.Commit();
}

void ExportSentencePairs(const SentenceDatabase& database, const std::string& path, bool asHTML,
                         const std::string& srcFontFace, const std::string& trgFontFace) {
    const SentencePairs pairs = CollectSentencePairs(database);
    if (asHTML)
        WriteSentencePairsAsHTML(path, pairs, srcFontFace, trgFontFace);
    else
        WriteSentencePairsAsUnicodeText(path, pairs);
}

int32_t ExportAsTabbedText(const SentenceDatabase& database,
                           const std::function<void(std::string_view)>& write, UINT codePage) {
    const SentencePairs pairs = CollectSentencePairs(database);
    for (size_t index = 0; index < PairCount(pairs); ++index) {
        // Each text is converted alone and handed over in pieces, so `write` is called four times
        // a pair and has to append.
        write(WideToMultiByteInCodePage(pairs.sources[index], codePage));
        write("\t");
        write(WideToMultiByteInCodePage(pairs.translations[index], codePage));
        write("\n");
    }
    // The number of rows written, which includes pairs whose texts are empty.
    return int32_t(PairCount(pairs));
}
