/*
 * Asks a new locator for its usable pairs; a thrown failure counts as none.
 */
#include "browser/infostore/engineoffered.h"

#include "browser/infostore/pairnamelist.h"

bool TranslationEngineOffered() {
    try {
        return !GetPairNameList(CreatePairLocator().get(), 1).empty();
    } catch (...) {
        return false;
    }
}
