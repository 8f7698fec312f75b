#pragma once
// A layout of a document window: it owns the text panes that show the
// document and reaches the document only through its controller (the view
// window that hosts it). The rest of the editor calls a layout through this
// interface.

#include "editor/document/viewselection.h"
#include "platform/led/textimager.h"

#include <QRect>

#include <cstdint>
#include <string>

class QWidget;
class TADocViewController;

class TADocView {
public:
    virtual ~TADocView() = default;

    TADocViewController* GetController() const { return fController; }
    // Detaches from the present controller, then, with a new one, makes the
    // panes and applies `selection` (none: null or kind 3). Attaching the
    // same controller again does nothing.
    void SetController(TADocViewController* controller, const ViewSelection* selection);

    // The layout's window.
    virtual QWidget* GetCView() = 0;
    // Leaves the document and lets go of the panes.
    virtual void DetachFromController() = 0;
    virtual void CreateTextViews(const ViewSelection* selection) = 0;
    // The active pane's selection; the empty one without it.
    virtual ViewSelection GetSelection() = 0;
    // The character under the mouse pointer (count 1, from = to), from the
    // pane that holds the pointer; the empty selection elsewhere.
    virtual ViewSelection GetSentenceUnderCursor() = 0;
    // Screen rectangle of [from, to) of side 0 (source) or 1 (translation);
    // empty without an active pane.
    virtual QRect GetRangeScreenRect(int32_t side, size_t from, size_t to) = 0;
    // Selects the whole sentence in the active pane and shows it.
    virtual void SelectSentence(int32_t index) = 0;
    // Selects [start + from, start + to) of the sentence in that pane.
    virtual void SelectSrcRange(int32_t index, int32_t from, int32_t to, bool scroll) = 0;
    virtual void SelectTrgRange(int32_t index, int32_t from, int32_t to, bool scroll) = 0;
    virtual void HighlightCorrespondingWords() = 0;
    // The selected text of side 0 or 1; with `wholeWord` the real word
    // around the selection's start when there is one. Empty otherwise.
    virtual std::u16string GetSelectedText(int32_t side, bool wholeWord) = 0;
    // Both panes take the controller's fonts.
    virtual void RefreshPaneFonts(TextImager::UpdateMode mode) = 0;

protected:
    void ClearController() { fController = nullptr; }

private:
    TADocViewController* fController = nullptr;
};
