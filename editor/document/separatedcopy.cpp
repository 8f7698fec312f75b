#include "editor/document/separatedcopy.h"

#include "editor/document/findnul.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Copies the pieces between the separators. With `wide`, a piece whose
// text is followed by a step's worth more goes sixteen units a step, the
// last step reading and writing past its end into units that the next
// pieces write again in their place; such steps leave NULs as they are and
// only tell whether they met one (the result).
bool CopyPieces(const char16_t* from, size_t count, std::span<const uint32_t> separators,
                size_t base, char16_t* to, [[maybe_unused]] bool wide) {
    const char16_t* in = from;
    const char16_t* const inEnd = from + count;
    char16_t* out = to;
    bool metNul = false;
#if defined(__SSE2__)
    constexpr size_t kStep = 16;
    const __m128i zero = _mm_setzero_si128();
    __m128i nuls = zero;
#endif
    for (uint32_t separator : separators) {
        char16_t* const at = to + (separator - base);
        const size_t length = size_t(at - out);
#if defined(__SSE2__)
        if (wide && length + kStep <= size_t(inEnd - in)) {
            for (size_t i = 0; i < length; i += kStep) {
                const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
                const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
                nuls = _mm_or_si128(
                    nuls, _mm_or_si128(_mm_cmpeq_epi16(low, zero), _mm_cmpeq_epi16(high, zero)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), low);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), high);
            }
        } else
#endif
            CopyReplacingNuls(in, length, out);
        *at = u'\0';
        in += length;
        out = at + 1;
    }
    CopyReplacingNuls(in, size_t(inEnd - in), out);
#if defined(__SSE2__)
    metNul = _mm_movemask_epi8(nuls) != 0;
#endif
    return metNul;
}

} // namespace

char16_t* CopyPuttingSeparators(const char16_t* from, size_t count,
                                std::span<const uint32_t> separators, size_t base, char16_t* to) {
    // A NUL in the text is rare: the slice is then copied again, exactly.
    if (CopyPieces(from, count, separators, base, to, true))
        CopyPieces(from, count, separators, base, to, false);
    return to + count + separators.size();
}
