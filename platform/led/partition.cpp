/*
 * Keeps the elements of a text in two structures at once: a chain in text order for walking, and a
 * treap in the same order for finding an element by index, position or summed extent. The ranges
 * themselves are markers in the store. Splitting makes the new markers, links them into the chain,
 * tells the watchers and then joins them to the treap; merging takes an element out of both
 * structures but destroys it later. After an edit, DidUpdateText hands the touched elements to
 * UpdateElementAfterEdit, and the watchers hear of the finished edit last.
 */
#include "platform/led/partition.h"

#include "platform/led/chunkedarraytextstore.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

// The tree of elements: a treap in text order whose nodes sum the extents
// and count the elements below them. A friend of PartitionMarker.
struct PartitionTree {
    using Node = PartitionMarker;

    static size_t Count(const Node* n) { return n == nullptr ? 0 : n->fSubtreeCount; }
    static int64_t Extent(const Node* n) { return n == nullptr ? 0 : n->fSubtreeExtent; }

    // Reads the children's sums as they stand, so after a change nodes must be pulled from the
    // bottom up. The count is kept in 32 bits.
    static void Pull(Node* n) {
        n->fSubtreeCount = static_cast<uint32_t>(1 + Count(n->fTreeLeft) + Count(n->fTreeRight));
        n->fSubtreeExtent = n->fExtent + Extent(n->fTreeLeft) + Extent(n->fTreeRight);
    }
    static void SetLeft(Node* n, Node* child) {
        n->fTreeLeft = child;
        if (child != nullptr) {
            child->fTreeParent = n;
        }
    }
    static void SetRight(Node* n, Node* child) {
        n->fTreeRight = child;
        if (child != nullptr) {
            child->fTreeParent = n;
        }
    }
    // Everything in `a` must come before everything in `b` in the text. The root with the higher
    // priority stays on top, which keeps the tree shallow on average; sums are redone on the way
    // back up, along the seam only.
    static Node* Merge(Node* a, Node* b) {
        if (a == nullptr) {
            return b;
        }
        if (b == nullptr) {
            return a;
        }
        if (a->fTreePriority > b->fTreePriority) {
            SetRight(a, Merge(a->fTreeRight, b));
            Pull(a);
            return a;
        }
        SetLeft(b, Merge(a, b->fTreeLeft));
        Pull(b);
        return b;
    }
    // The first `k` elements go left, the rest right.
    static void Split(Node* n, size_t k, Node*& left, Node*& right) {
        if (n == nullptr) {
            left = right = nullptr;
            return;
        }
        // This node and its left subtree belong to the left piece. With 2 elements in the left
        // subtree and k = 5 they make up 3 of the five, so 2 more are taken from the right
        // subtree. A `k` beyond the count puts everything left.
        if (Count(n->fTreeLeft) < k) {
            Node* rest = nullptr;
            Split(n->fTreeRight, k - Count(n->fTreeLeft) - 1, rest, right);
            SetRight(n, rest);
            left = n;
        } else {
            Node* rest = nullptr;
            Split(n->fTreeLeft, k, left, rest);
            SetLeft(n, rest);
            right = n;
        }
        Pull(n);
        // Both pieces must end as roots without a parent: Rank and ExtentBefore climb until there
        // is none, and an old link would lead them into the other piece. Where this node is still
        // inside a piece, the caller's SetLeft or SetRight sets the link again.
        n->fTreeParent = nullptr;
    }
    // The index in text order, from 0. On the climb, coming up from a right child means that the
    // parent and its whole left subtree lie before; coming up from a left child adds nothing.
    static size_t Rank(const Node* n) {
        size_t rank = Count(n->fTreeLeft);
        for (const Node* child = n; child->fTreeParent != nullptr; child = child->fTreeParent) {
            if (child->fTreeParent->fTreeRight == child) {
                rank += Count(child->fTreeParent->fTreeLeft) + 1;
            }
        }
        return rank;
    }
    static int64_t ExtentBefore(const Node* n) {
        int64_t sum = Extent(n->fTreeLeft);
        for (const Node* child = n; child->fTreeParent != nullptr; child = child->fTreeParent) {
            if (child->fTreeParent->fTreeRight == child) {
                sum += Extent(child->fTreeParent->fTreeLeft) + child->fTreeParent->fExtent;
            }
        }
        return sum;
    }
    // A treap of the nodes in this order, built in linear time (a Cartesian
    // tree of their priorities).
    static Node* Build(const std::vector<Node*>& nodes) {
        // The right edge of the tree so far, priorities falling from the root down. A new node
        // pops the lower ones and takes the last popped as its left child. Priorities 5, 3, 8: 3
        // goes right of 5, then 8 pops both and has 5 on its left.
        std::vector<Node*> spine;
        for (Node* n : nodes) {
            // Nodes may come from an older tree, so their links are cleared before they are used.
            n->fTreeLeft = n->fTreeRight = n->fTreeParent = nullptr;
            Node* last = nullptr;
            while (!spine.empty() && spine.back()->fTreePriority < n->fTreePriority) {
                last = spine.back();
                spine.pop_back();
                // A popped node gets no more children, and its right child was popped just before
                // it, so its sums are final here.
                Pull(last);
            }
            SetLeft(n, last);
            if (!spine.empty()) {
                SetRight(spine.back(), n);
            }
            spine.push_back(n);
        }
        // What is left of the edge is pulled from the bottom up, each node after its right child.
        while (!spine.empty()) {
            Pull(spine.back());
            spine.pop_back();
        }
        if (nodes.empty()) {
            return nullptr;
        }
        Node* root = nodes.front();
        while (root->fTreeParent != nullptr) {
            root = root->fTreeParent;
        }
        return root;
    }
};

