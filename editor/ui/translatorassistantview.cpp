/*
 * Hosts one side-by-side layout in a document window and stands between it and the document. The
 * layout's questions go to the document through GetDocument; requests about selection, text, fonts
 * and highlighting go to the layout and do nothing, or give an empty answer, without one. The
 * layout is made in OnInitialUpdate, detached in OnDestroy while the document still exists, and
 * deleted with the view, so between those last two steps fLayout is set but has no controller.
 */
#include "editor/ui/translatorassistantview.h"

#include "editor/document/translatorassistantdoc.h"
#include "editor/ui/tadocview_sidebyside.h"
#include "framework/reportstandardexception.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/mdichildwnd.h"

#include <QContextMenuEvent>

namespace {

// One handler for all the views, made at first use, so it does not depend on the order in which
// static objects are initialised.
std::function<void(int, int)>& ContextMenuHandler() {
    static std::function<void(int, int)> handler;
    return handler;
}

} // namespace

TranslatorAssistantView::TranslatorAssistantView() {
    // The layout's windows paint everything.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TranslatorAssistantView::~TranslatorAssistantView() {
    DeleteLayout();
}

void TranslatorAssistantView::SetContextMenuHandler(std::function<void(int x, int y)> handler) {
    ContextMenuHandler() = std::move(handler);
}

TADocView* TranslatorAssistantView::GetLayout() const {
    return fLayout;
}

void TranslatorAssistantView::OpenAnotherWindow(TranslatorAssistantDoc* document) {
    // A null document, or one without a template, opens nothing.
    DocTemplate* docTemplate = document != nullptr ? document->GetDocTemplate() : nullptr;
    if (docTemplate == nullptr) {
        return;
    }
    if (MDIChildWnd* frame = docTemplate->CreateNewFrame(document)) {
        docTemplate->InitialUpdateFrame(frame, document, true);
    }
}

void TranslatorAssistantView::CreateLayout() {
    // A repeated initial update keeps the layout it finds, with its panes and selection.
    if (fLayout != nullptr) {
        return;
    }
    fLayout = new TADocView_SideBySide;
    try {
        // If attaching fails, the half-attached layout is removed and fLayout is null again before
        // the exception goes on to OnInitialUpdate, which reports it.
        fLayout->SetController(this, nullptr);
    } catch (...) {
        DeleteLayout();
        throw;
    }
    // Resize events that came earlier found no layout to size, so it takes the view's present area
    // now.
    fLayout->setGeometry(rect());
    if (MDIChildWnd* frame = GetParentFrame()) {
        frame->OnUpdateFrameTitle(true);
    }
}

void TranslatorAssistantView::DeleteLayout() {
    TADocView_SideBySide* layout = fLayout;
    // Cleared before the layout is detached, so a call that comes back to the view meanwhile finds
    // no layout and gets the empty answer instead of reaching one being deleted.
    fLayout = nullptr;
    if (layout != nullptr) {
        layout->SetController(nullptr, nullptr);
        delete layout;
    }
}

void TranslatorAssistantView::OnInitialUpdate() {
    TranslatorAssistantDoc* document = GetDocument();
    // Read before the base's update and the making of the layout, either of which may touch the
    // flag, and put back after them. A second window on a modified document therefore leaves it
    // modified, and a first window on an unmodified one leaves it unmodified.
    const bool modified = document != nullptr && document->IsModified();
    View::OnInitialUpdate();
    try {
        CreateLayout();
    } catch (...) {
        // The view stays without a layout: it shows nothing and answers
        // with the empty selection.
        ReportStandardException();
        return;
    }
    if (document != nullptr) {
        document->SetModifiedFlag(modified);
    }
}

void TranslatorAssistantView::OnActivateView(bool activate, View* activated, View* deactivated) {
    View::OnActivateView(activate, activated, deactivated);
    // Only this view's own activation goes further; losing it, or a call that names another view,
    // ends with the base's work.
    if (activate && activated == this && fLayout != nullptr) {
        fLayout->OnActivateView(true, fLayout, this);
        if (TranslatorAssistantDoc* document = GetDocument()) {
            document->ResetSelection();
        }
    }
}

void TranslatorAssistantView::OnActivateFrame(UINT state, MDIChildWnd* frame) {
    View::OnActivateFrame(state, frame);
    // Holds for activation by a click and by other means alike.
    if (state != WA_INACTIVE) {
        if (TranslatorAssistantDoc* document = GetDocument()) {
            document->ResetSelection();
        }
    }
}

void TranslatorAssistantView::OnDestroy() {
    // The frame must not keep a pointer to a view that is going. It is cleared only if it still
    // names this one, so another active view is left in place.
    if (MDIChildWnd* frame = GetParentFrame(); frame != nullptr && frame->GetActiveView() == this) {
        frame->SetActiveView(nullptr, false);
    }
    // The panes let go of the document's stores while it still exists.
    if (fLayout != nullptr) {
        fLayout->SetController(nullptr, nullptr);
    }
}

