#include "platform/led/markertree.h"

#include "platform/led/marker.h"

#include <algorithm>

// The node operations; a friend of Marker, which holds the node fields.
struct MarkerTreeNodes {
    // Adds `delta` (modulo 2^N, so that negative shifts work) to a subtree.
    static void Shift(Marker* node, size_t delta) {
        if (node == nullptr) {
            return;
        }
        node->fStart += delta;
        node->fEnd += delta;
        node->fMaxEnd += delta;
        node->fShift += delta;
    }

    static void Push(Marker* node) {
        if (node->fShift != 0) {
            Shift(node->fLeft, node->fShift);
            Shift(node->fRight, node->fShift);
            node->fShift = 0;
        }
    }

    static void Pull(Marker* node) {
        size_t maxEnd = node->fEnd;
        if (node->fLeft != nullptr) {
            maxEnd = std::max(maxEnd, node->fLeft->fMaxEnd + node->fShift);
        }
        if (node->fRight != nullptr) {
            maxEnd = std::max(maxEnd, node->fRight->fMaxEnd + node->fShift);
        }
        node->fMaxEnd = maxEnd;
    }

    static void SetLeft(Marker* node, Marker* child) {
        node->fLeft = child;
        if (child != nullptr) {
            child->fParent = node;
        }
    }

    static void SetRight(Marker* node, Marker* child) {
        node->fRight = child;
        if (child != nullptr) {
            child->fParent = node;
        }
    }

    // Splits into the markers starting at or before `key` and those after it.
    static void Split(Marker* node, size_t key, Marker*& left, Marker*& right) {
        if (node == nullptr) {
            left = right = nullptr;
            return;
        }
        Push(node);
        if (node->fStart <= key) {
            Marker* rest = nullptr;
            Split(node->fRight, key, rest, right);
            SetRight(node, rest);
            left = node;
        } else {
            Marker* rest = nullptr;
            Split(node->fLeft, key, left, rest);
            SetLeft(node, rest);
            right = node;
        }
        Pull(node);
    }

    static Marker* Merge(Marker* left, Marker* right) {
        if (left == nullptr) {
            return right;
        }
        if (right == nullptr) {
            return left;
        }
        if (left->fPriority > right->fPriority) {
            Push(left);
            SetRight(left, Merge(left->fRight, right));
            Pull(left);
            return left;
        }
        Push(right);
        SetLeft(right, Merge(left, right->fLeft));
        Pull(right);
        return right;
    }

    // Appends, in start order, the markers whose start is at most `lastStart`
    // and whose end is at least `minEnd` (leaving out empty ones when asked).
    static void Collect(const Marker* node, size_t pending, size_t lastStart, size_t minEnd,
                        bool nonEmpty, std::vector<Marker*>& out) {
        if (node == nullptr || node->fMaxEnd + pending < minEnd) {
            return;
        }
        size_t start = node->fStart + pending;
        size_t end = node->fEnd + pending;
        Collect(node->fLeft, pending + node->fShift, lastStart, minEnd, nonEmpty, out);
        if (start <= lastStart && end >= minEnd && (!nonEmpty || end > start)) {
            out.push_back(const_cast<Marker*>(node));
        }
        if (start <= lastStart) {
            Collect(node->fRight, pending + node->fShift, lastStart, minEnd, nonEmpty, out);
        }
    }

    struct EditMap {
        size_t from;
        size_t to;
        size_t inserted;
        MarkerPositions* collapsed;

        size_t operator()(size_t position) const {
            if (position <= from) {
                return position;
            }
            if (position <= to) {
                return from;
            }
            return position - (to - from) + inserted;
        }
        bool Collapses(size_t position) const { return position > from && position <= to; }
    };

    // Maps the markers of a subtree whose starts all lie at or before the
    // edit's end; subtrees ending at or before `from` do not move.
    static void MapTouched(Marker* node, const EditMap& map) {
        if (node == nullptr || node->fMaxEnd <= map.from) {
            return;
        }
        Push(node);
        MapTouched(node->fLeft, map);
        MapTouched(node->fRight, map);
        if (map.collapsed != nullptr &&
            (map.Collapses(node->fStart) || map.Collapses(node->fEnd))) {
            map.collapsed->push_back({node->fSerial, node->fStart, node->fEnd});
        }
        node->fStart = map(node->fStart);
        node->fEnd = map(node->fEnd);
        Pull(node);
    }
};

