/*
 * Presents Qt's font database as GDI font records. InstalledFonts reduces each family to one
 * representative style through describeFamily, then repeats the record for each character set in
 * its signature; EnumFontFamiliesExA filters such a list and passes the matches to the callback.
 * FaceNameToLogFont and FaceNameFromLogFont carry names between Qt's Unicode and the fixed ANSI
 * field. The remaining calls answer for the screen and the application's own font. What needs the
 * font database or the screen asks haveGui first and has an answer ready for a process without a
 * GUI.
 */
#include "platform/win/gdifonts.h"

#include "platform/win/codepage.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr int kDefaultPixelsPerInch = 96;

// False both when there is no application object and when it is a plain QCoreApplication.
bool haveGui() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// fontconfig's generic names, which Qt lists beside the real families.
bool isGenericName(const QString& family) {
    return family == QLatin1String("Sans Serif") || family == QLatin1String("Serif") ||
           family == QLatin1String("Monospace");
}

// Ties a writing system of Qt to its GDI character set and its signature bit. describeFamily goes
// from system to bit, InstalledFonts from bit to character set, so a new script needs just a row
// here.
struct Script {
    QFontDatabase::WritingSystem system;
    BYTE charset;
    DWORD signature;
};

constexpr Script kScripts[] = {
    {QFontDatabase::Latin, ANSI_CHARSET, FS_LATIN1},
    {QFontDatabase::Greek, GREEK_CHARSET, FS_GREEK},
    {QFontDatabase::Cyrillic, RUSSIAN_CHARSET, FS_CYRILLIC},
    {QFontDatabase::Hebrew, HEBREW_CHARSET, FS_HEBREW},
    {QFontDatabase::Arabic, ARABIC_CHARSET, FS_ARABIC},
    {QFontDatabase::Thai, THAI_CHARSET, FS_THAI},
    {QFontDatabase::Vietnamese, VIETNAMESE_CHARSET, FS_VIETNAMESE},
    {QFontDatabase::Japanese, SHIFTJIS_CHARSET, FS_JISJAPAN},
    {QFontDatabase::SimplifiedChinese, GB2312_CHARSET, FS_CHINESESIMP},
    {QFontDatabase::Korean, HANGUL_CHARSET, FS_WANSUNG},
    {QFontDatabase::TraditionalChinese, CHINESEBIG5_CHARSET, FS_CHINESETRAD},
    {QFontDatabase::Symbol, SYMBOL_CHARSET, FS_SYMBOL},
};

} // namespace

// Face names are ANSI text of at most 31 bytes: a family whose name does not
// fit could not be selected by one.
bool FaceNameToLogFont(const QString& family, char (&face)[LF_FACESIZE]) {
    const std::u16string wide = family.toStdU16String();
    // Converted into a local buffer first, so that a refused name leaves the caller's field
    // untouched.
    char buffer[LF_FACESIZE];
    BOOL usedDefault = FALSE;
    const int n = wide.empty() ? 0
                               : WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()),
                                                     buffer, LF_FACESIZE, nullptr, &usedDefault);
    // 31 bytes pass and 32 do not, because the NUL needs the last one. A name with a substituted
    // character is refused too, since it would no longer select the family.
    if (n <= 0 || n >= LF_FACESIZE || usedDefault)
        return false;
    std::memset(face, 0, LF_FACESIZE);
    std::memcpy(face, buffer, size_t(n));
    return true;
}

QString FaceNameFromLogFont(const char (&face)[LF_FACESIZE]) {
    // A name may fill all 32 bytes without a NUL, so the search for the end is bounded.
    const size_t length = strnlen(face, LF_FACESIZE);
    if (length == 0)
        return {};
    char16_t wide[LF_FACESIZE];
    const int n = MultiByteToWideChar(CP_ACP, 0, face, int(length), wide, LF_FACESIZE);
    return QString::fromUtf16(wide, n);
}

namespace {

// The family's upright style nearest to normal weight: the one enumeration describes.
QString regularStyle(const QString& family) {
    const QStringList styles = QFontDatabase::styles(family);
    // The fallback for a family with slanted styles only.
    QString best = styles.isEmpty() ? QString() : styles.first();
    int bestDistance = INT_MAX;
    for (const QString& style : styles) {
        if (QFontDatabase::font(family, style, 12).style() != QFont::StyleNormal)
            continue;
        const int distance = std::abs(QFontDatabase::weight(family, style) - FW_NORMAL);
        // The comparison is strict, so the first of two equally distant styles stays: with weights
        // 300 and 500, whichever is listed first.
        if (distance < bestDistance) {
            best = style;
            bestDistance = distance;
        }
    }
    return best;
}

// Qt names a family that several foundries make "Family [Foundry]"; a face
// name is the family alone.
QString withoutFoundry(const QString& family) {
    // "Helvetica [Adobe]" becomes "Helvetica". A name that begins with the bracket is left whole,
    // as nothing would remain of it.
    const qsizetype bracket = family.lastIndexOf(QLatin1String(" ["));
    return bracket > 0 && family.endsWith(QLatin1Char(']')) ? family.left(bracket) : family;
}

// The family as one face, without its character set yet; false when it cannot be named.
bool describeFamily(const QString& family, EnumeratedFont& font, DWORD& signature) {
    font = {};
    if (!FaceNameToLogFont(withoutFoundry(family), font.logFont.lfFaceName))
        return false;
    const QString style = regularStyle(family);
    const bool trueType = QFontDatabase::isSmoothlyScalable(family, style);
    const bool fixed = QFontDatabase::isFixedPitch(family, style);
    const LONG weight = QFontDatabase::weight(family, style);
    const BYTE italic = QFontDatabase::italic(family, style) ? 1 : 0;

    font.logFont.lfWeight = weight;
    font.logFont.lfItalic = italic;
    font.logFont.lfPitchAndFamily = fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS;
    NEWTEXTMETRICA& metric = font.textMetric.ntmTm;
    metric.tmWeight = weight;
    metric.tmItalic = italic;
    // A scalable font gets 0x06 when fixed and 0x07 when proportional; a bitmap font gets 0x00 and
    // 0x01.
    metric.tmPitchAndFamily =
        BYTE((fixed ? 0 : TMPF_FIXED_PITCH) | (trueType ? TMPF_VECTOR | TMPF_TRUETYPE : 0));
    font.fontType = trueType ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;

    // Latin and Greek together give 0x1 | 0x8 = 0x9. Writing systems without a row in kScripts add
    // nothing, and a family left with 0 does not appear in InstalledFonts.
    signature = 0;
    for (QFontDatabase::WritingSystem system : QFontDatabase::writingSystems(family))
        for (const Script& script : kScripts)
            if (script.system == system)
                signature |= script.signature;
    font.textMetric.ntmFontSig.fsCsb[0] = signature;
    return true;
}

} // namespace

