#pragma once
// The markers of one text store in a B+ tree ordered by start. Every node
// counts its positions from an origin of its own: for each child a node
// keeps the child's origin (an offset from its own), the child's first start
// and its last end. An edit therefore visits only the nodes on the way to
// the positions it touches, and moves all that follows by changing the
// offsets of the children after that way, a few dozen entries side by side
// per level. A marker finds its range in its leaf, plus the leaf's origin:
// nodes keep theirs, stamped, until an edit moves positions, and then find
// it again from the offsets of the few levels above. "Which markers touch
// this edit" prunes by first start and last end.
//
// Positions are added modulo 2^N and compared only once made absolute, so
// an origin may lie past the positions it counts from.

#include "platform/led/editpart.h"
#include "platform/led/slotpool.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class Marker;
struct MarkerTreeNode;
struct MarkerTreeLeaf;
struct MarkerTreeInner;
struct MarkerTreeEntry;
struct MarkerTreeBuilt;

// A marker's range as it was, kept so that an undo can put it back.
struct MarkerPosition {
    uint64_t handle = 0; // the marker's in its store's MarkerHandles
    size_t start = 0;
    size_t end = 0;
};
using MarkerPositions = std::vector<MarkerPosition>;

// A marker's range as its store has it now.
struct MarkerRange {
    size_t start;
    size_t end;
};

class MarkerTree {
public:
    // Most markers a leaf holds and most children an inner node has; small
    // ones let the tests reach every case of splitting and joining.
    explicit MarkerTree(size_t leafCapacity = 32, size_t innerCapacity = 16);
    ~MarkerTree();
    MarkerTree(const MarkerTree&) = delete;
    MarkerTree& operator=(const MarkerTree&) = delete;

    // At the marker's fStart and fEnd, after the markers starting there.
    void Insert(Marker* marker);
    // The same for markers in order of fStart: a tree that gains many at
    // once is built again in one pass, without splitting node by node.
    void InsertInOrder(Marker* const markers[], size_t count);
    // Whether InsertInOrder builds the tree again for so many.
    bool BuildsAgainFor(size_t count) const { return count >= fSize / 8; }
    // The tree built again from markers handed over a few at a time in order
    // of fStart (each with its fStart and fEnd), so that a caller making
    // many hands them over while it has them at hand: leaves are filled as the
    // markers come and the levels above are made once, at the end. Markers
    // already in the tree stay, each before the added ones that start where
    // it starts. Nothing else may use the tree from the first call to the last.
    void BeginInOrder();
    void AppendInOrder(Marker* const markers[], size_t count);
    void EndInOrder();
    // Leaves the marker's range in its fStart and fEnd.
    void Erase(Marker* marker);
    // The same for one of many markers leaving: its entry is left as a gap,
    // and the tree is built again from the markers that stay when it is next
    // changed, so that markers taken out in lots (a closing document's) cost
    // one rebuild; none when no marker stays.
    void EraseToGap(Marker* marker);
    size_t Size() const { return fSize; }
    // Grows with every marker added or taken out (not with edits), so that
    // a list of markers can be known to be still whole.
    uint64_t Changes() const { return fChanges; }

    // Costs a look into the marker's leaf; after an edit that moved text,
    // the first question about a leaf also walks up to a node not asked
    // about since. Not for several threads at once: answers keep origins.
    MarkerRange GetRange(const Marker* marker) const;

    // Appends, in start order, every marker with start <= to and end >= from.
    void CollectTouched(size_t from, size_t to, std::vector<Marker*>& out) const;
    // Appends, in start order, every non-empty marker that shares a position
    // with [from, to), or holds `from` when the range is empty.
    void CollectOverlapping(size_t from, size_t to, std::vector<Marker*>& out) const;

    // Moves every marker for the replacement of [from, to) by `inserted`
    // units. When `collapsed` is given it receives the old ranges of the
    // markers whose start or end lay in (from, to].
    void ApplyEdit(size_t from, size_t to, size_t inserted, MarkerPositions* collapsed);
    // The same for the replacement of each of `parts` (rising, not
    // overlapping, one may start where the one before ends) in turn, each
    // where the ones before it moved it, in one pass over the nodes they reach.
    void ApplyEdits(std::span<const EditPart> parts, MarkerPositions* collapsed);

