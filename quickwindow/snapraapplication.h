#pragma once
// The quick translation program's COM object ("QnSnapra.Application"):
// the panel and the launcher start the window through the applet
// interface; scripts and embedding clients drive it through
// ISnapraApplication2. Every object works on the program's one window; the
// members that change it make it when there is none yet (for a client that
// embeds it), getters answer 0 or the empty text, so none fails for want of
// a window. Failures come back as
// HRESULTs with error information, never as exceptions.

#include "framework/appcommodule.h"
#include "platform/engine/appletinterface.h"
#include "quickwindow/mainwindow.h"
#include "quickwindow/snaprainterfaces.h"
#include "windowparts/translationwindowapplication.h"

#include <string>

class SnapraApplication
    : public TranslationWindowApplication<MainWindow, ISnapraApplication2, ISnapraApplication,
                                          IDravoAppletInterface, ISupportErrorInfo> {
public:
    // With `makeWindow` the object builds the program's own window (owned).
    explicit SnapraApplication(bool makeWindow = false);
    ~SnapraApplication() override;

    // ISnapraApplication.
    HRESULT show() override;
    HRESULT SetSourceText(BSTR text) override;
    HRESULT GetTranslatedText(BSTR* text) override;

    // ISnapraApplication2.
    HRESULT Select() override;
    HRESULT get_WindowVisible(LONG* visible) override;
    HRESULT put_WindowVisible(LONG visible) override;
    HRESULT get_WindowTitle(BSTR* title) override;
    HRESULT get_SourceText(BSTR* text) override;
    HRESULT get_TranslatedText(BSTR* text) override;
    HRESULT get_ClipboardObserverMode(LONG* observing) override;
    HRESULT put_ClipboardObserverMode(LONG observing) override;
    HRESULT get_StatusBarShown(LONG* shown) override;
    HRESULT put_StatusBarShown(LONG shown) override;
    HRESULT get_ParentWindow(LONG* parent) override;
    HRESULT put_ParentWindow(LONG parent) override;
    HRESULT get_ShowTranslationPaneOnly(LONG* only) override;
    HRESULT put_ShowTranslationPaneOnly(LONG only) override;
    HRESULT get_AllowUserSrcInput(LONG* allowed) override;
    HRESULT put_AllowUserSrcInput(LONG allowed) override;
    HRESULT get_ShowMenuBar(LONG* shown) override;
    HRESULT put_ShowMenuBar(LONG shown) override;
    HRESULT get_ShowContextMenu(LONG* shown) override;
    HRESULT put_ShowContextMenu(LONG shown) override;
    HRESULT get_ApplicationWindowFloats(LONG* floats) override;
    HRESULT put_ApplicationWindowFloats(LONG floats) override;
    HRESULT get_ShowSysMenu(LONG* shown) override;
    HRESULT put_ShowSysMenu(LONG shown) override;
    HRESULT get_HelpFilePath(BSTR* path) override;
    HRESULT get_WindowRectX(LONG* x) override;
    HRESULT get_WindowRectY(LONG* y) override;
    HRESULT get_WindowRectWidth(LONG* width) override;
    HRESULT get_WindowRectHeight(LONG* height) override;

    // IDravoAppletInterface: shows the window (made when there is none)
    // with the pair and the text, translated at once. An empty text keeps
    // the source the user has.
    HRESULT Command(LONG command, BSTR text, BSTR enginePair) override;

    // Resident: the object holds itself (so the hidden window keeps the
    // program), and with `updateStartList` the program starts at log-on.
    void SetResident(bool resident, bool onlyWhenChanged, bool updateStartList);

private:
    // The program's window, made (for a client that embeds it) when none exists.
    MainWindow& window() override;
    // The program's window with its frame, made when missing.
    MainWindow& shownWindow();
    // Getters answer 0 or the empty text while there is no window.
    template <class Getter> HRESULT getBool(LONG* out, Getter getter);
    template <class Getter> HRESULT getText(BSTR* out, Getter getter);
    template <class Getter> HRESULT getLong(LONG* out, Getter getter);
    template <class Setter> HRESULT putBool(LONG value, Setter setter, bool apply);

    bool resident_ = false;
};

// The program's one class.
ObjectMap SnapraObjectMap();
ServerRegistration SnapraRegistration();
