#pragma once
// The tree of a compound file held in memory: storages with their children
// and streams with their bytes. Readers build it, writers write it, and the
// storage and stream objects work on it.

#include "platform/storage/elementname.h"
#include "platform/storage/storagetypes.h"
#include "platform/storage/streamdata.h"

#include <map>
#include <memory>
#include <vector>

struct Element;
using ElementMap = std::map<std::u16string, std::shared_ptr<Element>, ElementNameLess>;

struct Element {
    enum class Kind { Storage, Stream };

    Element(Kind k, std::u16string n) : kind(k), name(std::move(n)) {}

    Kind kind;
    std::u16string name;
    CLSIDBytes clsid{};
    DWORD stateBits = 0;
    uint64_t creationTime = 0; // FILETIME as one number
    uint64_t modifiedTime = 0;
    StreamData data;     // a stream's bytes
    ElementMap children; // a storage's elements, in the format's order

    // Elements are opened exclusively: one object at a time.
    bool open = false;
    // Replaced or removed while objects held it: they fail from then on.
    bool reverted = false;

    bool IsStorage() const { return kind == Kind::Storage; }
};

// Marks an element and everything below it as gone, and lets their bytes go.
void RevertElementTree(Element& element);

// The same names, kinds, class ids, state bits, times and bytes all the way
// down (false when bytes cannot be read).
bool SameElementTrees(const Element& a, const Element& b);

// The element as Stat and EnumElements describe it (no open mode).
ElementStat DescribeElement(const Element& element, DWORD statFlags);
