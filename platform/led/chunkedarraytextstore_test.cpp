#include "platform/led/chunkedarraytextstore.h"

#include "platform/led/marker.h"
#include "platform/led/markerintake.h"
#include "platform/led/markerowner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Range {
    size_t start;
    size_t end;
    bool operator==(const Range&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Range& r) {
    return out << "[" << r.start << ", " << r.end << ")";
}

Range RangeOf(const Marker& m) {
    return {m.GetStart(), m.GetEnd()};
}

// Writes down what it hears; may veto or act on an edit.
class Listener : public MarkerOwner {
public:
    explicit Listener(ChunkedArrayTextStore& store, std::vector<std::string>* log = nullptr)
        : fStore(store), fLog(log) {
        store.AddMarkerOwner(this);
    }
    ~Listener() override { fStore.RemoveMarkerOwner(this); }
    void AboutToUpdateText(const UpdateInfo&) override { Note("owner before"); }
    void DidUpdateText(const UpdateInfo&) override { Note("owner after"); }
    ChunkedArrayTextStore* PeekAtTextStore() const override { return &fStore; }
    void Note(const std::string& what) {
        if (fLog != nullptr) {
            fLog->push_back(what);
        }
    }

private:
    ChunkedArrayTextStore& fStore;
    std::vector<std::string>* fLog;
};

// A marker that changes the look of its text, and an owner that hears where
// the look changed.
struct Look : Marker {
    bool ChangesLook() const override { return true; }
};
struct StyleListener : Listener {
    using Listener::Listener;
    void DidUpdateStyle(size_t from, size_t to) override { heard.push_back({from, to}); }
    std::vector<Range> heard;
};

class NamedMarker : public Marker {
public:
    NamedMarker(std::string name, std::vector<std::string>* log)
        : fName(std::move(name)), fLog(log) {}
    void AboutToUpdateText(const UpdateInfo& info) override {
        fLog->push_back(fName + " before");
        if (onBefore) {
            onBefore(info);
        }
    }
    void DidUpdateText(const UpdateInfo& info) override {
        fLog->push_back(fName + " after");
        if (onAfter) {
            onAfter(info);
        }
    }
    std::function<void(const UpdateInfo&)> onBefore;
    std::function<void(const UpdateInfo&)> onAfter;

private:
    std::string fName;
    std::vector<std::string>* fLog;
};

class TextStoreTest : public ::testing::TestWithParam<size_t> {
protected:
    ChunkedArrayTextStore store{GetParam()};
    std::vector<std::string> log;
    Listener owner{store, &log};

    void SetText(const std::u16string& text) { store.Replace(0, store.GetLength(), text); }
    std::u16string Text() const { return store.GetText(0, store.GetLength()); }
};

// Two sentences "abc|" and "de" laid out as the sentence database does.
struct MovementCase {
    const char* name;
    size_t from;
    size_t to;
    std::u16string text;
    std::u16string expectedText;
    Range first;  // was [0, 4)
    Range second; // was [4, 7), one past the end
    Range empty;  // was [4, 4)
};

TEST_P(TextStoreTest, MarkersMoveByTheDocumentedRule) {
    const std::vector<MovementCase> cases = {
        {"typing at the start of the second", 4, 4, u"X", u"abc|Xde", {0, 4}, {4, 8}, {4, 4}},
        {"typing at the end of the first's text", 3, 3, u"X", u"abcX|de", {0, 5}, {5, 8}, {5, 5}},
        {"typing at the end of the text", 6, 6, u"XY", u"abc|deXY", {0, 4}, {4, 9}, {4, 4}},
        {"typing at the very start", 0, 0, u"X", u"Xabc|de", {0, 5}, {5, 8}, {5, 5}},
        {"deleting the separator", 3, 4, u"", u"abcde", {0, 3}, {3, 6}, {3, 3}},
        {"deleting across both", 2, 5, u"", u"abe", {0, 2}, {2, 4}, {2, 2}},
        {"replacing across both", 2, 5, u"XY", u"abXYe", {0, 2}, {2, 6}, {2, 2}},
        {"replacing the second's text", 4, 6, u"Q", u"abc|Q", {0, 4}, {4, 6}, {4, 4}},
        {"deleting everything", 0, 6, u"", u"", {0, 0}, {0, 1}, {0, 0}},
    };
    for (const MovementCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(u"abc|de");
        Marker first, second, empty;
        store.AddMarker(&first, 0, 4, &owner);
        store.AddMarker(&second, 4, 3, &owner);
        store.AddMarker(&empty, 4, 0, &owner);
        store.Replace(c.from, c.to, c.text);
        EXPECT_EQ(Text(), c.expectedText);
        EXPECT_EQ(RangeOf(first), c.first);
        EXPECT_EQ(RangeOf(second), c.second);
        EXPECT_EQ(RangeOf(empty), c.empty);
        Marker* all[] = {&first, &second, &empty};
        store.RemoveMarkers(all, 3);
    }
}

