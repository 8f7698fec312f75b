/*
 * Builds a small program around the documents under test and drives it by hand. Documents come
 * from a template that pairs each with a frame and a RecordingView; SetSource changes the text,
 * and IdleUntil repeats the idle work until a condition holds. The tick count source, the last
 * edit time and the editor windows are set outside the fixture, so SetUp installs them before a
 * document exists and TearDown resets them after the documents are closed.
 */
#include "editor/document/documenttesting.h"

#include "editor/document/sentencepairexport.h"
#include "editor/document/textedittime.h"
#include "editor/document/translatorassistantpreffile.h"
#include "platform/registry/registry.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/mdichildwnd.h"
#include "platform/win/tickcount.h"

#include <QCoreApplication>

std::u16string RecordingView::GetSelectedText(int32_t side, bool wholeWord) {
    // The request is logged, but the answer is the preset text whatever the side or wholeWord.
    textRequests.emplace_back(side, wholeWord);
    return selectedText;
}

void RecordingView::ExportSentencePairs(const std::string& path, bool asHTML,
                                        const std::string& srcFontFace,
                                        const std::string& trgFontFace) {
    // The cast relies on the template in SetUp, which makes no other kind of document. The leading
    // :: below picks the free function, which this method's own name would otherwise hide.
    auto* document = static_cast<TranslatorAssistantDoc*>(GetDocument());
    ::ExportSentencePairs(document->GetSentenceDatabase(), path, asHTML, srcFontFace, trgFontFace);
}

void DocumentTest::SetUp() {
    WorkersTest::SetUp();
    // A run that stopped before TearDown may have left settings here, and they would leak into
    // this test.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel");
    // The lambda holds this fixture, so TearDown must replace it before the fixture dies.
    SetTickCountSource([this] { return now.load(); });
    SetLastTextEditTime(0);
    SetEditorWindows(&windows);
    auto made = std::make_unique<DocTemplate>(
        129, [] { return new TranslatorAssistantDoc; }, [] { return new MDIChildWnd; },
        [] { return new RecordingView; });
    // Taken before the move, which hands the template to the manager and leaves made null.
    docTemplate = made.get();
    manager.AddDocTemplate(std::move(made));
}

void DocumentTest::TearDown() {
    CloseAll();
    SetEditorWindows(nullptr);
    SetTickCountSource({});
    SetLastTextEditTime(0);
    WorkersTest::TearDown();
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel");
}

void DocumentTest::CloseAll() {
    // Cleared first, since the frame it points to is about to go with its document.
    windows.activeFrame = nullptr;
    manager.CloseAllDocuments();
    // Qt holds back objects given to deleteLater until this event is delivered; null means for
    // every receiver.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TranslatorAssistantDoc* DocumentTest::NewDocument(const std::string& pair) {
    // The pair reaches the document through the preference, so it must be written before the
    // document opens.
    TranslatorAssistantPrefFile().SetString("CurrentLanguagePair", pair);
    return static_cast<TranslatorAssistantDoc*>(docTemplate->OpenDocumentFile({}, false));
}

TranslatorAssistantDoc* DocumentTest::FiveSentences() {
    TranslatorAssistantDoc* document = NewDocument();
    SetSource(document, u"Good dog. Bad cat. Good bird. Bad dog. Good cat.");
    // Translations are put by sentence index below, so the text must be fully split first.
    EXPECT_TRUE(ScanToTheEnd(document));
    SentenceDatabase& database = document->GetSentenceDatabase();
    EXPECT_EQ(database.GetSentenceCount(), 5);
    // The digit is u'0' plus the index, so index 4 gives 訳4; this works for single digits only, up
    // to index 9.
    for (int32_t index = 0; index < database.GetSentenceCount(); ++index)
        database.PutTranslation(index, u"訳" + std::u16string(1, u'0' + index), {});
    Activate(document);
    return document;
}

RecordingView* DocumentTest::ViewOf(TranslatorAssistantDoc* document) {
    return static_cast<RecordingView*>(document->GetViews().front());
}

void DocumentTest::Activate(TranslatorAssistantDoc* document) {
    windows.activeFrame = document->GetViews().front()->GetParentFrame();
}

void DocumentTest::SetSource(TranslatorAssistantDoc* document, std::u16string_view text) {
    ChunkedArrayTextStore& store = document->GetSentenceDatabase().GetSrcTextStore();
    store.Replace(0, store.GetLength(), text);
    // Dated back ten typing pauses from the test's own clock, so no test has to wait for one to
    // pass.
    SetLastTextEditTime(now - 10 * TranslatorAssistantDoc::kTypingPauseMs);
}

bool DocumentTest::IdleUntil(TranslatorAssistantDoc* document, const std::function<bool()>& done) {
    return WaitFor([&] {
        // Idle work comes before the check, so it runs at least once even if the condition already
        // holds.
        document->DoIdleWork();
        return done();
    });
}

bool DocumentTest::ScanToTheEnd(TranslatorAssistantDoc* document) {
    SentenceDatabase& database = document->GetSentenceDatabase();
    return IdleUntil(document, [&] {
        return !document->GetScanner() &&
               database.FirstSentenceNeedingEndCheck() == database.GetSentenceCount();
    });
}

void DocumentTest::RequestEveryTranslation(TranslatorAssistantDoc* document) {
    SentenceDatabase& database = document->GetSentenceDatabase();
    for (int32_t index = 0; index < database.GetSentenceCount(); ++index)
        database.GetSentence(index).SetNeedsTranslation(true);
    document->RequestTranslation(0, TranslatorAssistantDoc::kLastSentence);
}

std::vector<std::u16string> DocumentTest::SourceSentences(TranslatorAssistantDoc* document) {
    SentenceDatabase& database = document->GetSentenceDatabase();
    std::vector<std::u16string> texts;
    for (int32_t index = 0; index < database.GetSentenceCount(); ++index)
        texts.push_back(database.GetSentence(index).GetSrcText());
    return texts;
}

std::vector<std::u16string> DocumentTest::TranslatedSentences(TranslatorAssistantDoc* document) {
    SentenceDatabase& database = document->GetSentenceDatabase();
    std::vector<std::u16string> texts;
    for (int32_t index = 0; index < database.GetSentenceCount(); ++index)
        texts.push_back(database.GetSentence(index).GetTrgText());
    return texts;
}
