// The typing window's translate and commit cycle: the pane's source and
// translation texts, Enter, clearing, the pane's changes, a new pair, and
// the idle task that shows a finished translation.

#include "typing/mainwindow.h"

#include "framework/alerts.h"
#include "framework/lineends.h"
#include "framework/localizedtext.h"
#include "framework/reportstandardexception.h"
#include "platform/ui/beep.h"
#include "typing/mainwindoweditview.h"

// Takes the pane through a cycle: source typed, job running, translation shown, translation
// committed. OnEnter starts the job and sets fRunning; once the job has set fDone, DoIdleTask puts
// the translation into the pane and sets fFinished, and the next OnEnter commits it. The pane
// holds either the source or the translation and fFinished tells which, so each getter reads the
// pane only while its own text is there. An edit of the source empties fSourceText, which makes
// GetSourceText read the pane again.
void MainWindow::setPaneText(const std::u16string& text) {
    if (fEditView)
        fEditView->SetTextQuietly(text);
}

std::u16string MainWindow::paneText() const {
    return fEditView ? fEditView->GetWholeText() : std::u16string();
}

// The text that is already there returns early and leaves a running job alone. Otherwise the old
// job and its output go before the new text comes in.
void MainWindow::SetSourceText(const std::u16string& text) {
    if (text == GetSourceText())
        return;
    ResetTranslation();
    fRunning = false;
    setPaneText(text);
    SetFinished(false);
    fSourceText = MakeLfLineEnds(text);
    fEngineSourceText = MakeCrLfLineEnds(fSourceText);
    fJob.Sentences().clear();
}

// An empty fSourceText means "not read yet": the pane is read and the LF and CR LF forms are
// stored together. While finished the pane holds the translation, so the stored source is returned
// as it is.
std::u16string MainWindow::GetSourceText() {
    if (!fFinished && fFrameCreated && fSourceText.empty()) {
        fSourceText = paneText();
        fEngineSourceText = MakeCrLfLineEnds(fSourceText);
    }
    return fSourceText;
}

std::u16string MainWindow::GetEngineSourceText() {
    GetSourceText();
    return fEngineSourceText;
}

std::u16string MainWindow::GetTranslatedText() {
    if (fFinished && fFrameCreated)
        fTranslationText = paneText();
    return fTranslationText;
}

void MainWindow::SetFinished(bool finished) {
    if (finished == fFinished)
        return;
    fFinished = finished;
    updatePaneLanguage();
}

bool MainWindow::HasText() {
    return fFinished || !GetSourceText().empty();
}

void MainWindow::OnEnter() {
    if (GetEngineSourceText().empty()) {
        SetFinished(false);
        fRunning = false;
        HideUnlessPinned(false);
        return;
    }
    if (fFinished) {
        // Called for its side effect: the user's edits of the translation come from the pane into
        // fTranslationText before Commit.
        GetTranslatedText();
        Commit();
        return;
    }
    if (fRunning) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    // Emptied to force a fresh read, so the job gets what the pane holds now.
    fSourceText.clear();
    GetSourceText();
    // The limit counts the CR LF form: 1000 characters in the pane, 25 of them line breaks, make
    // 1025 and are refused.
    if (GetEngineSourceText().size() > kMaxSourceLength) {
        ShowAlertW(302, ByUILanguageW("Sentence is too long. (Max 1024 Characters)",
                                      "文が長すぎます。（最大1024文字）",
                                      "Sentence is too long. (Max 1024 Characters)"));
        return;
    }
    fRunning = true;
    try {
        StartTranslationJob();
    } catch (...) {
        // A job that cannot start leaves Enter working.
        fRunning = false;
        ReportStandardException();
        return;
    }
    // The engine that had failed started nothing: Enter stays free.
    if (!fJob.IsRunning())
        fRunning = false;
}

void MainWindow::Clear() {
    SetFinished(false);
    SetSourceText({});
}

