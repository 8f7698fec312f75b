#include "platform/win/codepage.h"

#include "platform/win/hresult.h"
#include "platform/win/iso2022jp.h"
#include "platform/win/lasterror.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <map>
#include <string>
#include <vector>

namespace {

struct CodePageInfo {
    UINT codePage;
    const char* iconvName;
    char16_t unicodeDefault; // what invalid input becomes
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

std::atomic<UINT> ansiCodePage{932};

const CodePageInfo* findInfo(UINT codePage) {
    for (const auto& info : kCodePages)
        if (info.codePage == codePage)
            return &info;
    return nullptr;
}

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
    ~Converters() {
        for (auto& [key, cd] : open_)
            iconv_close(cd);
    }

    iconv_t get(const CodePageInfo& info, bool toWide) {
        auto key = std::make_pair(info.codePage, toWide);
        auto it = open_.find(key);
        if (it != open_.end()) {
            iconv(it->second, nullptr, nullptr, nullptr, nullptr); // back to the initial state
            return it->second;
        }
        iconv_t cd = toWide ? iconv_open("UTF-16LE", info.iconvName)
                            : iconv_open(info.iconvName, "UTF-16LE");
        if (cd == iconv_t(-1))
            return cd;
        open_.emplace(key, cd);
        return cd;
    }

private:
    std::map<std::pair<UINT, bool>, iconv_t> open_;
};

iconv_t converter(const CodePageInfo& info, bool toWide) {
    thread_local Converters converters;
    return converters.get(info, toWide);
}

bool isUsable(const CodePageInfo& info) {
    return converter(info, true) != iconv_t(-1) && converter(info, false) != iconv_t(-1);
}

// Single bytes of 932 that the Windows table maps outside JIS.
bool decode932Single(unsigned char b, char16_t& out) {
    switch (b) {
    case 0x80:
        out = u'\u0080';
        return true;
    case 0xA0:
        out = u'\uF8F0';
        return true;
    case 0xFD:
        out = u'\uF8F1';
        return true;
    case 0xFE:
        out = u'\uF8F2';
        return true;
    case 0xFF:
        out = u'\uF8F3';
        return true;
    default:
        return false;
    }
}

bool encode932Single(char16_t c, char& out) {
    switch (c) {
    case u'\u0080':
        out = char(0x80);
        return true;
    case u'\uF8F0':
        out = char(0xA0);
        return true;
    case u'\uF8F1':
        out = char(0xFD);
        return true;
    case u'\uF8F2':
        out = char(0xFE);
        return true;
    case u'\uF8F3':
        out = char(0xFF);
        return true;
    default:
        return false;
    }
}

// Length of the invalid sequence at `p` to skip (at least 1).
size_t invalidLength(const CodePageInfo& info, const unsigned char* p, size_t left) {
    if (info.codePage == CP_UTF8) {
        // Skip the lead byte and the continuation bytes that follow it.
        size_t n = 1;
        while (n < left && n < 4 && (p[n] & 0xC0) == 0x80)
            ++n;
        return n;
    }
    if (info.doubleByte && left >= 2 && IsDBCSLeadByteEx(info.codePage, p[0]) && p[1] >= 0x40)
        return 2;
    return 1;
}

// Converts [source, source + length) to UTF-16, false on invalid input when `strict`.
bool toWide(const CodePageInfo& info, const char* source, size_t length, bool strict,
            std::u16string& out) {
    iconv_t cd = converter(info, true);
    out.resize(length + 4);
    auto* in = const_cast<char*>(source);
    size_t inLeft = length;
    size_t produced = 0;
    while (true) {
        char* outPtr = reinterpret_cast<char*>(out.data() + produced);
        size_t outLeft = (out.size() - produced) * 2;
        size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        produced = (out.size() * 2 - outLeft) / 2;
        if (r != size_t(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ or EINVAL (a sequence cut off at the end): replace it.
        auto* p = reinterpret_cast<const unsigned char*>(in);
        char16_t replacement = info.unicodeDefault;
        size_t skip = 1;
        if (!(info.codePage == 932 && decode932Single(p[0], replacement))) {
            if (strict)
                return false;
            skip = invalidLength(info, p, inLeft);
        }
        if (produced + 1 >= out.size())
            out.resize(out.size() * 2);
        out[produced++] = replacement;
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(produced);
    return true;
}

void toMultiByte(const CodePageInfo& info, const char16_t* source, size_t length,
                 const std::string& defaultChar, bool& usedDefault, std::string& out) {
    iconv_t cd = converter(info, false);
    out.resize(length * 2 + 8);
    auto* in = reinterpret_cast<char*>(const_cast<char16_t*>(source));
    size_t inLeft = length * 2;
    size_t produced = 0;
    while (true) {
        char* outPtr = out.data() + produced;
        size_t outLeft = out.size() - produced;
        size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        produced = out.size() - outLeft;
        if (r != size_t(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2 + 16);
            continue;
        }
        if (inLeft < 2)
            break; // half a unit: nothing left to convert
        const char16_t c = *reinterpret_cast<const char16_t*>(in);
        size_t skip = 2;
        std::string replacement;
        char single;
        if (info.codePage == 932 && encode932Single(c, single)) {
            replacement.assign(1, single);
        } else if (info.codePage == CP_UTF8) {
            replacement = "\xEF\xBF\xBD"; // a lone surrogate
        } else {
            if (c >= 0xD800 && c < 0xDC00 && inLeft >= 4) {
                char16_t next = *reinterpret_cast<const char16_t*>(in + 2);
                if (next >= 0xDC00 && next < 0xE000)
                    skip = 4; // one character, one default
            }
            replacement = defaultChar;
            usedDefault = true;
        }
        out.replace(produced, std::string::npos, replacement);
        produced += replacement.size();
        out.resize(produced + inLeft + 8);
        in += skip;
        inLeft -= std::min(skip, inLeft);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(produced);
}

template <typename Unit>
int deliver(const std::basic_string<Unit>& result, Unit* target, int targetLength) {
    if (targetLength == 0)
        return int(result.size());
    if (size_t(targetLength) < result.size()) {
        std::memcpy(target, result.data(), size_t(targetLength) * sizeof(Unit));
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(target, result.data(), result.size() * sizeof(Unit));
    return int(result.size());
}

} // namespace

UINT GetACP() {
    return ansiCodePage.load();
}

UINT GetOEMCP() {
    return ansiCodePage.load();
}

BOOL SetACP(UINT codePage) {
    if (codePage == CP_ACP || codePage == CP_THREAD_ACP || codePage == CP_OEMCP ||
        !IsValidCodePage(codePage))
        return FALSE;
    ansiCodePage = codePage;
    return TRUE;
}

BOOL IsValidCodePage(UINT codePage) {
    if (Iso2022Jp::handles(codePage))
        return IsValidCodePage(932);
    const CodePageInfo* info = findInfo(codePage);
    return info && isUsable(*info);
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b) {
    switch (resolve(codePage)) {
    case 932:
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
        return b >= 0x81 && b <= 0xFE;
    default:
        return FALSE;
    }
}

BOOL EnumSystemCodePagesA(const CODEPAGE_ENUMPROCA& proc, DWORD flags) {
    if (!proc || (flags != CP_INSTALLED && flags != CP_SUPPORTED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<UINT> codePages;
    for (const auto& info : kCodePages)
        codePages.push_back(info.codePage);
    for (UINT codePage = 50220; Iso2022Jp::handles(codePage); ++codePage)
        codePages.push_back(codePage);
    for (UINT codePage : codePages) {
        if (flags == CP_INSTALLED && !IsValidCodePage(codePage))
            continue;
        if (!proc(std::to_string(codePage).c_str()))
            break;
    }
    return TRUE;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceLength,
                        char16_t* target, int targetLength) {
    codePage = resolve(codePage);
    if (!source || sourceLength == 0 || sourceLength < -1 || targetLength < 0 ||
        (targetLength > 0 && !target)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t length = sourceLength == -1 ? std::strlen(source) + 1 : size_t(sourceLength);
    const bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
    std::u16string result;
    if (Iso2022Jp::handles(codePage)) {
        std::string shiftJis = Iso2022Jp::toShiftJis(source, length);
        const CodePageInfo* sjis = findInfo(932);
        if (!sjis || !toWide(*sjis, shiftJis.data(), shiftJis.size(), strict, result)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        return deliver(result, target, targetLength);
    }
    const CodePageInfo* info = findInfo(codePage);
    if (!info || !isUsable(*info)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!toWide(*info, source, length, strict, result)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return deliver(result, target, targetLength);
}

int WideCharToMultiByte(UINT codePage, DWORD, const char16_t* source, int sourceLength,
                        char* target, int targetLength, const char* defaultChar,
                        BOOL* usedDefaultChar) {
    codePage = resolve(codePage);
    if (!source || sourceLength == 0 || sourceLength < -1 || targetLength < 0 ||
        (targetLength > 0 && !target)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t length = sourceLength;
    if (sourceLength == -1)
        length = std::char_traits<char16_t>::length(source) + 1;
    const bool iso2022 = Iso2022Jp::handles(codePage);
    const CodePageInfo* info = findInfo(iso2022 ? 932 : codePage);
    if (!info || !isUsable(*info)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    bool usedDefault = false;
    const char ownDefault = defaultChar ? *defaultChar : '?';
    std::string result;
    toMultiByte(*info, source, length, std::string(1, ownDefault), usedDefault, result);
    if (iso2022)
        result = Iso2022Jp::fromShiftJis(result.data(), result.size(), ownDefault, usedDefault);
    if (usedDefaultChar)
        *usedDefaultChar = usedDefault ? TRUE : FALSE;
    return deliver(result, target, targetLength);
}
