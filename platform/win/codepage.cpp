/*
 * Converts text between UTF-16 and numbered code pages behind Win32-style functions. A call turns
 * pseudo code pages such as CP_ACP into a real number, checks that iconv opens in both directions,
 * then runs decode or encode into a ConversionOutput that counts, fills the caller's buffer or
 * grows a string. Page 932 goes by its own tables, the ISO-2022-JP pages pass through 932, and the
 * rest loop over iconv and replace bad input as it turns up. Descriptors are cached per thread,
 * while the ANSI code page is shared by the process. The inner functions dereference the table
 * entry unchecked, so validation must come first.
 */
#include "platform/win/codepage.h"

#include "platform/win/conversionoutput.h"
#include "platform/win/hresult.h"
#include "platform/win/iso2022jp.h"
#include "platform/win/lasterror.h"
#include "platform/win/shiftjisdecoder.h"
#include "platform/win/shiftjistable.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iconv.h>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One row per code page number; two numbers may share an iconv name, as 20932 and 51932 do.
struct CodePageInfo {
    UINT codePage;
    const char* iconvName;
    char16_t unicodeDefault; // what invalid input becomes
    // Lets invalidLength skip two bytes at once, provided IsDBCSLeadByteEx also knows the page's
    // lead bytes. For 51932 it does not, so one byte is skipped there.
    bool doubleByte;
};

// The iconv tables whose mappings match the Windows code pages.
constexpr CodePageInfo kCodePages[] = {
    {437, "CP437", u'?', false},
    {850, "CP850", u'?', false},
    {852, "CP852", u'?', false},
    {866, "CP866", u'?', false},
    {874, "CP874", u'?', false},
    {932, "CP932", u'\u30FB', true},
    {936, "CP936", u'?', true},
    {949, "CP949", u'?', true},
    {950, "BIG5-HKSCS", u'?', true},
    {1250, "CP1250", u'?', false},
    {1251, "CP1251", u'?', false},
    {1252, "CP1252", u'?', false},
    {1253, "CP1253", u'?', false},
    {1254, "CP1254", u'?', false},
    {1255, "CP1255", u'?', false},
    {1256, "CP1256", u'?', false},
    {1257, "CP1257", u'?', false},
    {1258, "CP1258", u'?', false},
    {10000, "MACINTOSH", u'?', false},
    {20127, "ASCII", u'?', false},
    {20866, "KOI8-R", u'?', false},
    {21866, "KOI8-U", u'?', false},
    {20932, "EUC-JP-MS", u'\u30FB', true},
    {51932, "EUC-JP-MS", u'\u30FB', true},
    {51936, "EUC-CN", u'?', true},
    {51949, "EUC-KR", u'?', true},
    {54936, "GB18030", u'?', true},
    {28591, "ISO-8859-1", u'?', false},
    {28592, "ISO-8859-2", u'?', false},
    {28593, "ISO-8859-3", u'?', false},
    {28594, "ISO-8859-4", u'?', false},
    {28595, "ISO-8859-5", u'?', false},
    {28596, "ISO-8859-6", u'?', false},
    {28597, "ISO-8859-7", u'?', false},
    {28598, "ISO-8859-8", u'?', false},
    {28599, "ISO-8859-9", u'?', false},
    {28603, "ISO-8859-13", u'?', false},
    {28605, "ISO-8859-15", u'?', false},
    {CP_UTF8, "UTF-8", u'\uFFFD', false},
};

// Backs both GetACP and GetOEMCP, so a successful SetACP moves the two together.
std::atomic<UINT> ansiCodePage{932};

// The pointer goes into a static table and stays valid. The ISO-2022-JP pages have no row, so
// callers must ask for 932 in their place.
const CodePageInfo* findInfo(UINT codePage) {
    for (const auto& info : kCodePages)
        if (info.codePage == codePage)
            return &info;
    return nullptr;
}

// Resolves one step and validates nothing: an unknown number comes back unchanged. One step is
// enough because SetACP refuses to store a pseudo code page.
UINT resolve(UINT codePage) {
    switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP:
        return GetACP();
    case CP_OEMCP:
        return GetOEMCP();
    case CP_MACCP:
        return 10000;
    default:
        return codePage;
    }
}

