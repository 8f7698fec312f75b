/*
 * Checks the batch edits against a plain reference: two stores with the same text and markers get
 * the same change, one in a single call and the other through separate Replace calls, and must end
 * up equal. MarkedText sets up a store, its owner and the markers, and takes the markers out again
 * before the owner and store go. Every case starts from a new pair, so no edit carries over.
 */
#include "platform/led/insertateach.h"

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/marker.h"
#include "platform/led/markerowner.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Stays registered with the store for its whole life, so the store must outlive it.
class Owner : public MarkerOwner {
public:
    explicit Owner(ChunkedArrayTextStore& store) : fStore(store) { store.AddMarkerOwner(this); }
    ~Owner() override { fStore.RemoveMarkerOwner(this); }
    ChunkedArrayTextStore* PeekAtTextStore() const override { return &fStore; }

private:
    ChunkedArrayTextStore& fStore;
};

// A store with markers over every range of a short text that holds some of
// it, before and after, inside and around the places edited.
struct MarkedText {
    static constexpr size_t kLength = 9;

    MarkedText() : store(3), owner(store) {
        store.Replace(0, 0, u"abcdefghi");
        for (size_t start = 0; start <= kLength; ++start) {
            // Ends begin at `start + 1`, so no marker is empty; positions 0 to 9 give 45 ranges.
            for (size_t end = start + 1; end <= kLength; ++end) {
                // Separate allocation keeps each marker's address fixed while the vector grows, as
                // the store is handed plain pointers.
                markers.push_back(std::make_unique<Marker>());
                store.AddMarker(markers.back().get(), start, end - start, &owner);
            }
        }
    }
    ~MarkedText() {
        for (auto& marker : markers) {
            store.RemoveMarker(marker.get());
        }
    }

    std::vector<std::pair<size_t, size_t>> Ranges() const {
        std::vector<std::pair<size_t, size_t>> ranges;
        for (const auto& marker : markers) {
            ranges.emplace_back(marker->GetStart(), marker->GetEnd());
        }
        return ranges;
    }

    // Declared before the owner so that it is destroyed after it; the owner's destructor still
    // calls the store.
    ChunkedArrayTextStore store;
    Owner owner;
    std::vector<std::unique_ptr<Marker>> markers;
};

// The text and every marker end as when the units are put in or taken out
// one at a time, the last place first.
TEST(EditsAtEachOffset, EndAsOneEditAPlace) {
    // The lists cover both ends of the text, neighbouring places and spread ones. None repeats an
    // offset, since the removal needs them strictly rising.
    const std::vector<std::vector<size_t>> offsetLists = {
        {4}, {0}, {8}, {1, 2}, {0, 4, 8}, {2, 3, 4, 5}, {1, 6},
    };
    for (const auto& offsets : offsetLists) {
        for (const bool insert : {true, false}) {
            SCOPED_TRACE(::testing::Message() << (insert ? "insert" : "remove") << " at "
                                              << ::testing::PrintToString(offsets));
            MarkedText atOnce;
            MarkedText oneByOne;
            if (insert) {
                InsertAtEach(atOnce.store, offsets, u'|');
            } else {
                RemoveAtEach(atOnce.store, offsets);
            }
            // Going backwards keeps the remaining offsets valid: with {1, 6}, removing at 1 first
            // would move the unit at 6 to 5.
            for (auto at = offsets.rbegin(); at != offsets.rend(); ++at) {
                if (insert) {
                    oneByOne.store.Replace(*at, *at, u"|", 1);
                } else {
                    oneByOne.store.Replace(*at, *at + 1, u"", 0);
                }
            }
            EXPECT_EQ(atOnce.store.GetText(0, atOnce.store.GetLength()),
                      oneByOne.store.GetText(0, oneByOne.store.GetLength()));
            // Both lists follow the order of creation, so each pair compared belongs to markers
            // that began with the same range.
            EXPECT_EQ(atOnce.Ranges(), oneByOne.Ranges());
        }
    }
}

} // namespace