TEST_P(TextStoreTest, TouchedMarkersAndOwnersHearInOrder) {
    SetText(u"0123456789");
    NamedMarker before("before", &log), ending("ending", &log), inside("inside", &log),
        starting("starting", &log), after("after", &log);
    store.AddMarker(&before, 0, 2, &owner);   // [0, 2)
    store.AddMarker(&ending, 1, 3, &owner);   // [1, 4): ends at from
    store.AddMarker(&inside, 3, 4, &owner);   // [3, 7)
    store.AddMarker(&starting, 6, 2, &owner); // [6, 8): starts at to
    store.AddMarker(&after, 7, 3, &owner);    // [7, 10)
    log.clear();
    store.Replace(4, 6, u"x");
    EXPECT_EQ(log, (std::vector<std::string>{"owner before", "ending before", "inside before",
                                             "starting before", "ending after", "inside after",
                                             "starting after", "owner after"}));
}

TEST_P(TextStoreTest, VetoLeavesTextAndMarkersUnchanged) {
    SetText(u"hello world");
    NamedMarker guard("guard", &log), other("other", &log);
    store.AddMarker(&guard, 0, 5, &owner);
    store.AddMarker(&other, 2, 6, &owner);
    guard.onBefore = [](const UpdateInfo&) { throw 42; };
    log.clear();
    EXPECT_THROW(store.Replace(1, 3, u"XYZ"), int);
    EXPECT_EQ(Text(), u"hello world");
    EXPECT_EQ(RangeOf(guard), (Range{0, 5}));
    EXPECT_EQ(RangeOf(other), (Range{2, 8}));
    EXPECT_EQ(log, (std::vector<std::string>{"owner before", "guard before"}));
}

// A listener that fails once the edit is made does not keep the others
// from hearing of it; its failure passes on after them.
TEST_P(TextStoreTest, AFailureAfterTheEditLetsTheOthersHearOfIt) {
    SetText(u"hello world");
    NamedMarker failing("failing", &log), other("other", &log);
    store.AddMarker(&failing, 0, 5, &owner);
    store.AddMarker(&other, 2, 6, &owner);
    failing.onAfter = [](const UpdateInfo&) { throw 42; };
    other.onAfter = [](const UpdateInfo&) { throw 43; };
    log.clear();
    EXPECT_THROW(
        try { store.Replace(1, 3, u"XYZ"); } catch (int thrown) {
            EXPECT_EQ(thrown, 42);
            throw;
        },
        int);
    EXPECT_EQ(Text(), u"hXYZlo world");
    EXPECT_EQ(log, (std::vector<std::string>{"owner before", "failing before", "other before",
                                             "failing after", "other after", "owner after"}));
}

TEST_P(TextStoreTest, RemovedOrAnnouncedMarkersHearNoMore) {
    SetText(u"abcdef");
    NamedMarker first("first", &log), second("second", &log), third("third", &log);
    store.AddMarker(&first, 0, 3, &owner);
    store.AddMarker(&second, 1, 3, &owner);
    store.AddMarker(&third, 2, 3, &owner);
    first.onBefore = [&](const UpdateInfo&) { store.RemoveMarker(&second); };
    first.onAfter = [&](const UpdateInfo&) { store.PreRemoveMarker(&third); };
    log.clear();
    store.Replace(2, 2, u"x");
    EXPECT_EQ(log, (std::vector<std::string>{"owner before", "first before", "third before",
                                             "first after", "owner after"}));
    EXPECT_EQ(second.PeekAtTextStore(), nullptr);
    EXPECT_EQ(store.GetMarkerCount(), 2u);
}

TEST_P(TextStoreTest, MarkerRangesAreChecked) {
    SetText(u"abc");
    Marker m;
    EXPECT_THROW(store.AddMarker(&m, 3, 2, &owner), std::out_of_range);
    store.AddMarker(&m, 3, 1, &owner); // one past the end is allowed
    EXPECT_THROW(store.AddMarker(&m, 0, 1, &owner), std::invalid_argument);
    EXPECT_THROW(store.SetMarkerRange(&m, 2, 1), std::out_of_range);
    EXPECT_THROW(store.SetMarkerRange(&m, 0, 5), std::out_of_range);
    store.SetMarkerRange(&m, 1, 4);
    EXPECT_EQ(RangeOf(m), (Range{1, 4}));
    Marker stranger;
    Listener notAdded(store);
    store.RemoveMarkerOwner(&notAdded);
    EXPECT_THROW(store.AddMarker(&stranger, 0, 1, &notAdded), std::invalid_argument);
    EXPECT_THROW(store.Replace(2, 4, u""), std::out_of_range);
}

TEST_P(TextStoreTest, MarkersOutliveTheirStoreAndLeaveItOnDestruction) {
    struct PlainOwner : MarkerOwner {
        ChunkedArrayTextStore* PeekAtTextStore() const override { return nullptr; }
    } plainOwner;
    Marker survivor;
    {
        ChunkedArrayTextStore other(GetParam());
        other.AddMarkerOwner(&plainOwner);
        other.Replace(0, 0, u"abcdef");
        {
            Marker shortLived;
            other.AddMarker(&shortLived, 1, 2, &plainOwner);
            other.AddMarker(&survivor, 2, 3, &plainOwner);
        }
        EXPECT_EQ(other.GetMarkerCount(), 1u);
        other.Replace(0, 1, u"");
    }
    EXPECT_EQ(survivor.PeekAtTextStore(), nullptr);
    EXPECT_EQ(RangeOf(survivor), (Range{1, 4}));
}