// One converter per thread, code page and direction: opening iconv costs far
// more than a short conversion.
class Converters {
public:
    // Runs when the owning thread ends, since the object is thread_local.
    ~Converters() {
        for (auto& [key, cd] : open_)
            iconv_close(cd);
    }

    // The map keeps ownership, so callers must not close the result. Two requests for the same
    // page and direction on one thread yield the same descriptor, and the second resets it: finish
    // one conversion before starting the next.
    iconv_t get(const CodePageInfo& info, bool toWide) {
        auto key = std::make_pair(info.codePage, toWide);
        auto it = open_.find(key);
        if (it != open_.end()) {
            // The conversion before may have stopped midway, for instance on a full buffer, and
            // left a held character or shift state behind.
            iconv(it->second, nullptr, nullptr, nullptr, nullptr); // back to the initial state
            return it->second;
        }
        iconv_t cd = toWide ? iconv_open("UTF-16LE", info.iconvName)
                            : iconv_open(info.iconvName, "UTF-16LE");
        // A failed open is not stored, so the destructor closes real descriptors only and the next
        // call tries again.
        if (cd == iconv_t(-1))
            return cd;
        open_.emplace(key, cd);
        return cd;
    }

private:
    // True in the key means towards UTF-16.
    std::map<std::pair<UINT, bool>, iconv_t> open_;
};

// An iconv descriptor carries state and cannot serve two threads at once; one cache per thread
// avoids a lock.
iconv_t converter(const CodePageInfo& info, bool toWide) {
    thread_local Converters converters;
    return converters.get(info, toWide);
}

// Both directions must open, as a valid page may be used either way. The opened descriptors stay
// in the cache for the conversion that follows.
bool isUsable(const CodePageInfo& info) {
    return converter(info, true) != iconv_t(-1) && converter(info, false) != iconv_t(-1);
}

// Length of the invalid sequence at `p` to skip (at least 1).
size_t invalidLength(const CodePageInfo& info, const unsigned char* p, size_t left) {
    // The caller guarantees at least one byte: toWide does not come here when nothing is left.
    if (info.codePage == CP_UTF8) {
        // Skip the lead byte and the continuation bytes that follow it.
        size_t n = 1;
        // Continuation bytes are 0x80 to 0xBF, and a sequence has at most four bytes. E6 97
        // followed by 'a' gives 2, so the 'a' survives; FF followed by 'b' gives 1.
        while (n < left && n < 4 && (p[n] & 0xC0) == 0x80)
            ++n;
        return n;
    }
    // A trail below 0x40 is kept as a character of its own: in 936, 81 20 skips one byte and the
    // space is still converted.
    if (info.doubleByte && left >= 2 && IsDBCSLeadByteEx(info.codePage, p[0]) && p[1] >= 0x40)
        return 2;
    return 1;
}

// Invalid arises in strict decoding alone; Full means that the output could not make room.
enum class Outcome { Done, Invalid, Full };

// Some converters hold a character back until they see whether the next one
// combines with it (CP1258, BIG5-HKSCS): writes it out at the end of the
// input and before a replacement, back in the initial state.
bool writeHeldBack(iconv_t cd, ConversionOutput& out) {
    // A null input asks iconv to write what it holds. When room runs out, the call is repeated
    // after MakeRoom.
    while (iconv(cd, nullptr, nullptr, &out.next, &out.left) == size_t(-1)) {
        // An error other than lack of room ends the flush: the state is dropped and the conversion
        // goes on.
        if (errno != E2BIG) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            return true;
        }
        if (!out.MakeRoom())
            return false;
    }
    return true;
}

