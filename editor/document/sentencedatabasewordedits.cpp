// How the sentences' word markers learn where they stood before an edit:
// the ranges of a sentence's words count from its word marker on each side,
// and an undo may put a marker back where it was, so the start it had when
// the edit was announced is what the ranges are moved from.

#include "editor/document/sentencedatabase.h"

#include <algorithm>

namespace {

// Announcements of edits that were then refused are never taken; past this
// many the oldest go.
constexpr size_t kMostAnnounced = 64;

bool SameEdit(const UpdateInfo& a, const UpdateInfo& b) {
    return a.from == b.from && a.to == b.to && a.text == b.text && a.length == b.length;
}

} // namespace

void SentenceDatabase::AnnounceWordEdit(const Marker* marker, const UpdateInfo& edit) {
    // One announced before and not applied was refused (or this edit comes
    // inside it, which TakeWordEdit then cannot tell apart).
    std::erase_if(fWordEdits, [marker](const auto& e) { return e.marker == marker && !e.applied; });
    if (fWordEdits.size() >= kMostAnnounced)
        fWordEdits.erase(fWordEdits.begin());
    fWordEdits.push_back({marker, marker->GetStart(), edit, false});
}

SentenceDatabase::WordEdit SentenceDatabase::TakeWordEdit(const Marker* marker,
                                                          const UpdateInfo& edit, bool heard,
                                                          size_t* startBefore) {
    const auto found = std::find_if(fWordEdits.begin(), fWordEdits.end(), [&](const auto& e) {
        return e.marker == marker && SameEdit(e.edit, edit);
    });
    if (found == fWordEdits.end())
        return heard ? WordEdit::kUnknown : WordEdit::kNone;
    const bool applied = found->applied;
    *startBefore = found->startBefore;
    if (heard) {
        fWordEdits.erase(found);
    } else {
        found->applied = true;
    }
    return applied ? WordEdit::kNone : WordEdit::kKnown;
}

void SentenceDatabase::ForgetWordEdit(const Marker* marker) {
    std::erase_if(fWordEdits, [marker](const auto& e) { return e.marker == marker; });
}
