#pragma once
// The one object a typing translation job hands the engine as its source,
// sink and progress: it gives out the source in pieces, passes every piece
// of translation with its word records to the window, shows the progress
// in the window's title and tells the window when the job is done. Once
// the window has let the job go, every callback does nothing and succeeds.

#include "platform/com/dispatchobject.h"
#include "platform/engine/translationprogress.h"
#include "platform/engine/translationsink.h"
#include "platform/engine/translationsource.h"
#include "typing/mainwindow.h"

#include <string>

class MainWindow::MyComboSourceSinkProgressGuy
    : public DispatchObject<ITranslationSource, ITranslationSink, IFancyTranslationSink,
                            ISimplrEzurelationProgress> {
public:
    // The text in the engine's form (CR LF).
    MyComboSourceSinkProgressGuy(MainWindow* window, std::u16string text);

    void DetachWindow() { fWindow = nullptr; }

    // The next piece of at most 64,000 units, never ending inside a
    // surrogate pair; the empty piece at the end.
    HRESULT ReadCharacters(BSTR* text) override;
    HRESULT WriteCharacters(BSTR text) override;
    HRESULT WriteSentence(VARIANT dictIds, VARIANT dictWordLens, VARIANT sourceStarts,
                          VARIANT sourceLengths, VARIANT sourcePoses, VARIANT sourceEntries,
                          VARIANT targetStarts, VARIANT targetLengths, VARIANT targetPoses,
                          VARIANT targetEntries, INT inputTextConsumed, BSTR outputText) override;
    // Every 0.1 seconds.
    HRESULT NotificationFrequency(FLOAT* seconds) override;
    HRESULT NoteBytesProcessed(INT characters) override;
    HRESULT Done(LONG terminatedNormally) override;

private:
    MainWindow* fWindow;
    std::u16string fText;
    size_t fReadPosition = 0;
};
