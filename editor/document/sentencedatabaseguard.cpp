// How the sentence database guards and books the edits its markers report.

#include "editor/document/sentencedatabase.h"

#include "editor/document/sentencedatabaseui.h"
#include "editor/document/sentencedatabasewatcher.h"
#include "editor/document/sentenceendscanner.h"
#include "editor/document/sentenceexceptions.h"
#include "framework/silenterrorexception.h"
#include "framework/textoffsetadjuster.h"

// Runs before the text changes and refuses or redirects an edit by throwing. After
// SentencesChangedException the same edit can be tried again; after
// InsertAtEndMovedToStartException it belongs one position further on. The lock is checked before
// the question, and watchers hear only of edits that got through.
void SentenceDatabase::AboutToUpdateSentence(int32_t index, bool source, const UpdateInfo& edit) {
    if (!fTracking) {
        return;
    }
    SentenceInfo& sentence = GetSentence(index);
    const bool insertion = edit.from == edit.to;
    if (sentence.IsLocked()) {
        // In an empty locked source the start and the end coincide, and this branch wins: the
        // typing goes before it.
        if (source && insertion && edit.from == sentence.GetSrcStart()) {
            SplitLockedAtStart(index);
            throw SentencesChangedException();
        }
        if (source && insertion && edit.from == sentence.GetSrcEnd()) {
            SplitAtSource(edit.from);
            throw InsertAtEndMovedToStartException();
        }
        throw CannotChangeCuzSentenceLocked();
    }
    // Once the source is marked as changed after translation, further typing is not asked about
    // again.
    if (source && sentence.IsPostEdited() && !sentence.SourceChangedAfterTranslation()) {
        // Text that would form a sentence of its own leaves the translated one as it is, so no
        // question is needed. After "Hello." typing " World" leaves the first end at 6.
        if (insertion && edit.length > 0 && edit.from == sentence.GetSrcEnd() &&
            !SentenceEndMovesWithAppendedText(index, std::u16string_view(edit.text, edit.length))) {
            SplitAtSource(edit.from);
            // Set after the split, because the split's own update passes through
            // DidUpdateSentence, which resets the index.
            fMovedInsertionIndex = index;
            throw InsertAtEndMovedToStartException();
        }
        // Typing is held while the question is open. Queued characters are replayed only after a
        // yes, and the hold is released on each way out, also when the question throws.
        fUI->HoldTypingInAllViews();
        bool proceed = false;
        try {
            proceed = fUI->AskBeforeChangeSrcWhenTrgPrecious();
            if (proceed) {
                fUI->ReplayQueuedCharsInAllViews();
            }
        } catch (...) {
            fUI->ReleaseTypingInAllViews();
            throw;
        }
        fUI->ReleaseTypingInAllViews();
        if (!proceed) {
            throw SilentErrorException();
        }
    }
    if (!fEditingTogether) {
        Tell(&SentenceDatabaseWatcher::AboutToEditSentence, index);
    }
}

void SentenceDatabase::SplitLockedAtStart(int32_t index) {
    // The locked content keeps its flags, words and settings in the sentence
    // after the split; the one before starts fresh and takes the typing.
    SentenceInfo& locked = GetSentence(index);
    // Copied before the split, because afterwards the locked content belongs to another
    // SentenceInfo.
    std::vector<WordAlignmentRecord> records = locked.GetWordRecords();
    std::vector<POSSettingItem> settings = locked.GetPOSSettings();
    const uint8_t flags = locked.GetFlags();
    const uint8_t flags2 = locked.GetFlags2();
    // Splitting at the start of both sides leaves the whole translation with the locked content.
    // For sentence 1 the content becomes sentence 2 and the fresh one takes index 1.
    int32_t added = SplitSentenceAt(locked.GetSrcStart(), locked.GetTrgStart());
    SentenceInfo& content = GetSentence(added);
    content.SetFlags(flags, flags2);
    content.SetWordRecords(records);
    content.SetPOSSettings(settings);
    SentenceInfo& fresh = GetSentence(added - 1);
    fresh.SetFlags(SentenceInfo::kNeedsEndCheck, 0);
    fresh.SetWordRecords({});
    fresh.SetPOSSettings({});
}

void SentenceDatabase::DidUpdateSentence(int32_t index, bool source) {
    // The database's own edits put NULs only where separators belong: a
    // scan splitting thousands of sentences leaves none to look over.
    if (fTracking && !fWritingSound) {
        // An edit at a sentence's start may have removed the separator that ends the one before,
        // so both are looked over.
        if (index > 0) {
            MarkDirty(index - 1);
        }
        MarkDirty(index);
        if (GetUndoHandler(source).IsReplaying()) {
            MarkRestored(index, source);
        }
    }
    // The edit that follows a moved insertion lands in the next sentence, so
    // the index is spent by whichever edit comes next.
    const bool moved = index == fMovedInsertionIndex;
    fMovedInsertionIndex = -1;
    if (!moved && fTracking && !fInternalChange) {
        BookEdit(index, source);
    }
    if (!fEditingTogether) {
        Tell(&SentenceDatabaseWatcher::SentenceEdited, index);
    }
}

void SentenceDatabase::BookEdit(int32_t index, bool source) {
    SentenceInfo& sentence = GetSentence(index);
    if (source) {
        sentence.SetNeedsEndCheck(true);
        sentence.SetSourceChangedAfterTranslation(true);
        sentence.SetNeedsTranslation(true);
        // A changed start may move the end of the sentence before, except where that one is locked
        // or post-edited.
        if (index > 0) {
            SentenceInfo& previous = GetSentence(index - 1);
            if (!previous.IsLocked() && !previous.IsPostEdited()) {
                previous.SetNeedsEndCheck(true);
            }
        }
    } else {
        // Editing the translation settles it: nothing is pending any more, and the next source
        // change will ask first.
        sentence.SetNeedsTranslation(false);
        sentence.SetSourceChangedAfterTranslation(false);
        sentence.SetPostEdited(true);
    }
}

// False means no answer, from a missing engine, a failing one or one that threw; the length is
// then not to be used.
bool SentenceDatabase::FindFirstSentenceLength(std::u16string_view text, uint32_t* length) {
    if (text.empty()) {
        *length = 0;
        return true;
    }
    if (fEngine == nullptr) {
        return false;
    }
    try {
        return fEngine->FindSentenceEnd(text, length);
    } catch (...) {
        return false;
    }
}

// True is also the answer when the end can't be found, so in doubt the user is asked.
bool SentenceDatabase::SentenceEndMovesWithAppendedText(int32_t index, std::u16string_view text) {
    // Both parts are converted before measuring, since the returned length counts the converted
    // text. "Hello" with " there" gives 11 against 5, so the end moves.
    std::u16string sentence = ConvertLfToCrLf(GetSentence(index).GetSrcText());
    if (sentence.empty() || text.empty()) {
        return true;
    }
    uint32_t length = 0;
    if (FindFirstSentenceLength(sentence + ConvertLfToCrLf(text), &length)) {
        return length != sentence.size();
    }
    return true;
}
