/*
 * Builds the text shown for a code page: its number, two blanks and a name looked up in a constant
 * table. The table keeps English names as narrow text and Japanese ones as UTF-16, and a Japanese
 * name is converted to Shift-JIS at the time of the call. No state is kept between calls.
 */
#include "framework/codepagedisplayname.h"

#include "framework/textconversions.h"

namespace {

// One row of the table. The key is text, so a leading zero counts, as in "037". The pointers refer
// to string literals, so a row owns nothing and needs no cleanup.
struct CodePageName {
    const char* key;
    const char* english;
    const char16_t* japanese;
};

// The lookup walks the rows from the top and takes the first match; the keys are distinct, so the
// order of rows does not affect the result. Names may repeat: 50221 and 50222 share one, and 037,
// 875 and 1026 are all plain EBCDIC. Blanks inside the quotes reach the caller, such as the one
// that ends the English name of 950.
constexpr CodePageName kNames[] = {
    {"037", "EBCDIC", u"EBCDIC"},
    {"437", "United States (MS-DOS)", u"アメリカ合衆国 (MS-DOS)"},
    {"500", "EBCDIC (500V1)", u"EBCDIC (500V1)"},
    {"708", "Arabic (ASMO 708)", u"アラビア語 (ASMO 708)"},
    {"709", "Arabic (ASMO 449+, BCON V4)", u"アラビア語 (ASMO 449+, BCON V4)"},
    {"710", "Arabic (Transparent Arabic)", u"アラビア語 (Transparent Arabic)"},
    {"720", "Arabic (Transparent ASMO)", u"アラビア語 (Transparent ASMO)"},
    {"737", "Greek (formerly 437G)", u"ギリシャ語 (旧 437G)"},
    {"775", "Baltic", u"バルト語"},
    {"850", "Latin I (MS-DOS Multilingual)", u"ラテン I (MS-DOS 多言語)"},
    {"852", "Latin II (MS-DOS Slavic)", u"ラテン II (MS-DOS スラブ語)"},
    {"855", "Cyrillic IBM (primarily Russian)", u"キリル語 IBM (主にロシア語)"},
    {"857", "Turkish (IBM)", u"トルコ語 (IBM)"},
    {"860", "Portuguese (MS-DOS)", u"ポルトガル語 (MS-DOS)"},
    {"861", "Icelandic (MS-DOS)", u"アイスランド語 (MS-DOS)"},
    {"862", "Hebrew", u"ヘブライ語"},
    {"863", "Canadian French (MS-DOS)", u"カナダ フランス語 (MS-DOS)"},
    {"864", "Arabic", u"アラビア語"},
    {"865", "Nordic (MS-DOS)", u"北欧語 (MS-DOS)"},
    {"866", "Russian (MS-DOS)", u"ロシア語 (MS-DOS)"},
    {"869", "Modern Greek (IBM)", u"現代ギリシャ語 (IBM)"},
    {"874", "Thai", u"タイ語"},
    {"875", "EBCDIC", u"EBCDIC"},
    {"932", "Japan (Shift-JIS)", u"日本語 (Shift-JIS)"},
    {"936", "Chinese (PRC, Singapore)", u"中国語 (PRC, Singapore)"},
    {"949", "Korean", u"韓国語"},
    {"950", "Chinese (Taiwan; Hong Kong, PRC) ", u"中国語 (Taiwan; Hong Kong, PRC)"},
    {"1026", "EBCDIC", u"EBCDIC"},
    {"1200", "Unicode", u"Unicode"},
    {"1201", "Unicode (Big-Endian)", u"Unicode (Big-Endian)"},
    {"1250", "Eastern European (Windows)", u"東欧語 (Windows)"},
    {"1251", "Cyrillic (Windows)", u"キリル語 (Windows)"},
    {"1252", "US ANSI (Windows)", u"US ANSI (Windows)"},
    {"1253", "Greek (Windows)", u"ギリシャ語 (Windows)"},
    {"1254", "Turkish (Windows)", u"トルコ語 (Windows)"},
    {"1255", "Hebrew", u"ヘブライ語"},
    {"1256", "Arabic", u"アラビア語"},
    {"1257", "Baltic", u"バルト語"},
    {"1258", "Vietnamese (Windows)", u"ベトナム語 (Windows)"},
    {"1361", "Korean (Johab)", u"韓国語 (Johab)"},
    {"10000", "Roman (Macintosh)", u"ローマ字 (Macintosh)"},
    {"10001", "Japanese (Macintosh)", u"日本語 (Macintosh)"},
    {"10007", "Greek I (Macintosh)", u"ギリシャ語 I (Macintosh)"},
    {"10029", "Latin II (Macintosh)", u"ラテン II (Macintosh)"},
    {"10079", "Icelandic (Macintosh)", u"アイスランド語 (Macintosh)"},
    {"10081", "Turkish (Macintosh)", u"トルコ語 (Macintosh)"},
    {"20105", "IA5 (IRV)", u"IA5 (IRV)"},
    {"20106", "German (IA5)", u"ドイツ語 (IA5)"},
    {"20107", "Swedish (IA5)", u"スウェーデン語 (IA5)"},
    {"20108", "Norwegian (IA5)", u"ノルウェー語 (IA5)"},
    {"20866", "Cyrillic (KOI8-R)", u"キリル語 (KOI8-R)"},
    {"28591", "Western (ISO)", u"西欧語 (ISO)"},
    {"28592", "Central European (ISO)", u"中欧語 (ISO)"},
    {"28593", "Latin 3 (ISO)", u"ラテン 3 (ISO)"},
    {"28594", "Baltic (ISO)", u"バルト語 (ISO)"},
    {"28595", "Cyrillic (ISO)", u"キリル語 (ISO)"},
    {"28596", "Arabic (ISO)", u"アラビア語 (ISO)"},
    {"28597", "Greek (ISO)", u"ギリシャ語 (ISO)"},
    {"28598", "Hebrew (ISO)", u"ヘブライ語 (ISO)"},
    {"50220", "Japanese (JIS)", u"日本語 (JIS)"},
    {"50221", "Japanese (JIS-Allow 1 byte Kana)", u"日本語 (JIS 1 バイト カナ可)"},
    {"50222", "Japanese (JIS-Allow 1 byte Kana)", u"日本語 (JIS 1 バイト カナ可)"},
    {"50225", "Korean (ISO)", u"韓国語 (ISO)"},
    {"50932", "Japanese (Auto Select)", u"日本語 (自動選択)"},
    {"50949", "Korean (Auto Select)", u"韓国語 (自動選択)"},
    {"51932", "Japanese (EUC)", u"日本語 (EUC)"},
    {"51949", "Korean (EUC)", u"韓国語 (EUC)"},
    {"52936", "Chinese Simplified (HZ)", u"簡体字中国語 (HZ)"},
    {"65000", "Unicode (UTF-7)", u"Unicode (UTF-7)"},
    {"65001", "Unicode (UTF-8)", u"Unicode (UTF-8)"},
};

constexpr int32_t kJapanese = 1;
// Japanese names come out in this code page whatever the system's own is, so callers must treat
// them as Shift-JIS bytes.
constexpr UINT kShiftJis = 932;

} // namespace

std::string CodePageDisplayName(const std::string& codePage, int32_t uiLanguage) {
    for (const auto& name : kNames) {
        if (codePage != name.key)
            continue;
        // Values other than 1 get the English name, so 2 behaves as 0.
        const std::string text = uiLanguage == kJapanese
                                     ? WideToMultiByteInCodePage(name.japanese, kShiftJis)
                                     : std::string(name.english);
        // For "1201" and language 0 this gives "1201  Unicode (Big-Endian)"; the key is repeated
        // just as the caller passed it.
        return codePage + "  " + text;
    }
    return codePage;
}
