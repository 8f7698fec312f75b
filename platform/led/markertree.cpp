#include "platform/led/markertree.h"

#include "platform/led/marker.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

// A node's entries lie right after it, in the same block of memory, with
// room for one more than the node may keep (until it splits).
template <class Entry> class NodeEntries {
public:
    explicit NodeEntries(Entry* data) : data_(data) {}
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Entry& operator[](size_t i) { return data_[i]; }
    const Entry& operator[](size_t i) const { return data_[i]; }
    Entry& front() { return data_[0]; }
    const Entry& front() const { return data_[0]; }
    Entry* begin() { return data_; }
    Entry* end() { return data_ + count_; }
    const Entry* begin() const { return data_; }
    const Entry* end() const { return data_ + count_; }
    void insert(size_t at, const Entry& entry) {
        std::memmove(data_ + at + 1, data_ + at, (count_ - at) * sizeof(Entry));
        data_[at] = entry;
        ++count_;
    }
    void erase(size_t at) {
        std::memmove(data_ + at, data_ + at + 1, (count_ - at - 1) * sizeof(Entry));
        --count_;
    }
    void push_back(const Entry& entry) { data_[count_++] = entry; }
    void truncate(size_t count) { count_ = count; }
    // After the caller wrote entries [size(), count) in place.
    void extend_to(size_t count) { count_ = count; }

private:
    Entry* data_;
    size_t count_ = 0;
};

struct MarkerTreeNode {
    explicit MarkerTreeNode(bool isLeaf) : leaf(isLeaf) {}
    MarkerTreeInner* parent = nullptr;
    // Where the node's positions count from, while `originStamp` is the
    // tree's: a marker's range is then its leaf's entry plus this origin.
    mutable size_t origin = 0;
    mutable uint32_t originStamp = 0;
    uint16_t indexInParent = 0;
    const bool leaf;
};
// As small as before origins were kept: a leaf holds few markers.
static_assert(sizeof(MarkerTreeNode) <= 24);

// A marker's range counted from the leaf's origin.
struct MarkerTreeEntry {
    size_t start;
    size_t end;
    Marker* marker;
};

// A node built in order, with its origin (its first start) and its last end counted from it.
struct MarkerTreeBuilt {
    MarkerTreeNode* node;
    size_t origin;
    size_t lastEnd;
};

struct MarkerTreeLeaf : MarkerTreeNode {
    explicit MarkerTreeLeaf(MarkerTreeEntry* data) : MarkerTreeNode(true), entries(data) {}
    NodeEntries<MarkerTreeEntry> entries;
};

// A child's origin counted from the node's, its first start and last end
// counted from its own.
struct MarkerTreeChild {
    MarkerTreeNode* node;
    size_t offset;
    size_t firstStart;
    size_t lastEnd;
};

struct MarkerTreeInner : MarkerTreeNode {
    explicit MarkerTreeInner(MarkerTreeChild* data) : MarkerTreeNode(false), children(data) {}
    NodeEntries<MarkerTreeChild> children;
};

namespace {

MarkerTreeLeaf* AsLeaf(MarkerTreeNode* node) {
    return static_cast<MarkerTreeLeaf*>(node);
}
const MarkerTreeLeaf* AsLeaf(const MarkerTreeNode* node) {
    return static_cast<const MarkerTreeLeaf*>(node);
}
MarkerTreeInner* AsInner(MarkerTreeNode* node) {
    return static_cast<MarkerTreeInner*>(node);
}
const MarkerTreeInner* AsInner(const MarkerTreeNode* node) {
    return static_cast<const MarkerTreeInner*>(node);
}

// A node's origin counted from its parent's.
size_t OffsetOf(const MarkerTreeNode* node) {
    return node->parent->children[node->indexInParent].offset;
}

// The size of a node's place: the node and its entries.
template <class Node, class Entry> size_t NodeSize(size_t capacity) {
    static_assert(sizeof(Node) % alignof(Entry) == 0);
    return sizeof(Node) + (capacity + 1) * sizeof(Entry);
}

template <class Node, class Entry> Node* MakeNode(SlotPool& places) {
    void* memory = places.Take();
    return new (memory) Node(reinterpret_cast<Entry*>(static_cast<char*>(memory) + sizeof(Node)));
}

bool IsEmpty(const MarkerTreeNode* node) {
    return node->leaf ? AsLeaf(node)->entries.empty() : AsInner(node)->children.empty();
}

// The first start of a non-empty node, counted from its origin.
size_t FirstStartOf(const MarkerTreeNode* node) {
    if (node->leaf)
        return AsLeaf(node)->entries.front().start;
    const MarkerTreeChild& first = AsInner(node)->children.front();
    return first.offset + first.firstStart;
}

// The first start and the last end of a non-empty node, counted from its
// origin, which lies at `origin`.
void Summarize(const MarkerTreeNode* node, size_t origin, size_t* firstStart, size_t* lastEnd) {
    size_t last = 0;
    if (node->leaf) {
        for (const MarkerTreeEntry& entry : AsLeaf(node)->entries)
            last = std::max(last, origin + entry.end);
    } else {
        for (const MarkerTreeChild& child : AsInner(node)->children)
            last = std::max(last, origin + child.offset + child.lastEnd);
    }
    *firstStart = FirstStartOf(node);
    *lastEnd = last - origin;
}

void SetParent(MarkerTreeInner* parent, size_t from) {
    for (size_t i = from; i < parent->children.size(); ++i) {
        parent->children[i].node->parent = parent;
        parent->children[i].node->indexInParent = i;
    }
}

} // namespace

