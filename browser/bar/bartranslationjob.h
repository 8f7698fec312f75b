#pragma once
// The object the translation bar hands the engine (through the translation
// helper) for one translation: it feeds the text, keeps one
// TranslatedSentence per sentence the engine writes, shows a progress line
// while the engine works and the result table when it is done. The same
// job translates one edited sentence again, and shows its sentences in
// another view type.

#include "browser/bar/barresulthtml.h"
#include "browser/bar/veskitranslationbar.h"
#include "platform/com/dispatchof.h"
#include "platform/engine/translationprogress.h"
#include "platform/engine/translationsink.h"
#include "platform/engine/translationsource.h"

#include <optional>

class BarTranslationJob : public DispatchObjectOf<ITranslationSource, IFancyTranslationSink,
                                                  ISimplrEzurelationProgress> {
public:
    // Pieces the text is handed out in.
    static constexpr size_t kPieceLength = 1024;

    // The job speaks to the page through the band's IVeskTranslationBar.
    explicit BarTranslationJob(IUnknown* band);

    // `index` below 0: a whole new text (the page is cleared and every
    // sentence forgotten); else the stored sentence `index` is translated
    // again from `source` (a number past the last sentence adds at the end).
    void Prepare(const std::u16string& engineName, const std::u16string& source,
                 const BarFonts& fonts, long viewType, long index);
    // Shows every stored sentence in the view type.
    void Render(long viewType);
    // No translation is under way.
    bool Idle() const { return html_.empty(); }

    // The translations the engine offers for word `word` of sentence
    // `sentence`, each once; empty for a word that is not there or has no
    // translation. Remembers the engine's number behind each.
    std::vector<std::u16string> GetAlternatives(IDispatch* engine, long sentence, long word);
    // The sentence with entry `choice` of the last list in place of the
    // word's translation (the engine learns the choice); the sentence's new
    // target cell, or empty when nothing was replaced.
    std::u16string ReplaceWithAlternative(long choice, IDispatch* engine, long sentence, long word);

    const std::vector<TranslatedSentence>& Sentences() const { return sentences_; }
    const BarResultHTML& ResultHTML() const { return result_; }
    long ViewType() const { return viewType_; }

    HRESULT ReadCharacters(BSTR* text) override;
    HRESULT WriteSentence(VARIANT dictIds, VARIANT dictWordLens, VARIANT sourceStarts,
                          VARIANT sourceLengths, VARIANT sourcePoses, VARIANT sourceEntries,
                          VARIANT targetStarts, VARIANT targetLengths, VARIANT targetPoses,
                          VARIANT targetEntries, INT inputTextConsumed, BSTR outputText) override;
    HRESULT NotificationFrequency(FLOAT* seconds) override;
    HRESULT NoteBytesProcessed(INT characters) override;
    HRESULT Done(LONG terminatedNormally) override;

    // The progress line: "<engine> エンジンにて翻訳中. <done> / <all>",
    // the engine's name shortened so that the line stays within 256 bytes
    // in the ANSI code page.
    static std::u16string ProgressLine(const std::u16string& engineName, long done, long all);
    // The text without CR, LF and TAB, and without blanks (ideographic
    // too) at its ends.
    static std::u16string StripForEmptyTest(const std::u16string& text);

private:
    struct AlternativesRequest;
    std::optional<AlternativesRequest> makeAlternativesRequest(long sentence, long word) const;
    void display(const std::u16string* html);
    void showProgress(long done);
    bool wholeText() const { return retranslateIndex_ < 0; }

    ComPtr<IVeskTranslationBar> bar_;
    std::u16string engineName_;
    std::u16string source_;
    std::vector<TranslatedSentence> sentences_;
    BarResultHTML result_;
    size_t consumed_ = 0;
    size_t read_ = 0;
    std::u16string html_;
    long viewType_ = eSideBySide;
    long retranslateIndex_ = -1;
    std::vector<ULONG> alternativeIndexes_;
};
