#pragma once
// For the views' tests: documents made by a template whose view is the
// editor's own, in shown windows, scanned and translated by the stand-in
// engine; their panes, clicks into them and pictures of them.

#include "editor/document/documenttesting.h"

#include "editor/document/sentencedatabase.h"
#include "editor/document/textedittime.h"
#include "editor/ui/tadocview_sidebyside.h"
#include "editor/ui/teview.h"
#include "editor/ui/translatorassistantview.h"
#include "platform/led/chunkedarraytextstore.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/mdichildwnd.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <string>

class SideBySideTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        auto made = std::make_unique<DocTemplate>(
            129, [] { return new TranslatorAssistantDoc; }, [] { return new MDIChildWnd; },
            [] { return new TranslatorAssistantView; });
        docTemplate = made.get();
        manager.AddDocTemplate(std::move(made));
    }

    // A document in a shown window of `size`, its source scanned into
    // sentences and, with `translate`, translated.
    TranslatorAssistantDoc* Open(std::u16string_view source, bool translate = true,
                                 const std::string& pair = "English to Japanese",
                                 QSize size = QSize(640, 300)) {
        TranslatorAssistantDoc* document = NewDocument(pair);
        MDIChildWnd* frame = document->GetViews().front()->GetParentFrame();
        frame->resize(size);
        frame->show();
        QApplication::setActiveWindow(frame);
        Activate(document);
        SetSource(document, source);
        EXPECT_TRUE(ScanToTheEnd(document));
        if (translate) {
            Translate(document);
        }
        Settle();
        return document;
    }

    void Translate(TranslatorAssistantDoc* document) {
        SentenceDatabase& database = document->GetSentenceDatabase();
        for (int32_t index = 0; index < database.GetSentenceCount(); ++index) {
            database.GetSentence(index).SetNeedsTranslation(true);
        }
        document->RequestTranslation(0, TranslatorAssistantDoc::kLastSentence);
        EXPECT_TRUE(IdleUntil(document, [&] { return !document->IsTranslationPending(); }));
        Settle();
    }

    // The user stopped typing long ago; the posted work is done (panes
    // re-partition what changed a slice at a time).
    void Settle() {
        now += 10 * TranslatorAssistantDoc::kTypingPauseMs;
        followPanes();
    }
    // The panes take in what changed while the user seems to be typing, so
    // that the documents' own scan waits (a test that splits sentences
    // itself must not meet the scanner's ends halfway).
    void SettleWhileTyping() {
        SetLastTextEditTime(now);
        followPanes();
    }

private:
    void followPanes() {
        QApplication::processEvents();
        for (int turn = 0; turn < 10'000 && TEView::AnyPaneHasDirtySentences(); ++turn) {
            QApplication::processEvents();
        }
        QApplication::processEvents();
    }

protected:
    static TranslatorAssistantView* ViewOf(TranslatorAssistantDoc* document) {
        return dynamic_cast<TranslatorAssistantView*>(document->GetViews().front());
    }
    static TADocView_SideBySide& Layout(TranslatorAssistantDoc* document) {
        return *ViewOf(document)->GetSideBySideLayout();
    }
    static TEView& Pane(TranslatorAssistantDoc* document, bool source) {
        TADocView_SideBySide& layout = Layout(document);
        return source ? *layout.GetSrcPane() : *layout.GetTrgPane();
    }
    static std::u16string Text(TEView& pane) {
        return pane.GetTextStore().GetText(0, pane.GetLength());
    }
    // Clicks put the caret at `position` of the pane.
    static void ClickAt(TEView& pane, size_t position) {
        const QRect at = pane.GetCharWindowLocation(position);
        QTest::mouseClick(pane.viewport(), Qt::LeftButton, {},
                          QPoint(at.left() + 1, at.center().y()));
    }
    // The height of a sentence's rows, with the gap below, in a pane.
    static int RowGroupHeight(TEView& pane, int32_t sentence) {
        const QRect first = pane.GetCharWindowLocation(pane.VisibleStart(sentence));
        const QRect next = pane.GetCharWindowLocation(pane.VisibleStart(sentence + 1));
        return next.top() - first.top();
    }
    static void SavePicture(QWidget* widget, const char* name) {
        widget->grab().toImage().save(QString::fromUtf8(SCREENSHOT_DIR) + "/" + name);
    }
};
