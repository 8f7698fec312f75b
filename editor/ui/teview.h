#pragma once
// A text pane of the side-by-side layout: the source text or the translation
// of a document, laid out in rows that are aligned sentence by sentence with
// the other pane's. Each sentence's last row is followed by a gap that pads
// it to the taller of the two panes plus a separator line; the blanks a
// sentence starts with are hidden and the caret never rests among them. The
// pane follows the sentence database, highlights the word that corresponds
// to the selected one, and tells its layout of focus, scrolling and
// selection.

#include "editor/document/viewselection.h"
#include "editor/ui/tahilightstylemarker.h"
#include "editor/ui/tastyledwordwrappedinteractor.h"

#include <chrono>
#include <cstdint>
#include <optional>

class SCBParitition;
class SentenceDatabase;
class TADocView_SideBySide;

class TEView : public TAStyledWordWrappedInteractor {
public:
    // Every sentence is followed by this much space and its separator line.
    static constexpr int kSentenceGap = 11;
    // A sentence is measured no further than this.
    static constexpr int kMeasuredSentenceHeight = 1499;
    // A sentence up to this long is laid out again whole after an edit.
    static constexpr size_t kWholeSentenceRows = 4096;
    // Sentences re-partitioned after an edit in one turn of the event loop
    // at most this long (one batch at least); the rest follow at the next.
    static constexpr std::chrono::milliseconds kRowsSlice{6};

    TEView(TADocView_SideBySide& layout, SentenceDatabase& database, bool isSource);
    ~TEView() override;

    // Shows the pane's side of the document at `place` in its layout.
    void BindTextStore(const QRect& place);

    bool IsSource() const { return fIsSource; }
    TADocView_SideBySide& GetLayout() const { return fLayout; }
    SentenceDatabase& GetSentenceDatabase() const { return fDatabase; }
    SCBParitition* GetRows() const { return fRows; }
    WordHilightStyleMarker& GetWordMarker() { return fWordMarker; }

    // The pane's language's code page; 0 when it cannot be told.
    UINT GetTextCodePage() override;
    // The selection as sentences: within one ({side, i, from, to, 1}) or over
    // whole sentences ({side, i, -1, -1, count}).
    virtual ViewSelection GetSelectedSentenceRange();
    // The character under the mouse pointer; the empty selection past the
    // end of a sentence's text.
    virtual ViewSelection GetSentenceAtCursor();
    // The controller's font for the pane's side becomes the pane's default,
    // in black; with the focus the input method follows the language.
    virtual void ApplyPaneFont(UpdateMode mode);

    // Sentence geometry on the pane's side: the sentence at an offset, its
    // range (with its separator), and its first position after the blanks
    // it starts with (TAB, LF, CR, space).
    int32_t SentenceAt(size_t position) const;
    size_t SentenceStart(int32_t index) const;
    size_t SentenceEnd(int32_t index) const;
    void GetSentenceRange(int32_t index, size_t* start, size_t* end) const;
    size_t VisibleStart(int32_t index) const;
    // The same for a sentence whose range is at hand.
    size_t VisibleStart(size_t start, size_t end) const;

    // The height of a sentence's rows in this pane, laid out as needed,
    // measured up to kMeasuredSentenceHeight; rows of a long element left
    // for later count with the height they stand in for.
    int SentenceHeightInPane(int32_t index);
    // The sentence's rows in this pane must be laid out again.
    void InvalidateOwnSentenceRows(int32_t index);
    // The same in both panes: a change on one side changes the gap below
    // the sentence on the other.
    void InvalidateSentenceRows(int32_t index);
    // One element of the sentence changed: of the others only the gap below
    // the sentence, held by its last element, is measured again in each pane
    // (and with `andStart` the element where it starts is laid out again,
    // after a split).
    void InvalidateSentenceGap(int32_t index, bool andStart = false);
    // Every laid-out row of the pane must be laid out again: the gaps below
    // its sentences follow the pane beside.
    void InvalidateLaidOutRows();
    // Only the gaps below the sentences [first, through]: the pane beside
    // changed their text.
    void InvalidateOwnGapsOf(int32_t first, int32_t through);
    // The sentences around `index` must be re-partitioned after the edit;
    // `onlyBounds` when only where they start and end moved (a split), so
    // that a long sentence's inner rows stay as they are.
    void WidenDirtyRange(int32_t index, bool onlyBounds = false);
    // `count` sentences went in at `index`: the dirty sentences from there
    // on are that much further on.
    void MoveDirtySentences(int32_t index, int32_t count);
    // Sentences were split or joined: the next processing re-partitions the
    // dirty sentences also where the pane's own text did not change.
    void NoteBoundsMoved() { fBoundsMoved = true; }
    bool HaveBoundsMoved() const { return fBoundsMoved; }
    bool HasDirtySentences() const { return fDirtyFirst >= 0; }
    // Whether any pane of the process has sentences still to re-partition.
    static bool AnyPaneHasDirtySentences();
    // Repairs the separators the edit broke, re-partitions the dirty
    // sentences and brings the layout up to date; with a `slice`, the
    // sentences left when it is over wait for the next turn of the loop.
    void ProcessDirtySentences(std::chrono::steady_clock::duration slice = {});