// Where a marker's entry lies in its leaf: its remembered slot, or found.
inline size_t MarkerTree::SlotOf(const MarkerTreeLeaf* leaf, const Marker* marker) {
    const auto& entries = leaf->entries;
    if (marker->fSlot < entries.size() && entries[marker->fSlot].marker == marker) [[likely]]
        return marker->fSlot;
    return FindSlot(leaf, marker);
}

size_t MarkerTree::FindSlot(const MarkerTreeLeaf* leaf, const Marker* marker) {
    const auto& entries = leaf->entries;
    for (size_t slot = 0; slot < entries.size(); ++slot) {
        if (entries[slot].marker == marker) {
            marker->fSlot = slot;
            return slot;
        }
    }
    throw std::logic_error("MarkerTree: a marker is missing from its leaf");
}

MarkerTree::MarkerTree(size_t leafCapacity, size_t innerCapacity)
    : fLeafCapacity(std::max<size_t>(leafCapacity, 2)),
      fInnerCapacity(std::clamp<size_t>(innerCapacity, 2, UINT16_MAX - 1)),
      fLeafPlaces(NodeSize<MarkerTreeLeaf, MarkerTreeEntry>(fLeafCapacity)),
      fInnerPlaces(NodeSize<MarkerTreeInner, MarkerTreeChild>(fInnerCapacity)), fRoot(NewLeaf()) {}

MarkerTree::~MarkerTree() {
    DetachAll();
    FreeNode(fRoot);
}

MarkerTreeLeaf* MarkerTree::NewLeaf() {
    return MakeNode<MarkerTreeLeaf, MarkerTreeEntry>(fLeafPlaces);
}

MarkerTreeInner* MarkerTree::NewInner() {
    return MakeNode<MarkerTreeInner, MarkerTreeChild>(fInnerPlaces);
}

void MarkerTree::FreeNode(MarkerTreeNode* node) {
    if (node->leaf) {
        AsLeaf(node)->~MarkerTreeLeaf();
        fLeafPlaces.Give(node);
    } else {
        AsInner(node)->~MarkerTreeInner();
        fInnerPlaces.Give(node);
    }
}

void MarkerTree::FreeNodes(MarkerTreeNode* node) {
    if (!node->leaf) {
        for (MarkerTreeChild& child : AsInner(node)->children)
            FreeNodes(child.node);
    }
    FreeNode(node);
}

inline size_t MarkerTree::OriginOf(const MarkerTreeNode* node) const {
    if (node->originStamp == fOriginStamp) [[likely]]
        return node->origin;
    return FindOrigin(node);
}

// Sums the offsets up to the nearest node whose origin is kept (or the
// root's), then keeps the origins of the nodes passed.
size_t MarkerTree::FindOrigin(const MarkerTreeNode* node) const {
    const MarkerTreeNode* known = node;
    size_t origin = 0;
    for (; known->parent != nullptr && known->originStamp != fOriginStamp; known = known->parent)
        origin += OffsetOf(known);
    origin += known->parent == nullptr ? fRootOrigin : known->origin;
    const size_t found = origin;
    for (; node != known; node = node->parent) {
        KeepOrigin(node, origin);
        origin -= OffsetOf(node);
    }
    return found;
}

inline void MarkerTree::KeepOrigin(const MarkerTreeNode* node, size_t origin) const {
    node->origin = origin;
    node->originStamp = fOriginStamp;
}

void MarkerTree::ForgetOrigins() {
    if (++fOriginStamp != 0) [[likely]]
        return;
    // The stamps came round: none kept before may count as current.
    auto clear = [](auto&& self, MarkerTreeNode* node) -> void {
        node->originStamp = 0;
        if (!node->leaf) {
            for (MarkerTreeChild& child : AsInner(node)->children)
                self(self, child.node);
        }
    };
    clear(clear, fRoot);
    fOriginStamp = 1;
}

