#pragma once
// The typing translator's COM object ("QnKeyra.Application"): the panel and
// the launcher show the window through the applet interface; scripts drive
// it through IKeyraApplication. Every object works on the program's one
// window; members that need it make it when there is none yet, so that
// they work before the first Command. Failures come back as HRESULTs with
// error information.

#include "framework/appcommodule.h"
#include "platform/engine/appletinterface.h"
#include "platform/ui/hwnd.h"
#include "typing/keyrainterfaces.h"
#include "typing/mainwindow.h"
#include "windowparts/translationwindowapplication.h"

class VOVUrezoApplication
    : public TranslationWindowApplication<MainWindow, IKeyraApplication, IDravoAppletInterface,
                                          ISupportErrorInfo> {
public:
    // With `makeWindow` the object makes the program's window object.
    explicit VOVUrezoApplication(bool makeWindow = false);
    ~VOVUrezoApplication() override;

    HRESULT Select() override;
    HRESULT get_WindowVisible(LONG* visible) override;
    HRESULT put_WindowVisible(LONG visible) override;
    HRESULT get_WindowTitle(BSTR* title) override;
    HRESULT get_SourceText(BSTR* text) override;
    HRESULT get_TranslatedText(BSTR* text) override;
    HRESULT get_HelpFilePath(BSTR* path) override;
    HRESULT WindowRectX(LONG* x) override;
    HRESULT WindowRectY(LONG* y) override;
    HRESULT WindowRectWidth(LONG* width) override;
    HRESULT WindowRectHeight(LONG* height) override;

    // Makes the window (when there is none), applies the pair and shows it
    // at the front; always S_OK.
    HRESULT Command(LONG command, BSTR text, BSTR enginePair) override;

    // The window made again (hidden), under `parent`.
    void RecreateWindow(HWND parent);

private:
    // The program's window with its frame, made when missing.
    MainWindow& window() override;
    template <class Value> HRESULT get(Value* out, Value value);
};

ObjectMap KeyraObjectMap();
ServerRegistration KeyraRegistration();