    // The highlighted word; false when it was already there.
    bool SetWordHighlight(size_t start, size_t end);
    // How far the pane's text is drawn above its window, so that the next
    // sentence starts at the same height as in the other pane.
    int GetDrawingOffset() const { return fDrawingOffset; }
    void SetDrawingOffset(int offset);
    // The text offset at the top of the window when the pane was last drawn.
    std::optional<size_t> GetDrawnWindowStart() const { return fDrawnWindowStart; }

    void SetSelection(size_t start, size_t end) override;
    void UpdateScrollBars() override;
    bool OnCmdMsg(UINT id, CommandCode code, CmdUI* ui) override;
    // The pane's own commands and the kit's, not passed on.
    bool OnOwnCmdMsg(UINT id, CommandCode code, CmdUI* ui);

    // Caret rules: the caret never rests among a sentence's hidden blanks or
    // after the separator that ends a row.
    size_t FindPreviousCharacter(size_t position) const override;
    size_t FindNextCharacter(size_t position) const override;
    size_t GetStartOfRowContainingPosition(size_t position) override;
    size_t GetEndOfRowContainingPosition(size_t position) override;
    size_t GetCharAtWindowLocation(const QPoint& point) override;
    void DoSingleCharCursorEdit(CursorMovementDirection direction, CursorMovementUnit unit,
                                CursorMovementAction action,
                                UpdateMode mode = eDefaultUpdate) override;

protected:
    std::shared_ptr<Partition> MakeDefaultPartition() override;
    int CalculateInterLineSpace(const PartitionMarker* element) override;
    void DrawInterLineSpace(int interLineSpace, QPainter& painter, const QRect& rect,
                            bool segmentHilighted, bool printing) override;
    void PrepareTextForLayout(size_t elementStart, std::u16string& text) override;
    int64_t EstimateElementHeight(PartitionMarker* element) override;
    void DidLayOutRowsLeft(MultiRowPartitionMarker* element) override;
    void InvalidateLayout() override;
    void HookLosingTextStore() override;
    void PlaceWindowRect() override;
    void AfterInteractiveEdit() override;

    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // The active pane of the document window in front (of this pane's
    // document when there is none); null when that window shows no panes.
    TEView* LeadingPane() const;
    // The window rectangle of a viewport of that size.
    void PlaceWindowRect(const QSize& shown);
    // Takes the viewport's width, if a new one waits (see PlaceWindowRect).
    void SettleWindowWidth();
    // A position among the hidden blanks of its sentence moves to where
    // they end.
    size_t PastHiddenBlanks(size_t position) const;
    bool IsLastElementOfSentence(const PartitionMarker* element) const;
    void WheelScroll(int delta);
    // The gap below the sentence in this pane, see InvalidateSentenceGap.
    void InvalidateOwnSentenceGap(int32_t index, bool andStart);
    // Up to kWholeSentenceRows long in this pane.
    bool IsShortSentence(int32_t index) const;
    static bool IsShortSentence(size_t start, size_t end) {
        return end - start <= kWholeSentenceRows;
    }
    // Every element of the sentences [first, through] once; of a long one
    // only the gap, and where it starts unless it is inside
    // [insideFirst, insideLast].
    void InvalidateOwnRowsOf(int32_t first, int32_t through, int32_t insideFirst,
                             int32_t insideLast);

    TADocView_SideBySide& fLayout;
    SentenceDatabase& fDatabase;
    bool fIsSource;
    WordHilightStyleMarker fWordMarker;
    int32_t fDirtyFirst = -1;
    int32_t fDirtyLast = -1;
    // The sentences edited inside, not only split or joined at their bounds.
    int32_t fInsideFirst = -1;
    int32_t fInsideLast = -1;
    bool fBoundsMoved = false;
    SCBParitition* fRows = nullptr;
    int fDrawingOffset = 0;
    bool fWidthPending = false;
    int fWheelRemainder = 0;
    bool fRawCharacterMoves = false;
    bool fProcessPosted = false;
    std::optional<size_t> fDrawnWindowStart;
};

class SrcTEView : public TEView {
public:
    static constexpr int kWindowId = 666;
    SrcTEView(TADocView_SideBySide& layout, SentenceDatabase& database);
};

class TrgTEView : public TEView {
public:
    static constexpr int kWindowId = 667;
    TrgTEView(TADocView_SideBySide& layout, SentenceDatabase& database);
};