MarkerRange MarkerTree::GetRange(const Marker* marker) const {
    // Nothing to find, nothing called: most questions end here.
    const MarkerTreeLeaf* leaf = marker->fLeaf;
    const uint32_t slot = marker->fSlot;
    if (slot < leaf->entries.size() && leaf->entries[slot].marker == marker &&
        leaf->originStamp == fOriginStamp) [[likely]] {
        const MarkerTreeEntry& entry = leaf->entries[slot];
        return {leaf->origin + entry.start, leaf->origin + entry.end};
    }
    return FindRange(marker);
}

MarkerRange MarkerTree::FindRange(const Marker* marker) const {
    const MarkerTreeLeaf* leaf = marker->fLeaf;
    const MarkerTreeEntry& entry = leaf->entries[SlotOf(leaf, marker)];
    const size_t origin = OriginOf(leaf);
    return {origin + entry.start, origin + entry.end};
}

void MarkerTree::FixUp(MarkerTreeNode* node, bool changedAlone) {
    // Each origin on the way up is the one below less its offset.
    size_t origin = OriginOf(node);
    for (; node->parent != nullptr; node = node->parent) {
        MarkerTreeChild& entry = node->parent->children[node->indexInParent];
        size_t firstStart = 0;
        size_t lastEnd = 0;
        Summarize(node, origin, &firstStart, &lastEnd);
        if (changedAlone && firstStart == entry.firstStart && lastEnd == entry.lastEnd)
            return;
        entry.firstStart = firstStart;
        entry.lastEnd = lastEnd;
        origin -= entry.offset;
    }
}

void MarkerTree::Widen(MarkerTreeNode* node, size_t origin, size_t end) {
    for (; node->parent != nullptr; node = node->parent) {
        MarkerTreeChild& entry = node->parent->children[node->indexInParent];
        const size_t firstStart = FirstStartOf(node);
        const size_t lastEnd = std::max(origin + entry.lastEnd, end) - origin;
        if (firstStart == entry.firstStart && lastEnd == entry.lastEnd)
            return;
        entry.firstStart = firstStart;
        entry.lastEnd = lastEnd;
        origin -= entry.offset;
    }
}

void MarkerTree::InsertChild(MarkerTreeInner* parent, size_t at, MarkerTreeNode* child,
                             size_t offset) {
    size_t firstStart = 0;
    size_t lastEnd = 0;
    Summarize(child, OriginOf(parent) + offset, &firstStart, &lastEnd);
    parent->children.insert(at, {child, offset, firstStart, lastEnd});
    SetParent(parent, at);
    if (parent->children.size() > fInnerCapacity)
        SplitInner(parent, at);
}

// Puts `added`, which has the origin of `node`, right after it.
void MarkerTree::AttachAfter(MarkerTreeNode* node, MarkerTreeNode* added) {
    if (node->parent == nullptr) {
        MarkerTreeInner* root = NewInner();
        fRoot = root;
        InsertChild(root, 0, node, 0);
        InsertChild(root, 1, added, 0);
        return;
    }
    InsertChild(node->parent, node->indexInParent + 1, added, OffsetOf(node));
    // `added` was summed as it went in (a parent that split has taken it in
    // above); `node` gave it entries, so its own entry is summed again, and
    // the nodes above it as far as that changes them.
    MarkerTreeChild& entry = node->parent->children[node->indexInParent];
    Summarize(node, OriginOf(node), &entry.firstStart, &entry.lastEnd);
    FixUp(node->parent, true);
}

// How many entries a node that splits keeps, the rest going to a new node
// with the same origin right after it: half, except when the entry at
// `added` was appended at the very end of the tree, where the node stays
// full, so that markers added in order fill their nodes and the tree stays
// shallow.
size_t MarkerTree::KeptOnSplit(const MarkerTreeNode* node, size_t size, size_t added) {
    if (added + 1 < size)
        return size / 2;
    for (; node->parent != nullptr; node = node->parent) {
        if (size_t{node->indexInParent} + 1 != node->parent->children.size())
            return size / 2;
    }
    return size - 1;
}

void MarkerTree::SplitLeaf(MarkerTreeLeaf* leaf, size_t addedSlot) {
    MarkerTreeLeaf* added = NewLeaf();
    const size_t half = KeptOnSplit(leaf, leaf->entries.size(), addedSlot);
    for (size_t slot = half; slot < leaf->entries.size(); ++slot)
        added->entries.push_back(leaf->entries[slot]);
    leaf->entries.truncate(half);
    for (size_t slot = 0; slot < added->entries.size(); ++slot) {
        added->entries[slot].marker->fLeaf = added;
        added->entries[slot].marker->fSlot = slot;
    }
    AttachAfter(leaf, added);
}

