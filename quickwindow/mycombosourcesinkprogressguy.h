#pragma once
// The one object a quick translation job hands the engine as its source,
// sink and progress: it gives out the source text in pieces, takes the
// translation sentence by sentence into the window, and tells the window
// when the job is done. Once the window has let the job go, every callback
// does nothing and succeeds.

#include "platform/com/dispatchobject.h"
#include "platform/engine/translationprogress.h"
#include "platform/engine/translationsink.h"
#include "platform/engine/translationsource.h"
#include "quickwindow/mainwindow.h"

#include <string>

class MainWindow::MyComboSourceSinkProgressGuy
    : public DispatchObject<ITranslationSource, ITranslationSink, IFancyTranslationSink,
                            ISimplrEzurelationProgress> {
public:
    // The text in the engine's form.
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
    // Never: -1.
    HRESULT NotificationFrequency(FLOAT* seconds) override;
    HRESULT NoteBytesProcessed(INT bytes) override;
    HRESULT Done(LONG terminatedNormally) override;

private:
    // A failure of the window's work is shown (after the call) and sets the
    // engine-failed flag; it is returned to the engine.
    template <class Work> HRESULT receive(Work work);

    MainWindow* fWindow;
    std::u16string fText;
    size_t fReadPosition = 0;
};
