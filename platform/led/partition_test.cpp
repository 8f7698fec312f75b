// Partitions over a store with tiny chunks: elements follow each other
// without gaps through edits, line feeds start elements, and the running
// sums of extents answer by height.

#include "platform/led/linebasedpartition.h"

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/marker.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Returns the text of each element in list order and checks on the way that the elements cover the
// store without gaps. The checks are EXPECT rather than ASSERT because gtest's ASSERT macros
// return without a value, which a function with a result can't do.
std::vector<std::u16string> Elements(const Partition& partition) {
    std::vector<std::u16string> out;
    const ChunkedArrayTextStore& store = partition.GetTextStore();
    size_t expectedStart = 0;
    for (PartitionMarker* e = partition.GetFirstElement(); e != nullptr; e = e->GetNext()) {
        EXPECT_EQ(e->GetStart(), expectedStart) << "a gap or an overlap";
        expectedStart = e->GetEnd();
        // The last element ends one past the text, so its end is cut to the length before the text
        // is read. An empty text has the single element [0, 1), which gives u"".
        out.push_back(store.GetText(e->GetStart(), std::min(e->GetEnd(), store.GetLength())));
    }
    // This also fails for a partition with no elements: expectedStart would still be 0, while the
    // length plus one is at least 1.
    EXPECT_EQ(expectedStart, store.GetLength() + 1) << "the last element ends past the text";
    EXPECT_EQ(out.size(), partition.GetElementCount());
    return out;
}

using Texts = std::vector<std::u16string>;

