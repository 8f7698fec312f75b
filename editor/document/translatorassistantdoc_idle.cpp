// The document's background scheduling: its idle task starts the sentence-end
// scanner once the user paused typing, feeds it more text, translates the
// requested sentences one after another (with a context when the engine
// wants one) and takes the workers' results into the sentence database.

#include "editor/document/translatorassistantdoc.h"

#include "editor/document/editorwindows.h"
#include "editor/document/textedittime.h"
#include "editor/document/translatorassistantpreffile.h"
#include "editor/document/translatorassistantviewinterface.h"
#include "editor/document/workermessages.h"
#include "framework/appbase.h"
#include "framework/errorloggingwindow.h"
#include "framework/silenterrorexception.h"
#include "platform/engine/contextbuilder.h"
#include "platform/win/tickcount.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <chrono>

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
    const bool inErrorState = fEngineErrorState;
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
        // The error state and the error window tell the user what failed.
        if (fEngineErrorState && !inErrorState) {
            if (const std::string line = BackgroundWorkStoppedLine(); !line.empty())
                ErrorLoggingWindow::AddLine(line);
        }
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
        {
            const QScopedValueRollback settling(fSettlingSentenceEnds, true);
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
        case BackgroundScanner::kFinished:
            if (ApplyScanResults())
                DiscardScanner();
            else
                // The rest at the next turn; the commands and the status
                // show the progress no more often than their own pace.
                AppBase::PostKickIdleForResults();
            break;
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

bool TranslatorAssistantDoc::ApplyScanResults() {
    if (!fScanLengthsTaken) {
        fScanLengths = fScanner->GetResults();
        fScanLengthsTaken = true;
    }
    // A piece's sentences are split off in one edit, and the panes follow
    // each piece at the cost of its own sentences.
    constexpr size_t kPiece = 64;
    const auto deadline = std::chrono::steady_clock::now() + kIdleSlice / 2;
    while (fScanLengthsApplied < fScanLengths.size()) {
        const int32_t at = fScanner->firstSentence + int32_t(fScanLengthsApplied);
        if (at >= fDatabase.GetSentenceCount())
            return true;
        const size_t end = std::min(fScanLengths.size(), fScanLengthsApplied + kPiece);
        {
            const QScopedValueRollback settling(fSettlingSentenceEnds, true);
            fDatabase.SetSentenceLengths(
                at, {fScanLengths.begin() + std::ptrdiff_t(fScanLengthsApplied),
                     fScanLengths.begin() + std::ptrdiff_t(end)});
        }
        fScanLengthsApplied = end;
        fPropertiesRefresh = true;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
    }
    return fScanLengthsApplied >= fScanLengths.size();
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
            // Fed first: a turn that writes results, or waits to, takes as
            // long as the worker's lead allows, not longer.
            FeedTranslator();
            if (ResultsDueLater())
                return;
            TakeTranslations();
            FeedTranslator();
        }
        // A worker that ended in this turn is followed at once: by the next
        // sentences, or by the end of the request.
        if (!fTranslator && fTranslateAllPending) {
            const int32_t next =
                fDatabase.NextSentenceNeedingTranslation(std::max(fNextSentence, 0));
            if (next > fLastSentence || next >= fDatabase.GetSentenceCount()) {
                fTranslateAllPending = false;
                AppBase::PostKickIdle();
            } else {
                // The rest of its share while the engine begins.
                StartTranslatingSentence(next);
                FeedTranslator();
            }
        }
    } catch (...) {
        // Stopping the background work stops the context builder too.
        EnterEngineErrorState();
        throw;
    }
}

