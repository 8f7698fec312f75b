#include "panel/qndockpreffile.h"

QnDockPrefFile::QnDockPrefFile(const char* section) {
    SetLocation("Varnel", "QnDock", section);
}

LONG QnDockPrefFile::GetNumber(const char* name, LONG fallback, LONG lowest, LONG highest) {
    LONG value = fallback;
    if (!GetLong(name, value) || value < lowest || value > highest)
        return fallback;
    return value;
}
