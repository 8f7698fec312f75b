/*
 * Takes a style marker out of its store on destruction, and reports a new font to the store only
 * where it differs.
 */
#include "platform/led/stylemarker.h"

#include "platform/led/chunkedarraytextstore.h"

StyleMarker::~StyleMarker() {
    if (ChunkedArrayTextStore* store = PeekAtTextStore()) {
        store->RemoveMarker(this);
    }
}

void TrivialFontSpecStyleMarker::SetStyle(const IncrementalTextFont& style) {
    if (style == fStyle) {
        return;
    }
    // Set before the store is told, so that whoever asks during the notice gets the new font.
    fStyle = style;
    if (ChunkedArrayTextStore* store = PeekAtTextStore()) {
        store->NotifyStyleChanged(GetStart(), GetEnd());
    }
}