void TranslatorAssistantDoc::TakeTranslations() {
    const auto deadline = std::chrono::steady_clock::now() + kIdleSlice;
    // Writing asks for the properties of the selected sentences again, which
    // only writing one of them can change.
    const bool refreshAsked = fPropertiesRefresh;
    bool took = false;
    int32_t firstWritten = fDatabase.GetSentenceCount();
    int32_t lastWritten = -1;
    // The engine's options stay as they are while results are written.
    DictionaryNameIDMappingWithPrefsObj* mapping = nullptr;
    std::chrono::steady_clock::duration longestStep{};
    while (fTranslator) {
        const auto stepStarted = std::chrono::steady_clock::now();
        // The results ready now, written together.
        fTaken.clear();
        bool failed = false;
        while (fTaken.size() < kResultsPerEdit && fTranslator->SentencesLeft() > 0) {
            const BackgroundTranslator::State state = fTranslator->GetState();
            failed = state == BackgroundTranslator::kFailed;
            if (state != BackgroundTranslator::kFinished &&
                state != BackgroundTranslator::kFinishedAbnormally)
                break;
            if (!mapping)
                mapping = &CurrentEngineDictionaries();
            TakeTranslation(fTaken, *mapping);
            took = true;
        }
        // The results before a failure are kept.
        for (const MachineTranslation& translation : fTaken) {
            firstWritten = std::min(firstWritten, translation.index);
            lastWritten = std::max(lastWritten, translation.index);
        }
        if (!fTaken.empty()) {
            fDatabase.PutTranslations(fTaken);
            // Written, their records hold no entries: the worker frees them.
            if (fTranslator) {
                for (MachineTranslation& translation : fTaken)
                    fTranslator->GiveBack(translation.text, translation.records);
            }
        }
        if (failed)
            throw TranslatingWorkerFailed();
        // Fed while it works, the worker never waits for sentences.
        FeedTranslator();
        if (fTranslator && fTranslator->SentencesLeft() == 0) {
            fTranslator.reset();
            AppBase::PostKickIdle();
            break;
        }
        if (fTaken.size() < kResultsPerEdit) {
            fResultsDue = std::chrono::steady_clock::now() + kResultsPause;
            break;
        }
        // A turn ends before a step as long as the longest so far would
        // run past its slice, not after it.
        const auto now = std::chrono::steady_clock::now();
        longestStep = std::max(longestStep, now - stepStarted);
        if (now + longestStep >= deadline) {
            // The rest at the next turn, once the window had its own.
            AppBase::PostKickIdleForResults();
            break;
        }
    }
    if (!took)
        return;
    if (!ResetSelectionAfterWriting(firstWritten, lastWritten))
        fPropertiesRefresh = refreshAsked;
    if (fTranslator && fScrollToTranslation) {
        if (TranslatorAssistantViewInterface* view = FindViewInActiveFrame())
            view->SelectSentence(fTranslator->GetSentenceIndex());
    }
}

bool TranslatorAssistantDoc::ResultsDueLater() {
    const auto now = std::chrono::steady_clock::now();
    // A worker with no sentence left to begin would wait for this thread:
    // for more sentences, or, at the end, for its last results to be
    // written, which a pause would only hold back; one that holds the last
    // sentences and has few left soon will.
    const size_t waiting = fTranslator->SentencesWaiting();
    if (now >= fResultsDue || waiting == 0 ||
        (waiting <= kSentencesLow && TranslatorHoldsTheRest()))
        return false;
    // The worker's own kicks wait until its results are taken.
    AppBase::PostKickIdleForResultsAfter(
        UINT(std::chrono::ceil<std::chrono::milliseconds>(fResultsDue - now).count()));
    return true;
}

void TranslatorAssistantDoc::TakeTranslation(std::vector<MachineTranslation>& taken,
                                             DictionaryNameIDMappingWithPrefsObj& mapping) {
    const int32_t index = fTranslator->GetSentenceIndex();
    std::u16string translation;
    std::vector<WordAlignmentRecord> records;
    fTranslator->TakeResults(translation, records);
    // The sentence leaves the translator before it is written, which would
    // stop a translator still holding it.
    fTranslator->NextSentence();
    if (index < 0 || index >= fDatabase.GetSentenceCount())
        return;
    // A sentence locked meanwhile keeps its text.
    if (fDatabase.GetSentence(index).IsLocked())
        return;
    const size_t sourceLength = fDatabase.GetSentence(index).GetTextLength(true);
    MapTakenRecords(records, sourceLength, translation.size(), mapping);
    taken.push_back({index, std::move(translation), std::move(records)});
}

