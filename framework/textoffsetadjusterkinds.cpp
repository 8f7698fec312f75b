/*
 * Moves stored offsets when a text gains or loses units at one point. Each Adjust walks its
 * collection and edits it in place; the range kinds share AdjustRange, while sentence ends are
 * single offsets with a rule of their own. A negative delta is cast to unsigned and added, which
 * wraps modulo 2^32 and so subtracts.
 */
#include "framework/textoffsetadjusterkinds.h"

void AdjustRange(uint32_t& start, uint32_t& length, uint32_t position, int32_t delta,
                 bool extendAtStart) {
    // In 64 bits: ranges from the engine may reach past 2^32.
    if (start < position) {
        // A range that ends exactly at the edit does not contain it: with an edit at 1, {0, 1}
        // stays and {0, 3} changes length.
        if (uint64_t{start} + length > position) {
            length += static_cast<uint32_t>(delta);
        }
    } else if (extendAtStart && int64_t{start} < int64_t{position} + delta) {
        // Only an insertion gets here: `start` is at or past `position`, and a negative delta puts
        // the limit below it.
        length += static_cast<uint32_t>(delta);
    } else {
        start += static_cast<uint32_t>(delta);
    }
}

void TextOffsetAdjuster_TextRange::Adjust(uint32_t position, int32_t delta, bool extendAtStart) {
    for (size_t i = 0; i < fCount; ++i) {
        AdjustRange(fRanges[i].Start, fRanges[i].Length, position, delta, extendAtStart);
    }
}

void TextOffsetAdjuster_PosSetting::Adjust(uint32_t position, int32_t delta, bool extendAtStart) {
    for (POSSettingItem& item : fItems) {
        AdjustRange(item.Start, item.Length, position, delta, extendAtStart);
    }
}

void TextOffsetAdjuster_DictSourceInfo::Adjust(uint32_t position, int32_t delta,
                                               bool extendAtStart) {
    for (WordAlignmentRecord& record : fRecords) {
        for (WordRange& range : fSource ? record.srcRanges : record.trgRanges) {
            AdjustRange(range.Start, range.Length, position, delta, extendAtStart);
        }
    }
}

void TextOffsetAdjuster_SentenceEndInfo::Adjust(uint32_t position, int32_t delta, bool) {
    for (uint32_t& end : fEnds) {
        if (end >= position) {
            end += static_cast<uint32_t>(delta);
        }
    }
}

std::u16string ConvertCrLfToLf(std::u16string_view text, WordRange* ranges, size_t count) {
    TextOffsetAdjuster_TextRange adjuster(ranges, count);
    return ConvertCrLfToLf(text, adjuster);
}