    // Unlinks every marker, leaving each its range, and tells each that it
    // is no longer in a store.
    void DetachAll();
    // Forgets every marker at once without touching one, for markers that
    // die with the tree's text and are never asked again: the tree starts
    // empty and hands over the memory its nodes lie in.
    SlotPool::Blocks ForgetAll();

    // For tests: throws std::logic_error when a node's order, summaries or
    // links are wrong.
    void CheckInvariants() const;

private:
    // GetRange when the marker's slot or its leaf's origin must be found.
    MarkerRange FindRange(const Marker* marker) const;
    static size_t SlotOf(const MarkerTreeLeaf* leaf, const Marker* marker);
    static size_t FindSlot(const MarkerTreeLeaf* leaf, const Marker* marker);
    MarkerTreeLeaf* NewLeaf();
    MarkerTreeInner* NewInner();
    void FreeNode(MarkerTreeNode* node);
    size_t OriginOf(const MarkerTreeNode* node) const;
    size_t FindOrigin(const MarkerTreeNode* node) const;
    void KeepOrigin(const MarkerTreeNode* node, size_t origin) const;
    // Builds the tree again without the gaps EraseToGap left.
    void CloseGaps();
    // After an edit that moved positions: no origin kept so far holds.
    void ForgetOrigins();
    MarkerTreeLeaf* FindLeaf(size_t start, size_t* origin, size_t* limit) const;
    void InsertIntoLeaf(MarkerTreeLeaf* leaf, size_t origin, Marker* const markers[], size_t count);
    void Collect(const MarkerTreeNode* node, size_t origin, size_t lastStart, size_t minEnd,
                 bool nonEmpty, std::vector<Marker*>& out) const;
    class PartsMap;
    void Apply(MarkerTreeNode* node, size_t origin, const PartsMap& map,
               MarkerPositions* collapsed);
    // Sets the entries above `node` to its summary, up to the root; when
    // nothing but what lies in `node` changed, only up to the first entry
    // that stays as it was.
    void FixUp(MarkerTreeNode* node, bool changedAlone = false);
    // The same after `node`, at `origin`, gained markers ending at `end` at
    // most (the first start from the node itself).
    void Widen(MarkerTreeNode* node, size_t origin, size_t end);
    void InsertChild(MarkerTreeInner* parent, size_t at, MarkerTreeNode* child, size_t offset);
    void AttachAfter(MarkerTreeNode* node, MarkerTreeNode* added);
    static size_t KeptOnSplit(const MarkerTreeNode* node, size_t size, size_t added);
    void SplitLeaf(MarkerTreeLeaf* leaf, size_t addedSlot);
    void SplitInner(MarkerTreeInner* inner, size_t addedChild);
    void RemoveChild(MarkerTreeNode* child);
    void JoinSmallLeaf(MarkerTreeLeaf* leaf);
    void CollapseRoot();
    void FreeNodes(MarkerTreeNode* node);
    // Calls `visit(marker, start, end)` for every marker in start order.
    template <class Visit> void ForEachInOrder(Visit visit) const;
    // Empties the tree to be built again in order, handing `keep` each
    // marker it held (its range absolute), in start order.
    template <class Keep> void StartAnew(Keep keep);
    // The last leaf built in order, or a new one starting at `origin` when
    // that one is full.
    MarkerTreeBuilt& LeafBeingFilled(size_t origin);
    // Puts a marker (its range absolute) at the end of the leaf being filled.
    void Place(const MarkerTreeEntry& entry);
    size_t FillLeaf(Marker* const markers[], size_t count, size_t limit);

    size_t fLeafCapacity;
    size_t fInnerCapacity;
    // Before the root, which they outlive.
    SlotPool fLeafPlaces;
    SlotPool fInnerPlaces;
    MarkerTreeNode* fRoot;
    size_t fRootOrigin = 0;
    // Nodes whose origin is kept with this stamp know it.
    uint32_t fOriginStamp = 1;
    size_t fSize = 0;
    // Entries of markers taken out by EraseToGap, not counted in fSize.
    size_t fGaps = 0;
    uint64_t fChanges = 0;
    // Kept between insertions, which would otherwise allocate it each time.
    std::vector<MarkerTreeEntry> fScratch;
    // While the tree is built in order: the markers that were there, how
    // many of them are placed, and the leaves filled so far.
    std::vector<MarkerTreeEntry> fThere;
    size_t fTherePlaced = 0;
    std::vector<MarkerTreeBuilt> fBuilt;
};
