/*
 * Picks a font for a character set by scoring each enumerated font, then builds a default font
 * around the winner. The score is the face preference plus points for the East Asian code pages
 * covered; equal scores are settled by style, pitch, weight and name. If the first search finds
 * nothing, a second one goes over the fonts of all character sets. The default font takes only the
 * face and character set from the winner, while its height follows the stock variable-pitch font.
 */
#include "framework/fontchoice.h"

#include "platform/win/muldiv.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

struct FacePreferenceEntry {
    BYTE charset;
    const char* face;
    int32_t score;
};

// Japanese faces are Shift-JIS: "ＭＳ ゴシック", "ＭＳ 明朝", "ＭＳ Ｐゴシック", "ＭＳ Ｐ明朝".
// The Linux faces that play the same parts stand beside the Windows ones, so
// that Japanese text gets a Japanese face rather than a Chinese one that also
// covers Japanese.
constexpr FacePreferenceEntry kFacePreferences[] = {
    {SHIFTJIS_CHARSET, "IPAPGothic", 5},
    {SHIFTJIS_CHARSET, "Noto Sans CJK JP", 5},
    {SHIFTJIS_CHARSET, "IPAGothic", 4},
    {SHIFTJIS_CHARSET, "IPAMincho", 2},
    {SHIFTJIS_CHARSET, "IPAPMincho", 2},
    {CHINESEBIG5_CHARSET, "Noto Sans CJK TC", 3},
    {CHINESEBIG5_CHARSET, "AR PL UMing TW", 3},
    {GB2312_CHARSET, "WenQuanYi Micro Hei", 3},
    {GB2312_CHARSET, "Noto Sans CJK SC", 3},
    {HANGUL_CHARSET, "NanumGothic", 3},
    {HANGUL_CHARSET, "Noto Sans CJK KR", 3},
    {SHIFTJIS_CHARSET, "MS UI Gothic", 6},
    {SHIFTJIS_CHARSET, "MS PGothic", 5},
    {SHIFTJIS_CHARSET, "MS Gothic", 4},
    {SHIFTJIS_CHARSET, "MS Mincho", 2},
    {SHIFTJIS_CHARSET, "MS PMincho", 2},
    {SHIFTJIS_CHARSET, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", 2},
    {SHIFTJIS_CHARSET, "\x82\x6c\x82\x72 \x96\xbe\x92\xa9", 2},
    {SHIFTJIS_CHARSET, "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", 2},
    {SHIFTJIS_CHARSET, "\x82\x6c\x82\x72 \x82\x6f\x96\xbe\x92\xa9", 2},
    {CHINESEBIG5_CHARSET, "MingLiU", 3},
    {CHINESEBIG5_CHARSET, "PMingLiU", 3},
    {GB2312_CHARSET, "MS Song", 3},
    {GB2312_CHARSET, "SimSun", 3},
    {GB2312_CHARSET, "SimHei", 3},
    {GB2312_CHARSET, "MS Hei", 2},
    {GB2312_CHARSET, "MS PHei", 2},
    {GB2312_CHARSET, "Tahoma", 1},
    {HANGUL_CHARSET, "Gulim", 3},
    {HANGUL_CHARSET, "GulimChe", 3},
    {HANGUL_CHARSET, "PGulim", 3},
    {HANGUL_CHARSET, "PGulimChe", 3},
    {ANSI_CHARSET, "MS UI Gothic", 3},
    {ANSI_CHARSET, "Lucida Sans Unicode", 2},
    {ANSI_CHARSET, "Arial", 1},
};

// The character sets with face preferences of their own; every other one uses ANSI_CHARSET's.
BYTE preferenceRow(BYTE charset) {
    switch (charset) {
    case SHIFTJIS_CHARSET:
    case CHINESEBIG5_CHARSET:
    case GB2312_CHARSET:
    case HANGUL_CHARSET:
        return charset;
    default:
        return ANSI_CHARSET;
    }
}

// Every set other than the three listed counts the Japanese bit as its own, so Thai and ANSI are
// treated here like Shift-JIS.
DWORD signatureBitOf(BYTE charset) {
    switch (charset) {
    case CHINESEBIG5_CHARSET:
        return FS_CHINESETRAD;
    case GB2312_CHARSET:
        return FS_CHINESESIMP;
    case HANGUL_CHARSET:
        return FS_WANSUNG;
    default:
        return FS_JISJAPAN;
    }
}

// The four East Asian code pages the font covers, and the requested one once more.
int32_t signatureScore(const NEWTEXTMETRICEXA& metric, DWORD fontType, BYTE charset) {
    // Under GDI the signature part of the metrics has meaning only for TrueType fonts.
    if (!(fontType & TRUETYPE_FONTTYPE))
        return 0;
    const DWORD bits = metric.ntmFontSig.fsCsb[0];
    int32_t score = 0;
    for (DWORD bit : {FS_JISJAPAN, FS_CHINESESIMP, FS_WANSUNG, FS_CHINESETRAD})
        score += (bits & bit) ? 1 : 0;
    // For Shift-JIS a font with all four bits gets 4 + 1 = 5 and one with the Japanese bit alone 1
    // + 1 = 2. IPAPGothic with only that bit, 5 + 2, therefore still beats an unlisted face that
    // covers all four, 0 + 5.
    return score + ((bits & signatureBitOf(charset)) ? 1 : 0);
}

// Matters only between fonts of equal score. It runs from 2, for a plain variable-pitch TrueType
// font, down to -8.
int32_t tieBreak(const LOGFONTA& font, const NEWTEXTMETRICEXA& metric, DWORD fontType) {
    int32_t tie = 0;
    tie -= font.lfStrikeOut ? 1 : 0;
    tie -= font.lfUnderline ? 1 : 0;
    tie -= font.lfItalic ? 1 : 0;
    tie += (fontType & TRUETYPE_FONTTYPE) ? 1 : 0;
    tie += (metric.ntmTm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? 1 : 0; // variable pitch
    if (font.lfFaceName[0] == '\0' || font.lfFaceName[0] == '@')
        tie -= 5;
    return tie;
}

// The best font met so far in one enumeration.
class BestFontSearch {
public:
    explicit BestFontSearch(BYTE charset) : charset_(charset) {}

    void consider(const LOGFONTA& font, const NEWTEXTMETRICEXA& metric, DWORD fontType) {
        const int32_t score =
            FacePreference(font.lfFaceName, charset_) + signatureScore(metric, fontType, charset_);
        const int32_t tie = tieBreak(font, metric, fontType);
        if (score < score_)
            return;
        // At equal score the newcomer must meet three conditions at once: a tie no lower, a weight
        // strictly nearer to FW_NORMAL, and a name not later in byte order. Of two fonts with
        // equal weight the first one met therefore stays, whatever their names.
        if (score == score_ && !(tie >= tie_ && nearerNormalWeight(font.lfWeight) &&
                                 std::strncmp(font.lfFaceName, best_.lfFaceName, LF_FACESIZE) <= 0))
            return;
        best_ = font;
        weight_ = font.lfWeight;
        score_ = score;
        tie_ = tie;
        found_ = true;
    }

    bool found() const { return found_; }
    const LOGFONTA& best() const { return best_; }

private:
    bool nearerNormalWeight(LONG weight) const {
        return std::abs(weight - FW_NORMAL) < std::abs(weight_ - FW_NORMAL);
    }

    BYTE charset_;
    LONG weight_ = FW_NORMAL;
    // Below 0, so that a font scoring 0 is still taken. A vertical Japanese face that ends
    // negative, such as -5 + 2, is passed over even when it is the only font, and found() stays
    // false.
    int32_t score_ = -1;
    int32_t tie_ = 0;
    bool found_ = false;
    LOGFONTA best_{};
};

// Overwrites `best` even when nothing was found, then with a zero record, so callers must go by
// the return value.
bool searchCharset(BYTE charset, const std::vector<EnumeratedFont>& fonts, LOGFONTA& best) {
    LOGFONTA filter{};
    filter.lfCharSet = charset;
    BestFontSearch search(charset);
    EnumFontFamiliesExA(fonts, filter,
                        [&](const LOGFONTA& font, const NEWTEXTMETRICEXA& metric, DWORD fontType) {
                            search.consider(font, metric, fontType);
                            // A nonzero result keeps the enumeration going; 0 would end it after
                            // the first font.
                            return 1;
                        });
    best = search.best();
    return search.found();
}

// The stock variable-pitch font, fetched again while it has no face name.
LOGFONTA stockVariableFont() {
    static std::mutex mutex;
    static LOGFONTA stock{};
    // Held until the return value has been copied, so no thread reads the record while another
    // fills it.
    std::lock_guard lock(mutex);
    if (stock.lfFaceName[0] == '\0' && !GetStockFontA(ANSI_VAR_FONT, stock))
        stock = {};
    return stock;
}

} // namespace

// The name must match byte for byte within the character set's row. No listed face begins with
// '@', so vertical faces fall through to the penalty, which only Shift-JIS has.
int32_t FacePreference(const std::string& faceName, BYTE charset) {
    const BYTE row = preferenceRow(charset);
    for (const auto& entry : kFacePreferences)
        if (entry.charset == row && faceName == entry.face)
            return entry.score;
    if (row == SHIFTJIS_CHARSET && faceName.starts_with('@'))
        return -5;
    return 0;
}

LOGFONTA FindBestFontForCharset(BYTE charset, const std::vector<EnumeratedFont>& fonts) {
    LOGFONTA best{};
    // The second search also scores by DEFAULT_CHARSET, that is with ANSI_CHARSET's preferences
    // and the Japanese bit, no longer by the set asked for.
    if (searchCharset(charset, fonts, best) || searchCharset(DEFAULT_CHARSET, fonts, best))
        return best;
    return LOGFONTA{};
}

LOGFONTA FindBestFontForCharset(BYTE charset) {
    return FindBestFontForCharset(charset, InstalledFonts());
}

int DefaultFontPointSize(const LOGFONTA& stock, int pixelsPerInch) {
    // A negative lfHeight is already the character height in pixels; zero or a positive one has to
    // be measured. At 96 pixels per inch, -12 makes 12 * 72 / 96 = 9 points and the result 11.
    const LONG height = stock.lfHeight < 0 ? -stock.lfHeight : GetFontTextMetricHeight(stock);
    const auto points = static_cast<uint16_t>(MulDiv(height, 72, pixelsPerInch));
    if (points > 11)
        return 14;
    if (points >= 7)
        return points + 2;
    return 8;
}

LOGFONTA DefaultFontForCharset(BYTE charset, const std::vector<EnumeratedFont>& fonts) {
    const LOGFONTA best = FindBestFontForCharset(charset, fonts);
    const int pixelsPerInch = GetScreenDeviceCaps(LOGPIXELSY);
    LOGFONTA font{};
    // Negative, so that it means character height and not cell height: 11 points at 96 pixels per
    // inch give -15. Fields not set here, the weight among them, stay 0.
    font.lfHeight =
        MulDiv(-DefaultFontPointSize(stockVariableFont(), pixelsPerInch), pixelsPerInch, 72);
    font.lfCharSet = best.lfCharSet;
    std::memcpy(font.lfFaceName, best.lfFaceName, LF_FACESIZE);
    return font;
}

LOGFONTA DefaultFontForCharset(BYTE charset) {
    return DefaultFontForCharset(charset, InstalledFonts());
}
