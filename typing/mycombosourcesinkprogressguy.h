#pragma once
// The typing translation job's source, sink and progress: every piece of
// translation goes to the window, the progress shows in the window's title
// and the window is told when the job is done. Once the window has let the
// job go, every callback does nothing and succeeds.

#include "typing/mainwindow.h"
#include "windowparts/combosourcesinkprogress.h"

class MainWindow::MyComboSourceSinkProgressGuy : public ComboSourceSinkProgress {
public:
    // The text in the engine's form (CR LF).
    MyComboSourceSinkProgressGuy(MainWindow* window, std::u16string text)
        : ComboSourceSinkProgress(std::move(text)), fWindow(window) {}

    void DetachWindow() { fWindow = nullptr; }

    // Every 0.1 seconds.
    HRESULT NotificationFrequency(FLOAT* seconds) override;
    HRESULT NoteBytesProcessed(INT characters) override;
    HRESULT Done(LONG terminatedNormally) override;

protected:
    void TakeTranslation(const FlatWordRecords& words, uint32_t consumed,
                         const std::u16string& text) override;
    HRESULT Receive(const std::function<void()>& work) override;

private:
    MainWindow* fWindow;
};
