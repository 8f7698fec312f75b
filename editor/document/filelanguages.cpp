/*
 * Works out which languages a file can be opened in, guesses the language of a given file and
 * picks a translation pair for it. The engine is asked for its pairs anew at each call, and its
 * failures leave only the built-in choices. Guessing goes from the file's first bytes through code
 * page detection and decoding to a count of letters by script; a failure on the way gives an empty
 * name, not an exception.
 */
#include "editor/document/filelanguages.h"

#include "engine/translationenginelocatorptr.h"
#include "framework/displaynames.h"
#include "framework/japanesedecoding.h"
#include "framework/localizedtext.h"

#include <QFile>

#include <algorithm>

namespace {

constexpr std::string_view kJoin = " to ";

// The engine's usable pairs; none when no engine can be found.
std::vector<std::string> installedPairs() {
    try {
        TranslationEngineLocatorPtr locator;
        locator.Create();
        return locator.GetPairNamesA(true);
    } catch (...) {
        return {};
    }
}

std::string sourceOf(const std::string& pair) {
    const size_t join = pair.find(kJoin);
    // "English to Japanese" gives "English"; a name without the joining word gives an empty
    // string, which callers skip.
    return join == std::string::npos ? std::string() : pair.substr(0, join);
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

std::vector<std::string> FileLanguages() {
    std::vector<std::string> languages = {"Japanese", "Chinese"};
    for (const std::string& pair : installedPairs()) {
        const std::string source = sourceOf(pair);
        // Several pairs may share a source, and Japanese and Chinese are in the list already, so
        // each language is added once.
        if (!source.empty() && !contains(languages, source))
            languages.push_back(source);
    }
    return languages;
}

std::string FileLanguageDisplayName(const std::string& language) {
    if (language == "Chinese")
        return ByUILanguage("Simplified Chinese", "中国語（簡体字）");
    return LanguageDisplayName(language);
}

std::string PairForFileLanguage(const std::string& language) {
    const std::vector<std::string> pairs = installedPairs();
    std::string usual;
    if (language == "Japanese")
        usual = "Japanese to Chinese";
    else if (language == "Chinese")
        usual = "Chinese to Japanese";
    if (!usual.empty() && contains(pairs, usual))
        return usual;
    // Also reached by Japanese and Chinese when their usual pair is missing; Japanese then asks
    // for "Japanese to Japanese" before falling to the loop below.
    const std::string intoJapanese = language + std::string(kJoin) + "Japanese";
    if (contains(pairs, intoJapanese))
        return intoJapanese;
    for (const std::string& pair : pairs) {
        if (sourceOf(pair) == language)
            return pair;
    }
    // Nothing installed fits, so the name returned is one the engine did not list: "Japanese to
    // Chinese" for Japanese, "Korean to Japanese" for Korean. It is not empty, so callers cannot
    // tell this case by the result alone.
    return usual.empty() ? intoJapanese : usual;
}

std::string LanguageOfText(std::u16string_view text) {
    size_t kana = 0;
    size_t han = 0;
    size_t hangul = 0;
    size_t latin = 0;
    for (char16_t c : text) {
        // Full-width kana only: Chinese 8-bit text read in the Japanese code
        // page comes out as half-width kana.
        if (c >= 0x3041 && c <= 0x30FF)
            ++kana;
        else if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF))
            ++han;
        else if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF))
            ++hangul;
        else if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0xC0 && c <= 0x24F))
            ++latin;
    }
    // The order of these tests matters: Japanese text mixes kana with Chinese characters, so a
    // single kana decides before those are looked at.
    if (kana > 0)
        return "Japanese";
    // Korean text may contain some Chinese characters, but not more than Hangul: 5 Hangul and 3
    // Chinese characters give Korean, 3 and 5 give Chinese.
    if (hangul > 0 && hangul >= han)
        return "Korean";
    if (han > 0)
        return "Chinese";
    // Latin letters count last, so a Chinese text with many English words is still Chinese.
    if (latin > 0)
        return "English";
    return {};
}

std::string GuessFileLanguage(std::string_view bytes) {
    try {
        const UINT codePage = DetectCodePage(bytes.data(), bytes.size(), std::string());
        return LanguageOfText(DecodeToWide(bytes.data(), bytes.size(), codePage));
    } catch (...) {
        return {};
    }
}

std::string GuessLanguageOfFile(const std::string& path) {
    constexpr qint64 kLooked = 64 * 1024;
    const QString name = QFile::decodeName(path.c_str());
    // Only the name is tested, in either letter case, so a PDF is turned away before it is opened.
    if (!name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        return {};
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 65536 bytes, so a large file costs no more than a small one; the guess rests
    // on its start alone.
    const QByteArray start = file.read(kLooked);
    return GuessFileLanguage(std::string_view(start.constData(), size_t(start.size())));
}

int32_t FileLanguageIndex(const std::vector<std::string>& languages, const std::string& language) {
    const auto found = std::find(languages.begin(), languages.end(), language);
    return found == languages.end() ? -1 : int32_t(found - languages.begin());
}