TEST_P(TextStoreTest, CollectsTheMarkersThatOverlapARange) {
    SetText(u"0123456789");
    Listener other(store);
    struct Placed {
        const char* name;
        size_t start;
        size_t end;
        MarkerOwner* owner;
    };
    const std::vector<Placed> placed = {
        {"whole", 0, 11, &owner}, {"left", 2, 5, &owner},  {"empty", 5, 5, &owner},
        {"right", 5, 8, &other},  {"late", 9, 10, &owner},
    };
    std::vector<std::unique_ptr<NamedMarker>> markers;
    for (const Placed& p : placed) {
        markers.push_back(std::make_unique<NamedMarker>(p.name, &log));
        store.AddMarker(markers.back().get(), p.start, p.end - p.start, p.owner);
    }
    auto names = [&](size_t from, size_t to, const MarkerOwner* only) {
        std::vector<Marker*> found;
        store.CollectAllMarkersInRange(from, to, found, only);
        std::vector<std::string> result;
        for (Marker* m : found) {
            for (size_t i = 0; i < markers.size(); ++i) {
                if (markers[i].get() == m) {
                    result.push_back(placed[i].name);
                }
            }
        }
        std::sort(result.begin(), result.end());
        return result;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(4, 6, nullptr), (Names{"left", "right", "whole"}));
    EXPECT_EQ(names(5, 5, nullptr), (Names{"right", "whole"})); // a point: who holds it
    EXPECT_EQ(names(8, 9, nullptr), (Names{"whole"}));          // ends and starts do not count
    EXPECT_EQ(names(4, 6, &owner), (Names{"left", "whole"}));
    EXPECT_EQ(names(10, 10, nullptr), (Names{"whole"}));
    for (auto& m : markers) {
        store.RemoveMarker(m.get());
    }
}

TEST_P(TextStoreTest, StyleChangesAreToldWithoutChangingTheTextState) {
    struct StyleListener : Listener {
        using Listener::Listener;
        void DidUpdateStyle(size_t from, size_t to) override { heard.emplace_back(from, to); }
        std::vector<std::pair<size_t, size_t>> heard;
    } listener(store);
    SetText(u"abc");
    const uint64_t state = store.GetTextState();
    store.NotifyStyleChanged(1, 2);
    EXPECT_EQ(listener.heard, (std::vector<std::pair<size_t, size_t>>{{1, 2}}));
    EXPECT_EQ(store.GetTextState(), state);
    store.Replace(1, 2, u"b"); // the same text: still a change
    EXPECT_NE(store.GetTextState(), state);
}

TEST_P(TextStoreTest, CopiesOutAcrossChunks) {
    std::u16string text;
    for (int i = 0; i < 200; ++i) {
        text += static_cast<char16_t>(u'a' + i % 26);
    }
    SetText(text);
    store.Replace(50, 150, u"-");
    text = text.substr(0, 50) + u"-" + text.substr(150);
    EXPECT_EQ(Text(), text);
    EXPECT_EQ(store.GetText(40, 60), text.substr(40, 20));
    EXPECT_EQ(store.GetCharAt(50), u'-');
    EXPECT_THROW(store.GetText(90, 200), std::out_of_range);
}

INSTANTIATE_TEST_SUITE_P(ChunkSizes, TextStoreTest,
                         ::testing::Values(size_t{3}, size_t{8},
                                           ChunkedArrayTextStore::kDefaultChunkSize));

// Undo puts back a marker an edit collapsed, but never one that took the
// place of a marker removed meanwhile.
TEST(TextStoreMarkerTree, RestoringSkipsMarkersRemovedSince) {
    ChunkedArrayTextStore store;
    Listener owner(store);
    store.Replace(0, 0, u"0123456789");
    Marker kept, removed;
    store.AddMarker(&kept, 2, 4, &owner);    // [2, 6)
    store.AddMarker(&removed, 4, 4, &owner); // [4, 8)
    MarkerPositions collapsed;
    store.Replace(1, 9, u"", 0, nullptr, &collapsed, nullptr);
    ASSERT_EQ(collapsed.size(), 2u);
    store.RemoveMarker(&removed);
    Marker newcomer;
    store.AddMarker(&newcomer, 1, 1, &owner);
    store.Replace(1, 1, u"23456789", 8, &collapsed, nullptr, nullptr);
    EXPECT_EQ(RangeOf(kept), (Range{2, 6}));
    EXPECT_EQ(RangeOf(newcomer), (Range{1, 10}));
    EXPECT_EQ(removed.PeekAtTextStore(), nullptr);
}

