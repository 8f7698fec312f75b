#pragma once
// A range [start, end) of a text store that the store moves through every edit
// (the rule is written down in chunkedarraytextstore.h).

#include "platform/led/livemarkercount.h"
#include "platform/led/updateinfo.h"

#include <cstddef>
#include <cstdint>

class ChunkedArrayTextStore;
class MarkerOwner;
struct MarkerTreeLeaf;

class Marker {
public:
    Marker() { LiveMarkerCount::Add(1); }
    // For markers made by the hundred thousand: their maker has added them
    // all to LiveMarkerCount at once.
    struct CountedByMaker {};
    explicit Marker(CountedByMaker) {}
    // A marker still in a store takes itself out of it.
    virtual ~Marker();
    // Markers of the process that exist now, in a store or not.
    static size_t LiveCount();
    Marker(const Marker&) = delete;
    Marker& operator=(const Marker&) = delete;

    size_t GetStart() const;
    size_t GetEnd() const;
    size_t GetLength() const;
    void GetRange(size_t* start, size_t* end) const;
    MarkerOwner* GetOwner() const { return fOwner; }
    // How an edit's `restore` positions name the marker in its store; 0 in
    // none. Made when first asked: most markers are never named.
    uint64_t GetHandle() const;
    // The store the marker is in; null once it has been removed.
    ChunkedArrayTextStore* PeekAtTextStore() const { return fStore; }
    // For a marker its store forgot at once (ChunkedArrayTextStore::
    // AbandonAll): it is in no store from now on, so deleting it touches none.
    void Abandon() {
        fStore = nullptr;
        fLeaf = nullptr;
    }

    // Sent when an edit touches the range (see chunkedarraytextstore.h);
    // throwing from AboutToUpdateText vetoes the edit.
    virtual void AboutToUpdateText(const UpdateInfo& updateInfo) { (void)updateInfo; }
    virtual void DidUpdateText(const UpdateInfo& updateInfo) { (void)updateInfo; }
    // Markers that change how text looks (style markers): the store tells its
    // owners of the look changing wherever one is added, moved or removed.
    virtual bool ChangesLook() const { return false; }
    // Whether undoing an edit that collapsed the marker puts its range back;
    // markers that their owner places again after an undo say no.
    virtual bool RestoredByUndo() const { return true; }

private:
    friend class MarkerTree;
    friend class ChunkedArrayTextStore;
    friend class MarkerIntake;

    // Joins `store` at [start, end), before the store's tree takes it.
    void Enter(ChunkedArrayTextStore& store, MarkerOwner* owner, size_t start, size_t end) {
        fStart = start;
        fEnd = end;
        fOwner = owner;
        fStore = &store;
        fAboutToBeRemoved = false;
        fHandle = 0;
    }

    // What the getters above share; inline where the store is known, so that
    // each of them is one call into the tree (they are asked hundreds of
    // times a sentence).
    inline void AskRange(size_t* start, size_t* end) const;

    // Where the store's marker tree keeps it, and its range while it is in
    // no store (or as it was handed to the tree).
    MarkerTreeLeaf* fLeaf = nullptr;
    size_t fStart = 0;
    size_t fEnd = 0;

    ChunkedArrayTextStore* fStore = nullptr;
    MarkerOwner* fOwner = nullptr;
    mutable uint64_t fHandle = 0;
    // A long document has several markers a sentence: the slot in a leaf
    // and the flags share the last eight bytes, so a marker takes 64.
    mutable uint32_t fSlot = 0;
    uint32_t fAboutToBeRemoved : 1 = false;
    uint32_t fNotifyLists : 31 = 0; // notification lists of running edits that hold it
};
