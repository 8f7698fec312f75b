// The launcher's stand-in: records every call and starts applets as the
// launcher does. Command creates the applet of the stored ProgID as a local
// server, forwards the command unchanged, asks for the applet's window and
// brings it to the front; its failures are DISP_E_EXCEPTION with the
// launcher's error texts.

#include "editor/document/standins/appletcall.h"
#include "editor/document/standins/standinapplication.h"
#include "editor/document/standins/standinclasses.h"
#include "framework/appletlaunch.h"
#include "platform/com/dispatchof.h"
#include "platform/com/errorinfo.h"
#include "platform/engine/appletinterface.h"

namespace {

class StarterStandIn : public ComObject<DispatchOf<IVeskInterfaces>, ISupportErrorInfo> {
public:
    HRESULT Command(LONG command, BSTR text, BSTR enginePair) override {
        if (auto result = TakeAppletCall(kStarterProgId, {u"Command", command, BstrArgument(text),
                                                          BstrArgument(enginePair)}))
            return *result;
        return LaunchApplet(progId_, command, text, enginePair, CLSID_VeskInterfaces);
    }
    HRESULT GetHwnd(LONG*) override {
        if (auto result = TakeAppletCall(kStarterProgId, {u"GetHwnd"}))
            return *result;
        return E_NOTIMPL;
    }
    HRESULT Quit(LONG*) override {
        if (auto result = TakeAppletCall(kStarterProgId, {u"Quit"}))
            return *result;
        return E_NOTIMPL;
    }
    HRESULT SetProgID(BSTR progId) override {
        if (auto result = TakeAppletCall(kStarterProgId, {u"SetProgID", 0, BstrArgument(progId)}))
            return *result;
        progId_ = BstrArgument(progId).value_or(u"");
        return S_OK;
    }
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override {
        return SupportsErrorInfoFor<IVeskInterfaces>(riid);
    }

private:
    std::u16string progId_;
};

} // namespace

int main(int argc, char** argv) {
    return RunAppletStandIn(argc, argv, ObjectMapEntryFor<StarterStandIn>(StarterClass()),
                            StarterRegistration());
}
