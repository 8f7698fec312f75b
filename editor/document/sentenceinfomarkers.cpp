/*
 * Carries edits of a text store from the markers they reach to the sentence that owns them. A
 * sentence's range marker hears of an edit before and after it happens and passes both on to the
 * database, except for an edit that starts at the marker's end, which it remembers and ignores
 * both times. Setting markers drop themselves when empty, and word markers move or drop the word
 * ranges. The word markers live in slots of a pool owned by the database.
 */
#include "editor/document/sentenceinfomarkers.h"

#include "editor/document/sentencedatabase.h"
#include "editor/document/sentencedatabaseui.h"
#include "editor/document/sentenceexceptions.h"
#include "framework/silenterrorexception.h"

#include <memory>
#include <utility>

namespace {

bool SameEdit(const UpdateInfo& a, const UpdateInfo& b) {
    return a.from == b.from && a.to == b.to && a.text == b.text && a.length == b.length;
}

} // namespace

void SentenceInfo::SentenceMarker::AboutToUpdateText(const UpdateInfo& updateInfo) {
    // Text at the end belongs to what follows this sentence. The edit is kept because the marker's
    // end may have changed by the time it is done. The slot is chosen by side: 0 for the
    // translation, 1 for the source.
    if (updateInfo.from == GetEnd()) {
        fSentence.GetExtras().fIgnored[IsSource()] = std::make_unique<UpdateInfo>(updateInfo);
        return;
    }
    TakeAnnouncedEdit(); // one announced at the end before is past
    SentenceDatabase& database = fSentence.GetDatabase();
    const bool source = IsSource();
    int32_t index = database.IndexOfOwnMarker(*this, source);
    if (index < 0) {
        return;
    }
    // Three kinds of exception reach the caller as they are. Anything else is first reported to
    // the user, then replaced by a silent one, so the caller still learns that the edit failed.
    try {
        database.AboutToUpdateSentence(index, source, updateInfo);
    } catch (const SentencesChangedException&) {
        throw;
    } catch (const InsertAtEndMovedToStartException&) {
        throw;
    } catch (const SilentErrorException&) {
        throw;
    } catch (...) {
        database.GetUserInterface().ReportException(std::current_exception());
        throw SilentErrorException();
    }
}

bool SentenceInfo::SentenceMarker::IsIgnoredAfterwards(const UpdateInfo& updateInfo) {
    // Judged by the marker's end before the edit, which a deletion may have
    // moved onto `from`.
    const std::unique_ptr<UpdateInfo> announced = TakeAnnouncedEdit();
    return announced != nullptr && SameEdit(*announced, updateInfo);
}

std::unique_ptr<UpdateInfo> SentenceInfo::SentenceMarker::TakeAnnouncedEdit() {
    // Looking must not create the extras, which most calls would do without need.
    if (fSentence.fExtras == nullptr) {
        return nullptr;
    }
    // Moving the pointer out empties the slot, so one announcement can excuse only one edit.
    return std::move(fSentence.fExtras->fIgnored[IsSource()]);
}

void SentenceInfo::SentenceMarker::DidUpdateText(const UpdateInfo& updateInfo) {
    // The words follow the edit before anyone hears of the sentence's.
    fSentence.ApplyWordEdit(IsSource(), updateInfo, false);
    if (IsIgnoredAfterwards(updateInfo)) {
        return;
    }
    SentenceDatabase& database = fSentence.GetDatabase();
    const bool source = IsSource();
    int32_t index = database.IndexOfOwnMarker(*this, source);
    if (index >= 0) {
        database.DidUpdateSentence(index, source);
    }
}

void SentenceInfo::POSSettingInfoMarker::DidUpdateText(const UpdateInfo&) {
    if (GetLength() == 0) {
        // The sentence owns this marker, so the call may destroy it; nothing of it is used
        // afterwards.
        fSentence.DropPOSMarker(this);
    }
}

std::unique_ptr<SentenceInfo::DictSourceInfoMarker>
SentenceInfo::DictSourceInfoMarker::Make(SentenceInfo& sentence) {
    void* place = sentence.GetDatabase().GetWordMarkerPlaces().Take();
    return std::unique_ptr<DictSourceInfoMarker>(new (place) DictSourceInfoMarker(sentence));
}

// A destroying delete gets the marker still alive, so the pool can be reached through its
// sentence. The reference is taken before the destructor runs, and the slot is given back only
// after it.
void SentenceInfo::DictSourceInfoMarker::operator delete(DictSourceInfoMarker* marker,
                                                         std::destroying_delete_t) {
    // Its sentence, and so the database, outlives it.
    SlotPool& places = marker->fSentence.GetDatabase().GetWordMarkerPlaces();
    marker->~DictSourceInfoMarker();
    places.Give(marker);
}

void SentenceInfo::DictSourceInfoMarker::AboutToUpdateText(const UpdateInfo& updateInfo) {
    fSentence.GetDatabase().AnnounceWordEdit(this, updateInfo);
}

void SentenceInfo::DictSourceInfoMarker::DidUpdateText(const UpdateInfo& updateInfo) {
    const Extras* extras = fSentence.fExtras.get();
    if (extras != nullptr) {
        // The marker knows its side only by comparing itself with the one kept for the source.
        fSentence.ApplyWordEdit(extras->fWordMarkers[1].get() == this, updateInfo, true);
    }
}