void TranslatorAssistantDoc::SentencesToTranslate(
    int32_t from, size_t count, size_t characterLimit,
    std::vector<BackgroundTranslator::Sentence>& sentences) const {
    const size_t limit = sentences.size() + count;
    size_t characters = 0;
    // A sentence edited meanwhile has its ends found first: the worker is
    // given none from there on, and, once it ended, the scan runs.
    const int32_t unchecked = fDatabase.FirstSentenceNeedingEndCheck();
    for (int32_t index = fDatabase.NextSentenceNeedingTranslation(from);
         index <= fLastSentence && index < unchecked && sentences.size() < limit &&
         characters < characterLimit;
         index = fDatabase.NextSentenceNeedingTranslation(index + 1)) {
        const SentenceInfo& sentence = fDatabase.GetSentence(index);
        BackgroundTranslator::Sentence& added = sentences.emplace_back();
        added.index = index;
        added.text = sentence.GetSrcText();
        added.settings = sentence.GetPOSSettings();
        added.useSourceAsTranslation = sentence.UsesSourceAsTranslation();
        characters += added.text.size();
    }
}

// While everything requested is translated, the worker always has the
// next sentences at hand, so the engine does not wait for this thread, also
// while results wait here to be taken.
void TranslatorAssistantDoc::FeedTranslator() {
    if (!fTranslator || !fTranslateAllPending || fContext)
        return;
    // Topped up in whole pieces, as many as fit: a turn may come after the
    // worker began thousands of sentences.
    const size_t waiting = fTranslator->SentencesWaiting();
    if (waiting + kSentencesPerFeed > kSentencesAhead)
        return;
    const size_t held = CharactersWaiting();
    if (held >= kCharactersAhead)
        return;
    const size_t pieces = (kSentencesAhead - waiting) / kSentencesPerFeed;
    fToTranslate.clear();
    SentencesToTranslate(fTranslator->LastSentenceIndex() + 1, pieces * kSentencesPerFeed,
                         kCharactersAhead - held, fToTranslate);
    if (!fToTranslate.empty())
        fTranslator->AddSentences(fToTranslate);
}

bool TranslatorAssistantDoc::TranslatorHoldsTheRest() const {
    const int32_t next =
        fDatabase.NextSentenceNeedingTranslation(fTranslator->LastSentenceIndex() + 1);
    return next > fLastSentence || next >= fDatabase.GetSentenceCount();
}

size_t TranslatorAssistantDoc::CharactersWaiting() const {
    const int32_t first = fTranslator->FirstWaitingIndex();
    const int32_t last = fTranslator->LastSentenceIndex();
    if (first < 0 || last < first || last >= fDatabase.GetSentenceCount())
        return 0;
    const size_t start = fDatabase.GetSentence(first).GetSrcStart();
    const size_t end = fDatabase.GetSentence(last).GetSrcEnd();
    return end > start ? end - start : 0;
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
    fScrollToTranslation = ScrollToCurrentTranslation();
    if (fScrollToTranslation) {
        if (TranslatorAssistantViewInterface* view = FindViewInActiveFrame())
            view->SelectSentence(index);
    }
    const SentenceInfo& sentence = fDatabase.GetSentence(index);
    auto translator = std::make_unique<BackgroundTranslator>(GetEngine().get());
    if (fContext) {
        // A context belongs to one sentence.
        translator->SetSentenceIndex(index);
        translator->SetTextAndPOSSettings(sentence.GetSrcText(), sentence.GetPOSSettings());
        translator->SetUseSourceAsTranslation(sentence.UsesSourceAsTranslation());
        translator->SetContext(fContext.get());
    } else {
        // Its first turns top the worker up while the engine works.
        std::vector<BackgroundTranslator::Sentence> sentences;
        SentencesToTranslate(index, kSentencesLow, kCharactersAhead, sentences);
        // A sentence asked for on its own is translated whatever its flags.
        if (sentences.empty() || sentences.front().index != index)
            sentences.insert(sentences.begin(),
                             {index, sentence.GetSrcText(), sentence.GetPOSSettings(),
                              sentence.UsesSourceAsTranslation()});
        for (BackgroundTranslator::Sentence& added : sentences)
            translator->AddSentence(std::move(added));
    }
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
