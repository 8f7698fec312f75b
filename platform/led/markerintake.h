#pragma once
// Markers of one owner taken into a text store one at a time, in order of
// start, while the caller has each at hand: a long document opens with
// hundreds of thousands, each made just before. Each is checked as
// AddMarkers checks it. The store's marker tree is built again once, when
// the intake ends, with the markers that were there; or, when the caller
// says that few come among many, they go into the tree as it is, a batch
// at a time, as AddMarkers puts them. Nothing else may use the store
// meanwhile. A bad marker throws and is not taken; those taken before it
// stay.

#include "platform/led/marker.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class ChunkedArrayTextStore;
class MarkerOwner;

class MarkerIntake {
public:
    // `owner` must have been added to the store; `expected`, when known, is
    // how many markers will come. With `plain`, none of the markers taken
    // changes the look of the text, and none is asked.
    MarkerIntake(ChunkedArrayTextStore& store, MarkerOwner* owner, size_t expected = SIZE_MAX,
                 bool plain = false);
    // An intake not finished builds the tree and tells nobody of looks.
    ~MarkerIntake();
    MarkerIntake(const MarkerIntake&) = delete;
    MarkerIntake& operator=(const MarkerIntake&) = delete;

    // Inline, and the tree fed a batch at a time: this runs once a marker.
    void Add(Marker* marker, size_t start, size_t end) {
        if (marker != nullptr && marker->fStore == nullptr && start <= end && end <= fLimit &&
            start >= fLastStart) [[likely]]
            marker->Enter(fStore, fOwner, start, end);
        else
            Refuse(marker, start, end);
        fLastStart = start;
        fBatch[fBatched++] = marker;
        if (fBatched == kBatch)
            Flush();
    }
    // Builds the tree, then tells the owners where markers that change the
    // look of the text came in.
    void Finish();

private:
    static constexpr size_t kBatch = 64;

    // Throws as AddMarkers would.
    void Refuse(Marker* marker, size_t start, size_t end);
    void Flush();

    ChunkedArrayTextStore& fStore;
    MarkerOwner* fOwner;
    bool fPlain;
    // The store's length does not change meanwhile.
    size_t fLimit;
    size_t fLastStart = 0;
    bool fOpen = true;
    bool fBuildsAgain;
    size_t fBatched = 0;
    Marker* fBatch[kBatch];
    std::vector<std::pair<size_t, size_t>> fLooks;
};
