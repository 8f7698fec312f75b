#pragma once
// Markers of one owner taken into a text store one at a time, in order of
// start, while the caller has each at hand: a long document opens with
// hundreds of thousands, each made just before. Each is checked as
// AddMarkers checks it; the store's marker tree is built again once, when
// the intake ends, with the markers that were there. Nothing else may use
// the store meanwhile. A bad marker throws and is not taken; those taken
// before it stay.

#include <cstddef>
#include <utility>
#include <vector>

class ChunkedArrayTextStore;
class Marker;
class MarkerOwner;

class MarkerIntake {
public:
    // `owner` must have been added to the store.
    MarkerIntake(ChunkedArrayTextStore& store, MarkerOwner* owner);
    // An intake not finished builds the tree and tells nobody of looks.
    ~MarkerIntake();
    MarkerIntake(const MarkerIntake&) = delete;
    MarkerIntake& operator=(const MarkerIntake&) = delete;

    void Add(Marker* marker, size_t start, size_t end);
    // Builds the tree, then tells the owners where markers that change the
    // look of the text came in.
    void Finish();

private:
    ChunkedArrayTextStore& fStore;
    MarkerOwner* fOwner;
    size_t fLastStart = 0;
    bool fOpen = true;
    std::vector<std::pair<size_t, size_t>> fLooks;
};