void MarkerTree::SplitInner(MarkerTreeInner* inner, size_t addedChild) {
    MarkerTreeInner* added = NewInner();
    const size_t half = KeptOnSplit(inner, inner->children.size(), addedChild);
    for (size_t i = half; i < inner->children.size(); ++i)
        added->children.push_back(inner->children[i]);
    inner->children.truncate(half);
    SetParent(added, 0);
    AttachAfter(inner, added);
}

void MarkerTree::Insert(Marker* marker) {
    CloseGaps();
    ++fChanges;
    const size_t start = marker->fStart;
    size_t origin = 0;
    size_t limit = 0;
    MarkerTreeLeaf* leaf = FindLeaf(start, &origin, &limit);
    auto& entries = leaf->entries;
    const MarkerTreeEntry* at =
        std::partition_point(entries.begin(), entries.end(), [&](const MarkerTreeEntry& entry) {
            return origin + entry.start <= start;
        });
    const size_t slot = size_t(at - entries.begin());
    entries.insert(slot, {start - origin, marker->fEnd - origin, marker});
    marker->fLeaf = leaf;
    marker->fSlot = slot;
    ++fSize;
    if (entries.size() > fLeafCapacity)
        SplitLeaf(leaf, slot);
    else
        Widen(leaf, origin, marker->fEnd);
}

template <class Visit> void MarkerTree::ForEachInOrder(Visit visit) const {
    auto walk = [&](auto&& self, const MarkerTreeNode* node, size_t origin) -> void {
        if (node->leaf) {
            for (const MarkerTreeEntry& entry : AsLeaf(node)->entries)
                visit(entry.marker, origin + entry.start, origin + entry.end);
            return;
        }
        for (const MarkerTreeChild& child : AsInner(node)->children)
            self(self, child.node, origin + child.offset);
    };
    walk(walk, fRoot, fRootOrigin);
}

// The leaf where Insert would put a marker starting at `start`, its origin,
// and the start from which markers go to the leaves after it.
MarkerTreeLeaf* MarkerTree::FindLeaf(size_t start, size_t* origin, size_t* limit) const {
    MarkerTreeNode* node = fRoot;
    *origin = fRootOrigin;
    *limit = SIZE_MAX;
    while (!node->leaf) {
        const auto& children = AsInner(node)->children;
        const size_t at = *origin;
        auto startOf = [at](const MarkerTreeChild& child) {
            return at + child.offset + child.firstStart;
        };
        // The last child starting at or before the marker, else the first.
        const MarkerTreeChild* next = std::partition_point(
            children.begin() + 1, children.end(),
            [&](const MarkerTreeChild& child) { return startOf(child) <= start; });
        if (next != children.end())
            *limit = std::min(*limit, startOf(*next));
        const MarkerTreeChild& chosen = next[-1];
        *origin += chosen.offset;
        node = chosen.node;
        KeepOrigin(node, *origin);
    }
    return AsLeaf(node);
}

// Merges the markers into one leaf, after those there that start where
// they start; what no longer fits goes to new leaves right after it. Those
// are filled, the last with at least half a leaf: text is mostly filled in
// from front to back (translations come in sentence after sentence), so the
// leaves behind stay full.
void MarkerTree::InsertIntoLeaf(MarkerTreeLeaf* leaf, size_t origin, Marker* const markers[],
                                size_t count) {
    std::vector<MarkerTreeEntry>& merged = fScratch;
    merged.clear();
    merged.reserve(leaf->entries.size() + count);
    const MarkerTreeEntry* there = leaf->entries.begin();
    const MarkerTreeEntry* thereEnd = leaf->entries.end();
    for (size_t i = 0; i < count; ++i) {
        const size_t start = markers[i]->fStart;
        for (; there != thereEnd && origin + there->start <= start; ++there)
            merged.push_back(*there);
        merged.push_back({start - origin, markers[i]->fEnd - origin, markers[i]});
    }
    merged.insert(merged.end(), there, thereEnd);
    fSize += count;
    const size_t leaves = (merged.size() + fLeafCapacity - 1) / fLeafCapacity;
    // Where leaf k starts in `merged`.
    auto begin = [&](size_t k) {
        const size_t filled = k * fLeafCapacity;
        const size_t rest = merged.size() - (leaves - 1) * fLeafCapacity;
        if (k + 1 < leaves || leaves < 2 || rest * 2 >= fLeafCapacity)
            return std::min(filled, merged.size());
        // The last two share what the last would hold alone.
        return merged.size() - (fLeafCapacity + rest) / 2;
    };
    MarkerTreeLeaf* previous = nullptr;
    for (size_t k = 0; k < leaves; ++k) {
        MarkerTreeLeaf* into = k == 0 ? leaf : NewLeaf();
        into->entries.truncate(0);
        const size_t end = k + 1 < leaves ? begin(k + 1) : merged.size();
        for (size_t i = begin(k); i < end; ++i) {
            merged[i].marker->fLeaf = into;
            merged[i].marker->fSlot = into->entries.size();
            into->entries.push_back(merged[i]);
        }
        if (previous != nullptr)
            AttachAfter(previous, into);
        previous = into;
    }
    if (leaves == 1)
        FixUp(leaf, true);
}

