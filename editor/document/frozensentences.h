#pragma once
// A document's sentences as they are at one moment, for the workspace's
// streams to be made from on another thread while the user goes on editing:
// both texts frozen with their separators, each sentence's flags, and the
// part-of-speech settings and word records of the sentences that have them
// (the records shared until the document changes them). Taking it costs a
// handle a chunk of text and a few values a sentence, no copy of a text or
// a record. Made and dropped on the thread that edits the document.

#include "editor/document/keptwordrecords.h"
#include "editor/document/packedwordrecords.h"
#include "editor/document/sentencedatabase.h"
#include "framework/possettingitem.h"
#include "platform/led/frozentext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FrozenSentences {
    // Thrown by a writer that finds the frozen texts without one separator
    // between each two sentences, as the database keeps them: they are then
    // to be taken sentence by sentence.
    struct OutOfOrder {};
    enum Taking { kWhole, kBySentence };

    explicit FrozenSentences(SentenceDatabase& database, Taking taking = kWhole);
    FrozenSentences(const FrozenSentences&) = delete;
    FrozenSentences& operator=(const FrozenSentences&) = delete;
    FrozenSentences(FrozenSentences&&) = default;
    FrozenSentences& operator=(FrozenSentences&&) = default;

    // The units the streams made from them take, about.
    uint64_t Bytes() const;

    int32_t count = 0;
    // Index 1: source.
    FrozenText texts[2];
    // Taken sentence by sentence: each side's texts one after another and
    // where each sentence ends in the store (counting the separators).
    struct Side {
        std::u16string text;
        std::vector<uint32_t> ends;
    };
    std::vector<Side> sides;
    std::vector<uint8_t> flags;
    // The manual end alone.
    std::vector<uint8_t> flags2;
    struct Words {
        int32_t index;
        // As SentenceInfo::PeekWordRecords gives them.
        int64_t shifts[2];
        PackedWordRecords records;
        // Or, for records still kept as an opened workspace had them, their
        // block in `kept` and the text lengths it is decoded against.
        uint32_t keptMark = KeptWordRecords::kNone;
        size_t keptLengths[2] = {0, 0};
    };
    std::vector<Words> words;
    // Held while the streams are made: an edit meanwhile may decode the
    // document's last kept block and let go of them.
    std::shared_ptr<const KeptWordRecords> kept;
    struct Settings {
        int32_t index;
        std::vector<POSSettingItem> items;
    };
    std::vector<Settings> settings;
};

// write(frozen) with the database's sentences frozen, and once more with
// them taken sentence by sentence when the first found them out of order.
template <class Write> void WithFrozenSentences(SentenceDatabase& database, Write write) {
    try {
        write(FrozenSentences(database));
    } catch (const FrozenSentences::OutOfOrder&) {
        write(FrozenSentences(database, FrozenSentences::kBySentence));
    }
}
