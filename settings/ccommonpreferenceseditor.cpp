/*
 * Lets COM clients open the settings sheet and ties the sheet's life to the object that made it.
 * Command shows the sheet the process has, or makes one if there is none. The sheet calls back
 * HideSheet on OK or Cancel, which settles the pages and hides it. The destructor deletes the
 * sheet.
 */
#include "settings/ccommonpreferenceseditor.h"

#include "framework/reportstandardexception.h"
#include "platform/ui/uiapplication.h"
#include "settings/configdialog.h"
#include "settings/preferenceseditorpage.h"
#include "settings/settingsmutexes.h"

CCommonPreferencesEditor::~CCommonPreferencesEditor() {
    // The pointer is set only in the object that made the sheet. An object whose Command merely
    // raised another one's sheet has nothing to delete.
    if (!sheet_)
        return;
    // Another object may still be held: the program ends by its locks.
    if (UiApplication* app = UiApplication::Instance(); app && app->MainWindow() == sheet_)
        app->SetMainWindow(nullptr);
    delete sheet_;
}

HRESULT CCommonPreferencesEditor::Command(LONG, BSTR, BSTR) {
    RunReportingExceptions([this] {
        ConfigDialog* sheet = ConfigDialog::Current();
        if (!sheet) {
            // Without the mutex no sheet is made, yet the caller still gets S_OK, so that result
            // does not prove that a sheet shows.
            if (!HoldSheetMutex())
                return;
            sheet_ = new ConfigDialog(this);
            sheet_->Create();
            if (UiApplication* app = UiApplication::Instance())
                app->SetMainWindow(sheet_);
            sheet = sheet_;
        }
        // A sheet that exists may be hidden, minimized or behind other windows; these three calls
        // cover each case.
        sheet->showNormal();
        sheet->raise();
        sheet->activateWindow();
    });
    return S_OK;
}

HRESULT CCommonPreferencesEditor::GetHwnd(LONG* window) {
    if (!window)
        return E_POINTER;
    *window = HwndToLong(UiApplication::MainWindowHandle());
    return S_OK;
}

HRESULT CCommonPreferencesEditor::Quit(LONG*) {
    return E_NOTIMPL;
}

HRESULT CCommonPreferencesEditor::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == IidOf<IDravoAppletInterface> ? S_OK : S_FALSE;
}

void CCommonPreferencesEditor::HideSheet(bool cancel) {
    if (!sheet_)
        return;
    for (int index = 0; index < sheet_->GetPageCount(); ++index) {
        PreferencesEditorPage* page = sheet_->Page(index);
        if (cancel)
            page->UndoIfCreated();
        else
            page->ApplyIfCreated();
    }
    // Hiding comes last, since it makes the sheet queue the release of its reference to this
    // object.
    sheet_->hide();
}

ServerClass CCommonPreferencesEditor::Class() {
    ServerClass serverClass{CLSID_CommonPreferencesEditor, u"CommonPreferencesEditor Class",
                            u"QnSettingsDesk.Application"};
    serverClass.typeLibrary = LIBID_COMMONPREFERENCESEDITORLib;
    return serverClass;
}

ServerRegistration CCommonPreferencesEditor::Registration() {
    ServerRegistration registration;
    registration.typeLibrary = LIBID_COMMONPREFERENCESEDITORLib;
    registration.typeLibraryName = u"CommonPreferencesEditor 1.0 Type Library";
    return registration;
}

ObjectMap CCommonPreferencesEditor::Objects() {
    return {ObjectMapEntryFor<CCommonPreferencesEditor>(Class())};
}