Partition* PartitionMarker::GetPartition() const {
    return static_cast<Partition*>(GetOwner());
}

Partition::Partition(ChunkedArrayTextStore& store) : fStore(store) {
    store.AddMarkerOwner(this);
}

Partition::~Partition() {
    // An abandoned partition leaves the store alone here: neither its markers nor itself as owner
    // are taken out of it.
    if (fAbandoned) {
        DeleteAbandonedElements(SIZE_MAX);
        return;
    }
    RemoveAll();
    DeleteCoalescedMarkers();
    fStore.RemoveMarkerOwner(this);
}

// Destroys up to `count` elements, so that a long list can go in slices; true once none are left.
// The tree is dropped on the first call, since its nodes are going, and only the chain and the
// coalesced list lead to the rest.
bool Partition::DeleteAbandonedElements(size_t count) {
    // Their places go with the pool's blocks.
    auto drop = [](Marker* element) {
        element->Abandon();
        element->~Marker();
    };
    for (; count > 0 && fFirst != nullptr; --count) {
        drop(std::exchange(fFirst, fFirst->fNext));
    }
    for (; count > 0 && !fCoalesced.empty(); --count) {
        drop(fCoalesced.back());
        fCoalesced.pop_back();
    }
    fRoot = nullptr;
    if (fFirst == nullptr)
        fLast = nullptr;
    return fFirst == nullptr && fCoalesced.empty();
}

void Partition::FinalConstruct() {
    RebuildAllElements();
}

void Partition::AddWatcher(Watcher* watcher) {
    if (std::find(fWatchers.begin(), fWatchers.end(), watcher) == fWatchers.end()) {
        fWatchers.push_back(watcher);
    }
}

// The loops that tell watchers run over fWatchers itself, so a watcher must not add or remove one
// from inside a call.
void Partition::RemoveWatcher(Watcher* watcher) {
    fWatchers.erase(std::remove(fWatchers.begin(), fWatchers.end(), watcher), fWatchers.end());
}

