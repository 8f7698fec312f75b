// The document's background scheduling: its idle task starts the sentence-end
// scanner once the user paused typing, feeds it more text, translates the
// requested sentences one after another (with a context when the engine
// wants one) and takes the workers' results into the sentence database.

#include "editor/document/translatorassistantdoc.h"

#include "editor/document/editorwindows.h"
#include "editor/document/textedittime.h"
#include "editor/document/translatorassistantpreffile.h"
#include "editor/document/translatorassistantviewinterface.h"
#include "framework/appbase.h"
#include "framework/errorloggingwindow.h"
#include "framework/silenterrorexception.h"
#include "framework/wordrecordbounds.h"
#include "platform/engine/contextbuilder.h"
#include "platform/win/tickcount.h"

#include <algorithm>

namespace {

// Whether the engine builds contexts for its sentences; any failure is a no.
bool EngineBuildsContexts(IDispatch* engine) {
    auto builder = ComPtr<IDispatch>(engine).query<IContextBuilder>();
    LONG needed = 0;
    return builder && SUCCEEDED(builder->NeedsContext(&needed)) && needed != 0;
}

bool ScrollToCurrentTranslation() {
    bool scroll = false;
    TranslatorAssistantPrefFile().GetBool("ScrollActiveViewToShowCurXlate", scroll);
    return scroll;
}

} // namespace

bool TranslatorAssistantDoc::DoIdleWork() {
    try {
        HarvestScanner();
        StartScannerIfDue();
        HarvestTranslator();
        RefreshPropertiesIfNeeded();
        if (fScanner || fTranslator || fContextBuilder)
            return false;
        if (fEngineOptionsWatcher.TakeChange()) {
            // An engine not started yet takes the shared configuration when
            // it starts.
            if (fSuite.HasEngine())
                ReloadEngineConfiguration();
            return true;
        }
        if (fFontWatcher.TakeChange()) {
            RefreshAllViews();
            return true;
        }
        return false;
    } catch (...) {
        // The error state and the error window tell the user.
        return false;
    }
}

void TranslatorAssistantDoc::EnterEngineErrorState() {
    StopBackgroundWork();
    fEngineErrorState = true;
}

void TranslatorAssistantDoc::StartScannerIfDue() {
    if (fEngineErrorState || fScanner || fTranslator)
        return;
    const DWORD waited = TickDifference(GetTickCount(), GetLastTextEditTime());
    if (waited < kTypingPauseMs) {
        AppBase::PostKickIdleAfter(kTypingPauseMs - waited);
        return;
    }
    try {
        int32_t first = 0;
        for (;;) {
            first = fDatabase.FirstSentenceNeedingEndCheck();
            if (first >= fDatabase.GetSentenceCount())
                return;
            if (fDatabase.GetSentence(first).IsEmpty() && fDatabase.GetSentenceCount() > 1) {
                fDatabase.RemoveSentenceBoundary(first);
                continue;
            }
            if (!fDatabase.RepairSeparators(first))
                break;
        }
        auto scanner = std::make_unique<BackgroundScanner>(GetEngine().get());
        scanner->firstSentence = first;
        scanner->fedSentences = 1;
        scanner->SetText(fDatabase.GetSentence(first).GetSrcText(),
                         first + 1 != fDatabase.GetSentenceCount());
        fScanner = std::move(scanner);
        fScanner->Start();
    } catch (...) {
        EnterEngineErrorState();
        throw;
    }
}

void TranslatorAssistantDoc::HarvestScanner() {
    if (fEngineErrorState || !fScanner)
        return;
    try {
        switch (fScanner->GetState()) {
        case BackgroundScanner::kFinished: {
            const std::vector<uint32_t> lengths = fScanner->GetResults();
            const int32_t first = fScanner->firstSentence;
            if (first < fDatabase.GetSentenceCount()) {
                fDatabase.SetSentenceLengths(first, lengths);
                fPropertiesRefresh = true;
            }
            DiscardScanner();
            break;
        }
        case BackgroundScanner::kNeedsMoreText:
            FeedScanner();
            break;
        case BackgroundScanner::kFailed:
            ErrorLoggingWindow::AddLine("Unknown Scanning Error");
            throw SilentErrorException();
        default:
            break;
        }
    } catch (...) {
        fScanner.reset();
        EnterEngineErrorState();
        throw;
    }
}

// The scanner's text ends inside a sentence: it grows by the next sentence
// (and any empty ones), up to a sentence whose end is fixed.
void TranslatorAssistantDoc::FeedScanner() {
    const int32_t count = fDatabase.GetSentenceCount();
    std::u16string text = fScanner->GetText();
    bool moreFollows = false;
    for (int32_t index = fScanner->firstSentence + fScanner->fedSentences; index < count; ++index) {
        const SentenceInfo& sentence = fDatabase.GetSentence(index);
        if (sentence.IsLocked() || sentence.HasManualEnd())
            break;
        ++fScanner->fedSentences;
        const std::u16string source = sentence.GetSrcText();
        text += source;
        moreFollows = index + 1 != count;
        if (!source.empty())
            break;
        moreFollows = false;
    }
    fScanner->SetText(std::move(text), moreFollows);
    fScanner->Start();
}