std::vector<EnumeratedFont> InstalledFonts() {
    std::vector<EnumeratedFont> fonts;
    if (!haveGui())
        return fonts;
    QSet<QString> named;
    for (const QString& family : QFontDatabase::families()) {
        if (isGenericName(family) || QFontDatabase::isPrivateFamily(family))
            continue;
        // One face for all the foundries of a family.
        if (named.contains(withoutFoundry(family)))
            continue;
        // Recorded before the family is described: a refusal depends only on the name without its
        // foundry, so another foundry's family of that name would be refused as well.
        named.insert(withoutFoundry(family));
        EnumeratedFont font;
        DWORD signature = 0;
        if (!describeFamily(family, font, signature))
            continue;
        // The same record is stored again with only the character set changed: a signature of 0x9
        // yields an ANSI entry and then a Greek one.
        for (const Script& script : kScripts) {
            if (!(signature & script.signature))
                continue;
            font.logFont.lfCharSet = script.charset;
            font.textMetric.ntmTm.tmCharSet = script.charset;
            fonts.push_back(font);
        }
    }
    return fonts;
}

int EnumFontFamiliesExA(const std::vector<EnumeratedFont>& fonts, const LOGFONTA& filter,
                        const FONTENUMPROCA& proc) {
    int result = 1;
    for (const EnumeratedFont& font : fonts) {
        if (filter.lfCharSet != DEFAULT_CHARSET && font.logFont.lfCharSet != filter.lfCharSet)
            continue;
        // Face names match without regard to case, and the limit keeps the comparison inside the
        // two fields.
        if (filter.lfFaceName[0] &&
            strncasecmp(filter.lfFaceName, font.logFont.lfFaceName, LF_FACESIZE) != 0)
            continue;
        result = proc(font.logFont, font.textMetric, font.fontType);
        if (result == 0)
            break;
    }
    return result;
}

int EnumFontFamiliesExA(const LOGFONTA& filter, const FONTENUMPROCA& proc) {
    return EnumFontFamiliesExA(InstalledFonts(), filter, proc);
}

int GetScreenDeviceCaps(int index) {
    // Tested before the GUI, so an unknown index gives 0 with or without a screen.
    if (index != LOGPIXELSX && index != LOGPIXELSY)
        return 0;
    if (!haveGui() || !QGuiApplication::primaryScreen())
        return kDefaultPixelsPerInch;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return qRound(index == LOGPIXELSX ? screen->logicalDotsPerInchX()
                                      : screen->logicalDotsPerInchY());
}

bool GetStockFontA(int object, LOGFONTA& logFont) {
    if ((object != ANSI_VAR_FONT && object != DEFAULT_GUI_FONT) || !haveGui())
        return false;
    const QFont font = QGuiApplication::font();
    logFont = {};
    // Qt reports a pixel size of -1 for a font set in points, which is then converted: 10 points
    // at 96 pixels per inch are 13.3 pixels, stored as -13.
    logFont.lfHeight = font.pixelSize() > 0
                           ? -font.pixelSize()
                           : -qRound(font.pointSizeF() * GetScreenDeviceCaps(LOGPIXELSY) / 72.0);
    logFont.lfWeight = font.weight();
    logFont.lfItalic = font.italic() ? 1 : 0;
    logFont.lfCharSet = ANSI_CHARSET;
    logFont.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    // The result can be ignored: the record was cleared above, so a name that does not fit leaves
    // an empty face name.
    FaceNameToLogFont(font.family(), logFont.lfFaceName);
    return true;
}

LONG GetFontTextMetricHeight(const LOGFONTA& logFont) {
    // A positive height asks for that cell height, which is the text-metric height.
    if (logFont.lfHeight > 0)
        return logFont.lfHeight;
    // Nothing can be measured without fonts, so the character height stands in: -13 gives 13, and
    // 0 stays 0.
    if (!haveGui())
        return -logFont.lfHeight;
    QFont font(FaceNameFromLogFont(logFont.lfFaceName));
    // A negative height is the character height in pixels, so the text-metric height has to be
    // measured from the font. With 0 the font keeps Qt's default size.
    if (logFont.lfHeight < 0)
        font.setPixelSize(-logFont.lfHeight);
    return QFontMetrics(font).height();
}
