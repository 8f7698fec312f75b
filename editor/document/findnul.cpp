#include "editor/document/findnul.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

size_t FindNul(const char16_t* text, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    auto nuls = [&](size_t at) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        return _mm_cmpeq_epi16(units, zero);
    };
    // A NUL is rare: 32 units are tested at once, and the eight-unit steps
    // below find where in them it lies.
    for (; i + 32 <= count; i += 32) {
        const __m128i any = _mm_or_si128(_mm_or_si128(nuls(i), nuls(i + 8)),
                                         _mm_or_si128(nuls(i + 16), nuls(i + 24)));
        if (_mm_movemask_epi8(any) != 0)
            break;
    }
    for (; i + 8 <= count; i += 8) {
        if (const int mask = _mm_movemask_epi8(nuls(i)))
            return i + size_t(__builtin_ctz(unsigned(mask))) / 2;
    }
#endif
    for (; i < count; ++i) {
        if (text[i] == u'\0')
            return i;
    }
    return count;
}

char16_t* CopyReplacingNuls(const char16_t* from, size_t count, char16_t* to) {
    constexpr char16_t kReplacement = u'\uFFFD';
    size_t i = 0;
#if defined(__SSE2__)
    // Eight units a step, loaded before they are stored: a copy down never
    // overwrites what it has still to read.
    const __m128i zero = _mm_setzero_si128();
    const __m128i replacement = _mm_set1_epi16(static_cast<int16_t>(kReplacement));
    for (; i + 8 <= count; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i nuls = _mm_cmpeq_epi16(units, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_or_si128(units, _mm_and_si128(nuls, replacement)));
    }
#endif
    for (; i < count; ++i)
        to[i] = from[i] != u'\0' ? from[i] : kReplacement;
    return to + count;
}
