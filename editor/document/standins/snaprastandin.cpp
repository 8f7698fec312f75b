// The quick translation window's stand-in: records every call; Command
// makes the window when there is none, takes a non-empty engine pair and the
// text, and shows the window, which GetHwnd gives and Quit closes.

#include "editor/document/standins/appletcall.h"
#include "editor/document/standins/standinapplication.h"
#include "editor/document/standins/standinclasses.h"
#include "platform/com/dispatchof.h"
#include "platform/engine/appletinterface.h"
#include "platform/ui/uiapplication.h"

#include <QLabel>
#include <QPointer>

namespace {

// The process's one main window.
QPointer<QLabel> mainWindow;
QString enginePairShown;

class SnapraStandIn : public ComObject<DispatchOf<IDravoAppletInterface>> {
public:
    HRESULT Command(LONG command, BSTR text, BSTR enginePair) override {
        if (auto result = TakeAppletCall(
                kSnapraProgId, {u"Command", command, BstrArgument(text), BstrArgument(enginePair)}))
            return *result;
        if (!mainWindow) {
            mainWindow = new QLabel;
            UiApplication::Instance()->SetMainWindow(mainWindow);
        }
        if (enginePair && SysStringLen(enginePair) > 0)
            enginePairShown = QString::fromStdU16String(*BstrArgument(enginePair));
        mainWindow->setWindowTitle(enginePairShown);
        mainWindow->setText(text ? QString::fromStdU16String(*BstrArgument(text)) : QString());
        mainWindow->show();
        mainWindow->raise();
        return S_OK;
    }
    HRESULT GetHwnd(LONG* window) override {
        if (auto result = TakeAppletCall(kSnapraProgId, {u"GetHwnd"}))
            return *result;
        if (!window)
            return E_POINTER;
        *window = HwndToLong(HwndOf(mainWindow));
        return S_OK;
    }
    HRESULT Quit(LONG*) override {
        if (auto result = TakeAppletCall(kSnapraProgId, {u"Quit"}))
            return *result;
        if (mainWindow)
            mainWindow->close();
        return S_OK;
    }
};

} // namespace

int main(int argc, char** argv) {
    return RunAppletStandIn(argc, argv, ObjectMapEntryFor<SnapraStandIn>(SnapraClass()),
                            SnapraRegistration());
}