void MainWindow::OnSourceEdited() {
    if (fFinished) {
        // A translation deleted to nothing ends the finished state, and what is typed next counts
        // as a new source.
        if (paneText().empty()) {
            SetFinished(false);
            fSourceText.clear();
        }
    } else {
        fSourceText.clear();
    }
    // The word ranges describe the text before the edit; without them WordRangeAt finds nothing
    // rather than a wrong word.
    fJob.Sentences().clear();
}

bool MainWindow::DoIdleTask() {
    if (fEngineOptionsWatcher->TakeChange()) {
        try {
            ReloadEngineConfiguration();
        } catch (...) {
            fEngineFailed = true;
        }
        return true;
    }
    if (!fDone)
        return false;
    // Cleared before the work, so that an exception is reported once and not again on the next
    // idle pass.
    fDone = false;
    try {
        CancelTranslationJob();
        PostEngineState();
        if (fRunning) {
            fRunning = false;
            // Once in the pane, the translation is the window's to edit.
            const std::u16string translation = fTranslationText;
            // The copy must be taken before this: once finished, GetTranslatedText overwrites
            // fTranslationText from the pane, which still shows the source until the next line.
            SetFinished(true);
            setPaneText(translation);
            FitToText(false);
            updatePaneLanguage();
            selectFirstTranslatedWord();
        }
    } catch (...) {
        ReportStandardException();
    }
    return false;
}

void MainWindow::selectFirstTranslatedWord() {
    if (!fEditView)
        return;
    const size_t length = fEditView->GetLength();
    for (size_t offset = 0; offset <= length; ++offset) {
        if (std::optional<std::pair<size_t, size_t>> word = WordRangeAt(offset)) {
            fEditView->SetSelection(word->first, word->second);
            return;
        }
    }
}

// Pane offsets count a line break as one, sentence offsets as two, so the offset is converted,
// looked up and converted back. In "ab\ncd" pane offset 3, the "c", becomes 4, and toPane(4) gives
// 3 again.
std::optional<std::pair<size_t, size_t>> MainWindow::WordRangeAt(size_t offset) {
    const std::u16string text = GetTranslatedText();
    // The offset in the CR LF form the sentences count in.
    size_t engineOffset = offset;
    for (size_t i = 0; i < text.size() && i < offset; ++i)
        if (text[i] == u'\n')
            ++engineOffset;
    auto toPane = [&](size_t engine) {
        size_t pane = engine;
        for (size_t i = 0, e = 0; i < text.size() && e < engine; ++i, ++e)
            if (text[i] == u'\n') {
                ++e;
                --pane;
            }
        return pane;
    };
    size_t start = 0;
    for (const TranslatedSentence& sentence : fJob.Sentences()) {
        const size_t end = start + sentence.translation.size();
        // An offset on the border of two sentences passes here for both; the half-open word test
        // then leaves it to the word that starts there.
        if (start <= engineOffset && engineOffset <= end) {
            const size_t inside = engineOffset - start;
            for (const WordAlignmentRecord& record : sentence.words)
                for (const WordRange& range : record.trgRanges)
                    if (range.Start <= inside && inside < range.Start + range.Length) {
                        const size_t begin = toPane(start + range.Start);
                        return std::make_pair(begin, begin + range.Length);
                    }
        }
        start = end;
    }
    return std::nullopt;
}

void MainWindow::CurrentEngineChanged(const TranslationEngineInfoPtr& description) {
    TranslationEngineSuiteOwner::CurrentEngineChanged(description);
    if (description.IsNull())
        return;
    AdoptSuiteFor(description);
    // A translation of the old pair goes; the pane waits for new text.
    if (fFinished)
        SetSourceText({});
    fSourceLanguage.clear();
    fTargetLanguage.clear();
    fJob.Sentences().clear();
    // Lets StartTranslationJob work again after a failed engine, since it returns at once while
    // this is set.
    fEngineFailed = false;
    updatePaneLanguage();
    PostEngineState();
}

void MainWindow::SetLanguagePair(const std::string& pair) {
    ResetTranslation();
    // No Done comes for a cancelled job: Enter works again.
    fRunning = false;
    SetCurrentLanguagePair(pair);
    PostEngineState();
    fSourceLanguage.clear();
    fTargetLanguage.clear();
    updatePaneLanguage();
}
