/*
 * Makes the same replacements in two stores, as one batch in the first and one after another in
 * the second, and expects equal text and equal marker ranges. The markers cover every non-empty
 * range, so one that moves differently shows up whichever edge it touches. A counting owner tells
 * how many edits the store reported: one for a batch, none for a batch that was refused.
 */
#include "platform/led/replaceateach.h"

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/marker.h"
#include "platform/led/markerowner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace std::string_literals;

namespace {

class Owner : public MarkerOwner {
public:
    explicit Owner(ChunkedArrayTextStore& store) : fStore(store) { store.AddMarkerOwner(this); }
    ~Owner() override { fStore.RemoveMarkerOwner(this); }
    ChunkedArrayTextStore* PeekAtTextStore() const override { return &fStore; }
    void DidUpdateText(const UpdateInfo&) override { ++edits; }
    int edits = 0;

private:
    ChunkedArrayTextStore& fStore;
};

// A store of small chunks holding `text`, with a non-empty marker over
// every range of it (and one past its end).
struct MarkedStore {
    // For the ten units used below this makes 11 + 10 + ... + 1 = 66 markers, as an end may lie
    // one past the text.
    explicit MarkedStore(const std::u16string& text) {
        store.Replace(0, 0, text);
        for (size_t start = 0; start <= text.size(); ++start) {
            for (size_t end = start + 1; end <= text.size() + 1; ++end) {
                markers.push_back(std::make_unique<Marker>());
                store.AddMarker(markers.back().get(), start, end - start, &owner);
            }
        }
        // Filling the store may have been counted as well; the tests count only from here.
        owner.edits = 0;
    }
    // The body runs before any member is destroyed, so the store and the owner are still there
    // while the markers are taken out.
    ~MarkedStore() {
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
    // Small nodes of the marker tree: the replacements reach across several.
    ChunkedArrayTextStore store{4, 3, 2};
    // Declared after the store, so it is destroyed first and can still take itself off the store's
    // owners.
    Owner owner{store};
    std::vector<std::unique_ptr<Marker>> markers;
};

TEST(ReplaceAtEach, OneEditLeavesTextAndMarkersAsTheReplacementsOneByOne) {
    // The s suffix keeps the units after the first zero; without it the text would end at "ab".
    const std::u16string text = u"ab\0cd\0ef\0g"s;
    struct Case {
        const char* name;
        std::vector<RangeReplacement> replacements;
    };
    const Case cases[] = {
        {"texts longer, shorter and gone", {{0, 2, u"xyz"}, {3, 5, u"q"}, {6, 8, u""}}},
        {"empty ranges filled", {{0, 0, u"new"}, {3, 3, u"er"}, {10, 10, u"!"}}},
        {"one range ending where the next starts", {{1, 3, u"1"}, {3, 4, u"22"}}},
        {"equal places", {{2, 2, u"a"}, {2, 2, u"b"}, {5, 5, u"c"}}},
        {"the whole text", {{0, 10, u"all"}}},
        {"only the last", {{9, 10, u"end"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkedStore once(text);
        MarkedStore oneByOne(text);
        ReplaceAtEach(once.store, c.replacements);
        // In turn, each range where the ones before it moved it.
        int64_t shift = 0;
        for (const RangeReplacement& r : c.replacements) {
            oneByOne.store.Replace(size_t(int64_t(r.from) + shift), size_t(int64_t(r.to) + shift),
                                   r.text);
            // In the first case "xyz" for two units makes the shift 1, so {3, 5} is replaced at
            // {4, 6}; "q" brings it back to 0, and {6, 8} stays where it is.
            shift += int64_t(r.text.size()) - int64_t(r.to - r.from);
        }
        EXPECT_EQ(once.store.GetText(0, once.store.GetLength()),
                  oneByOne.store.GetText(0, oneByOne.store.GetLength()));
        EXPECT_EQ(once.Ranges(), oneByOne.Ranges());
        EXPECT_EQ(once.owner.edits, 1);
        once.store.CheckMarkerTree();
    }
}

TEST(ReplaceAtEach, RangesOutOfOrderAreRefusedWithNothingChanged) {
    const std::u16string text = u"abcdef";
    MarkedStore marked(text);
    const auto before = marked.Ranges();
    EXPECT_THROW(ReplaceAtEach(marked.store, {{3, 4, u"x"}, {1, 2, u"y"}}), std::invalid_argument);
    // Rising starts are not enough: the second range starts at 3, before the first ends at 4.
    EXPECT_THROW(ReplaceAtEach(marked.store, {{1, 4, u"x"}, {3, 5, u"y"}}), std::invalid_argument);
    EXPECT_EQ(marked.store.GetText(0, marked.store.GetLength()), text);
    EXPECT_EQ(marked.Ranges(), before);
    EXPECT_EQ(marked.owner.edits, 0);
}

} // namespace