void MarkerTree::InsertInOrder(Marker* const markers[], size_t count) {
    // Among many, markers go in leaf by leaf; more cost less merged and built
    // again.
    if (!BuildsAgainFor(count)) {
        CloseGaps();
        ++fChanges;
        for (size_t first = 0; first < count;) {
            size_t origin = 0;
            size_t limit = 0;
            MarkerTreeLeaf* leaf = FindLeaf(markers[first]->fStart, &origin, &limit);
            size_t last = first + 1;
            while (last < count && markers[last]->fStart < limit)
                ++last;
            InsertIntoLeaf(leaf, origin, markers + first, last - first);
            first = last;
        }
        return;
    }
    BeginInOrder();
    AppendInOrder(markers, count);
    EndInOrder();
}

template <class Keep> void MarkerTree::StartAnew(Keep keep) {
    ++fChanges;
    fSize = 0;
    fBuilt.clear();
    // Gaps that EraseToGap left are passed over.
    ForEachInOrder([&](Marker* marker, size_t start, size_t end) {
        if (marker != nullptr)
            keep(MarkerTreeEntry{start, end, marker});
    });
    FreeNodes(fRoot);
    fRoot = nullptr;
    fRootOrigin = 0;
    fGaps = 0;
}

void MarkerTree::CloseGaps() {
    if (fGaps == 0)
        return;
    // The markers that stay go from the old leaves straight into new ones:
    // a copy of them all would be as large as the tree, in fresh memory.
    StartAnew([&](const MarkerTreeEntry& entry) { Place(entry); });
    EndInOrder();
}

void MarkerTree::BeginInOrder() {
    StartAnew([&](const MarkerTreeEntry& entry) { fThere.push_back(entry); });
    fTherePlaced = 0;
}

// Leaves are filled whole, as markers added in order fill them otherwise.
inline MarkerTreeBuilt& MarkerTree::LeafBeingFilled(size_t origin) {
    if (fBuilt.empty() || AsLeaf(fBuilt.back().node)->entries.size() == fLeafCapacity)
        fBuilt.push_back({NewLeaf(), origin, 0});
    return fBuilt.back();
}

inline void MarkerTree::Place(const MarkerTreeEntry& entry) {
    MarkerTreeBuilt& built = LeafBeingFilled(entry.start);
    MarkerTreeLeaf* leaf = AsLeaf(built.node);
    entry.marker->fLeaf = leaf;
    entry.marker->fSlot = leaf->entries.size();
    leaf->entries.push_back({entry.start - built.origin, entry.end - built.origin, entry.marker});
    built.lastEnd = std::max(built.lastEnd, entry.end - built.origin);
    ++fSize;
}

void MarkerTree::AppendInOrder(Marker* const markers[], size_t count) {
    for (size_t i = 0; i < count;) {
        const size_t start = markers[i]->fStart;
        for (; fTherePlaced < fThere.size() && fThere[fTherePlaced].start <= start; ++fTherePlaced)
            Place(fThere[fTherePlaced]);
        const size_t limit = fTherePlaced < fThere.size() ? fThere[fTherePlaced].start : SIZE_MAX;
        i += FillLeaf(markers + i, count - i, limit);
    }
}

// The markers that start before `limit`, the first of them at least, as
// many as the leaf being filled (or a new one) takes; returns how many.
// A tight loop: it runs once a marker while a long document opens.
size_t MarkerTree::FillLeaf(Marker* const markers[], size_t count, size_t limit) {
    MarkerTreeBuilt& built = LeafBeingFilled(markers[0]->fStart);
    MarkerTreeLeaf* const leaf = AsLeaf(built.node);
    auto& entries = leaf->entries;
    const size_t first = entries.size();
    const size_t most = std::min(count, fLeafCapacity - first);
    const size_t origin = built.origin;
    size_t lastEnd = built.lastEnd;
    // Written through a local end: the markers' fields might otherwise be
    // the leaf's count for all the compiler knows, read again each time.
    MarkerTreeEntry* const out = entries.begin() + first;
    size_t taken = 0;
    for (; taken < most; ++taken) {
        Marker* const marker = markers[taken];
        const size_t start = marker->fStart;
        const size_t end = marker->fEnd - origin;
        if (start >= limit)
            break;
        marker->fLeaf = leaf;
        marker->fSlot = uint32_t(first + taken);
        out[taken] = {start - origin, end, marker};
        lastEnd = std::max(lastEnd, end);
    }
    entries.extend_to(first + taken);
    built.lastEnd = lastEnd;
    fSize += taken;
    return taken;
}