// True when the converter stopped after an invalid sequence it skipped itself
// (CP949 does so for some pairs) instead of at it: then the bytes it took
// since `start` do not convert on their own.
bool skippedInvalid(iconv_t cd, char* start, char* stop, size_t left) {
    // A converter that stops at a bad sequence leaves it unread, so an error with no input left
    // means that it was passed over.
    if (left == 0)
        return true;
    // Converts the taken bytes again from a fresh state into a buffer that is thrown away. For A2
    // E8 'A' in 949, the retry of A2 E8 fails, so the pair was skipped. For 'a' FF, the retry of
    // 'a' succeeds, so FF is still to be skipped.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char16_t scratch[256];
    size_t inLeft = size_t(stop - start);
    bool clean = true;
    while (inLeft > 0 && clean) {
        char* outPtr = reinterpret_cast<char*>(scratch);
        size_t outLeft = sizeof scratch;
        // E2BIG says merely that the scratch buffer is full; the next round starts it afresh and
        // goes on from the same input position.
        clean = iconv(cd, &start, &inLeft, &outPtr, &outLeft) != size_t(-1) || errno == E2BIG;
    }
    // The caller carries on with this descriptor, so the trial must leave no state in it.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return !clean;
}

Outcome outcomeOf(ShiftJisDecoder::Status status) {
    switch (status) {
    case ShiftJisDecoder::Status::Decoding:
        // Still decoding after the end of the input means that nothing stopped it, which counts as
        // Done.
        break;
    case ShiftJisDecoder::Status::Invalid:
        return Outcome::Invalid;
    case ShiftJisDecoder::Status::Full:
        return Outcome::Full;
    }
    return Outcome::Done;
}

