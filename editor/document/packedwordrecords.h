#pragma once
// The word records of one sentence, packed into one array of value pairs:
// a translated document holds hundreds of thousands, and a record costs 40
// bytes here where one in objects of its own costs several hundred. Each
// side's ranges count from a base of that side (where the sentence keeps a
// marker: SentenceInfo), and an edit of the text moves them or drops their
// record (ApplyEdit). A copy shares the values until either changes (see
// CopyOnWriteArray).

#include "editor/document/copyonwritearray.h"
#include "framework/wordalignmentrecord.h"
#include "platform/led/updateinfo.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class PackedWordRecords {
public:
    // The first and the last position any range of a side takes, relative
    // to its base; none for a side without ranges.
    struct Extent {
        uint32_t first = 0;
        uint32_t last = 0;
        bool any = false;
    };

    // One record as Visit shows it: ranges relative to the bases.
    struct View {
        std::span<const WordRange> src;
        std::span<const WordRange> trg;
        // kNoDictionaryID and zeros for a record without entry.
        SharedWordEntry entry;
        bool hasEntry;
    };

    bool empty() const { return fCount == 0; }
    // What the packed values take, about what they take in a stream.
    size_t ValueBytes() const { return fValues.size() * sizeof(WordRange); }
    size_t size() const { return fCount; }
    void clear();

    // The records, their ranges relative to the sentence start on each side
    // (index 1: source); a range reaching past `lengths[side]` is left out.
    // Then Rebase.
    void Assign(std::span<const WordAlignmentRecord> records, const size_t lengths[2],
                size_t bases[2], Extent extents[2]);
    // Room for `records` more records of `ranges` ranges in all.
    void Reserve(size_t records, size_t ranges);
    // One record more, its ranges relative to the sentence start; a record
    // without entry gets none. Rebase puts the bases in place after the last.
    void Append(std::span<const WordRange> src, std::span<const WordRange> trg,
                const SharedWordEntry* entry);
    // Each side's base where its first range starts: its offset from where
    // the ranges counted from before is put in `bases`, and where the
    // side's ranges lie from it in `extents`.
    void Rebase(size_t bases[2], Extent extents[2]);

    // Calls visit(View) for each record in order.
    template <class Each> void Visit(Each visit) const;
    // The records with each side's ranges moved by `shifts[side]` (the
    // base's offset from the sentence start), each with an entry of its own;
    // a record that a shift puts before the start is left out.
    std::vector<WordAlignmentRecord> Unpack(const int64_t shifts[2]) const;

    // The text of one side was edited: `edit` replaced [from, to) by `length`
    // units, where the side's base lay at `base` before it and lies at
    // `movedBase` after it (positions in the store). Each range moves as a
    // marker would (see chunkedarraytextstore.h); with `dropTouched` a
    // record any of whose ranges of that side the edit touched is dropped,
    // and so is one a move would put before the base.
    void ApplyEdit(bool source, const UpdateInfo& edit, size_t base, size_t movedBase,
                   bool dropTouched);

private:
    // A record's header, three pairs: the source and the target range count
    // (with kNoEntry), the dictionary ID and word length, the source and
    // target part of speech; then its ranges, source first.
    static constexpr uint32_t kNoEntry = 0x80000000u;
    static constexpr size_t kHeader = 3;

    View ViewAt(size_t at, size_t* next) const;
    // The ranges of one side of the record at `at`.
    std::span<WordRange> RangesAt(size_t at, bool source);

    CopyOnWriteArray<WordRange> fValues;
    size_t fCount = 0;
};

inline PackedWordRecords::View PackedWordRecords::ViewAt(size_t at, size_t* next) const {
    const WordRange* header = fValues.data() + at;
    const uint32_t srcCount = header[0].Start;
    const uint32_t trgCount = header[0].Length & ~kNoEntry;
    const WordRange* ranges = header + kHeader;
    *next = at + kHeader + srcCount + trgCount;
    return {{ranges, srcCount},
            {ranges + srcCount, trgCount},
            {header[1].Start, header[1].Length, header[2].Start, header[2].Length},
            (header[0].Length & kNoEntry) == 0};
}

template <class Each> void PackedWordRecords::Visit(Each visit) const {
    for (size_t at = 0, next = 0; at < fValues.size(); at = next)
        visit(ViewAt(at, &next));
}
