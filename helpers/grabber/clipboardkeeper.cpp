/*
 * Holds one module lock while the program owns the clipboard; the file-wide flag keeps repeated
 * calls from adding a second lock, and the change handler clears it before unlocking.
 */
#include "helpers/grabber/clipboardkeeper.h"

#include "framework/appcommodule.h"
#include "platform/desktop/desktop.h"

namespace {

bool keeping = false;

} // namespace

void ClipboardKeeper::KeepWhileOwned(Desktop& desktop) {
    AppComModule* module = AppComModule::Current();
    if (keeping || !module || !desktop.OwnsSelection(SelectionKind::Clipboard))
        return;
    keeping = true;
    module->Lock();
    auto* watch = new QObject;
    QObject::connect(&desktop, &Desktop::selectionChanged, watch, [&desktop, module, watch] {
        if (desktop.OwnsSelection(SelectionKind::Clipboard))
            return;
        keeping = false;
        // Deleted later because the handler tied to it is still running here.
        watch->deleteLater();
        module->Unlock();
    });
}
