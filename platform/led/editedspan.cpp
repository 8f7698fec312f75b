#include "platform/led/editedspan.h"

#include <algorithm>

void EditedSpan::Note(const UpdateInfo& edit) {
    const size_t end = edit.from + edit.length;
    if (!fEdited) {
        fEdited = true;
        fFrom = edit.from;
        fTo = end;
        return;
    }
    // Positions in the replaced range end up in the new text.
    auto moved = [&](size_t p) {
        if (p <= edit.from) {
            return p;
        }
        return p >= edit.to ? p - (edit.to - edit.from) + edit.length : end;
    };
    fFrom = std::min(moved(fFrom), edit.from);
    fTo = std::max(moved(fTo), end);
}
