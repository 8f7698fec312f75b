#pragma once
// The editor's document layout: the source text on the left and its
// translation on the right, in two text panes whose rows are aligned
// sentence by sentence. One pane is active at a time: it has the frame
// drawn around it, shows its selection, serves the layout's scroll bar and
// leads the other pane's scrolling. The layout follows the sentence
// database to re-partition the sentences an edit touched, highlights the
// word that corresponds to the selected one in both panes, and routes
// commands to the active pane first.

#include "editor/document/sentencedatabasewatcher.h"
#include "editor/ui/tadocview.h"
#include "platform/ui/view.h"

#include <QPointer>

#include <cstdint>

class QScrollBar;
class TEView;

class TADocView_SideBySide : public View, public TADocView, public SentenceDatabaseWatcher {
public:
    static constexpr UINT ID_TOGGLE_PANE = 24119;

    TADocView_SideBySide();
    // Detaches from its controller first.
    ~TADocView_SideBySide() override;

    // TADocView
    QWidget* GetCView() override { return this; }
    void DetachFromController() override;
    void CreateTextViews(const ViewSelection* selection) override;
    ViewSelection GetSelection() override;
    ViewSelection GetSentenceUnderCursor() override;
    QRect GetRangeScreenRect(int32_t side, size_t from, size_t to) override;
    void SelectSentence(int32_t index) override;
    void SelectSrcRange(int32_t index, int32_t from, int32_t to, bool scroll) override;
    void SelectTrgRange(int32_t index, int32_t from, int32_t to, bool scroll) override;
    void ActivateTrgPane();
    void HighlightCorrespondingWords() override;
    std::u16string GetSelectedText(int32_t side, bool wholeWord) override;
    void RefreshPaneFonts(TextImager::UpdateMode mode) override;

    // SentenceDatabaseWatcher
    void SentenceBoundariesRemoved(int32_t index, int32_t count) override;
    void SentenceBoundsMoved(int32_t index, int32_t count) override;
    void SentencesInserted(int32_t index, int32_t count) override;
    void SentenceEdited(int32_t index) override;
    void SentencesEdited(int32_t index, int32_t count) override;

    TEView* GetSrcPane() const { return fSrcPane; }
    TEView* GetTrgPane() const { return fTrgPane; }
    TEView* GetActivePane() const { return fActivePane; }
    bool IsActivePane(const TEView& pane) const { return fActivePane == &pane; }
    // The pane beside `pane`, or null.
    TEView* GetOtherPane(const TEView& pane) const;
    // The rectangles the panes take in the layout's client area.
    QRect SrcPaneRect() const;
    QRect TrgPaneRect() const;
    QScrollBar* GetScrollBar() const { return fScrollBar; }

    // From the panes.
    void PaneGotFocus(TEView& pane);
    void PaneSelectionChanged(TEView& pane);
    // The follower takes the sentence that is at the leader's top to the
    // same height (only the active pane leads).
    void SynchroniseScrolling(TEView& leader);
    void SetScrollBarState(int64_t last, int page, int step, int64_t position);
    // Repairs, re-partitions and re-lays out what an edit touched, in both panes.
    void ProcessDirtySentences();
    // Commands a pane did not handle: the layout's own, then the controller's.
    bool OnCmdMsgFromPane(UINT id, CommandCode code, CmdUI* ui);
    // The active pane's commands, then the layout's own; never the
    // controller's, which routes here itself.
    bool OnCmdMsgInLayout(UINT id, CommandCode code, CmdUI* ui);
    // The other pane becomes the active one and takes the focus.
    void OnTogglePane();
    // Prints both columns (sidebysideprinting.h), after the print dialog
    // unless `direct`.
    void OnFilePrint(bool direct);

    // The active pane's commands, the layout's own, then the controller's.
    bool OnCmdMsg(UINT id, CommandCode code, CmdUI* ui) override;
    void OnActivateView(bool activate, View* activated, View* deactivated) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // The controller's commands.
    bool OnHostCmdMsg(UINT id, CommandCode code, CmdUI* ui);
    // The client area's width, left of the scroll bar.
    int ClientWidth() const;
    void LayOutPanes();
    void ActivatePane(TEView* pane);
    // Around a pane: where the frame of the active pane is drawn.
    QRect PaneRing(const TEView& pane) const;
    void SelectRange(TEView* pane, int32_t index, int32_t from, int32_t to, bool scroll);
    void WidenDirtyRanges(int32_t index, bool onlyBounds = false);
    void NoteBoundsMoved();
    void DestroyPanes();
    TEView* MakePane(bool source);

    QScrollBar* fScrollBar;
    TEView* fSrcPane = nullptr;
    TEView* fTrgPane = nullptr;
    TEView* fActivePane = nullptr;
    // The controller's window as a command target, found as it attaches.
    CommandTarget* fHostCommands = nullptr;
    bool fSettingScrollBar = false;
    bool fHighlighting = false;
};