Outcome decodeShiftJis(const char* source, size_t length, bool strict, ConversionOutput& out) {
    ShiftJisDecoder decoder(out, strict);
    auto* p = reinterpret_cast<const BYTE*>(source);
    for (size_t i = 0; i < length && decoder.status() == ShiftJisDecoder::Status::Decoding; ++i)
        decoder.Byte(p[i]);
    // The status is taken after End, so that a lead byte cut off by the end of the input is judged
    // too.
    decoder.End();
    return outcomeOf(decoder.status());
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

// Zero is outside the range, which toMultiByte uses to mean that no second unit follows.
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

// Looks up each unit in the table and checks room for the whole character before writing, so a
// pair is never split by a full buffer.
Outcome encodeShiftJis(const char16_t* source, size_t length, char defaultChar, bool& usedDefault,
                       ConversionOutput& out) {
    // Locals, which the bytes written cannot alias.
    char* next = out.next;
    size_t left = out.left;
    Outcome outcome = Outcome::Done;
    for (size_t i = 0; i < length; ++i) {
        const uint16_t encoded = ShiftJisTable::Encode(source[i]);
        // A value up to 0xFF is one byte and a larger one is a lead and trail pair, except the
        // marker for no mapping, which needs one byte for the default.
        const size_t n = encoded > 0xFF && encoded != ShiftJisTable::kNotEncodable ? 2 : 1;
        if (left < n) {
            // MakeRoom works on the members of out, so the local position goes back first and is
            // reloaded afterwards, as the buffer may have changed.
            out.next = next;
            out.left = left;
            if (!out.MakeRoom()) {
                outcome = Outcome::Full;
                break;
            }
            next = out.next;
            left = out.left;
        }
        if (encoded == ShiftJisTable::kNotEncodable) {
            // A surrogate pair is one character and gets one default.
            if (isHighSurrogate(source[i]) && i + 1 < length && isLowSurrogate(source[i + 1]))
                ++i;
            *next = defaultChar;
            // Set and never cleared here, so one flag can gather the result of several steps.
            usedDefault = true;
        } else if (n == 2) {
            // The high byte leads: 0x93FA is written as 93 FA.
            next[0] = char(encoded >> 8);
            next[1] = char(encoded);
        } else {
            *next = char(encoded);
        }
        next += n;
        left -= n;
    }
    // Without this, out would not know of the bytes written since the last MakeRoom.
    out.next = next;
    out.left = left;
    return outcome;
}

// Converts [source, source + length) to UTF-16.
Outcome toWide(const CodePageInfo& info, const char* source, size_t length, bool strict,
               ConversionOutput& out) {
    // Must come before the iconv loop, since 932 has its own decoder and replacement handling.
    if (info.codePage == 932)
        return decodeShiftJis(source, length, strict, out);
    iconv_t cd = converter(info, true);
    auto* in = const_cast<char*>(source);
    size_t inLeft = length;
    while (true) {
        char* start = in;
        if (iconv(cd, &in, &inLeft, &out.next, &out.left) != size_t(-1))
            break;
        // iconv has moved its pointers past what it converted, so the loop resumes there and
        // repeats nothing.
        if (errno == E2BIG) {
            if (!out.MakeRoom())
                return Outcome::Full;
            continue;
        }
        // EILSEQ, or EINVAL for a sequence the end cuts off: replace it.
        if (!writeHeldBack(cd, out))
            return Outcome::Full;
        // Checked after the held character is written, so valid text before the error reaches the
        // output even in strict mode.
        if (strict)
            return Outcome::Invalid;
        // Zero when iconv already stands behind the bad sequence; skipping again would lose the
        // text after it.
        const size_t skip =
            skippedInvalid(cd, start, in, inLeft)
                ? 0
                : invalidLength(info, reinterpret_cast<const unsigned char*>(in), inLeft);
        // In 1258, 'a' 81 'b' writes the held 'a' first, then '?', and the next round converts
        // 'b'.
        const char16_t replacement = info.unicodeDefault;
        if (!out.Put(&replacement, sizeof replacement))
            return Outcome::Full;
        in += skip;
        // Cannot underflow, as invalidLength stays within the bytes left.
        inLeft -= skip;
    }
    return writeHeldBack(cd, out) ? Outcome::Done : Outcome::Full;
}

// Converts `length` UTF-16 units to the code page.
Outcome toMultiByte(const CodePageInfo& info, const char16_t* source, size_t length,
                    char defaultChar, bool& usedDefault, ConversionOutput& out) {
    if (info.codePage == 932)
        return encodeShiftJis(source, length, defaultChar, usedDefault, out);
    iconv_t cd = converter(info, false);
    auto* in = reinterpret_cast<char*>(const_cast<char16_t*>(source));
    // iconv counts bytes, and a UTF-16 unit has two.
    size_t inLeft = length * 2;
    while (true) {
        if (iconv(cd, &in, &inLeft, &out.next, &out.left) != size_t(-1))
            break;
        if (errno == E2BIG) {
            if (!out.MakeRoom())
                return Outcome::Full;
            continue;
        }
        if (!writeHeldBack(cd, out))
            return Outcome::Full;
        if (inLeft < 2)
            break; // half a unit: nothing left to convert
        char16_t c;
        // Copied because the input is addressed as bytes here.
        std::memcpy(&c, in, sizeof c);
        size_t skip = 2;
        std::string_view replacement;
        // UTF-8 can encode any character, so what fails is a surrogate without its partner. It
        // becomes EF BF BD, with defaultChar and usedDefault left alone.
        if (info.codePage == CP_UTF8) {
            replacement = "\xEF\xBF\xBD"; // a lone surrogate
        } else {
            // Stays 0 unless a high surrogate has a whole unit after it. D83D DE00 skips four
            // bytes for one default, while D83D followed by 'a' skips two and keeps the 'a'.
            char16_t next = 0;
            if (isHighSurrogate(c) && inLeft >= 4)
                std::memcpy(&next, in + 2, sizeof next);
            if (isLowSurrogate(next))
                skip = 4; // one character, one default
            replacement = {&defaultChar, 1};
            usedDefault = true;
        }
        if (!out.Put(replacement.data(), replacement.size()))
            return Outcome::Full;
        in += skip;
        inLeft -= std::min(skip, inLeft);
    }
    return writeHeldBack(cd, out) ? Outcome::Done : Outcome::Full;
}

// A length of -1 counts up to the NUL and takes it along.
template <typename Unit> size_t lengthOf(const Unit* source, int length) {
    // Callers must have refused lengths below -1, which would turn into huge sizes here. "ab" with
    // -1 gives 3.
    return length == -1 ? std::char_traits<Unit>::length(source) + 1 : size_t(length);
}

// Sets the last error for a conversion that failed.
bool succeeded(Outcome outcome) {
    // Success leaves the last error as it was.
    if (outcome == Outcome::Done)
        return true;
    SetLastError(outcome == Outcome::Invalid ? ERROR_NO_UNICODE_TRANSLATION
                                             : ERROR_INSUFFICIENT_BUFFER);
    return false;
}

// What a Win32 conversion returns: the units written, or 0 with the last error.
int reported(Outcome outcome, size_t units) {
    if (!succeeded(outcome))
        return 0;
    // A counting pass or a long input may exceed what the int result can hold.
    if (units > size_t(INT_MAX)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return int(units);
}

// The code page's table, when it has one that converts here.
const CodePageInfo* usableInfo(UINT codePage) {
    // Null both for an unknown number and for a page that iconv cannot open.
    const CodePageInfo* info = findInfo(codePage);
    return info && isUsable(*info) ? info : nullptr;
}

// Expects a page that convertible has passed. MB_ERR_INVALID_CHARS is the one flag read.
Outcome decode(UINT codePage, DWORD flags, std::string_view source, ConversionOutput& out) {
    const bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
    if (Iso2022Jp::handles(codePage)) {
        // The whole input is rewritten as Shift-JIS first, so the strict check and the
        // replacements act on that intermediate text.
        const std::string shiftJis = Iso2022Jp::toShiftJis(source.data(), source.size());
        return toWide(*usableInfo(932), shiftJis.data(), shiftJis.size(), strict, out);
    }
    return toWide(*usableInfo(codePage), source.data(), source.size(), strict, out);
}

Outcome encode(UINT codePage, std::u16string_view source, const char* defaultChar,
               BOOL* usedDefaultChar, ConversionOutput& out) {
    bool usedDefault = false;
    // Just the first byte of the caller's default string counts.
    const char ownDefault = defaultChar ? *defaultChar : '?';
    Outcome outcome;
    if (Iso2022Jp::handles(codePage)) {
        std::string shiftJis;
        ConversionOutput toShiftJis(shiftJis);
        outcome = toMultiByte(*usableInfo(932), source.data(), source.size(), ownDefault,
                              usedDefault, toShiftJis);
        // The string is read next, so pending output has to be in it by now.
        toShiftJis.Flush();
        // The second step may meet characters that 932 has and 7-bit JIS lacks, so it gets the
        // same flag to set.
        const std::string jis =
            Iso2022Jp::fromShiftJis(shiftJis.data(), shiftJis.size(), ownDefault, usedDefault);
        if (!out.Put(jis.data(), jis.size()))
            outcome = Outcome::Full;
    } else {
        outcome = toMultiByte(*usableInfo(codePage), source.data(), source.size(), ownDefault,
                              usedDefault, out);
    }
    // Reported for failed conversions as well, and written as FALSE when no default was needed.
    if (usedDefaultChar)
        *usedDefaultChar = usedDefault ? TRUE : FALSE;
    return outcome;
}

// A code page that converts here, with CP_ACP and the like resolved; 0 when none.
UINT convertible(UINT codePage) {
    // Resolving comes first, as IsValidCodePage takes real numbers. That also frees 0, otherwise
    // CP_ACP, to mean none.
    codePage = resolve(codePage);
    return IsValidCodePage(codePage) ? codePage : 0;
}

} // namespace

UINT GetACP() {
    return ansiCodePage.load();
}

UINT GetOEMCP() {
    return ansiCodePage.load();
}

BOOL SetACP(UINT codePage) {
    // resolve would hand a stored pseudo page on as if it were real. A refusal keeps the previous
    // page and sets no last error.
    if (codePage == CP_ACP || codePage == CP_THREAD_ACP || codePage == CP_OEMCP ||
        !IsValidCodePage(codePage))
        return FALSE;
    ansiCodePage = codePage;
    return TRUE;
}

// Does not resolve pseudo pages, so CP_ACP itself gives FALSE. An ISO-2022-JP page is as valid as
// 932, through which it converts.
BOOL IsValidCodePage(UINT codePage) {
    return usableInfo(Iso2022Jp::handles(codePage) ? 932 : codePage) != nullptr;
}

// Resolves pseudo pages itself. The EUC pages and GB18030 fall to the default and give FALSE.
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b) {
    switch (resolve(codePage)) {
    case 932:
        return ShiftJisTable::IsLeadByte(b);
    case 936:
    case 949:
    case 950:
        return b >= 0x81 && b <= 0xFE;
    default:
        return FALSE;
    }
}

