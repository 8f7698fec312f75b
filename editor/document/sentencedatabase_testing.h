/*
 * Fixtures and recorders that tests put around a real sentence database. Sentences go in through
 * the stores and splits, and come back out as sentence pairs or as a whole store's text. The
 * recorders turn user interface and watcher calls into plain strings, so a test can compare what
 * was heard, and in which order, with one vector. Foreign markers can be added to a store to see
 * how it carries them through edits.
 */
#pragma once
// Helpers for the sentence database's tests: loading sentences, showing the
// stores with '|' for each separator, and checking the separator invariant.

#include "editor/document/sentencedatabase.h"
#include "editor/document/sentencedatabaseui.h"
#include "editor/document/sentencedatabasewatcher.h"
#include "editor/document/sentenceendscanner.h"
#include "editor/document/sentenceinfomarkers.h"
#include "platform/led/textreplacecommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using SentencePair = std::pair<std::u16string, std::u16string>;

// Names a table's test after its case's `name`, '_' for each blank.
struct CaseName {
    // Serves as the name generator of a parameterized suite, for any parameter type that has a
    // `name`. GoogleTest accepts only letters, digits and underscores in a test name and only
    // blanks are replaced here, so case names must hold no other punctuation.
    template <class Info> std::string operator()(const Info& info) const {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    }
};

// Loads the sentences with every flag cleared and no undo history.
inline void Load(SentenceDatabase& db, const std::vector<SentencePair>& sentences) {
    // Both texts are joined without separators first; the splits below put the separators in, so
    // the database makes them itself.
    std::u16string src;
    std::u16string trg;
    for (const auto& [s, t] : sentences) {
        src += s;
        trg += t;
    }
    db.GetSrcTextStore().Replace(0, db.GetSrcTextStore().GetLength(), src);
    db.GetTrgTextStore().Replace(0, db.GetTrgTextStore().GetLength(), trg);
    size_t s = 0;
    size_t t = 0;
    // Writing i + 1 < size rather than i < size - 1 keeps an empty list from wrapping around. The
    // last sentence gets no split, as no separator follows it.
    for (size_t i = 0; i + 1 < sentences.size(); ++i) {
        s += sentences[i].first.size();
        t += sentences[i].second.size();
        // The increments step over the separator each split inserts. With sources "A.", "B." and
        // "C" the source splits fall at 2 and at 5, in a text that has already grown by one.
        db.SplitSentenceAt(s++, t++);
    }
    // The flags are cleared only after the replacements and splits, since those are edits that set
    // flags themselves.
    for (int32_t i = 0; i < db.GetSentenceCount(); ++i) {
        db.GetSentence(i).SetFlags(0, 0);
    }
    db.RepairDirtySentences();
    db.CommitUndo();
}

// Works on its own copy of the text. A real '|' in a text would look like a separator, so test
// sentences should do without it.
inline std::u16string Visible(std::u16string text) {
    for (char16_t& c : text) {
        if (c == u'\0') {
            c = u'|';
        }
    }
    return text;
}

// Reads the raw store, so a separator that was lost or misplaced shows up here: "One." and "Two"
// give "One.|Two".
inline std::u16string StoreText(SentenceDatabase& db, bool source) {
    ChunkedArrayTextStore& store = db.GetTextStore(source);
    return Visible(store.GetText(0, store.GetLength()));
}

// Goes by the sentences' markers instead of the raw store and leaves the separators out. The
// result is a copy, which later edits do not change.
inline std::vector<SentencePair> Texts(const SentenceDatabase& db) {
    std::vector<SentencePair> texts;
    for (int32_t i = 0; i < db.GetSentenceCount(); ++i) {
        texts.emplace_back(db.GetSentence(i).GetSrcText(), db.GetSentence(i).GetTrgText());
    }
    return texts;
}

// Contiguous ranges from 0, one final NUL in each but the last, the last
// reaching one past the end without any NUL.
inline void ExpectSeparatorInvariant(SentenceDatabase& db) {
    // An ASSERT that fails leaves only this helper; the calling test goes on with the failure
    // recorded.
    for (bool source : {true, false}) {
        SCOPED_TRACE(source ? "source" : "translation");
        ChunkedArrayTextStore& store = db.GetTextStore(source);
        size_t expectedStart = 0;
        for (int32_t i = 0; i < db.GetSentenceCount(); ++i) {
            SCOPED_TRACE(i);
            const auto& marker = db.GetSentence(i).GetMarker(source);
            ASSERT_EQ(marker.GetStart(), expectedStart);
            bool last = i + 1 == db.GetSentenceCount();
            size_t end = marker.GetEnd();
            if (last) {
                // For "One.|Two" the store's length is 8, and the ranges are 0 to 5 and 5 to 9.
                ASSERT_EQ(end, store.GetLength() + 1);
            }
            // The last range reaches one past the text, so its end is clipped before reading.
            std::u16string text =
                store.GetText(marker.GetStart(), std::min(end, store.GetLength()));
            // The body leaves out the final separator. The check for an empty text avoids wrapping
            // size() - 1, because the assertion that reports an empty range comes only afterwards.
            std::u16string body = last ? text : text.substr(0, text.empty() ? 0 : text.size() - 1);
            EXPECT_EQ(body.find(u'\0'), std::u16string::npos);
            if (!last) {
                ASSERT_FALSE(text.empty());
                EXPECT_EQ(text.back(), u'\0');
            }
            expectedStart = end;
        }
    }
}