// A marker taken out and added again is named afresh: undo puts it back by
// what was recorded after, never by what was recorded before.
TEST(TextStoreMarkerTree, AMarkerAddedAgainIsRestoredOnlyByLaterRecords) {
    ChunkedArrayTextStore store;
    Listener owner(store);
    store.Replace(0, 0, u"0123456789");
    Marker marker;
    store.AddMarker(&marker, 4, 4, &owner); // [4, 8)
    MarkerPositions before;
    store.Replace(1, 9, u"", 0, nullptr, &before, nullptr);
    store.RemoveMarker(&marker);
    store.Replace(1, 1, u"12345678");
    store.AddMarker(&marker, 2, 4, &owner); // [2, 6)
    MarkerPositions after;
    store.Replace(1, 9, u"", 0, nullptr, &after, nullptr);
    store.Replace(1, 1, u"12345678", 8, &before, nullptr, nullptr);
    EXPECT_EQ(RangeOf(marker), (Range{1, 1}));
    store.Replace(1, 9, u"", 0);
    store.Replace(1, 1, u"12345678", 8, &after, nullptr, nullptr);
    EXPECT_EQ(RangeOf(marker), (Range{2, 6}));
}

// The store holds just the markers expected, in start order (of equal
// starts, those first in `expected` first), and they move with edits.
void ExpectInStartOrderMovingWithEdits(ChunkedArrayTextStore& store,
                                       std::vector<std::pair<Range, const Marker*>> expected) {
    store.CheckMarkerTree();
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first.start < b.first.start; });
    std::vector<Marker*> found;
    store.CollectAllMarkersInRange(0, store.GetLength(), found);
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i], expected[i].second) << i;
        EXPECT_EQ(RangeOf(*found[i]), expected[i].first) << i;
    }
    store.Replace(1, 7, u"", 0);
    store.Replace(50, 50, u"abc", 3);
    store.CheckMarkerTree();
    for (const auto& [range, marker] : expected) {
        auto map = [](size_t p) {
            p = p <= 1 ? p : p <= 7 ? 1 : p - 6;
            return p <= 50 ? p : p + 3;
        };
        EXPECT_EQ(RangeOf(*marker), (Range{map(range.start), map(range.end)}));
    }
}