BOOL EnumSystemCodePagesA(const CODEPAGE_ENUMPROCA& proc, DWORD flags) {
    // The flags are alternatives: both together are refused like neither.
    if (!proc || (flags != CP_INSTALLED && flags != CP_SUPPORTED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<UINT> codePages;
    for (const auto& info : kCodePages)
        codePages.push_back(info.codePage);
    // Relies on the ISO-2022-JP pages being numbered without a gap from 50220.
    for (UINT codePage = 50220; Iso2022Jp::handles(codePage); ++codePage)
        codePages.push_back(codePage);
    for (UINT codePage : codePages) {
        if (flags == CP_INSTALLED && !IsValidCodePage(codePage))
            continue;
        // The string lives for this call alone, so proc must copy what it keeps. Stopping early
        // still counts as success.
        if (!proc(std::to_string(codePage).c_str()))
            break;
    }
    return TRUE;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceLength,
                        char16_t* target, int targetLength) {
    codePage = convertible(codePage);
    // A zero source length is an error here, unlike in the string variants, which accept empty
    // text.
    if (!source || sourceLength == 0 || sourceLength < -1 || targetLength < 0 ||
        (targetLength > 0 && !target) || !codePage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string_view bytes(source, lengthOf(source, sourceLength));
    // Asking for the size runs the full conversion into an output that counts, so it fails on the
    // same invalid input as the real call.
    if (targetLength == 0) {
        ConversionOutput counted;
        const Outcome outcome = decode(codePage, flags, bytes, counted);
        return reported(outcome, counted.Size() / sizeof(char16_t));
    }
    // ConversionOutput measures bytes, hence the scaling here and the division in the result.
    ConversionOutput out(target, size_t(targetLength) * sizeof(char16_t));
    const Outcome outcome = decode(codePage, flags, bytes, out);
    return reported(outcome, out.Size() / sizeof(char16_t));
}

// The flags are unnamed and have no effect.
int WideCharToMultiByte(UINT codePage, DWORD, const char16_t* source, int sourceLength,
                        char* target, int targetLength, const char* defaultChar,
                        BOOL* usedDefaultChar) {
    codePage = convertible(codePage);
    if (!source || sourceLength == 0 || sourceLength < -1 || targetLength < 0 ||
        (targetLength > 0 && !target) || !codePage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string_view text(source, lengthOf(source, sourceLength));
    if (targetLength == 0) {
        ConversionOutput counted;
        // The counting pass fills usedDefaultChar too.
        const Outcome outcome = encode(codePage, text, defaultChar, usedDefaultChar, counted);
        return reported(outcome, counted.Size());
    }
    ConversionOutput out(target, size_t(targetLength));
    const Outcome outcome = encode(codePage, text, defaultChar, usedDefaultChar, out);
    return reported(outcome, out.Size());
}

bool MultiByteToWideString(UINT codePage, DWORD flags, std::string_view source,
                           std::u16string& text) {
    codePage = convertible(codePage);
    if (!codePage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    ConversionOutput out(text);
    const Outcome outcome = decode(codePage, flags, source, out);
    // Flushed before the outcome is looked at, so text converted ahead of a failure stays
    // appended.
    out.Flush();
    return succeeded(outcome);
}

bool WideToMultiByteString(UINT codePage, DWORD, std::u16string_view source, std::string& text,
                           const char* defaultChar, BOOL* usedDefaultChar) {
    codePage = convertible(codePage);
    if (!codePage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    ConversionOutput out(text);
    const Outcome outcome = encode(codePage, source, defaultChar, usedDefaultChar, out);
    // As in decoding, the flush comes first so that a failure keeps the earlier text.
    out.Flush();
    return succeeded(outcome);
}