// Fills each level of inner nodes about evenly, bottom up, each level in
// the place of the one below.
void MarkerTree::EndInOrder() {
    for (; fTherePlaced < fThere.size(); ++fTherePlaced)
        Place(fThere[fTherePlaced]);
    // Not kept: a tree built again seldom is, and may have held many.
    fThere = {};
    if (fBuilt.empty()) {
        fRoot = NewLeaf();
        return;
    }
    std::vector<MarkerTreeBuilt>& level = fBuilt;
    while (level.size() > 1) {
        const size_t parents = (level.size() + fInnerCapacity - 1) / fInnerCapacity;
        // A parent's children lie at or after its own place.
        for (size_t k = 0; k < parents; ++k) {
            const size_t begin = k * level.size() / parents;
            const size_t end = (k + 1) * level.size() / parents;
            MarkerTreeInner* inner = NewInner();
            const size_t origin = level[begin].origin;
            size_t lastEnd = 0;
            for (size_t i = begin; i < end; ++i) {
                const MarkerTreeBuilt& child = level[i];
                inner->children.push_back({child.node, child.origin - origin, 0, child.lastEnd});
                lastEnd = std::max(lastEnd, child.origin + child.lastEnd);
            }
            SetParent(inner, 0);
            level[k] = {inner, origin, lastEnd - origin};
        }
        level.resize(parents);
    }
    fRoot = level.front().node;
    fRootOrigin = level.front().origin;
    fBuilt = {};
}

void MarkerTree::RemoveChild(MarkerTreeNode* child) {
    MarkerTreeInner* parent = child->parent;
    parent->children.erase(child->indexInParent);
    SetParent(parent, child->indexInParent);
    FreeNode(child);
    if (parent->children.empty() && parent->parent != nullptr)
        RemoveChild(parent);
    else
        FixUp(parent);
}

// A leaf of few markers goes into a neighbour that has room for them.
void MarkerTree::JoinSmallLeaf(MarkerTreeLeaf* leaf) {
    MarkerTreeInner* parent = leaf->parent;
    if (parent == nullptr || leaf->entries.size() * 4 >= fLeafCapacity)
        return;
    const size_t index = leaf->indexInParent;
    MarkerTreeLeaf* into = nullptr;
    MarkerTreeLeaf* from = nullptr;
    if (index > 0 && parent->children[index - 1].node->leaf &&
        AsLeaf(parent->children[index - 1].node)->entries.size() + leaf->entries.size() <=
            fLeafCapacity) {
        into = AsLeaf(parent->children[index - 1].node);
        from = leaf;
    } else if (index + 1 < parent->children.size() && parent->children[index + 1].node->leaf &&
               AsLeaf(parent->children[index + 1].node)->entries.size() + leaf->entries.size() <=
                   fLeafCapacity) {
        into = leaf;
        from = AsLeaf(parent->children[index + 1].node);
    } else {
        return;
    }
    // Counted again from the origin of the leaf that stays.
    const size_t shift = OffsetOf(from) - OffsetOf(into);
    for (MarkerTreeEntry entry : from->entries) {
        entry.start += shift;
        entry.end += shift;
        entry.marker->fLeaf = into;
        entry.marker->fSlot = into->entries.size();
        into->entries.push_back(entry);
    }
    from->entries.truncate(0);
    FixUp(into);
    RemoveChild(from);
}

// A root of one child gives way to it.
void MarkerTree::CollapseRoot() {
    while (!fRoot->leaf && AsInner(fRoot)->children.size() == 1) {
        MarkerTreeInner* root = AsInner(fRoot);
        fRootOrigin += root->children.front().offset;
        fRoot = root->children.front().node;
        fRoot->parent = nullptr;
        fRoot->indexInParent = 0;
        FreeNode(root);
    }
    if (!fRoot->leaf && AsInner(fRoot)->children.empty()) {
        FreeNode(fRoot);
        fRoot = NewLeaf();
    }
}

void MarkerTree::Erase(Marker* marker) {
    // Among gaps, one more: the tree is built again once, when next changed.
    if (fGaps != 0) {
        EraseToGap(marker);
        return;
    }
    ++fChanges;
    MarkerTreeLeaf* leaf = marker->fLeaf;
    const size_t slot = SlotOf(leaf, marker);
    const size_t origin = OriginOf(leaf);
    marker->fStart = origin + leaf->entries[slot].start;
    marker->fEnd = origin + leaf->entries[slot].end;
    leaf->entries.erase(slot);
    marker->fLeaf = nullptr;
    --fSize;
    if (leaf->parent == nullptr)
        return;
    if (leaf->entries.empty()) {
        RemoveChild(leaf);
    } else {
        FixUp(leaf, true);
        JoinSmallLeaf(leaf);
    }
    CollapseRoot();
}

