#include "platform/engine/standin/dictionarybrowserwindow.h"
#include "platform/engine/standin/preferencesdialog.h"
#include "platform/engine/standin/standinwindows.h"

namespace {

bool showPreferences(LONG parent, const std::u16string& title, IDispatch* options,
                     IDispatch* notifier, IDispatch* editor,
                     const std::map<std::u16string, LONG>& features, const std::u16string& panel) {
    QWidget* over = PreferencesDialog::ParentFor(parent);
    if (!over)
        return false;
    auto* dialog = new PreferencesDialog(over, QString::fromStdU16String(title), options, notifier,
                                         editor, features, panel);
    // show() does not wait for the user: true means that the editor was opened, not that it has
    // been closed.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return true;
}

std::unique_ptr<DictionaryBrowserView> makeDictionaryBrowser() {
    return std::make_unique<DictionaryBrowserWindow>();
}

} // namespace

extern "C" const StandInWindows* StandInWindowsTable() {
    static const StandInWindows table{showPreferences, makeDictionaryBrowser};
    return &table;
}
