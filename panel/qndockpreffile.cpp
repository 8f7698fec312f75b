/*
 * Binds a settings object to its section; an out-of-range number gives the fallback, which is not
 * range-checked itself.
 */
#include "panel/qndockpreffile.h"

#include "framework/storednumber.h"

QnDockPrefFile::QnDockPrefFile(const char* section) {
    SetLocation("Varnel", "QnDock", section);
}

LONG QnDockPrefFile::GetNumber(const char* name, LONG fallback, LONG lowest, LONG highest) {
    return ReadLongWithin(*this, name, lowest, highest).value_or(fallback);
}
