/*
 * Lets COM clients show the panel through one callback shared by the whole process: SetShowPanel
 * stores it and Command runs it, whichever object receives the call.
 */
#include "panel/cveskpanel.h"

namespace {

std::function<bool()>& showPanel() {
    static std::function<bool()> show;
    return show;
}

} // namespace

void CVeskPanel::SetShowPanel(std::function<bool()> show) {
    showPanel() = std::move(show);
}

HRESULT CVeskPanel::Command(LONG, BSTR, BSTR) {
    // Tested before it is called, since calling an empty std::function throws; with none set, the
    // client gets E_FAIL.
    return showPanel() && showPanel()() ? S_OK : E_FAIL;
}

HRESULT CVeskPanel::GetHwnd(LONG*) {
    return E_NOTIMPL;
}

HRESULT CVeskPanel::Quit(LONG*) {
    return E_NOTIMPL;
}

HRESULT CVeskPanel::InterfaceSupportsErrorInfo(REFIID riid) {
    return SupportsErrorInfoFor<IVeskPanel>(riid);
}

ObjectMap PanelObjectMap() {
    return {ObjectMapEntryFor<CVeskPanel>(
        {CLSID_CVeskPanel, u"QnDock Class", kPanelProgId, LIBID_VeskPanelLib, APPID_QnDock})};
}

ServerRegistration PanelRegistration() {
    return {APPID_QnDock, u"QnDock", LIBID_VeskPanelLib, u"QnDock 1.0 Type Library"};
}