TEST(LineBasedPartition, KeepsOneElementPerLineThroughEdits) {
    struct Case {
        const char* name;
        size_t from;
        size_t to;
        std::u16string text;
        Texts expected;
        // Comes last and has a default, so a case names it just when it needs another starting
        // text, as the one whose text ends with a line feed does.
        std::u16string before = u"ab\ncd\nef";
    };
    // Each case starts from "ab\ncd\nef" unless it says otherwise.
    const std::vector<Case> cases = {
        {"typing inside a line", 1, 1, u"X", {u"aXb\n", u"cd\n", u"ef"}},
        {"a line feed typed", 1, 1, u"\n", {u"a\n", u"b\n", u"cd\n", u"ef"}},
        {"pasting several lines", 4, 4, u"1\n2\n3", {u"ab\n", u"c1\n", u"2\n", u"3d\n", u"ef"}},
        {"a line feed deleted", 2, 3, u"", {u"abcd\n", u"ef"}},
        {"whole lines deleted", 3, 6, u"", {u"ab\n", u"ef"}},
        {"everything deleted", 0, 8, u"", {u""}},
        {"a line feed at the end", 8, 8, u"\n", {u"ab\n", u"cd\n", u"ef\n", u""}},
        {"line feeds replaced", 2, 6, u"-", {u"ab-ef"}},
        {"everything replaced", 0, 8, u"1\n2\n3", {u"1\n", u"2\n", u"3"}},
        {"everything replaced, the line end going",
         0,
         9,
         u"1\n2\n3",
         {u"1\n", u"2\n", u"3"},
         u"ab\ncd\nef\n"},
        {"everything replaced, a line end coming",
         0,
         8,
         u"1\n2\n3\n",
         {u"1\n", u"2\n", u"3\n", u""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkedArrayTextStore store(3);
        // The text goes in before the partition exists, so FinalConstruct makes the elements from
        // it. The Replace after that is the one that reaches the partition as an edit and has to
        // be mended.
        store.Replace(0, 0, c.before);
        LineBasedPartition partition(store);
        partition.FinalConstruct();
        store.Replace(c.from, c.to, c.text);
        EXPECT_EQ(Elements(partition), c.expected);
        EXPECT_EQ(store.GetMarkerCount(), c.expected.size()); // coalesced ones are gone
    }
}

// Sets extents one by one and checks them against a plain running sum, then edits the middle. The
// 1000 lines of five units give 1001 elements, since the last line feed starts an empty one at
// 5000.
TEST(Partition, SumsExtentsAndFindsElementsByHeight) {
    ChunkedArrayTextStore store(4);
    std::u16string text;
    for (int i = 0; i < 1000; ++i) {
        text += u"line\n";
    }
    store.Replace(0, 0, text);
    LineBasedPartition partition(store);
    partition.FinalConstruct();
    ASSERT_EQ(partition.GetElementCount(), 1001u);
    int64_t sum = 0;
    std::vector<int64_t> tops;
    // Heights run 1, 2, up to 7 and then from 1 again. The 1001 elements are 143 full rounds of
    // 28, so the sum comes to 4004.
    int height = 1;
    for (PartitionMarker* e = partition.GetFirstElement(); e != nullptr; e = e->GetNext()) {
        tops.push_back(sum);
        partition.SetElementExtent(e, height);
        sum += height;
        height = height % 7 + 1;
    }
    EXPECT_EQ(partition.GetTotalExtent(), sum);
    size_t index = 0;
    for (PartitionMarker* e = partition.GetFirstElement(); e != nullptr; e = e->GetNext()) {
        ASSERT_EQ(partition.GetExtentBefore(e), tops[index]);
        int64_t start = -1;
        // Asks for the last unit of height inside the element, where an error of one would give a
        // neighbour. The second element has top 1 and extent 2, so offset 2 must find it and set
        // start to 1.
        ASSERT_EQ(partition.GetElementAtExtent(tops[index] + e->GetExtent() - 1, &start), e);
        ASSERT_EQ(start, tops[index]);
        ++index;
    }
    int64_t start = 0;
    EXPECT_EQ(partition.GetElementAtExtent(sum + 100, &start), partition.GetLastElement());
    // Coalescing keeps the sum; an edit in the middle keeps the order.
    store.Replace(2500, 2500, u"x\ny\n");
    // Position 2500 is the start of the line with index 500. The two line feeds put in there add
    // the elements "x\n" and "y\n" ahead of that line, so 1001 becomes 1003.
    EXPECT_EQ(partition.GetElementCount(), 1003u);
    PartitionMarker* middle = partition.GetPartitionElementContainingPosition(2500);
    EXPECT_EQ(store.GetText(middle->GetStart(), middle->GetEnd()), u"x\n");
    // Read after the insertion, so that the comparison below covers the join alone, whatever
    // extents the new elements were given.
    const int64_t total = partition.GetTotalExtent();
    store.Replace(2501, 2502, u""); // joins "x" with "y\n"
    EXPECT_EQ(partition.GetTotalExtent(), total);
    EXPECT_EQ(partition.GetElementCount(), 1002u);
}

// The text has six units and the elements [0, 2), [2, 3), [3, 6) and [6, 7). Position 2 lies on a
// boundary and belongs to the element starting there; position 6, the end of the text, belongs to
// the empty last one.
TEST(Partition, FindsTheElementHoldingEachPosition) {
    ChunkedArrayTextStore store(5);
    store.Replace(0, 0, u"a\n\nbc\n");
    LineBasedPartition partition(store);
    partition.FinalConstruct();
    const std::vector<std::pair<size_t, std::u16string>> cases = {
        {0, u"a\n"}, {1, u"a\n"}, {2, u"\n"}, {3, u"bc\n"}, {5, u"bc\n"}, {6, u""}};
    for (const auto& [position, text] : cases) {
        PartitionMarker* e = partition.GetPartitionElementContainingPosition(position);
        EXPECT_EQ(store.GetText(e->GetStart(), std::min(e->GetEnd(), store.GetLength())), text)
            << "position " << position;
    }
}

// Splitting several elements at once leaves the elements, their order and
// the sums of their extents as splitting them one by one does; a split
// outside its element, or out of order, changes nothing.
TEST(Partition, SplitsManyElementsAtOnceAsOneByOne) {
    // Lines of four letters: line k starts at 5k; the last has no line feed.
    std::u16string text;
    // 39 lines of five units and a last one of four make 199 units. The last element is [195,
    // 200), so the case {39, 4} splits at 199, inside the element though at the end of the text,
    // and leaves an element with no text.
    for (int line = 0; line < 40; ++line) {
        text += line < 39 ? u"abcd\n" : u"abcd";
    }
    struct Case {
        const char* name;
        // Lines and offsets within them.
        std::vector<std::pair<size_t, size_t>> splits;
        // When set, SplitEach must throw std::out_of_range and leave the elements as they were,
        // even if an earlier split in the list was valid by itself.
        bool refused = false;
    };
    const std::vector<Case> cases = {
        {"one split", {{3, 2}}},
        {"several in one element", {{7, 1}, {7, 2}, {7, 4}}},
        {"elements far apart", {{0, 1}, {12, 3}, {31, 2}}},
        {"elements side by side", {{5, 1}, {6, 4}, {7, 2}, {7, 3}, {8, 1}}},
        {"the last element, past the text", {{39, 2}, {39, 4}}},
        {"at an element's start", {{4, 0}}, true},
        {"at an element's end", {{4, 5}}, true},
        {"at an element's end after a split inside it", {{4, 1}, {4, 5}}, true},
        {"out of order", {{9, 2}, {3, 1}}, true},
        {"twice at one place", {{9, 2}, {9, 2}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both stores hold the same text: the first has its partition split in one call, the
        // second split by split as the reference.
        ChunkedArrayTextStore stores[2] = {ChunkedArrayTextStore(7), ChunkedArrayTextStore(7)};
        // Partitions can't be copied, so the vector holds pointers. It is declared after the
        // stores and thus destroyed before them, which matters because a partition takes its
        // elements out of its store when it goes.
        std::vector<std::unique_ptr<LineBasedPartition>> partitions;
        for (ChunkedArrayTextStore& store : stores) {
            store.Replace(0, 0, text);
            partitions.push_back(std::make_unique<LineBasedPartition>(store));
            partitions.back()->FinalConstruct();
        }
        std::vector<Partition::ElementSplit> splits;
        for (const auto& [line, offset] : c.splits) {
            const size_t at = line * 5 + offset;
            splits.push_back({partitions[0]->GetPartitionElementContainingPosition(line * 5), at});
        }
        const Texts before = Elements(*partitions[0]);
        if (c.refused) {
            EXPECT_THROW(partitions[0]->SplitEach(splits), std::out_of_range);
            EXPECT_EQ(Elements(*partitions[0]), before);
            continue;
        }
        partitions[0]->SplitEach(splits);
        for (auto split = c.splits.rbegin(); split != c.splits.rend(); ++split) {
            const size_t at = split->first * 5 + split->second;
            partitions[1]->Split(partitions[1]->GetPartitionElementContainingPosition(at), at);
        }
        const Texts expected = Elements(*partitions[1]);
        EXPECT_EQ(Elements(*partitions[0]), expected);
        // Extents given after the split sum along the tree as along the list.
        int64_t height = 1;
        // The heights stay between 1 and 5. As none is zero, no two elements share a top, and the
        // lookup at `sum` below has exactly one right answer.
        int64_t sum = 0;
        for (PartitionMarker* e = partitions[0]->GetFirstElement(); e != nullptr;
             e = e->GetNext()) {
            partitions[0]->SetElementExtent(e, height);
            height = height % 5 + 1;
        }
        // A second pass, so that the sums are read once all extents are in place.
        for (PartitionMarker* e = partitions[0]->GetFirstElement(); e != nullptr;
             e = e->GetNext()) {
            ASSERT_EQ(partitions[0]->GetExtentBefore(e), sum);
            int64_t top = -1;
            ASSERT_EQ(partitions[0]->GetElementAtExtent(sum, &top), e);
            ASSERT_EQ(partitions[0]->GetPartitionElementContainingPosition(e->GetStart()), e);
            sum += e->GetExtent();
        }
        EXPECT_EQ(partitions[0]->GetTotalExtent(), sum);
        stores[0].CheckMarkerTree();
    }
}

// Giving every element its extent at once sums as giving them one by one
// does, whatever the extents were before and however edits shaped the tree.
TEST(Partition, SetsAllExtentsAtOnceAsOneByOne) {
    using ExtentOf = std::function<int64_t(size_t index)>;
    struct Case {
        const char* name;
        // Each line ends with a line feed, so there is one element more than lines before the
        // edit: 0 lines give one element, 1 line gives two.
        size_t lines;
        // Text replacing [from, to) after the partition is made.
        size_t from = 0;
        size_t to = 0;
        // Cases without an edit replace [0, 0) with nothing, which leaves the text alone. Typing
        // four lines at 40 takes 301 elements to 305; deleting [100, 400) removes 60 whole lines
        // and leaves 241.
        std::u16string edit;
        ExtentOf before;
        ExtentOf after;
    };
    const ExtentOf none = [](size_t) { return int64_t(0); };
    const ExtentOf rising = [](size_t i) { return int64_t(i % 7 + 1); };
    const ExtentOf same = [](size_t) { return int64_t(17); };
    // Each extent is over 2^40, too large for 32 bits, so a sum narrowed anywhere on its way up
    // the tree would show.
    const ExtentOf huge = [](size_t i) { return (int64_t(1) << 40) + int64_t(i); };
    // Indexes 0, 3, 6 and so on get no height, so such an element shares its top with the next:
    // the elements at 3 and 4 both start at height 3.
    const ExtentOf someZero = [](size_t i) { return i % 3 == 0 ? int64_t(0) : int64_t(i); };
    const std::vector<Case> cases = {
        {"an empty text", 0, 0, 0, u"", none, rising},
        {"one line", 1, 0, 0, u"", none, same},
        {"from none to rising", 500, 0, 0, u"", none, rising},
        {"from rising to the same", 500, 0, 0, u"", rising, same},
        {"back to none", 500, 0, 0, u"", rising, none},
        {"some zero", 500, 0, 0, u"", same, someZero},
        {"huge extents", 300, 0, 0, u"", rising, huge},
        {"after lines typed in", 300, 40, 40, u"a\nb\nc\nd\n", rising, huge},
        {"after lines joined", 300, 100, 400, u"", same, rising},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkedArrayTextStore stores[2] = {ChunkedArrayTextStore(6), ChunkedArrayTextStore(6)};
        std::vector<std::unique_ptr<LineBasedPartition>> partitions;
        for (ChunkedArrayTextStore& store : stores) {
            std::u16string text;
            for (size_t line = 0; line < c.lines; ++line) {
                text += u"line\n";
            }
            store.Replace(0, 0, text);
            partitions.push_back(std::make_unique<LineBasedPartition>(store));
            partitions.back()->FinalConstruct();
            store.Replace(c.from, c.to, c.edit);
            size_t index = 0;
            for (PartitionMarker* e = partitions.back()->GetFirstElement(); e != nullptr;
                 e = e->GetNext()) {
                // Both partitions start with the same earlier extents and sums, so a sum that the
                // bulk call failed to renew would differ from the reference.
                partitions.back()->SetElementExtent(e, c.before(index++));
            }
        }
        size_t index = 0;
        // The counter stands in for the element's index. This relies on SetAllElementExtents
        // calling the function once for each element, in text order.
        partitions[0]->SetAllElementExtents([&](PartitionMarker*) { return c.after(index++); });
        index = 0;
        for (PartitionMarker* e = partitions[1]->GetFirstElement(); e != nullptr;
             e = e->GetNext()) {
            partitions[1]->SetElementExtent(e, c.after(index++));
        }
        EXPECT_EQ(partitions[0]->GetTotalExtent(), partitions[1]->GetTotalExtent());
        for (PartitionMarker *bulk = partitions[0]->GetFirstElement(),
                             *single = partitions[1]->GetFirstElement();
             bulk != nullptr && single != nullptr;
             bulk = bulk->GetNext(), single = single->GetNext()) {
            ASSERT_EQ(bulk->GetExtent(), single->GetExtent());
            const int64_t top = partitions[1]->GetExtentBefore(single);
            ASSERT_EQ(partitions[0]->GetExtentBefore(bulk), top);
            int64_t bulkTop = -1;
            int64_t singleTop = -1;
            // With zero extents several elements can lie at one top, so the expected answer comes
            // from the other partition rather than from `bulk`. The two are compared by start, as
            // elements of different partitions are different objects.
            const PartitionMarker* found = partitions[0]->GetElementAtExtent(top, &bulkTop);
            const PartitionMarker* expected = partitions[1]->GetElementAtExtent(top, &singleTop);
            ASSERT_EQ(found->GetStart(), expected->GetStart());
            ASSERT_EQ(bulkTop, singleTop);
        }
    }
}

} // namespace

// Every watcher hears of each element going when all are made again, in
// the elements' order, before the new ones come.
TEST(Partition, WatchersHearOfEveryElementGoingWhenAllAreMadeAgain) {
    struct Recorder : Partition::Watcher {
        void ElementChanged(PartitionMarker* element, bool made) override {
            // Range changes of existing elements are left out, so the record holds just what was
            // made and what was removed.
            if (made)
                heard.push_back({"made", element});
        }
        void ElementRemoved(PartitionMarker* element) override {
            heard.push_back({"removed", element});
        }
        void PartitionUpdated(const UpdateInfo*) override {}
        // The pointers of removed elements are compared as values and not followed, so they may
        // outlive their elements here. The word beside them tells an old element from a new one
        // that was given the same place.
        std::vector<std::pair<std::string, PartitionMarker*>> heard;
    };
    ChunkedArrayTextStore store(3);
    store.Replace(0, 0, u"ab\ncd\nef");
    LineBasedPartition partition(store);
    partition.FinalConstruct();
    Recorder first;
    Recorder second;
    // The watchers join after FinalConstruct, so the making of the first three elements is not in
    // their records.
    partition.AddWatcher(&first);
    partition.AddWatcher(&second);
    std::vector<std::pair<std::string, PartitionMarker*>> expected;
    // The old elements are noted while they still exist. With the new ones added after the
    // rebuild, six entries are expected: three removed, then three made.
    for (PartitionMarker* e = partition.GetFirstElement(); e != nullptr; e = e->GetNext())
        expected.push_back({"removed", e});
    partition.RebuildAllElements();
    EXPECT_EQ(Elements(partition), (Texts{u"ab\n", u"cd\n", u"ef"}));
    for (PartitionMarker* e = partition.GetFirstElement(); e != nullptr; e = e->GetNext())
        expected.push_back({"made", e});
    EXPECT_EQ(first.heard, expected);
    EXPECT_EQ(second.heard, expected);
    // The partition holds plain pointers to the recorders, which are declared after it and so are
    // destroyed first. They must be taken off before its destructor removes the elements.
    partition.RemoveWatcher(&first);
    partition.RemoveWatcher(&second);
}

namespace {

// A partition no imager shows goes with what its store does next: an edit,
// every marker forgotten at once, or the store's end. No marker is left.
TEST(Partition, RetiredGoesWithWhatItsStoreDoesNext) {
    enum class Next { Edit, AbandonAll, StoreGoes };
    struct Case {
        const char* name;
        Next next;
    };
    const std::vector<Case> cases = {
        {"the text changes", Next::Edit},
        {"every marker is forgotten at once", Next::AbandonAll},
        {"the store goes", Next::StoreGoes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is not tied to one store, so it is taken as a baseline before this case makes
        // its own markers.
        const size_t markersBefore = Marker::LiveCount();
        // Held by pointer so that a case can end the store's life at a chosen moment.
        auto store = std::make_unique<ChunkedArrayTextStore>(4);
        store->Replace(0, 0, u"a\nb\nc\nd\ne\nf\ng");
        auto partition = std::make_shared<LineBasedPartition>(*store);
        partition->FinalConstruct();
        ASSERT_EQ(store->GetMarkerCount(), 7u);
        // The test gives up its own reference, so the partition's life now depends on the store.
        store->RetirePartition(std::move(partition));
        EXPECT_TRUE(store->GetMarkerOwners().empty());
        // Retiring takes the partition off the owners at once, but its seven markers stay in the
        // store until the next event.
        EXPECT_EQ(store->GetMarkerCount(), 7u);
        switch (c.next) {
        case Next::Edit:
            store->Replace(0, 1, u"x");
            EXPECT_EQ(store->GetMarkerCount(), 0u);
            EXPECT_EQ(store->GetText(0, store->GetLength()), u"x\nb\nc\nd\ne\nf\ng");
            break;
        case Next::AbandonAll: {
            ChunkedArrayTextStore::Abandoned abandoned = store->AbandonAll();
            EXPECT_EQ(store->GetMarkerCount(), 0u);
            EXPECT_EQ(store->GetLength(), 0u);
            ASSERT_EQ(abandoned.partitions.size(), 1u);
            // A few at a time; the store is not touched, whatever it does.
            store.reset();
            // Counts the calls, the final one included. Of seven elements, three calls take two
            // each and return false, and the fourth takes the last one and returns true.
            int steps = 1;
            while (!abandoned.partitions.front()->DeleteAbandonedElements(2))
                ++steps;
            EXPECT_EQ(steps, 4);
            break;
        }
        case Next::StoreGoes:
            store.reset();
            break;
        }
        // Ends the store in the edit case; in the other two the pointer is already empty and this
        // does nothing. `abandoned` has gone at the end of its block, so the live count can be
        // compared with the baseline.
        store.reset();
        EXPECT_EQ(Marker::LiveCount(), markersBefore);
    }
}

} // namespace