size_t Partition::GetElementCount() const {
    return PartitionTree::Count(fRoot);
}

PartitionMarker* Partition::MakeElementMarker() {
    return NewElement<PartitionMarker>();
}

// All elements come from one pool of places of equal size, set by the first element made. A
// partition therefore cannot mix element types of different sizes.
void* Partition::ElementPlace(size_t size) {
    if (!fElementPlaces) {
        fElementPlaces.emplace(size);
        fElementSize = size;
    } else if (size != fElementSize) {
        throw std::logic_error("Partition: elements of another size");
    }
    return fElementPlaces->Take();
}

void Partition::DeleteElements(const std::vector<Marker*>& elements) {
    // Out of the store first, so that it holds no pointer to a destroyed marker.
    fStore.RemoveMarkers(elements.data(), elements.size());
    for (Marker* element : elements) {
        element->~Marker();
        fElementPlaces->Give(element);
    }
}

std::vector<PartitionMarker*> Partition::MakeElements(const std::vector<size_t>& starts,
                                                      size_t end) {
    return MakeElements(starts,
                        [&](size_t i) { return i + 1 < starts.size() ? starts[i + 1] : end; });
}

template <class EndOf>
std::vector<PartitionMarker*> Partition::MakeElements(const std::vector<size_t>& starts,
                                                      EndOf endOf) {
    std::vector<PartitionMarker*> made;
    // Reserved ahead so that the push_back below cannot throw and lose an element that was just
    // made.
    made.reserve(starts.size());
    std::vector<MarkerPlacement> placements;
    placements.reserve(starts.size());
    try {
        for (size_t i = 0; i < starts.size(); ++i) {
            PartitionMarker* element = MakeElementMarker();
            made.push_back(element);
            // An xorshift step; a state of zero would stay zero and give every element the same
            // priority.
            fRandom ^= fRandom << 13;
            fRandom ^= fRandom >> 17;
            fRandom ^= fRandom << 5;
            element->fTreePriority = fRandom;
            placements.push_back({element, starts[i], endOf(i)});
        }
        // In one pass over the store's marker tree.
        fStore.AddMarkers(placements, this);
    } catch (...) {
        for (PartitionMarker* element : made) {
            element->~PartitionMarker();
            fElementPlaces->Give(element);
        }
        throw;
    }
    return made;
}

// A null `after` puts the elements at the front. While the watchers are told, the new elements are
// in the chain but not yet in the tree, so sums and ranks do not count them.
void Partition::InsertAfter(PartitionMarker* after, const std::vector<PartitionMarker*>& made) {
    if (made.empty()) {
        return;
    }
    // Told before they join the sums, so that the extents the watchers give
    // them are summed once, as the tree is built.
    LinkAfter(after, made.data(), made.size());
    size_t rank = after == nullptr ? 0 : PartitionTree::Rank(after) + 1;
    PartitionMarker* left = nullptr;
    PartitionMarker* right = nullptr;
    PartitionTree::Split(fRoot, rank, left, right);
    fRoot = PartitionTree::Merge(PartitionTree::Merge(left, PartitionTree::Build(made)), right);
    fRoot->fTreeParent = nullptr;
}

void Partition::LinkAfter(PartitionMarker* after, PartitionMarker* const made[], size_t count) {
    // Kept before after->fNext is overwritten below.
    PartitionMarker* next = after == nullptr ? fFirst : after->fNext;
    for (size_t i = 0; i < count; ++i) {
        made[i]->fPrevious = i == 0 ? after : made[i - 1];
        made[i]->fNext = i + 1 == count ? next : made[i + 1];
    }
    (after == nullptr ? fFirst : after->fNext) = made[0];
    (next == nullptr ? fLast : next->fPrevious) = made[count - 1];
    // Only once the whole run is linked, so that a watcher can walk the chain from any of the new
    // elements.
    for (size_t i = 0; i < count; ++i) {
        TellChanged(made[i], true);
    }
}

