#pragma once
// The adjusters that move one collection of offsets each; none owns what
// it moves.

#include "framework/possettingitem.h"
#include "framework/textoffsetadjuster.h"
#include "framework/wordalignmentrecord.h"

#include <vector>

// A range before the edit point grows or shrinks when the edit lies inside
// it; one at or after it moves, or absorbs an insertion at its start when
// `extendAtStart` is set.
void AdjustRange(uint32_t& start, uint32_t& length, uint32_t position, int32_t delta,
                 bool extendAtStart);

class TextOffsetAdjuster_TextRange : public TextOffsetAdjuster {
public:
    TextOffsetAdjuster_TextRange(WordRange* ranges, size_t count)
        : fRanges(ranges), fCount(count) {}
    void Adjust(uint32_t position, int32_t delta, bool extendAtStart) override;

private:
    WordRange* fRanges;
    size_t fCount;
};

class TextOffsetAdjuster_PosSetting : public TextOffsetAdjuster {
public:
    explicit TextOffsetAdjuster_PosSetting(std::vector<POSSettingItem>& items) : fItems(items) {}
    void Adjust(uint32_t position, int32_t delta, bool extendAtStart) override;

private:
    std::vector<POSSettingItem>& fItems;
};

// Moves the source ranges of every record, or the target ranges.
class TextOffsetAdjuster_DictSourceInfo : public TextOffsetAdjuster {
public:
    TextOffsetAdjuster_DictSourceInfo(std::vector<WordAlignmentRecord>& records, bool source)
        : fRecords(records), fSource(source) {}
    void Adjust(uint32_t position, int32_t delta, bool extendAtStart) override;

private:
    std::vector<WordAlignmentRecord>& fRecords;
    bool fSource;
};

// Sentence ends: an end at or after the edit point moves.
class TextOffsetAdjuster_SentenceEndInfo : public TextOffsetAdjuster {
public:
    explicit TextOffsetAdjuster_SentenceEndInfo(std::vector<uint32_t>& ends) : fEnds(ends) {}
    void Adjust(uint32_t position, int32_t delta, bool extendAtStart) override;

private:
    std::vector<uint32_t>& fEnds;
};

// Converts CR LF to LF moving `count` ranges at `ranges` with the text.
std::u16string ConvertCrLfToLf(std::u16string_view text, WordRange* ranges, size_t count);
