/*
 * Picks the desktop the process uses, an installed one before the X11 one, and turns a selection
 * read into text.
 */
#include "platform/desktop/desktop.h"

#include "platform/desktop/x11desktop.h"

#include <QString>

namespace {

Desktop* installed = nullptr;

} // namespace

Desktop& Desktop::Current() {
    if (installed)
        return *installed;
    // Constructed at the first call that finds none installed, not at program start.
    static X11Desktop real;
    return real;
}

void Desktop::SetCurrentForTesting(Desktop* desktop) {
    installed = desktop;
}

std::u16string SelectionText(const SelectionRead& read) {
    auto found = read.data.find(kUtf8TextFormat);
    if (read.status != ReadStatus::Read || found == read.data.end())
        return {};
    return QString::fromUtf8(found->second).toStdU16String();
}