// The first sentence of a text ends after its first full stop when more
// text follows; otherwise the whole text is one sentence.
class FullStopScanner : public SentenceEndScanner {
public:
    bool FindSentenceEnd(std::u16string_view text, uint32_t* length) override {
        // "Hello. World" has its stop at 5 and gives 6; "Hello." and "Hello" give their whole
        // sizes, 6 and 5.
        size_t stop = text.find(u'.');
        *length = static_cast<uint32_t>(
            stop == std::u16string_view::npos || stop + 1 == text.size() ? text.size() : stop + 1);
        return true;
    }
};

// Logs the typing and question calls in order, and answers the question with `answer`, which a
// test sets beforehand.
class RecordingUI : public SentenceDatabaseUI {
public:
    void HoldTypingInAllViews() override { calls.push_back("hold"); }
    void ReplayQueuedCharsInAllViews() override { calls.push_back("replay"); }
    void ReleaseTypingInAllViews() override { calls.push_back("release"); }
    bool AskBeforeChangeSrcWhenTrgPrecious() override {
        calls.push_back("ask");
        return answer;
    }
    // Kept out of `calls`, so a reported failure does not disturb a comparison of the call order.
    // A later failure replaces an earlier one.
    void ReportException(std::exception_ptr failure) override { reported = failure; }

    bool answer = true;
    std::vector<std::string> calls;
    std::exception_ptr reported;
};

// Calls as RecordingWatcher notes them, one for each sentence ("inserted 2+3"
// becomes "inserted 2", "inserted 3" and "inserted 4"), sorted.
inline std::vector<std::string> EachSentence(const std::vector<std::string>& calls) {
    // Lets one call for a range be compared with single calls made in another order: "removed 0+2"
    // equals "removed 1" followed by "removed 0".
    std::vector<std::string> each;
    for (const std::string& call : calls) {
        // The notes have blanks in their wording too, as in "about to remove 0+2", so the number
        // is what follows the last one.
        const size_t space = call.rfind(' ');
        const size_t plus = call.find('+', space);
        const int first = std::stoi(call.substr(space + 1));
        const int count = plus == std::string::npos ? 1 : std::stoi(call.substr(plus + 1));
        for (int k = 0; k < count; ++k)
            each.push_back(call.substr(0, space + 1) + std::to_string(first + k));
    }
    std::sort(each.begin(), each.end());
    return each;
}

// Range and single calls share one wording, so an edit reported as a range of one reads the same
// as a single edit.
class RecordingWatcher : public SentenceDatabaseWatcher {
public:
    void AboutToRemoveSentenceBoundaries(int32_t i, int32_t count) override {
        Note("about to remove", i, count);
    }
    void SentenceBoundariesRemoved(int32_t i, int32_t count) override { Note("removed", i, count); }
    void AboutToInsertSentences(int32_t i, int32_t count) override {
        Note("about to insert", i, count);
    }
    void SentencesInserted(int32_t i, int32_t count) override { Note("inserted", i, count); }
    void AboutToEditSentence(int32_t i) override { Note("about to edit", i); }
    void SentenceEdited(int32_t i) override { Note("edited", i); }
    void AboutToEditSentences(int32_t i, int32_t count) override {
        Note("about to edit", i, count);
    }
    void SentencesEdited(int32_t i, int32_t count) override { Note("edited", i, count); }
    // "about to insert 2" for one sentence, "about to insert 2+3" for three.
    void Note(const std::string& what, int32_t i, int32_t count = 1) {
        calls.push_back(what + " " + std::to_string(i) +
                        (count == 1 ? "" : "+" + std::to_string(count)));
    }
    std::vector<std::string> calls;
};

// Markers of someone else in both stores of a database (a pane's
// elements): the stores hold many more markers than a split adds.
class OtherMarkers : public MarkerOwner {
public:
    // Places a marker at each multiple of `every`, with 0 for none. The length is the position
    // modulo 3, so 4 gives the range 4 to 5, and an `every` divisible by 3 gives only empty
    // ranges.
    OtherMarkers(SentenceDatabase& db, bool source, size_t every)
        : fStore(db.GetTextStore(source)) {
        fStore.AddMarkerOwner(this);
        std::vector<MarkerPlacement> placements;
        for (size_t at = 0; every > 0 && at <= fStore.GetLength(); at += every) {
            // Each marker is allocated by itself, so the pointers in the placements stay good
            // while the vector grows.
            fMarkers.push_back(std::make_unique<Marker>());
            const size_t end = std::min(at + at % 3, fStore.GetLength() + 1);
            placements.push_back({fMarkers.back().get(), at, end});
        }
        fStore.AddMarkers(placements, this);
    }
    // Takes the markers out before their owner. The store is held by reference, so this object
    // must go before its database does.
    ~OtherMarkers() override {
        for (auto& marker : fMarkers)
            fStore.RemoveMarker(marker.get());
        fStore.RemoveMarkerOwner(this);
    }
    ChunkedArrayTextStore* PeekAtTextStore() const override { return &fStore; }
    // In order of creation, so ranges taken before and after an edit can be compared one by one.
    std::vector<std::pair<size_t, size_t>> Ranges() const {
        std::vector<std::pair<size_t, size_t>> ranges;
        for (const auto& marker : fMarkers)
            ranges.emplace_back(marker->GetStart(), marker->GetEnd());
        return ranges;
    }

private:
    ChunkedArrayTextStore& fStore;
    std::vector<std::unique_ptr<Marker>> fMarkers;
};
