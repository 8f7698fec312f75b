#include "webproxy/markup/pagecharsetsniffer.h"

#include "framework/codepagenotinstalledexception.h"
#include "framework/japanesedecoding.h"
#include "framework/scanjapanesecodetype.h"
#include "framework/textconversions.h"
#include "platform/win/codepage.h"
#include "webproxy/markup/utf8direct.h"

namespace {

constexpr UINT kShiftJis = 932;
constexpr UINT kEucJp = 51932;
constexpr UINT kJis = 50220;
constexpr UINT kWindowsLatin = 1252;
constexpr unsigned char kEsc = 0x1B;
// High bytes that must read as Japanese before a page that may go on is taken for Japanese.
constexpr size_t kJapaneseEvidence = 64;

bool startsWith(std::string_view bytes, std::string_view mark) {
    return bytes.substr(0, mark.size()) == mark;
}

unsigned byteAt(std::string_view bytes, size_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

// The length of the UTF-8 sequence a lead byte starts, 0 for no lead byte.
size_t utf8SequenceLength(unsigned lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// How far a strict UTF-8 sequence (no overlong forms, surrogates or code
// points past U+10FFFF) runs from `i`: its length when whole, 0 when it
// breaks; `cut` tells that the bytes ended before it did.
size_t utf8Sequence(std::string_view bytes, size_t i, bool& cut) {
    cut = false;
    const unsigned lead = byteAt(bytes, i);
    const size_t length = utf8SequenceLength(lead);
    if (length == 0)
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if (i + k >= bytes.size()) {
            cut = true;
            return 0;
        }
        const unsigned next = byteAt(bytes, i + k);
        unsigned low = 0x80, high = 0xBF;
        if (k == 1) {
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
            else if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        }
        if (next < low || next > high)
            return 0;
    }
    return length;
}

// A sequence cut off at the end counts when more may come.
bool isValidUtf8(std::string_view bytes, bool complete) {
    for (size_t i = 0; i < bytes.size();) {
        bool cut = false;
        const size_t length = utf8Sequence(bytes, i, cut);
        if (length == 0)
            return cut && !complete;
        i += length;
    }
    return true;
}

// Where UTF-8 bytes can be cut so that decoding the parts gives what
// decoding them whole gives: not inside a character, and not inside a
// broken sequence that bytes to come could still join (the decoder takes a
// broken sequence as its first byte and up to three continuation bytes).
size_t utf8CutLength(std::string_view bytes) {
    const size_t n = bytes.size();
    // No sequence holds a 7-bit byte, so the walk from the start passes
    // every one: it may as well start at the last.
    size_t i = n;
    while (i > 0 && byteAt(bytes, i - 1) >= 0x80)
        --i;
    if (i > 0)
        --i;
    while (i < n) {
        if (byteAt(bytes, i) < 0x80) {
            ++i;
            continue;
        }
        bool cut = false;
        if (const size_t length = utf8Sequence(bytes, i, cut)) {
            i += length;
            continue;
        }
        if (cut)
            return i;
        size_t broken = 1;
        while (i + broken < n && broken < 4 && (byteAt(bytes, i + broken) & 0xC0) == 0x80)
            ++broken;
        if (i + broken == n && broken < 4)
            return i;
        i += broken;
    }
    return n;
}

size_t highBytes(std::string_view bytes) {
    size_t count = 0;
    for (char c : bytes)
        count += static_cast<unsigned char>(c) >= 0x80 ? 1 : 0;
    return count;
}

// Whether a UTF-8 text holds a whole character beyond ASCII.
bool hasWholeMultibyteCharacter(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        const size_t length = utf8SequenceLength(byteAt(bytes, i));
        if (length > 1 && i + length <= bytes.size())
            return true;
    }
    return false;
}

// Decodes without a replacement character anywhere.
bool decodesCleanly(std::string_view bytes, UINT codePage) {
    if (bytes.empty())
        return true;
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()),
                               nullptr, 0) > 0;
}

// The part that ends at a character boundary: a character cut off at the
// end says nothing against the encoding.
std::string_view wholeCharacters(std::string_view bytes, UINT codePage) {
    return bytes.substr(0, CompleteCharactersLength(bytes, codePage));
}