void MarkerTree::EraseToGap(Marker* marker) {
    MarkerTreeLeaf* leaf = marker->fLeaf;
    MarkerTreeEntry& entry = leaf->entries[SlotOf(leaf, marker)];
    const size_t origin = OriginOf(leaf);
    marker->fStart = origin + entry.start;
    marker->fEnd = origin + entry.end;
    entry.marker = nullptr;
    marker->fLeaf = nullptr;
    ++fChanges;
    --fSize;
    ++fGaps;
    // A tree that lost everything is dropped without a look at its leaves.
    if (fSize == 0) {
        FreeNodes(fRoot);
        fRoot = NewLeaf();
        fRootOrigin = 0;
        fGaps = 0;
    }
}

void MarkerTree::Collect(const MarkerTreeNode* node, size_t origin, size_t lastStart, size_t minEnd,
                         bool nonEmpty, std::vector<Marker*>& out) const {
    if (node->leaf) {
        for (const MarkerTreeEntry& entry : AsLeaf(node)->entries) {
            const size_t start = origin + entry.start;
            if (start > lastStart)
                return;
            const size_t end = origin + entry.end;
            if (end >= minEnd && (!nonEmpty || end > start) && entry.marker != nullptr)
                out.push_back(entry.marker);
        }
        return;
    }
    for (const MarkerTreeChild& child : AsInner(node)->children) {
        const size_t childOrigin = origin + child.offset;
        if (childOrigin + child.firstStart > lastStart)
            return;
        if (childOrigin + child.lastEnd >= minEnd)
            Collect(child.node, childOrigin, lastStart, minEnd, nonEmpty, out);
    }
}

void MarkerTree::CollectTouched(size_t from, size_t to, std::vector<Marker*>& out) const {
    Collect(fRoot, fRootOrigin, to, from, false, out);
}

void MarkerTree::CollectOverlapping(size_t from, size_t to, std::vector<Marker*>& out) const {
    // start < to and end > from; for a point, start <= from < end.
    const size_t lastStart = to > from ? to - 1 : from;
    Collect(fRoot, fRootOrigin, lastStart, from + 1, true, out);
}

// Where the parts of an edit take each position, as made one by one.
class MarkerTree::PartsMap {
public:
    explicit PartsMap(std::span<const EditPart> parts) : fParts(parts) {
        // A single edit (typing) needs no list of shifts.
        if (parts.size() > 1)
            fShiftBefore.reserve(parts.size());
        for (const EditPart& part : parts) {
            if (parts.size() > 1)
                fShiftBefore.push_back(fShift);
            fShift += part.length - (part.to - part.from);
        }
    }
    // Positions up to From() stay; those past To() move by Shift().
    size_t From() const { return fParts.front().from; }
    size_t To() const { return fParts.back().to; }
    size_t Shift() const { return fShift; }
    // A position inside a part goes to where its new text starts.
    size_t Map(size_t position, bool* collapses) const {
        const auto at = std::lower_bound(fParts.begin(), fParts.end(), position,
                                         [](const EditPart& p, size_t q) { return p.to < q; });
        if (at == fParts.end()) {
            *collapses = false;
            return position + fShift;
        }
        *collapses = position > at->from;
        const size_t index = size_t(at - fParts.begin());
        return std::min(position, at->from) + (index == 0 ? 0 : fShiftBefore[index]);
    }

private:
    std::span<const EditPart> fParts;
    std::vector<size_t> fShiftBefore;
    size_t fShift = 0; // modulo 2^N, as positions are counted
};

void MarkerTree::Apply(MarkerTreeNode* node, size_t origin, const PartsMap& map,
                       MarkerPositions* collapsed) {
    // A node the edit reaches keeps its origin; those after it moved.
    KeepOrigin(node, origin);
    const size_t from = map.From();
    const size_t to = map.To();
    if (node->leaf) {
        for (MarkerTreeEntry& entry : AsLeaf(node)->entries) {
            const size_t start = origin + entry.start;
            const size_t end = origin + entry.end;
            if (start > to) {
                entry.start += map.Shift();
                entry.end += map.Shift();
            } else if (end > from) {
                bool startCollapses = false;
                bool endCollapses = false;
                entry.start = map.Map(start, &startCollapses) - origin;
                entry.end = map.Map(end, &endCollapses) - origin;
                if (collapsed != nullptr && (startCollapses || endCollapses) &&
                    entry.marker->RestoredByUndo())
                    collapsed->push_back({entry.marker->GetHandle(), start, end});
            }
        }
        return;
    }
    auto& children = AsInner(node)->children;
    for (size_t i = 0; i < children.size(); ++i) {
        MarkerTreeChild& child = children[i];
        const size_t childOrigin = origin + child.offset;
        if (childOrigin + child.firstStart > to) {
            // This child and all after it start past the edit: they move whole.
            for (size_t k = i; k < children.size(); ++k)
                children[k].offset += map.Shift();
            return;
        }
        if (childOrigin + child.lastEnd <= from)
            continue;
        Apply(child.node, childOrigin, map, collapsed);
        Summarize(child.node, childOrigin, &child.firstStart, &child.lastEnd);
    }
}

