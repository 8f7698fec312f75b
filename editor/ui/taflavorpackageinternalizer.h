#pragma once
// How the editor's panes take in pasted and dropped text: UTF-16 when it is
// offered, else 8-bit text in the pane's code page (or UTF-16 after a
// 0xFF 0xFE mark), line ends made line feeds, for one text store.

#include "platform/led/flavorpackageinternalizer.h"

class ChunkedArrayTextStore;

class TAFlavorPackageInternalizer : public FlavorPackageInternalizer {
public:
    TAFlavorPackageInternalizer(ChunkedArrayTextStore& store, UINT codePage)
        : FlavorPackageInternalizer(codePage), fStore(store) {}

    ChunkedArrayTextStore& GetTextStore() const { return fStore; }

private:
    ChunkedArrayTextStore& fStore;
};
