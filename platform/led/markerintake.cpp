/*
 * Add gathers markers into a batch, and Flush passes it to the store's marker tree, appending to a
 * tree being built again or inserting into the one there. BeginInOrder takes the old tree apart,
 * so Finish or the destructor has to call EndInOrder to give it a root.
 */
#include "platform/led/markerintake.h"

#include "platform/led/chunkedarraytextstore.h"

MarkerIntake::MarkerIntake(ChunkedArrayTextStore& store, MarkerOwner* owner, size_t expected,
                           bool plain)
    : fStore(store), fOwner(owner), fPlain(plain), fLimit(store.GetLength() + 1),
      fBuildsAgain(store.fMarkers.BuildsAgainFor(expected)) {
    // Checked before the tree is taken apart, since no destructor runs after a constructor that
    // throws.
    store.CheckOwner(owner);
    if (fBuildsAgain)
        store.fMarkers.BeginInOrder();
}

MarkerIntake::~MarkerIntake() {
    if (fOpen) {
        Flush();
        if (fBuildsAgain)
            fStore.fMarkers.EndInOrder();
    }
}

void MarkerIntake::Refuse(Marker* marker, size_t start, size_t end) {
    fStore.AdoptInOrder(marker, start, end, fLastStart, fOwner);
}

void MarkerIntake::Flush() {
    if (fBatched == 0)
        return;
    if (fBuildsAgain)
        fStore.fMarkers.AppendInOrder(fBatch, fBatched);
    else
        fStore.fMarkers.InsertInOrder(fBatch, fBatched);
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
    // Keeps the destructor from ending the build a second time.
    fOpen = false;
    Flush();
    if (fBuildsAgain)
        fStore.fMarkers.EndInOrder();
    for (auto [start, end] : fLooks)
        fStore.NotifyStyleChanged(start, end);
}