void MarkerTree::ApplyEdit(size_t from, size_t to, size_t inserted, MarkerPositions* collapsed) {
    const EditPart part{from, to, inserted};
    ApplyEdits({&part, 1}, collapsed);
}

void MarkerTree::ApplyEdits(std::span<const EditPart> parts, MarkerPositions* collapsed) {
    if (parts.empty())
        return;
    CloseGaps();
    const PartsMap map(parts);
    if (map.Shift() != 0)
        ForgetOrigins();
    Apply(fRoot, fRootOrigin, map, collapsed);
}

SlotPool::Blocks MarkerTree::ForgetAll() {
    SlotPool::Blocks blocks = fLeafPlaces.TakeBlocks();
    for (auto& block : fInnerPlaces.TakeBlocks())
        blocks.push_back(std::move(block));
    ++fChanges;
    fSize = 0;
    fGaps = 0;
    fRootOrigin = 0;
    fRoot = NewLeaf();
    return blocks;
}

void MarkerTree::DetachAll() {
    ++fChanges;
    std::vector<std::pair<MarkerTreeNode*, size_t>> pending{{fRoot, fRootOrigin}};
    while (!pending.empty()) {
        auto [node, origin] = pending.back();
        pending.pop_back();
        if (node->leaf) {
            for (const MarkerTreeEntry& entry : AsLeaf(node)->entries) {
                if (entry.marker == nullptr)
                    continue;
                entry.marker->fStart = origin + entry.start;
                entry.marker->fEnd = origin + entry.end;
                entry.marker->fLeaf = nullptr;
                entry.marker->fStore = nullptr;
            }
            continue;
        }
        for (const MarkerTreeChild& child : AsInner(node)->children)
            pending.emplace_back(child.node, origin + child.offset);
    }
    FreeNodes(fRoot);
    fRoot = NewLeaf();
    fRootOrigin = 0;
    fSize = 0;
    fGaps = 0;
}

void MarkerTree::CheckInvariants() const {
    auto fail = [](const char* what) { throw std::logic_error(what); };
    size_t counted = 0;
    size_t gaps = 0;
    size_t previousStart = 0;
    bool first = true;
    // Checks a node at `origin`; returns nothing, fails on the first fault.
    auto check = [&](auto&& self, const MarkerTreeNode* node, size_t origin) -> void {
        if (node != fRoot && IsEmpty(node))
            fail("an empty node below the root");
        if (node->leaf) {
            const auto& entries = AsLeaf(node)->entries;
            if (entries.size() > fLeafCapacity)
                fail("a leaf over its capacity");
            for (size_t slot = 0; slot < entries.size(); ++slot) {
                const size_t start = origin + entries[slot].start;
                const size_t end = origin + entries[slot].end;
                if (end < start)
                    fail("a marker ends before it starts");
                if (!first && start < previousStart)
                    fail("markers out of start order");
                previousStart = start;
                first = false;
                if (entries[slot].marker == nullptr) {
                    ++gaps;
                    continue;
                }
                if (entries[slot].marker->fLeaf != node)
                    fail("a marker names another leaf");
                ++counted;
            }
            return;
        }
        const auto& children = AsInner(node)->children;
        if (children.size() > fInnerCapacity)
            fail("an inner node over its capacity");
        for (size_t i = 0; i < children.size(); ++i) {
            const MarkerTreeChild& child = children[i];
            if (child.node->parent != node || child.node->indexInParent != i)
                fail("a child that does not know its place");
            size_t firstStart = 0;
            size_t lastEnd = 0;
            Summarize(child.node, origin + child.offset, &firstStart, &lastEnd);
            if (firstStart != child.firstStart || lastEnd != child.lastEnd)
                fail("a child's summary is out of date");
            self(self, child.node, origin + child.offset);
        }
    };
    check(check, fRoot, fRootOrigin);
    if (counted != fSize)
        fail("the count of markers is wrong");
    if (gaps != fGaps)
        fail("the count of gaps is wrong");
}
