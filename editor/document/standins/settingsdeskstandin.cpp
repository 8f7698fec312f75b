// The shared-settings editor's stand-in: records every call; its first
// Command in a process shows a settings window, which GetHwnd then gives.

#include "editor/document/standins/appletcall.h"
#include "editor/document/standins/standinapplication.h"
#include "editor/document/standins/standinclasses.h"
#include "platform/com/dispatchof.h"
#include "platform/engine/appletinterface.h"
#include "platform/ui/uiapplication.h"

#include <QLabel>

namespace {

// The process's settings window, made by the first Command.
QLabel* settingsWindow = nullptr;
bool commanded = false;

class SettingsDeskStandIn : public ComObject<DispatchOf<IDravoAppletInterface>> {
public:
    HRESULT Command(LONG command, BSTR text, BSTR enginePair) override {
        if (auto result =
                TakeAppletCall(kSettingsDeskProgId,
                               {u"Command", command, BstrArgument(text), BstrArgument(enginePair)}))
            return *result;
        // One settings window per process, shown once.
        if (commanded)
            return S_OK;
        commanded = true;
        settingsWindow = new QLabel(QStringLiteral("Shared settings"));
        settingsWindow->setWindowTitle(QStringLiteral("Shared Options"));
        UiApplication::Instance()->SetMainWindow(settingsWindow);
        settingsWindow->show();
        return S_OK;
    }
    HRESULT GetHwnd(LONG* window) override {
        if (auto result = TakeAppletCall(kSettingsDeskProgId, {u"GetHwnd"}))
            return *result;
        if (!window)
            return E_POINTER;
        *window = HwndToLong(HwndOf(settingsWindow));
        return S_OK;
    }
    HRESULT Quit(LONG*) override {
        if (auto result = TakeAppletCall(kSettingsDeskProgId, {u"Quit"}))
            return *result;
        return E_NOTIMPL;
    }
};

} // namespace

int main(int argc, char** argv) {
    return RunAppletStandIn(argc, argv, ObjectMapEntryFor<SettingsDeskStandIn>(SettingsDeskClass()),
                            SettingsDeskRegistration());
}