// Takes the element out of the tree and the chain only; its marker stays in the store and the
// element stays alive.
void Partition::Unlink(PartitionMarker* element) {
    size_t rank = PartitionTree::Rank(element);
    PartitionMarker* left = nullptr;
    PartitionMarker* rest = nullptr;
    PartitionMarker* gone = nullptr;
    PartitionMarker* right = nullptr;
    PartitionTree::Split(fRoot, rank, left, rest);
    PartitionTree::Split(rest, 1, gone, right);
    fRoot = PartitionTree::Merge(left, right);
    if (fRoot != nullptr) {
        fRoot->fTreeParent = nullptr;
    }
    (element->fPrevious == nullptr ? fFirst : element->fPrevious->fNext) = element->fNext;
    (element->fNext == nullptr ? fLast : element->fNext->fPrevious) = element->fPrevious;
    element->fNext = element->fPrevious = nullptr;
}

void Partition::RemoveAll() {
    std::vector<Marker*> all;
    // Once, at its size: a long document's list is fresh memory, each page
    // of it made up as it is first written.
    all.reserve(GetElementCount());
    for (PartitionMarker* e = fFirst; e != nullptr; e = e->fNext) {
        all.push_back(e);
    }
    // From the list just made, not the chain again: a long document's
    // elements lie all over memory, and a partition going away with its
    // imager has no watcher left to tell.
    for (Watcher* watcher : fWatchers) {
        for (Marker* e : all) {
            watcher->ElementRemoved(static_cast<PartitionMarker*>(e));
        }
    }
    DeleteElements(all);
    fFirst = fLast = fRoot = nullptr;
}

void Partition::TellChanged(PartitionMarker* element, bool made) {
    element->InvalidateCache();
    for (Watcher* watcher : fWatchers) {
        watcher->ElementChanged(element, made);
    }
}

void Partition::ResetElements(const std::vector<size_t>& starts) {
    RemoveAll();
    // The last element ends one past the text's length, so the position at the end of the text has
    // an element too. With length 10 and starts 0 and 4, the elements are [0, 4) and [4, 11).
    InsertAfter(nullptr, MakeElements(starts, fStore.GetLength() + 1));
}

void Partition::RebuildAllElements() {
    ResetElements({0});
}

void Partition::UpdateElementAfterEdit(PartitionMarker* element, const UpdateInfo& edit) {
    (void)element;
    (void)edit;
}

PartitionMarker* Partition::Split(PartitionMarker* element, size_t at) {
    SplitAt(element, {at});
    return element->fNext;
}

// The positions must rise and lie strictly inside the element, so no piece is empty. Splitting [0,
// 10) at 3 and 7 leaves the element [0, 3) and adds [3, 7) and [7, 10). All are checked before
// anything changes.
void Partition::SplitAt(PartitionMarker* element, const std::vector<size_t>& at) {
    if (at.empty()) {
        return;
    }
    size_t start = 0;
    size_t end = 0;
    element->GetRange(&start, &end);
    size_t last = start;
    for (size_t p : at) {
        if (p <= last || p >= end) {
            throw std::out_of_range("Partition::SplitAt: split outside the element");
        }
        last = p;
    }
    const std::vector<PartitionMarker*> made = MakeElements(at, end);
    fStore.SetMarkerRange(element, start, at.front());
    TellChanged(element, false);
    InsertAfter(element, made);
}

