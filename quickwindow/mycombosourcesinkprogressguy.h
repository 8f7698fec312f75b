#pragma once
// The quick translation job's source, sink and progress: the translation
// goes into the window sentence by sentence and the window is told when the
// job is done. Once the window has let the job go, every callback does
// nothing and succeeds.

#include "quickwindow/mainwindow.h"
#include "windowparts/combosourcesinkprogress.h"

class MainWindow::MyComboSourceSinkProgressGuy : public ComboSourceSinkProgress {
public:
    // The text in the engine's form.
    MyComboSourceSinkProgressGuy(MainWindow* window, std::u16string text)
        : ComboSourceSinkProgress(std::move(text)), fWindow(window) {}

    void DetachWindow() { fWindow = nullptr; }

    // Never: -1.
    HRESULT NotificationFrequency(FLOAT* seconds) override;
    HRESULT NoteBytesProcessed(INT bytes) override;
    HRESULT Done(LONG terminatedNormally) override;

protected:
    void TakeTranslation(const FlatWordRecords& words, uint32_t consumed,
                         const std::u16string& text) override;
    // A failure of the window's work is shown (after the call) and sets the
    // engine-failed flag; it is returned to the engine.
    HRESULT Receive(const std::function<void()>& work) override;

private:
    MainWindow* fWindow;
};
