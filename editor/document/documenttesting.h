#pragma once
// For the document's tests: documents made by a document template with
// frames and views as the editor makes them, views and program windows that
// record what the document asks of them, the stand-in engine registered,
// and the tick count in the test's hand.

#include "editor/document/editorwindows.h"
#include "editor/document/translatorassistantdoc.h"
#include "editor/document/translatorassistantviewinterface.h"
#include "editor/document/workerstesting.h"
#include "platform/ui/docmanager.h"
#include "platform/ui/view.h"

#include <atomic>
#include <exception>
#include <string>
#include <utility>
#include <vector>

class DocTemplate;

class RecordingView : public View, public TranslatorAssistantViewInterface {
public:
    ViewSelection GetSelection() override { return selection; }
    std::u16string GetSelectedText(int32_t side, bool wholeWord) override;
    void SelectSentence(int32_t index) override { shownSentences.push_back(index); }
    void SelectSrcRange(int32_t index, int32_t from, int32_t to, bool) override {
        selectedRanges.push_back({true, index, from, to});
    }
    void SelectTrgRange(int32_t index, int32_t from, int32_t to, bool) override {
        selectedRanges.push_back({false, index, from, to});
    }
    void HighlightCorrespondingWords() override { ++highlights; }
    void RefreshPaneFonts() override { ++fontRefreshes; }
    // Writes the pairs of its document's sentences.
    void ExportSentencePairs(const std::string& path, bool asHTML, const std::string& srcFontFace,
                             const std::string& trgFontFace) override;

    ViewSelection selection;
    std::u16string selectedText;
    std::vector<std::pair<int32_t, bool>> textRequests;
    std::vector<int32_t> shownSentences;
    struct SelectedRange {
        bool source;
        int32_t sentence;
        int32_t from;
        int32_t to;
        bool operator==(const SelectedRange&) const = default;
    };
    std::vector<SelectedRange> selectedRanges;
    int highlights = 0;
    int fontRefreshes = 0;
};

class RecordingWindows : public EditorWindows {
public:
    MDIChildWnd* GetActiveFrame() override { return activeFrame; }
    void UpdateEngineChooserPane() override { ++chooserUpdates; }
    void UpdateSentenceProperties(const SentenceFlagCounts& counts, int32_t selected) override {
        properties.emplace_back(counts, selected);
    }
    void ReportException() override { reports.push_back(std::current_exception()); }

    MDIChildWnd* activeFrame = nullptr;
    int chooserUpdates = 0;
    std::vector<std::pair<SentenceFlagCounts, int32_t>> properties;
    std::vector<std::exception_ptr> reports;
};

class DocumentTest : public WorkersTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new untitled document that starts from `pair` (the program's last).
    TranslatorAssistantDoc* NewDocument(const std::string& pair = "English to Japanese");
    static RecordingView* ViewOf(TranslatorAssistantDoc* document);
    // The document's window becomes the active one.
    void Activate(TranslatorAssistantDoc* document);
    // A document of five sentences ("Good dog. ", "Bad cat. " ...), each
    // with a translation ("訳0" ...), in the active window.
    TranslatorAssistantDoc* FiveSentences();
    // Replaces the source text; the user stopped typing long ago.
    void SetSource(TranslatorAssistantDoc* document, std::u16string_view text);
    // Runs the document's idle task (and the program's loop) until `done`;
    // false after 30 s.
    static bool IdleUntil(TranslatorAssistantDoc* document, const std::function<bool()>& done);
    // Until no sentence needs its end checked and no worker runs.
    static bool ScanToTheEnd(TranslatorAssistantDoc* document);
    // Marks every sentence as needing a translation and requests them all.
    static void RequestEveryTranslation(TranslatorAssistantDoc* document);
    static std::vector<std::u16string> SourceSentences(TranslatorAssistantDoc* document);
    static std::vector<std::u16string> TranslatedSentences(TranslatorAssistantDoc* document);
    // Closes every document and lets their windows go.
    void CloseAll();

    // The tick count; the document's workers read it on their own threads.
    std::atomic<DWORD> now = 1000000;
    RecordingWindows windows;
    DocManager manager;
    DocTemplate* docTemplate = nullptr;
};
