/*
 * Maps a position in one pane to the sentence and word there and to their counterparts in the
 * other pane. The constructor rebuilds both texts in the engine's CR LF form and sums the sentence
 * lengths into start offsets. Find turns the pane offset into an engine offset, searches sentences
 * and word ranges in that form, and converts the results back to pane offsets at the very end.
 * Mixing the two forms would shift a result by one for each line above it.
 */
#include "quickwindow/correspondence.h"

#include <algorithm>

namespace {

// Inside the range: start <= offset < start + length.
bool holds(const WordRange& range, uint32_t offset) {
    // Subtracting after the first test cannot wrap, whereas Start + Length could overflow. Start 4
    // with length 3 holds 4 to 6; a length of 0 holds nothing.
    return range.Start <= offset && offset - range.Start < range.Length;
}

std::u16string piece(const std::u16string& text, uint32_t start, uint32_t length) {
    // substr throws when the start lies beyond the end, so records that reach past the text give
    // an empty piece; a length that is too long is simply cut off.
    if (start >= text.size())
        return {};
    return text.substr(start, length);
}

} // namespace

// For "a\nb\nc" the line feeds are 1 and 3, and the engine text is "a\r\nb\r\nc".
CorrespondenceFinder::Side::Side(std::u16string paneText) {
    engineText.reserve(paneText.size());
    for (size_t i = 0; i < paneText.size(); ++i) {
        if (paneText[i] == u'\n') {
            lineFeeds.push_back(uint32_t(i));
            engineText += u'\r';
        }
        engineText += paneText[i];
    }
}

uint32_t CorrespondenceFinder::Side::ToEngine(uint32_t paneOffset) const {
    // Counts the line feeds strictly before the offset, one added CR for each. In "a\nb\nc", 'b'
    // at 2 becomes 3, while the line feed at 1 stays 1 and so points at its CR.
    const auto before = std::lower_bound(lineFeeds.begin(), lineFeeds.end(), paneOffset);
    return paneOffset + uint32_t(before - lineFeeds.begin());
}

uint32_t CorrespondenceFinder::Side::ToPane(uint32_t engineOffset) const {
    // The k-th line feed's CR stands at its pane position + k in the engine's form.
    uint32_t low = 0;
    // A binary search for how many CRs lie before the offset. With line feeds at 1 and 3, their
    // CRs stand at 1 and 4: engine offset 3 has one before it and gives 2, and both halves of the
    // first CR LF, 1 and 2, give the line feed at 1.
    uint32_t high = uint32_t(lineFeeds.size());
    while (low < high) {
        const uint32_t middle = (low + high) / 2;
        if (lineFeeds[middle] + middle < engineOffset)
            low = middle + 1;
        else
            high = middle;
    }
    return engineOffset - low;
}

// Keeps a reference to the sentences, so the caller's list must outlive the finder and stay
// unchanged while it is used. The two texts are its own copies.
CorrespondenceFinder::CorrespondenceFinder(const std::vector<TranslatedSentence>& sentences,
                                           std::u16string sourcePaneText,
                                           std::u16string translationPaneText)
    : sentences_(sentences), source_(std::move(sourcePaneText)),
      translation_(std::move(translationPaneText)) {
    uint32_t s = 0;
    uint32_t t = 0;
    sourceStarts_.reserve(sentences.size() + 1);
    translationStarts_.reserve(sentences.size() + 1);
    for (const TranslatedSentence& sentence : sentences) {
        sourceStarts_.push_back(s);
        translationStarts_.push_back(t);
        s += uint32_t(sentence.source.size());
        t += uint32_t(sentence.translation.size());
    }
    // One start more than there are sentences: the last entry is the end of the final sentence,
    // which Find needs.
    sourceStarts_.push_back(s);
    translationStarts_.push_back(t);
}

// Fields are written only for what is found, so without a hit `result` keeps what the caller put
// there.
bool CorrespondenceFinder::Find(Correspondence& result, bool inSource, uint32_t paneOffset) const {
    const Side& own = inSource ? source_ : translation_;
    const std::vector<uint32_t>& ownStarts = inSource ? sourceStarts_ : translationStarts_;
    const uint32_t offset = own.ToEngine(paneOffset);
    bool found = false;
    bool sentenceFound = false;
    uint32_t srcWord = 0;
    uint32_t trgWord = 0;
    // The first sentence that ends at or after the offset; those after it
    // that still start at or before it hold it too, and the last one wins.
    const size_t count = sentences_.size();
    // Searching from the second entry searches the sentence ends. With starts 0, 12 and 20, offset
    // 12 gives index 0, and the loop then also visits sentence 1, which starts at 12. An offset
    // beyond 20 gives the count, and the loop does not run.
    size_t index = size_t(std::lower_bound(ownStarts.begin() + 1, ownStarts.end(), offset) -
                          (ownStarts.begin() + 1));
    for (; index < count && ownStarts[index] <= offset; ++index) {
        const TranslatedSentence& sentence = sentences_[index];
        sentenceFound = true;
        result.sentenceSrcStart = sourceStarts_[index];
        result.sentenceTrgStart = translationStarts_[index];
        result.sentenceIndex = int32_t(index);
        const uint32_t relative = offset - ownStarts[index];
        for (size_t w = 0; w < sentence.words.size(); ++w) {
            const WordAlignmentRecord& record = sentence.words[w];
            const std::vector<WordRange>& mine = inSource ? record.srcRanges : record.trgRanges;
            const std::vector<WordRange>& other = inSource ? record.trgRanges : record.srcRanges;
            // Words without a counterpart are passed over. An empty `mine` fails the range test as
            // well, so both front() calls below have a range to read.
            if (other.empty() ||
                std::none_of(mine.begin(), mine.end(),
                             [&](const WordRange& range) { return holds(range, relative); }))
                continue;
            found = true;
            // The word is placed at its first range on each side, even when the offset lies in a
            // later one.
            srcWord = sourceStarts_[index] + record.srcRanges.front().Start;
            trgWord = translationStarts_[index] + record.trgRanges.front().Start;
            result.word = record;
            AltWordEntry& alt = result.altWord;
            // Only a word with one range on each side passes on its dictionary details; a split
            // word gets zeros.
            const bool simple = record.srcRanges.size() == 1 && record.trgRanges.size() == 1;
            alt.srcPartOfSpeech = simple ? LONG(record.GetSrcPartOfSpeech()) : 0;
            alt.trgPartOfSpeech = simple ? LONG(record.GetTrgPartOfSpeech()) : 0;
            alt.dictWordLen = simple ? LONG(record.GetDictWordLen()) : 0;
            alt.dictID = simple ? LONG(record.GetDictID()) : 0;
            // Cut from the engine text while the offsets are still in engine form; the conversion
            // below must not come first.
            alt.sourceWord = piece(source_.engineText, srcWord, record.srcRanges.front().Length);
            alt.translation =
                piece(translation_.engineText, trgWord, record.trgRanges.front().Length);
            result.wordIndex = int32_t(w);
            break;
        }
    }
    if (found) {
        result.srcWordStart = source_.ToPane(srcWord);
        result.trgWordStart = translation_.ToPane(trgWord);
    }
    // Tested apart from the word, as a sentence can be hit between its words. Without a hit the
    // starts hold the caller's pane offsets, which a conversion would shift.
    if (sentenceFound) {
        result.sentenceSrcStart = source_.ToPane(result.sentenceSrcStart);
        result.sentenceTrgStart = translation_.ToPane(result.sentenceTrgStart);
    }
    return found;
}
