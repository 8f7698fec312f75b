/*
 * Takes a snapshot of a sentence database and estimates the size of the streams to be made from
 * it. The constructor freezes both texts, then walks the sentences once, storing entries for
 * settings and word records just where a sentence has them. Bytes works from those members alone
 * and does not go back to the database.
 */
#include "editor/document/frozensentences.h"

FrozenSentences::FrozenSentences(SentenceDatabase& database, Taking taking)
    : count(database.GetSentenceCount()), kept(database.ShareKeptWordRecords()) {
    for (bool source : {false, true})
        texts[source] = database.GetTextStore(source).Freeze();
    if (taking == kBySentence)
        sides.resize(2);
    flags.resize(size_t(count));
    flags2.resize(size_t(count));
    for (int32_t index = 0; index < count; ++index) {
        const SentenceInfo& sentence = database.GetSentence(index);
        flags[size_t(index)] = sentence.GetFlags();
        flags2[size_t(index)] = sentence.GetFlags2() & SentenceInfo::kManualEnd;
        if (sentence.HasPOSSettings())
            settings.push_back({index, sentence.GetPOSSettings()});
        int64_t shifts[2];
        // Records still in their kept block are noted by mark and lengths, without decoding; the
        // packed ones are asked for just when there is no such block.
        if (Words held{index, {0, 0}, {}}; sentence.PeekKeptWords(held.keptMark, held.keptLengths))
            words.push_back(std::move(held));
        else if (const PackedWordRecords* records = sentence.PeekWordRecords(shifts))
            words.push_back({index, {shifts[0], shifts[1]}, *records});
        // For kWhole `sides` is empty, so this does nothing.
        for (size_t side = 0; side < sides.size(); ++side) {
            sides[side].text += sentence.GetText(side != 0);
            sides[side].ends.push_back(uint32_t(sentence.GetEnd(side != 0)));
        }
    }
}

uint64_t FrozenSentences::Bytes() const {
    uint64_t bytes = 2 * (texts[0].GetLength() + texts[1].GetLength());
    // The ends of both sides and the two flags.
    bytes += uint64_t(count) * (2 * sizeof(uint32_t) + 2);
    // Marked sentences share one store, so its size is added once after the loop.
    bool anyKept = false;
    for (const Words& sentence : words) {
        if (sentence.keptMark == KeptWordRecords::kNone)
            bytes += sentence.records.ValueBytes();
        else
            anyKept = true;
    }
    // The kept blocks, about: finding each block's end would read them all
    // on the thread that takes the snapshot.
    if (anyKept)
        bytes += kept->Size();
    return bytes;
}
