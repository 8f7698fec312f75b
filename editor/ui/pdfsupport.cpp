#include "editor/ui/pdfsupport.h"

bool IsPdfImportAvailable() {
    // No PDF text library is bound yet.
    return false;
}
