#pragma once
// The add-in auxiliary object of word-processor add-ins: a thin front of
// the translation helper and the cancel dialog, made on first use, and the
// answers it gives itself (the add-in folder and help, the engine pair and
// style each add-in product last used, the pair that suits a text, whether
// the Ichitaro add-in is installed). Failures it meets itself are shown in
// warning boxes; failures of the helpers are returned with their error
// information.

#include "addinhelper/helpercominterfaces.h"
#include "addinhelper/vbahelperinterfaces.h"
#include "addinhelper/xlatehelperinterfaces.h"
#include "platform/com/dispatchof.h"
#include "platform/com/errorinfo.h"

class HelperCom : public DispatchObjectOf<IHelperCom3, ISupportErrorInfo> {
public:
    HRESULT ShowHelper(LONG command, BSTR text) override;
    HRESULT SetAppInfo(BSTR appName, BSTR regName) override;
    HRESULT SyncTranslateForApp(BSTR pair, BSTR source, BSTR* translation) override;
    HRESULT ShowCancelDialog(BSTR title) override;
    HRESULT get_bCancel(LONG* shown) override;
    HRESULT HideCancelDialog() override;
    HRESULT ShowCancelDialogNoCancel(BSTR title) override;
    HRESULT DoEvents() override;
    HRESULT GetAddinFolder(BSTR* folder) override;
    HRESULT GetLocalFolder(BSTR* folder) override;
    HRESULT ShowAddinHelp(LONG parentWindow, BSTR helpFile) override;
    HRESULT DoCommand(BSTR progId, LONG command, BSTR text, BSTR pair) override;
    HRESULT DoCommandEx(BSTR progId, LONG command, BSTR text, BSTR pair, BSTR transStyle) override;
    HRESULT GetTransEnginePair(BSTR text, BSTR* pair) override;
    HRESULT GetTransEnginePref(BSTR text, BSTR* pref) override;
    HRESULT SetEngiePair(BSTR product, BSTR pair, BSTR pref) override;
    HRESULT GetEngiePair(BSTR product, BSTR* pair) override;
    HRESULT GetEngiePref(BSTR product, BSTR* pref) override;
    HRESULT GetSourceFontName(BSTR pair, BSTR* font) override;
    HRESULT GetTargetFontName(BSTR pair, BSTR* font) override;
    HRESULT SetTaroAddinStatus(LONG status) override;
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

private:
    // Makes the two helper objects when missing; the failure (after message
    // 102) when either cannot be made.
    HRESULT EnsureHelpers();
    HRESULT FontName(BSTR pair, bool source, BSTR* font);

    ComPtr<IXlateHelper6> xlateHelper_;
    ComPtr<IVBAHelper2> vbaHelper_;
};

// Message `id` of the library's string table in a warning box.
void ShowHelperMessage(int id);