// The splits must be in text order, those of one element together. Elements [0, 10) and [10, 20)
// split at 3, 7 and 15 give new elements starting there and ending at 7, 10 and 20.
void Partition::SplitEach(const std::vector<ElementSplit>& splits) {
    if (splits.empty()) {
        return;
    }
    const auto sameElement = [&](size_t i, size_t j) {
        return j < splits.size() && splits[j].element == splits[i].element;
    };
    std::vector<size_t> at;
    at.reserve(splits.size());
    // Where each new element ends: at the next split of its element, or
    // where the element ends before it is cut.
    std::vector<size_t> ends;
    ends.reserve(splits.size());
    size_t start = 0;
    size_t end = 0;
    for (size_t i = 0; i < splits.size(); ++i) {
        // An element's range once, for all its splits.
        if (i == 0 || !sameElement(i - 1, i)) {
            splits[i].element->GetRange(&start, &end);
        }
        const size_t previous = i == 0 ? start : std::max(start, splits[i - 1].at);
        if (splits[i].at <= previous || splits[i].at >= end) {
            throw std::out_of_range("Partition::SplitEach: split outside its element");
        }
        at.push_back(splits[i].at);
        ends.push_back(end);
        if (i > 0 && sameElement(i - 1, i)) {
            ends[i - 1] = splits[i].at;
        }
    }
    const std::vector<PartitionMarker*> made = MakeElements(at, [&](size_t i) { return ends[i]; });
    // The elements from the first named to the last leave the tree, which
    // takes them back with the new ones in one build.
    PartitionMarker* const first = splits.front().element;
    PartitionMarker* const last = splits.back().element;
    size_t count = 1;
    // Elements between the two that are not split are counted as well, as they leave the tree with
    // the others.
    for (const PartitionMarker* e = first; e != last; e = e->fNext) {
        ++count;
    }
    PartitionMarker* left = nullptr;
    PartitionMarker* rest = nullptr;
    PartitionMarker* right = nullptr;
    PartitionMarker* middle = nullptr;
    PartitionTree::Split(fRoot, PartitionTree::Rank(first), left, rest);
    PartitionTree::Split(rest, count, middle, right);
    for (size_t i = 0; i < splits.size();) {
        size_t runEnd = i + 1;
        while (sameElement(i, runEnd)) {
            ++runEnd;
        }
        PartitionMarker* cut = splits[i].element;
        fStore.SetMarkerRange(cut, cut->GetStart(), at[i]);
        TellChanged(cut, false);
        LinkAfter(cut, made.data() + i, runEnd - i);
        i = runEnd;
    }
    std::vector<PartitionMarker*> nodes;
    nodes.reserve(count + made.size());
    // The chain already holds the new elements in their places, so walking it gives the order the
    // tree needs, the pieces of the last element included.
    for (PartitionMarker* e = first; nodes.size() < count + made.size(); e = e->fNext) {
        nodes.push_back(e);
    }
    fRoot = PartitionTree::Merge(PartitionTree::Merge(left, PartitionTree::Build(nodes)), right);
    fRoot->fTreeParent = nullptr;
}

// Joins the element with the next one, or, when it is the last, with the one before. In that case
// the element passed in is the one that goes. [0, 5) and [5, 9) become [0, 9), with the sum of
// both extents.
void Partition::Coalesce(PartitionMarker* element) {
    PartitionMarker* keep = element;
    PartitionMarker* gone = element->fNext;
    if (gone == nullptr) {
        gone = element;
        keep = element->fPrevious;
        if (keep == nullptr) {
            return; // the only element
        }
    }
    const int64_t extent = keep->fExtent + gone->fExtent;
    for (Watcher* watcher : fWatchers) {
        watcher->ElementRemoved(gone);
    }
    size_t start = keep->GetStart();
    size_t end = gone->GetEnd();
    Unlink(gone);
    gone->fCoalesced = true;
    fStore.PreRemoveMarker(gone);
    // Destroyed only in DeleteCoalescedMarkers: DidUpdateText may still hold a pointer to it and
    // reads fCoalesced to skip it.
    fCoalesced.push_back(gone);
    fStore.SetMarkerRange(keep, start, end);
    SetElementExtent(keep, extent);
    TellChanged(keep, false);
}