// The Japanese code page that reads the bytes cleanly; 0 for none.
UINT japaneseCodePage(std::string_view bytes) {
    UINT codePage = kShiftJis;
    try {
        codePage = DetectCodePage(bytes.data(), bytes.size(), "Japanese");
    } catch (const CodePageNotInstalledException&) {
        return 0;
    }
    if (codePage != kShiftJis && codePage != kEucJp)
        return 0;
    return decodesCleanly(wholeCharacters(bytes, codePage), codePage) ? codePage : 0;
}

} // namespace

UINT SniffPageCodePage(std::string_view bytes, bool complete, bool atBodyStart) {
    if (atBodyStart) {
        if (startsWith(bytes, "\xEF\xBB\xBF"))
            return CP_UTF8;
        if (startsWith(bytes, "\xFF\xFE"))
            return kUtf16LittleEndian;
        if (startsWith(bytes, "\xFE\xFF"))
            return kUtf16BigEndian;
    }
    const JapaneseCodeType type = ScanJapaneseCodeType(bytes.data(), bytes.size());
    if (type == kCodeTypeJisB || type == kCodeTypeJisAt)
        return kJis;
    const size_t high = highBytes(bytes);
    if (high == 0)
        return complete ? kWindowsLatin : 0;
    if (isValidUtf8(bytes, complete))
        return complete || hasWholeMultibyteCharacter(bytes) ? CP_UTF8 : 0;
    if (type == kCodeTypeEuc || type == kCodeTypeShiftJis || type == kCodeTypeEucOrShiftJis) {
        // A few bytes that happen to read as Japanese are no proof yet.
        if (const UINT japanese = japaneseCodePage(bytes))
            return complete || high >= kJapaneseEvidence ? japanese : 0;
    }
    if (complete)
        return kWindowsLatin;
    // With more to come, Latin only once neither Japanese encoding can read the bytes.
    const bool readsAsJapanese = decodesCleanly(wholeCharacters(bytes, kShiftJis), kShiftJis) ||
                                 decodesCleanly(wholeCharacters(bytes, kEucJp), kEucJp);
    return readsAsJapanese ? 0 : kWindowsLatin;
}

size_t SevenBitLength(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size() && byteAt(bytes, i) < 0x80 && byteAt(bytes, i) != kEsc)
        ++i;
    return i;
}

size_t CompleteCharactersLength(std::string_view bytes, UINT codePage) {
    const size_t n = bytes.size();
    switch (codePage) {
    case CP_UTF8:
        return utf8CutLength(bytes);
    case kUtf16LittleEndian:
    case kUtf16BigEndian:
        return n & ~size_t(1);
    case kEucJp: {
        size_t i = 0;
        while (i < n) {
            const unsigned b = byteAt(bytes, i);
            const size_t length = b == 0x8F ? 3 : b >= 0x8E ? 2 : 1;
            if (i + length > n)
                return i;
            i += length;
        }
        return n;
    }
    case kJis: {
        // An escape sequence cut off at the end waits for its rest.
        for (size_t back = 1; back <= 3 && back <= n; ++back)
            if (byteAt(bytes, n - back) == kEsc)
                return n - back;
        return n;
    }
    default: {
        size_t i = 0;
        while (i < n) {
            if (IsDBCSLeadByteEx(codePage, BYTE(byteAt(bytes, i)))) {
                if (i + 1 >= n)
                    return i;
                i += 2;
            } else {
                ++i;
            }
        }
        return n;
    }
    }
}

std::u16string DecodePageBytes(std::string_view bytes, UINT codePage) {
    if (codePage == CP_UTF8) {
        std::u16string text;
        if (AppendWellFormedUtf8(bytes, text))
            return text;
    }
    if (codePage != kUtf16LittleEndian && codePage != kUtf16BigEndian)
        return MultiByteToWideInCodePage(bytes, codePage);
    std::u16string text(bytes.size() / 2, u'\0');
    const bool big = codePage == kUtf16BigEndian;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned first = byteAt(bytes, 2 * i), second = byteAt(bytes, 2 * i + 1);
        text[i] = char16_t(big ? (first << 8) | second : (second << 8) | first);
    }
    return text;
}
