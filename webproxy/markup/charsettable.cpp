/*
 * Translates between the charset names found in pages and code page numbers. The rows are the
 * source; on first use they are turned into one map from name to code page, which both lookups
 * read. Going from a name is a direct search, while going from a code page walks the map in name
 * order, so the name it gives depends on sorting and not on the order within a row.
 */
#include "webproxy/markup/charsettable.h"

#include "framework/textconversions.h"
#include "webproxy/server/proxystrings.h"

#include <initializer_list>
#include <map>

namespace {

// Names must be entered in lower case: a lookup lowers only the name it is asked for, so an entry
// with a capital letter would never be found.
struct Row {
    UINT codePage;
    std::initializer_list<const char*> names;
};

// A name entered twice keeps its first code page.
const Row kRows[] = {
    {708, {"asmo-708"}},
    {720, {"dos-720"}},
    {852, {"cp852", "ibm852"}},
    {862, {"dos-862"}},
    {866, {"cp866", "ibm866"}},
    {874, {"iso-8859-11", "windows-874"}},
    {932,
     {"csshiftjis", "cswindows31j", "ms_kanji", "shift-jis", "shift_jis", "x-ms-cp932", "x-sjis"}},
    {936, {"chinese", "csgb2312", "csiso58gb23128", "gb2312", "gb_2312-80", "gbk", "iso-ir-58-80"}},
    {949, {"csksc56011987", "euc-kr", "korean", "ks_c_5601", "ks_c_5601-1987"}},
    {950, {"big5", "csbig5", "x-x-big5"}},
    {1250, {"windows-1250", "x-cp1250"}},
    {1251, {"windows-1251", "x-cp1251"}},
    {1252, {"1252",         "ansi_x3.4-1968",  "ansi_x3.4-1986", "ascii",     "cp367",
            "cp819",        "csascii",         "ibm367",         "ibm819",    "iso-8859-1",
            "iso-ir-100",   "iso-ir-6",        "iso646-us",      "iso8859-1", "iso_646.irv:1991",
            "iso_8859-1",   "iso_8859-1:1987", "latin1",         "us",        "us-ascii",
            "windows-1252", "x-ansi"}},
    {1253, {"windows-1253"}},
    {1254, {"windows-1254"}},
    {1255, {"iso-ir-138", "iso_8859-8:1988", "logical", "windows-1255"}},
    {1256, {"windows-1256"}},
    {1257, {"windows 1257"}},
    {1258, {"windows-1258"}},
    {20866, {"cskoi8r", "koi", "koi8-r"}},
    {21866, {"koi8-ru"}},
    {28592,
     {"csisolatin2", "iso-8859-2", "iso-ir-101", "iso8859-2", "iso_8859-2", "iso_8859-2:1987", "l2",
      "latin2"}},
    {28593, {"iso-8859-3"}},
    {28594,
     {"csisolatin4", "iso-8859-4", "iso-ir-110", "iso_8859-4", "iso_8859-4:1988", "l4", "latin4"}},
    {28595,
     {"csisolatincyrillic", "cyrillic", "iso-8859-5", "iso-ir-144", "iso_8859-5",
      "iso_8859-5:1988"}},
    {28596,
     {"arabic", "csisolatinarabic", "ecma-114", "iso-8859-6", "iso-ir-127", "iso_8859-6",
      "iso_8859-6:1987"}},
    {28597,
     {"csisolatingreek", "ecma-118", "elot_928", "greek", "greek8", "iso-8859-7", "iso-ir-126",
      "iso_8859-7", "iso_8859-7:1987"}},
    {28598,
     {"csisolatinhebrew", "hebrew", "iso-8859-8", "iso-8859-8 visual", "iso_8859-8", "visual"}},
    {28599, {"28599", "iso-8859-9"}},
    {50220, {"iso-2022-jp"}},
    {50221, {"csiso2022jp"}},
    {50225, {"csiso2022kr", "iso-2022-kr"}},
    {51932,
     {"cseucpkdfmtjapanese", "euc-jp", "extended_unix_code_packed_format_for_japanese", "x-euc",
      "x-x-euc-jp"}},
    {52936, {"hz-gb-2312"}},
    {65000, {"csunicode11utf7", "unicode-1-1-utf-7", "utf-7", "x-unicode-2-0-utf-7"}},
    {65001, {"unicode", "unicode-1-1-utf-8", "unicode-2-0-utf-8", "utf-8", "x-unicode-2-0-utf-8"}},
    // Pages name the Baltic code page with a dash as often as with a blank.
    {1257, {"windows-1257"}},
};

// Built on the first call and constant afterwards. The language makes the initialization of a
// local static thread-safe, so later lookups need no lock. emplace does not replace an existing
// key, which is why the earlier row wins for a repeated name.
const std::map<std::string, UINT>& table() {
    static const std::map<std::string, UINT> names = [] {
        std::map<std::string, UINT> built;
        for (const Row& row : kRows)
            for (const char* name : row.names)
                built.emplace(name, row.codePage);
        return built;
    }();
    return names;
}

} // namespace

// Writes codePage in both cases, 0 for an unknown name, so a caller's default does not survive a
// failed lookup. "KOI8-R" is lowered to "koi8-r" and gives 20866; blanks are not trimmed.
bool CharsetNameToCodePage(const std::string& name, UINT& codePage) {
    std::string lower = name;
    ToLower(lower);
    auto it = table().find(lower);
    codePage = it == table().end() ? 0 : it->second;
    return it != table().end();
}

bool CodePageToCharsetName(UINT codePage, std::u16string& name) {
    // Without this case the walk below would answer "unicode", which sorts before "utf-8".
    if (codePage == 65001) {
        name = u"utf-8";
        return true;
    }
    // The first match in sort order wins: 932 gives "csshiftjis", ahead of "shift_jis".
    for (const auto& [candidate, candidateCodePage] : table()) {
        if (candidateCodePage == codePage) {
            // The names in the rows are plain ASCII, so decoding them as 1252 widens them
            // character by character.
            name = MultiByteToWideInCodePage(candidate, 1252);
            return true;
        }
    }
    // Reached for a code page without a row, such as 50222; name is left unchanged.
    return false;
}