// Many markers added at once, or taken in one at a time, go in start order
// after those already there that start where they start, in a tree built
// again or leaf by leaf; owners hear where markers changing the look came
// in. Taken in one at a time, a bad marker throws and is not taken while
// those before it stay, and the tree is whole even when the intake was not
// finished (owners then hear nothing), whether it is built again or the
// markers go into it as it is.
TEST(TextStoreMarkerTree, MarkersAddedAtOnceJoinThoseThereInStartOrder) {
    enum How { kAtOnce, kOneAtATime, kOneAtATimeUnfinished };
    struct Case {
        const char* what;
        size_t there; // markers already in the store, at first, first + 3, ...
        size_t added; // markers added, at 0, 2, 4, ...
        How how = kAtOnce;
        size_t first = 0;
        bool thereAtOnce = false; // in a tree built at once, its nodes counted from their starts
        size_t bad = SIZE_MAX;    // the one taken in out of order
        size_t told = SIZE_MAX;   // how many the intake is told will come
    };
    const Case cases[] = {
        {"into an empty store", 0, 40},
        {"more than those there", 10, 40},
        {"a few among many", 60, 3},
        {"a run among many, more than a leaf holds", 200, 20},
        {"a run before all those there", 200, 10, kAtOnce, 100, true},
        {"none", 5, 0},
        {"one at a time into an empty store", 0, 70, kOneAtATime},
        {"one at a time among more there", 90, 20, kOneAtATime},
        {"one at a time, mostly past those there", 5, 40, kOneAtATime},
        {"one at a time, none", 8, 0, kOneAtATime},
        {"one at a time, a bad one", 12, 30, kOneAtATime, 0, false, 17},
        {"one at a time, a bad one after many", 12, 200, kOneAtATime, 0, false, 150},
        {"one at a time, not finished", 12, 30, kOneAtATimeUnfinished},
        {"one at a time, told they are few among many", 200, 20, kOneAtATime, 0, false, SIZE_MAX,
         20},
        {"one at a time, few among many, a bad one", 200, 20, kOneAtATime, 0, false, 13, 20},
        {"one at a time, few among many, not finished", 200, 20, kOneAtATimeUnfinished, 0, false,
         SIZE_MAX, 20},
        {"one at a time, told they are few, but many", 30, 90, kOneAtATime, 0, false, SIZE_MAX, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChunkedArrayTextStore store(8, 4, 3);
        StyleListener owner(store);
        store.Replace(0, 0, std::u16string(800, u'x'));
        std::vector<std::unique_ptr<Marker>> markers;
        std::vector<std::pair<Range, const Marker*>> expected;
        std::vector<MarkerPlacement> there;
        for (size_t i = 0; i < c.there; ++i) {
            markers.push_back(std::make_unique<Marker>());
            const size_t start = c.first + 3 * i;
            if (c.thereAtOnce)
                there.push_back({markers.back().get(), start, start + 5});
            else
                store.AddMarker(markers.back().get(), start, 5, &owner);
            expected.push_back({{start, start + 5}, markers.back().get()});
        }
        store.AddMarkers(there, &owner);
        std::vector<MarkerPlacement> placements;
        std::vector<Range> looks;
        for (size_t i = 0; i < c.added && i < c.bad; ++i) {
            const bool look = i % 5 == 1;
            markers.push_back(look ? std::make_unique<Look>() : std::make_unique<Marker>());
            const Range range{2 * i, 2 * i + 1 + i % 4};
            placements.push_back({markers.back().get(), range.start, range.end});
            expected.push_back({range, markers.back().get()});
            if (look)
                looks.push_back(range);
        }
        if (c.how == kAtOnce) {
            store.AddMarkers(placements, &owner);
        } else {
            MarkerIntake intake(store, &owner, c.told);
            for (const MarkerPlacement& placed : placements)
                intake.Add(placed.marker, placed.start, placed.end);
            if (c.bad < c.added) {
                Marker bad;
                EXPECT_THROW(intake.Add(&bad, 0, 1), std::invalid_argument);
                EXPECT_EQ(bad.PeekAtTextStore(), nullptr);
            }
            if (c.how == kOneAtATime)
                intake.Finish();
        }
        EXPECT_EQ(owner.heard, c.how == kOneAtATimeUnfinished ? std::vector<Range>{} : looks);
        ExpectInStartOrderMovingWithEdits(store, expected);
        // They leave as the others do.
        for (auto& marker : markers)
            store.RemoveMarker(marker.get());
        EXPECT_EQ(store.GetMarkerCount(), 0u);
        store.CheckMarkerTree();
    }
}

TEST(TextStoreMarkerTree, ABadBatchOfMarkersAddsNone) {
    ChunkedArrayTextStore store(8, 4, 3);
    Listener owner(store);
    Listener stranger(store);
    store.Replace(0, 0, u"0123456789");
    Marker there, a, b;
    store.AddMarker(&there, 0, 2, &owner);
    struct Case {
        const char* what;
        std::vector<MarkerPlacement> placements;
        MarkerOwner* owner;
    };
    const Case cases[] = {
        {"out of order", {{&a, 5, 6}, {&b, 4, 6}}, &owner},
        {"past the end", {{&a, 5, 6}, {&b, 6, 12}}, &owner},
        {"ending before it starts", {{&a, 5, 4}}, &owner},
        {"already in the store", {{&a, 1, 2}, {&there, 3, 4}}, &owner},
        {"the same marker twice", {{&a, 1, 2}, {&a, 3, 4}}, &owner},
        {"a null marker", {{&a, 1, 2}, {nullptr, 3, 4}}, &owner},
        {"an owner not added", {{&a, 1, 2}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_ANY_THROW(store.AddMarkers(c.placements, c.owner));
        EXPECT_EQ(store.GetMarkerCount(), 1u);
        EXPECT_EQ(a.PeekAtTextStore(), nullptr);
        EXPECT_EQ(b.PeekAtTextStore(), nullptr);
        store.CheckMarkerTree();
    }
    // The markers stay good to add after.
    store.AddMarkers({{&a, 1, 2}, {&b, 3, 4}}, &owner);
    EXPECT_EQ(store.GetMarkerCount(), 3u);
    store.RemoveMarkers(std::vector<Marker*>{&there, &a, &b}.data(), 3);
}

// Many markers leaving at once (a document closing) leave the others where
// they were; a marker named twice, a null and another store's are passed over.
TEST(TextStoreMarkerTree, MarkersTakenOutAtOnceLeaveTheOthersInPlace) {
    struct Case {
        const char* what;
        std::function<bool(size_t)> leaves;
        bool withStrangers;
    };
    const Case cases[] = {
        {"all", [](size_t) { return true; }, false},
        {"every other", [](size_t i) { return i % 2 == 0; }, false},
        {"all but the last", [](size_t i) { return i + 1 < 60; }, false},
        {"a few among many", [](size_t i) { return i % 20 == 7; }, false},
        {"with one twice, a null and a stranger", [](size_t i) { return i % 3 != 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChunkedArrayTextStore store(8, 4, 3);
        StyleListener owner(store);
        store.Replace(0, 0, std::u16string(300, u'x'));
        ChunkedArrayTextStore other;
        Listener otherOwner(other);
        other.Replace(0, 0, u"abc");
        Marker stranger;
        other.AddMarker(&stranger, 1, 1, &otherOwner);
        std::vector<std::unique_ptr<Marker>> markers;
        std::vector<Marker*> leaving;
        std::vector<Range> kept;
        std::vector<Range> lookRanges;
        for (size_t i = 0; i < 60; ++i) {
            const bool look = i % 10 == 4;
            markers.push_back(look ? std::make_unique<Look>() : std::make_unique<Marker>());
            const Range range{4 * i + 4, 4 * i + 5 + i % 7};
            store.AddMarker(markers.back().get(), range.start, range.end - range.start, &owner);
            if (c.leaves(i)) {
                leaving.push_back(markers.back().get());
                if (look)
                    lookRanges.push_back(range);
            } else {
                kept.push_back(range);
            }
        }
        // Ranges are kept from the origins of the tree's nodes: an edit
        // first moves every marker.
        store.Replace(0, 3, u"", 0);
        for (std::vector<Range>* ranges : {&kept, &lookRanges}) {
            for (Range& range : *ranges)
                range = {range.start - 3, range.end - 3};
        }
        std::vector<Range> leavingRanges;
        for (Marker* marker : leaving)
            leavingRanges.push_back(RangeOf(*marker));
        if (c.withStrangers) {
            leaving.push_back(leaving.front());
            leaving.push_back(nullptr);
            leaving.push_back(&stranger);
        }
        owner.heard.clear();
        store.RemoveMarkers(leaving.data(), leaving.size());
        store.CheckMarkerTree();
        EXPECT_EQ(store.GetMarkerCount(), kept.size());
        std::vector<Marker*> found;
        store.CollectAllMarkersInRange(0, store.GetLength() + 1, found);
        std::vector<Range> foundRanges;
        for (Marker* marker : found)
            foundRanges.push_back(RangeOf(*marker));
        EXPECT_EQ(foundRanges, kept);
        // Those gone keep their last range, and the owner hears where the
        // look of the text changed.
        for (size_t i = 0; i < leavingRanges.size(); ++i) {
            EXPECT_EQ(leaving[i]->PeekAtTextStore(), nullptr) << i;
            EXPECT_EQ(RangeOf(*leaving[i]), leavingRanges[i]) << i;
        }
        std::sort(owner.heard.begin(), owner.heard.end(),
                  [](const Range& a, const Range& b) { return a.start < b.start; });
        EXPECT_EQ(owner.heard, lookRanges);
        EXPECT_EQ(stranger.PeekAtTextStore(), &other);
        // They go back in as any new marker.
        store.AddMarker(leaving.front(), 5, 2, &owner);
        EXPECT_EQ(RangeOf(*leaving.front()), (Range{5, 7}));
        store.CheckMarkerTree();
        other.RemoveMarker(&stranger);
    }
}

// Markers taken out in several lots (the panes', the words', the
// sentences' of a closing document) leave the others right for whatever
// comes next, and the last lot may take every marker there is.
TEST(TextStoreMarkerTree, MarkersTakenOutInLotsLeaveTheOthersRightForWhatComesNext) {
    // Does the next thing to the store and its markers still in it (`spare`
    // is in none); returns the ranges those should have then, in start order.
    using Next =
        std::function<std::vector<Range>(ChunkedArrayTextStore & store, MarkerOwner & owner,
                                         std::vector<Marker*> & kept, Marker & spare)>;
    auto rangesOf = [](const std::vector<Marker*>& markers) {
        std::vector<Range> ranges;
        for (Marker* marker : markers)
            ranges.push_back(RangeOf(*marker));
        return ranges;
    };
    const std::pair<const char*, Next> cases[] = {
        {"nothing", [&](auto&, auto&, auto& kept, auto&) { return rangesOf(kept); }},
        {"an edit before them",
         [&](auto& store, auto&, auto& kept, auto&) {
             std::vector<Range> ranges = rangesOf(kept);
             store.Replace(0, 2, u"", 0);
             for (Range& range : ranges)
                 range = {range.start - 2, range.end - 2};
             return ranges;
         }},
        {"one marker added",
         [&](auto& store, auto& owner, auto& kept, auto& spare) {
             store.AddMarker(&spare, 0, 1, &owner);
             kept.insert(kept.begin(), &spare);
             return rangesOf(kept);
         }},
        {"one taken out",
         [&](auto& store, auto&, auto& kept, auto&) {
             store.RemoveMarker(kept.front());
             kept.erase(kept.begin());
             return rangesOf(kept);
         }},
        {"one moved",
         [&](auto& store, auto&, auto& kept, auto&) {
             Marker* moved = kept.back();
             store.SetMarkerRange(moved, 0, 3);
             kept.pop_back();
             kept.insert(kept.begin(), moved);
             return rangesOf(kept);
         }},
        {"the rest taken out",
         [&](auto& store, auto&, auto& kept, auto&) {
             store.RemoveMarkers(kept.data(), kept.size());
             kept.clear();
             return std::vector<Range>{};
         }},
    };
    for (const auto& [what, next] : cases) {
        SCOPED_TRACE(what);
        ChunkedArrayTextStore store(8, 4, 3);
        Listener owner(store);
        store.Replace(0, 0, std::u16string(400, u'x'));
        std::vector<std::unique_ptr<Marker>> markers;
        std::vector<Marker*> lots[3];
        std::vector<Marker*> kept;
        for (size_t i = 0; i < 90; ++i) {
            markers.push_back(std::make_unique<Marker>());
            store.AddMarker(markers.back().get(), 4 * i + 4, 1 + i % 5, &owner);
            (i % 10 == 9 ? kept : lots[i % 3]).push_back(markers.back().get());
        }
        for (std::vector<Marker*>& lot : lots) {
            const std::vector<Range> leaving = rangesOf(lot);
            store.RemoveMarkers(lot.data(), lot.size());
            EXPECT_EQ(rangesOf(lot), leaving);
            for (Marker* marker : lot)
                EXPECT_EQ(marker->PeekAtTextStore(), nullptr);
        }
        Marker spare;
        const std::vector<Range> expected = next(store, owner, kept, spare);
        store.CheckMarkerTree();
        EXPECT_EQ(store.GetMarkerCount(), kept.size());
        EXPECT_EQ(rangesOf(kept), expected);
        std::vector<Marker*> found;
        store.CollectAllMarkersInRange(0, store.GetLength() + 1, found);
        EXPECT_EQ(found, kept);
        store.RemoveMarkers(kept.data(), kept.size());
    }
}

// A marker added while an edit is announced hears of it afterwards when the
// edit touches it; one removed then does not.
TEST(TextStoreMarkerTree, MarkersAddedOrRemovedDuringAnEditHearOfItAfterwardsOrNot) {
    ChunkedArrayTextStore store;
    std::vector<std::string> log;
    Listener owner(store);
    store.Replace(0, 0, u"0123456789");
    NamedMarker announcer("announcer", &log);
    NamedMarker added("added", &log);
    NamedMarker removed("removed", &log);
    store.AddMarker(&announcer, 2, 3, &owner);
    store.AddMarker(&removed, 3, 3, &owner);
    announcer.onBefore = [&](const UpdateInfo&) {
        store.AddMarker(&added, 4, 1, &owner);
        store.RemoveMarker(&removed);
    };
    store.Replace(4, 4, u"ab", 2);
    EXPECT_EQ(log,
              (std::vector<std::string>{"announcer before", "announcer after", "added after"}));
    store.RemoveMarkers(std::vector<Marker*>{&announcer, &added}.data(), 2);
}

TEST(TextStoreChunks, ChunkCountStaysProportionalToTheLength) {
    ChunkedArrayTextStore store(16);
    store.Replace(0, 0, std::u16string(1600, u'x'));
    EXPECT_EQ(store.GetChunkCount(), 100u);
    for (int i = 0; i < 1500; ++i) {
        store.Replace(800 - i / 2, 801 - i / 2, u"");
    }
    EXPECT_EQ(store.GetLength(), 100u);
    EXPECT_LE(store.GetChunkCount(), 100u * 8 / (16 * 3) + 2);
    for (int i = 0; i < 1000; ++i) {
        store.Replace(50, 50, u"y");
    }
    EXPECT_EQ(store.GetLength(), 1100u);
    EXPECT_LE(store.GetChunkCount(), 1100u * 8 / (16 * 3) + 2);
}

// Typing one character at a time wherever the caret goes: the chunks stay
// few and hold little more room than the text needs.
TEST(TextStoreChunks, TypingKeepsChunksFewAndFull) {
    struct Case {
        const char* name;
        std::function<size_t(size_t typed, size_t start, size_t length)> caret;
    };
    const std::vector<Case> cases = {
        {"on from the start", [](size_t typed, size_t, size_t) { return typed; }},
        {"always at the start", [](size_t, size_t, size_t) { return size_t{0}; }},
        {"on from a chunk boundary",
         [](size_t typed, size_t start, size_t) { return start + typed; }},
        {"always at a chunk boundary", [](size_t, size_t start, size_t) { return start; }},
        {"at the end", [](size_t, size_t, size_t length) { return length; }},
    };
    constexpr size_t kChunk = 64;
    constexpr size_t kText = 64 * kChunk;
    constexpr size_t kTyped = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkedArrayTextStore store(kChunk);
        store.Replace(0, 0, std::u16string(kText, u'x'));
        const size_t boundary = 10 * kChunk;
        for (size_t typed = 0; typed < kTyped; ++typed) {
            store.Replace(c.caret(typed, boundary, store.GetLength()),
                          c.caret(typed, boundary, store.GetLength()), u"y", 1);
        }
        const size_t length = store.GetLength();
        ASSERT_EQ(length, kText + kTyped);
        EXPECT_LE(store.GetChunkCount(), 2 * length / kChunk + 2);
        EXPECT_LE(store.GetTextCapacity(), 3 * length);
    }
}

} // namespace

// Appending tells owners and markers what putting the same text at the end
// by Replace tells them, moves the markers as it does, and a veto leaves
// everything as it was.
TEST(TextStoreAppend, ActsAsAReplacementAtTheEnd) {
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string added;
        bool veto;
    };
    const std::vector<Case> cases = {
        {"onto a text", u"abcdef", u"0123456789", false},
        {"onto an empty text", u"", u"0123456789", false},
        {"shorter than a chunk", u"abcdef", u"xy", false},
        {"onto a full chunk", u"abcd", u"xy", false},
        {"vetoed", u"abcdef", u"0123456789", true},
    };
    // What the owner and the markers heard, where the markers went, and
    // the text.
    auto heard = [](const Case& c, bool append) {
        ChunkedArrayTextStore store(4);
        store.Replace(0, 0, c.text);
        std::vector<std::string> log;
        Listener owner(store, &log);
        auto tell = [&log, &store](const std::string& who, const UpdateInfo& info) {
            log.push_back(who + " " + std::to_string(info.from) + "-" + std::to_string(info.to) +
                          " " + std::string(info.text, info.text + info.length) + " in " +
                          std::to_string(store.GetLength()));
        };
        const size_t end = c.text.size();
        std::vector<std::unique_ptr<NamedMarker>> markers;
        for (Range range : {Range{0, end}, Range{end, end}, Range{end, end + 1},
                            Range{end > 0 ? end - 1 : 0, end + 1}}) {
            auto marker = std::make_unique<NamedMarker>("marker", &log);
            marker->onBefore = [&, name = markers.size()](const UpdateInfo& info) {
                tell("before " + std::to_string(name), info);
                if (c.veto && name == 2) {
                    throw std::runtime_error("vetoed");
                }
            };
            marker->onAfter = [&, name = markers.size()](const UpdateInfo& info) {
                tell("after " + std::to_string(name), info);
            };
            store.AddMarker(marker.get(), range.start, range.end - range.start, &owner);
            markers.push_back(std::move(marker));
        }
        try {
            if (append) {
                store.Append(c.added.size(), [&](char16_t* units) {
                    std::copy(c.added.begin(), c.added.end(), units);
                });
            } else {
                store.Replace(end, end, c.added);
            }
        } catch (const std::runtime_error&) {
            log.push_back("vetoed");
        }
        for (const auto& marker : markers) {
            log.push_back("at " + std::to_string(marker->GetStart()) + "-" +
                          std::to_string(marker->GetEnd()));
        }
        log.push_back(std::string(c.text.size() + c.added.size(), ' '));
        const std::u16string text = store.GetText(0, store.GetLength());
        std::transform(text.begin(), text.end(), log.back().begin(),
                       [](char16_t unit) { return char(unit); });
        store.CheckMarkerTree();
        return log;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(heard(c, true), heard(c, false));
    }
}

// Text appended or put in at once lies in chunks that share one block of
// memory. Edits inside such chunks, in pieces split from them, across them
// and where they join leave the text each edit asks for; a text frozen
// before them keeps what it held.
TEST(TextStoreChunks, EditsInChunksMadeTogetherLeaveTheRightText) {
    struct Edit {
        size_t from;
        size_t to;
        std::u16string text;
    };
    struct Case {
        const char* name;
        std::vector<Edit> edits;
    };
    // 46 units in chunks of 8 and 7 units: [0, 8) [8, 16) [16, 24) [24, 32)
    // [32, 39) [39, 46).
    const std::u16string text = u"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
    const std::vector<Case> cases = {
        {"typing into a chunk with room", {{34, 34, u"+"}, {35, 35, u"+"}}},
        {"typing into a full chunk splits it", {{10, 10, u"+"}, {11, 11, u"++"}}},
        {"editing both pieces of a split chunk",
         {{10, 10, u"+"}, {9, 10, u""}, {14, 14, u"**"}, {13, 15, u"="}}},
        {"erasing in a chunk then typing into the room",
         {{17, 20, u""}, {17, 17, u"12"}, {18, 18, u"3"}}},
        {"neighbours left small join", {{2, 8, u""}, {3, 10, u""}, {3, 3, u"xyz"}}},
        {"erasing across chunks", {{5, 37, u""}, {5, 5, u"xyz"}}},
        {"erasing whole chunks", {{8, 24, u""}, {0, 8, u""}}},
        {"erasing everything and typing", {{0, 46, u""}, {0, 0, u"new"}}},
        {"replacing everything", {{0, 46, u"0123456789012345678901234"}}},
        {"appending again", {{46, 46, u"1"}, {47, 47, u"23456789"}}},
    };
    auto textOf = [](const FrozenText& frozen) {
        std::u16string kept;
        frozen.VisitChunks([&](const char16_t* units, size_t count) { kept.append(units, count); });
        return kept;
    };
    for (const bool appended : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (appended ? ", appended" : ", put in"));
            ChunkedArrayTextStore store(8);
            if (appended) {
                store.Append(text.size(),
                             [&](char16_t* units) { std::copy(text.begin(), text.end(), units); });
            } else {
                store.Replace(0, 0, text);
            }
            ASSERT_EQ(store.GetChunkCount(), 6u);
            const FrozenText before = store.Freeze();
            std::u16string expected = text;
            for (const Edit& edit : c.edits) {
                store.Replace(edit.from, edit.to, edit.text);
                expected.replace(edit.from, edit.to - edit.from, edit.text);
                ASSERT_EQ(store.GetText(0, store.GetLength()), expected);
                for (size_t i = 0; i < expected.size(); ++i) {
                    ASSERT_EQ(store.GetCharAt(i), expected[i]) << i;
                }
                const FrozenText after = store.Freeze();
                EXPECT_EQ(textOf(after), expected);
            }
            EXPECT_EQ(before.GetLength(), text.size());
            EXPECT_EQ(textOf(before), text);
            EXPECT_LE(store.GetTextCapacity(), 3 * expected.size() + 16);
        }
    }
}