// The controller test keeps commands away from a layout that OnDestroy has detached but the
// destructor has not yet deleted; those go straight to the base's route.
bool TranslatorAssistantView::OnCmdMsg(UINT id, CommandCode code, CmdUI* ui) {
    // Not through the layout's whole route, which ends here again: a
    // command's handler may run the event loop (a save does), and the keys
    // the user gives meanwhile must still reach the panes.
    if (fLayout != nullptr && fLayout->GetController() != nullptr &&
        fLayout->OnCmdMsgInLayout(id, code, ui)) {
        return true;
    }
    return View::OnCmdMsg(id, code, ui);
}

void TranslatorAssistantView::resizeEvent(QResizeEvent* event) {
    View::resizeEvent(event);
    if (fLayout != nullptr) {
        fLayout->setGeometry(rect());
    }
}

void TranslatorAssistantView::contextMenuEvent(QContextMenuEvent* event) {
    if (ContextMenuHandler()) {
        ContextMenuHandler()(event->globalPos().x(), event->globalPos().y());
    }
    // Accepted even when no handler is set, as Qt would otherwise offer the event to the parent
    // widget.
    event->accept();
}

ViewSelection TranslatorAssistantView::GetSelection() {
    return fLayout != nullptr ? fLayout->GetSelection() : ViewSelection{};
}

std::u16string TranslatorAssistantView::GetSelectedText(int32_t side, bool wholeWord) {
    return fLayout != nullptr ? fLayout->GetSelectedText(side, wholeWord) : std::u16string();
}

void TranslatorAssistantView::SelectSentence(int32_t index) {
    if (fLayout != nullptr) {
        fLayout->SelectSentence(index);
    }
}

void TranslatorAssistantView::SelectSrcRange(int32_t index, int32_t from, int32_t to, bool scroll) {
    if (fLayout != nullptr) {
        fLayout->SelectSrcRange(index, from, to, scroll);
    }
}

void TranslatorAssistantView::SelectTrgRange(int32_t index, int32_t from, int32_t to, bool scroll) {
    if (fLayout != nullptr) {
        fLayout->SelectTrgRange(index, from, to, scroll);
    }
}

void TranslatorAssistantView::ActivateTrgPane() {
    if (fLayout != nullptr) {
        fLayout->ActivateTrgPane();
    }
}

void TranslatorAssistantView::HighlightCorrespondingWords() {
    if (fLayout != nullptr) {
        fLayout->HighlightCorrespondingWords();
    }
}

void TranslatorAssistantView::RefreshPaneFonts() {
    if (fLayout != nullptr) {
        fLayout->RefreshPaneFonts(TextImager::eDefaultUpdate);
    }
}

void TranslatorAssistantView::ExportSentencePairs(const std::string& path, bool asHTML,
                                                  const std::string& srcFontFace,
                                                  const std::string& trgFontFace) {
    if (fLayout != nullptr) {
        fLayout->ExportSentencePairs(path, asHTML, srcFontFace, trgFontFace);
    }
}

// Null without a document or with one of another class. The getters below use the result untested,
// so they may be called only while the view has its document; ResetSelection alone checks and does
// nothing without one.
TranslatorAssistantDoc* TranslatorAssistantView::GetDocument() {
    return dynamic_cast<TranslatorAssistantDoc*>(View::GetDocument());
}

SentenceDatabase& TranslatorAssistantView::GetSentenceDatabase() {
    return GetDocument()->GetSentenceDatabase();
}

StyleDatabase& TranslatorAssistantView::GetSrcStyleDatabase() {
    return GetSentenceDatabase().GetStyleDatabase(true);
}

StyleDatabase& TranslatorAssistantView::GetTrgStyleDatabase() {
    return GetSentenceDatabase().GetStyleDatabase(false);
}

ChunkedArrayTextStore& TranslatorAssistantView::GetSrcTextStore() {
    return GetSentenceDatabase().GetSrcTextStore();
}

ChunkedArrayTextStore& TranslatorAssistantView::GetTrgTextStore() {
    return GetSentenceDatabase().GetTrgTextStore();
}

void TranslatorAssistantView::ResetSelection(int32_t unused) {
    (void)unused;
    if (TranslatorAssistantDoc* document = GetDocument()) {
        document->ResetSelection();
    }
}

LOGFONTA TranslatorAssistantView::GetSrcFont() {
    return GetDocument()->GetSrcFont();
}

LOGFONTA TranslatorAssistantView::GetTrgFont() {
    return GetDocument()->GetTrgFont();
}

std::u16string TranslatorAssistantView::GetSrcLanguage() {
    return GetDocument()->GetSrcLanguage();
}

std::u16string TranslatorAssistantView::GetTrgLanguage() {
    return GetDocument()->GetTrgLanguage();
}

ComPtr<IDispatch> TranslatorAssistantView::GetEngine() {
    return GetDocument()->GetEngine();
}

ComPtr<IDispatch> TranslatorAssistantView::GetEnginePreferences() {
    return GetDocument()->GetEnginePreferences();
}

// The span is a start and a length in that side's text, not a start and an end: a word from 15 up
// to 18 is {15, 3}.
TADocViewController::Span TranslatorAssistantView::GetCorrespondingWord(bool source) {
    return GetDocument()->GetCorrespondingWord(source);
}

TADocViewController::Span TranslatorAssistantView::GetSelectedSentencesSpan(bool source) {
    return GetDocument()->GetSelectedSentencesSpan(source);
}