void TranslatorAssistantDoc::HarvestTranslator() {
    try {
        if (fTranslator) {
            switch (fTranslator->GetState()) {
            case BackgroundTranslator::kFinished:
            case BackgroundTranslator::kFinishedAbnormally:
                TakeTranslation();
                break;
            case BackgroundTranslator::kFailed:
                throw "SOMETHING BAD";
            default:
                break;
            }
        } else if (fTranslateAllPending) {
            const int32_t next =
                fDatabase.NextSentenceNeedingTranslation(std::max(fNextSentence, 0));
            if (next > fLastSentence || next >= fDatabase.GetSentenceCount()) {
                fTranslateAllPending = false;
                AppBase::PostKickIdle();
            } else {
                StartTranslatingSentence(next);
            }
        }
    } catch (...) {
        // Stopping the background work stops the context builder too.
        EnterEngineErrorState();
        throw;
    }
}

void TranslatorAssistantDoc::TakeTranslation() {
    // Writing the translation edits the sentence, which would stop a
    // translator still held here.
    const std::unique_ptr<BackgroundTranslator> finished = std::move(fTranslator);
    const int32_t index = finished->sentenceIndex;
    if (index >= 0 && index < fDatabase.GetSentenceCount()) {
        const std::u16string translation = finished->GetOutputText();
        std::vector<WordAlignmentRecord> records = finished->GetWordRecords();
        const size_t sourceLength = fDatabase.GetSentence(index).GetSrcText().size();
        std::erase_if(records, [&](const WordAlignmentRecord& record) {
            return !RecordLiesWithin(record, sourceLength, translation.size());
        });
        fDatabase.PutTranslation(index, translation,
                                 MapDictionarySources(records, sourceLength, translation.size()));
        fPropertiesRefresh = true;
        ResetSelection();
    }
    AppBase::PostKickIdle();
}

void TranslatorAssistantDoc::RefreshPropertiesIfNeeded() {
    if (!fPropertiesRefresh || !FindViewInActiveFrame())
        return;
    try {
        const SentenceFlagCounts counts = CountSelectedSentenceFlags();
        const ViewSelection selection = GetSelection();
        if (EditorWindows* windows = GetEditorWindows())
            windows->UpdateSentenceProperties(
                counts, selection.kind == ViewSelection::kNone ? 0 : selection.count);
    } catch (...) {
        // The window shows what it showed.
    }
    fPropertiesRefresh = false;
}

void TranslatorAssistantDoc::RequestTranslation(int32_t first, int32_t last) {
    if (fEngineErrorState)
        throw EngineInErrorStateException();
    fNextSentence = first;
    fLastSentence = last;
    fTranslateAllPending = true;
}

void TranslatorAssistantDoc::StartTranslatingSentence(int32_t index) {
    if (fEngineErrorState)
        throw EngineInErrorStateException();
    // Sentence ends come first, then the context.
    if (fDatabase.FirstSentenceNeedingEndCheck() < fDatabase.GetSentenceCount())
        return;
    if (!PrepareContextFor(index))
        return;
    if (ScrollToCurrentTranslation()) {
        if (TranslatorAssistantViewInterface* view = FindViewInActiveFrame())
            view->SelectSentence(index);
    }
    const SentenceInfo& sentence = fDatabase.GetSentence(index);
    auto translator = std::make_unique<BackgroundTranslator>(GetEngine().get());
    translator->sentenceIndex = index;
    translator->SetTextAndPOSSettings(sentence.GetSrcText(), sentence.GetPOSSettings());
    translator->SetUseSourceAsTranslation(sentence.UsesSourceAsTranslation());
    translator->SetContext(fContext.get());
    fTranslator = std::move(translator);
    fTranslator->Start();
}

bool TranslatorAssistantDoc::PrepareContextFor(int32_t index) {
    if (fContextBuilder && fContextBuilder->sentenceIndex != index)
        DeleteContextBuilder();
    if (fContextSentence == index)
        return true;
    if (fContextBuilder) {
        switch (fContextBuilder->GetState()) {
        case BackgroundContextBuilder::kFailed:
            fContextSentence = index;
            fContext = nullptr;
            DeleteContextBuilder();
            return true;
        case BackgroundContextBuilder::kFinished:
            fContextSentence = index;
            fContext = fContextBuilder->GetContext();
            DeleteContextBuilder();
            return true;
        default:
            return false;
        }
    }
    ComPtr<IDispatch> engine = GetEngine();
    if (!EngineBuildsContexts(engine.get())) {
        fContextSentence = index;
        fContext = nullptr;
        return true;
    }
    std::u16string preceding;
    for (int32_t before = 0; before < index; ++before)
        preceding += fDatabase.GetSentence(before).GetSrcText();
    auto builder = std::make_unique<BackgroundContextBuilder>(engine.get());
    builder->sentenceIndex = index;
    builder->SetText(std::move(preceding));
    fContextBuilder = std::move(builder);
    fContextBuilder->Start();
    return false;
}

void TranslatorAssistantDoc::DeleteContextBuilder() {
    fContextBuilder.reset();
    AppBase::PostKickIdle();
}