void Partition::DeleteCoalescedMarkers() {
    if (fCoalesced.empty()) {
        return;
    }
    std::vector<Marker*> gone(fCoalesced.begin(), fCoalesced.end());
    fCoalesced.clear();
    DeleteElements(gone);
}

void Partition::SetElementExtent(PartitionMarker* element, int64_t extent) {
    if (element->fExtent == extent) {
        return;
    }
    element->fExtent = extent;
    for (PartitionMarker* n = element; n != nullptr; n = n->fTreeParent) {
        PartitionTree::Pull(n);
    }
}

// For a pass over the elements in text order that changes extents without summing. Each node is
// pulled when the last element of its subtree is reached: with B above A and C, A pulls itself, B
// waits, and C pulls itself and then B.
void Partition::SumCompletedBy(PartitionMarker* element) {
    if (element->fTreeRight != nullptr) {
        return;
    }
    PartitionMarker* n = element;
    PartitionTree::Pull(n);
    while (n->fTreeParent != nullptr && n->fTreeParent->fTreeRight == n) {
        n = n->fTreeParent;
        PartitionTree::Pull(n);
    }
}

int64_t Partition::GetExtentBefore(const PartitionMarker* element) const {
    return PartitionTree::ExtentBefore(element);
}

int64_t Partition::GetTotalExtent() const {
    return PartitionTree::Extent(fRoot);
}

// An element covers its start but not its end, so one of no extent is not found by offset. With
// extents 10, 0 and 20, offset 10 gives the third, starting at 10; offset 30 is past the end and
// gives the last, also starting at 10.
PartitionMarker* Partition::GetElementAtExtent(int64_t offset, int64_t* elementStart) const {
    int64_t before = 0;
    PartitionMarker* n = fRoot;
    PartitionMarker* found = fLast;
    while (n != nullptr) {
        int64_t left = PartitionTree::Extent(n->fTreeLeft);
        if (offset < before + left) {
            n = n->fTreeLeft;
        } else if (offset < before + left + n->fExtent) {
            found = n;
            before += left;
            break;
        } else {
            before += left + n->fExtent;
            n = n->fTreeRight;
        }
    }
    if (n == nullptr && found != nullptr) {
        before = PartitionTree::ExtentBefore(found);
    }
    if (elementStart != nullptr) {
        *elementStart = before;
    }
    return found;
}

// A binary search that relies on ends rising in text order. Gives the last element when all end
// before the position, and null only when there are none.
PartitionMarker* Partition::FirstEndingAtOrAfter(size_t position) const {
    PartitionMarker* n = fRoot;
    PartitionMarker* found = fLast;
    while (n != nullptr) {
        if (n->GetEnd() >= position) {
            found = n;
            n = n->fTreeLeft;
        } else {
            n = n->fTreeRight;
        }
    }
    return found;
}

PartitionMarker* Partition::GetPartitionElementContainingPosition(size_t position) const {
    // Ends are exclusive, hence the + 1: with [0, 5) and [5, 9), position 5 belongs to the second.
    PartitionMarker* element = FirstEndingAtOrAfter(position + 1);
    return element != nullptr ? element : fLast;
}

void Partition::DidUpdateText(const UpdateInfo& edit) {
    // Every element that shares a position with the new text, or ends or
    // starts where it does.
    std::vector<PartitionMarker*> touched;
    // Without the + 1 used above, an element that ends just where the edit starts is included.
    for (PartitionMarker* e = FirstEndingAtOrAfter(edit.from); e != nullptr; e = e->fNext) {
        if (e->GetStart() > edit.from + edit.length) {
            break;
        }
        touched.push_back(e);
    }
    for (PartitionMarker* e : touched) {
        if (!e->fCoalesced) {
            UpdateElementAfterEdit(e, edit);
        }
    }
    DeleteCoalescedMarkers();
    for (Watcher* watcher : fWatchers) {
        watcher->PartitionUpdated(&edit);
    }
}
