#pragma once
// The partition of a side-by-side pane: every element lies inside one
// sentence and ends with a line feed or at the sentence's end (its
// separator), and the blanks a sentence starts with share an element with
// the text after them, so that each sentence starts a row of its own and
// ends with the element that carries the gap below it.

#include "platform/led/editedspan.h"
#include "platform/led/linebasedpartition.h"
#include "platform/led/multirowpartitionmarker.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class SentenceDatabase;
class TEView;

// An element of the partition: when its text changes, its rows and the gap
// below its sentence are laid out again in both panes.
class SCBParititionMarker : public MultiRowPartitionMarker {
public:
    void DidUpdateText(const UpdateInfo& updateInfo) override;
};

class SCBParitition : public LineBasedPartition {
public:
    // The pane tells which side of the sentences it shows.
    SCBParitition(ChunkedArrayTextStore& store, TEView& pane, SentenceDatabase& database);

    // Elements made from the sentences in one pass over the text.
    void RebuildAllElements() override;
    void UpdateElementAfterEdit(PartitionMarker* element, const UpdateInfo& edit) override;
    PartitionMarker* MakeElementMarker() override;
    TEView& GetPane() const { return fPane; }

    // Brings an element (and the ones split off it) in line with its
    // sentence; `scan` also splits it at the line feeds inside. `from` is
    // a sentence at or before the element's start; gives the sentence of
    // the element's last piece. Past the first sentence end at or after
    // `limit` the element is left as it is, so that a long run of new
    // sentences in one element is split a batch at a time.
    int32_t RefineElement(PartitionMarker* element, int32_t from, bool scan,
                          size_t limit = SIZE_MAX);
    // Refines the elements over [from, to).
    void RefineRange(size_t from, size_t to);
    // Refines the element where a sentence now starts, whose inner line
    // feeds already start elements.
    void RefineSentenceStart(int32_t sentence);
    // Refreshes the pane where [from, to) may show.
    void RefreshIfVisible(size_t from, size_t to);
    // Every sentence an edit touched has been refined since.
    void ForgetEdits() { fEdited.Clear(); }
    // The text was edited since then.
    bool HasEdits() const { return !fEdited.IsEmpty(); }
    // Separators going in to split sentences over elements left sound: the
    // new sentences are refined once the watchers hear of them, and no line
    // feed came in.
    bool IsTakingSplit() const;

protected:
    void DidUpdateText(const UpdateInfo& edit) override;

private:
    // Where an element breaks to follow its sentences.
    struct ElementPlan {
        // Where its pieces after the first start.
        std::vector<size_t> starts;
        // Its last piece joins the element after it.
        bool joins = false;
        // The sentences of its first and last pieces, and where the last ends.
        int32_t first = 0;
        int32_t last = 0;
        size_t lastEnd = 0;
    };
    // RefineElement's plan; whether the element changes.
    bool PlanElement(PartitionMarker* element, int32_t from, bool scan, size_t limit,
                     ElementPlan& plan);
    void ApplyPlan(PartitionMarker* element, const ElementPlan& plan);
    // Adds where the line feeds in [a, m) of a sentence's visible text that
    // came with edits start elements.
    void AddInnerLineFeeds(size_t a, size_t m, std::vector<size_t>& starts);
    // Translations written together over sound elements leave each written
    // sentence one element: the line feeds they brought past the blanks
    // their sentence starts with start elements of their own.
    void SplitAtWrittenLineFeeds(const UpdateInfo& edit);
    void RefreshSentence(int32_t sentence);
    // The sentence holding `position`, and its range, found from `from`, a
    // sentence at or before it: elements are refined in text order, so a
    // step or two on from the last one, not a search.
    int32_t SentenceFrom(int32_t from, size_t position, size_t* start, size_t* end) const;

    TEView& fPane;
    SentenceDatabase& fDatabase;
    bool fRefreshing = false;
    // Line feeds start elements as they come in; one outside this span is
    // either a boundary already or among the blanks a sentence starts with.
    EditedSpan fEdited;
};