uint32_t MarkerTree::NextPriority() {
    // xorshift32: a fixed sequence keeps runs reproducible.
    fRandom ^= fRandom << 13;
    fRandom ^= fRandom >> 17;
    fRandom ^= fRandom << 5;
    return fRandom;
}

void MarkerTree::Insert(Marker* marker) {
    marker->fLeft = marker->fRight = marker->fParent = nullptr;
    marker->fShift = 0;
    marker->fMaxEnd = marker->fEnd;
    marker->fPriority = NextPriority();
    Marker* left = nullptr;
    Marker* right = nullptr;
    MarkerTreeNodes::Split(fRoot, marker->fStart, left, right);
    fRoot = MarkerTreeNodes::Merge(MarkerTreeNodes::Merge(left, marker), right);
    fRoot->fParent = nullptr;
    ++fSize;
}

void MarkerTree::Erase(Marker* marker) {
    // Bring the pending shifts down to the marker so its fields are absolute.
    std::vector<Marker*> path;
    for (Marker* node = marker; node != nullptr; node = node->fParent) {
        path.push_back(node);
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        MarkerTreeNodes::Push(*it);
    }
    Marker* parent = marker->fParent;
    Marker* child = MarkerTreeNodes::Merge(marker->fLeft, marker->fRight);
    if (parent == nullptr) {
        fRoot = child;
        if (child != nullptr) {
            child->fParent = nullptr;
        }
    } else if (parent->fLeft == marker) {
        MarkerTreeNodes::SetLeft(parent, child);
    } else {
        MarkerTreeNodes::SetRight(parent, child);
    }
    for (Marker* node = parent; node != nullptr; node = node->fParent) {
        MarkerTreeNodes::Pull(node);
    }
    marker->fLeft = marker->fRight = marker->fParent = nullptr;
    marker->fMaxEnd = marker->fEnd;
    --fSize;
}

void MarkerTree::GetRange(const Marker* marker, size_t* start, size_t* end) {
    size_t s = marker->fStart;
    size_t e = marker->fEnd;
    for (const Marker* node = marker->fParent; node != nullptr; node = node->fParent) {
        s += node->fShift;
        e += node->fShift;
    }
    *start = s;
    *end = e;
}

void MarkerTree::CollectTouched(size_t from, size_t to, std::vector<Marker*>& out) const {
    MarkerTreeNodes::Collect(fRoot, 0, to, from, false, out);
}

void MarkerTree::CollectOverlapping(size_t from, size_t to, std::vector<Marker*>& out) const {
    // start < to and end > from; for a point, start <= from < end.
    const size_t lastStart = to > from ? to - 1 : from;
    MarkerTreeNodes::Collect(fRoot, 0, lastStart, from + 1, true, out);
}

void MarkerTree::ApplyEdit(size_t from, size_t to, size_t inserted, MarkerPositions* collapsed) {
    Marker* left = nullptr;
    Marker* right = nullptr;
    MarkerTreeNodes::Split(fRoot, to, left, right);
    MarkerTreeNodes::Shift(right, inserted - (to - from));
    MarkerTreeNodes::MapTouched(left, {from, to, inserted, collapsed});
    fRoot = MarkerTreeNodes::Merge(left, right);
    if (fRoot != nullptr) {
        fRoot->fParent = nullptr;
    }
}

void MarkerTree::DetachAll() {
    std::vector<Marker*> pending;
    if (fRoot != nullptr) {
        pending.push_back(fRoot);
    }
    while (!pending.empty()) {
        Marker* node = pending.back();
        pending.pop_back();
        MarkerTreeNodes::Push(node);
        if (node->fLeft != nullptr) {
            pending.push_back(node->fLeft);
        }
        if (node->fRight != nullptr) {
            pending.push_back(node->fRight);
        }
        node->fLeft = node->fRight = node->fParent = nullptr;
        node->fStore = nullptr;
    }
    fRoot = nullptr;
    fSize = 0;
}
