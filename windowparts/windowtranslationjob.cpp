/*
 * Runs one engine job at a time and cuts the source into sentences as translations arrive. Start
 * resets the records and the position, and Record moves that position through TakeSource. The text
 * passed to Record should therefore be the one the job was started on.
 */
#include "windowparts/windowtranslationjob.h"

#include "engine/translationjobs.h"

#include <algorithm>

namespace {

// A record stays only when all its ranges lie inside the two texts.
bool rangesInside(const std::vector<WordRange>& ranges, size_t length) {
    // The start is tested first so that the subtraction cannot wrap. With length 10, a range at 8
    // of length 3 fails, since 3 exceeds 2.
    for (const WordRange& range : ranges)
        if (range.Start >= length || range.Length > length - range.Start)
            return false;
    return true;
}

} // namespace

void WindowTranslationJob::Start(IDispatch* engine, TranslationJobWindow* window,
                                 const std::u16string& engineText, IDispatch* errorSink) {
    // Detaches the previous callback object before its pointer is overwritten below.
    Cancel();
    fSentences.clear();
    fRecording = true;
    fConsumed = 0;
    ComPtr<MyComboSourceSinkProgressGuy> callbacks =
        MakeComObject<MyComboSourceSinkProgressGuy>(window, engineText);
    fCallbackObject = callbacks.get();
    // This reference keeps the object alive for the raw pointer beside it, so both are set and
    // cleared together.
    fCallbackDispatch = static_cast<ITranslationSource*>(callbacks.get());
    try {
        fJob = StartTranslationJob(engine, fCallbackDispatch.get(), errorSink);
    } catch (...) {
        Cancel();
        throw;
    }
}

void WindowTranslationJob::Cancel() {
    StopTranslationJob(fJob);
    if (fCallbackObject) {
        fCallbackObject->DetachWindow();
        fCallbackObject = nullptr;
        fCallbackDispatch = nullptr;
    }
}

std::u16string WindowTranslationJob::TakeSource(const std::u16string& engineText, uint32_t length) {
    // Clamped because substr throws when the start lies past the end; here the piece is just
    // empty.
    const size_t start = std::min<size_t>(fConsumed, engineText.size());
    std::u16string piece = engineText.substr(start, length);
    fConsumed += uint32_t(piece.size());
    return piece;
}

void WindowTranslationJob::Record(const std::u16string& engineText, const FlatWordRecords& words,
                                  uint32_t consumed, const std::u16string& translation) {
    // Once off, recording stays off until the next Start, as later pieces could no longer be
    // matched to their source.
    if (!fRecording || consumed == 0) {
        fRecording = false;
        return;
    }
    TranslatedSentence sentence;
    sentence.source = TakeSource(engineText, consumed);
    sentence.translation = translation;
    // A record that does not fit is dropped alone; the sentence is still kept.
    for (WordAlignmentRecord& record : UnflattenWordRecords(words))
        if (rangesInside(record.srcRanges, sentence.source.size()) &&
            rangesInside(record.trgRanges, sentence.translation.size()))
            sentence.words.push_back(std::move(record));
    fSentences.push_back(std::move(sentence));
}
