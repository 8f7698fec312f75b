#include "platform/led/markerintake.h"

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/marker.h"

MarkerIntake::MarkerIntake(ChunkedArrayTextStore& store, MarkerOwner* owner)
    : fStore(store), fOwner(owner) {
    store.CheckOwner(owner);
    store.fMarkers.BeginInOrder();
}

MarkerIntake::~MarkerIntake() {
    if (fOpen)
        fStore.fMarkers.EndInOrder();
}

void MarkerIntake::Add(Marker* marker, size_t start, size_t end) {
    fStore.AdoptInOrder(marker, start, end, fLastStart, fOwner);
    fLastStart = start;
    fStore.fMarkers.AppendInOrder(marker);
    if (marker->ChangesLook() && end > start)
        fLooks.emplace_back(start, end);
}

void MarkerIntake::Finish() {
    if (!fOpen)
        return;
    fOpen = false;
    fStore.fMarkers.EndInOrder();
    for (auto [start, end] : fLooks)
        fStore.NotifyStyleChanged(start, end);
}
