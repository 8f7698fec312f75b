#include "platform/led/markerintake.h"

#include "platform/led/chunkedarraytextstore.h"

MarkerIntake::MarkerIntake(ChunkedArrayTextStore& store, MarkerOwner* owner, bool plain)
    : fStore(store), fOwner(owner), fPlain(plain), fLimit(store.GetLength() + 1) {
    store.CheckOwner(owner);
    store.fMarkers.BeginInOrder();
}

MarkerIntake::~MarkerIntake() {
    if (fOpen) {
        Flush();
        fStore.fMarkers.EndInOrder();
    }
}

void MarkerIntake::Refuse(Marker* marker, size_t start, size_t end) {
    fStore.AdoptInOrder(marker, start, end, fLastStart, fOwner);
}

void MarkerIntake::Flush() {
    fStore.fMarkers.AppendInOrder(fBatch, fBatched);
    for (size_t i = 0; i < fBatched && !fPlain; ++i) {
        const Marker* marker = fBatch[i];
        if (marker->ChangesLook() && marker->fEnd > marker->fStart)
            fLooks.emplace_back(marker->fStart, marker->fEnd);
    }
    fBatched = 0;
}

void MarkerIntake::Finish() {
    if (!fOpen)
        return;
    fOpen = false;
    Flush();
    fStore.fMarkers.EndInOrder();
    for (auto [start, end] : fLooks)
        fStore.NotifyStyleChanged(start, end);
}
