// Thousands of random edits, undos and redos, and of markers added, moved
// and taken out, on a store with markers, each step checked against a plain
// string and plain ranges moved by the rule written down in
// chunkedarraytextstore.h.

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/marker.h"
#include "platform/led/markerintake.h"
#include "platform/led/markerowner.h"
#include "platform/led/multilevelundocommandhandler.h"
#include "platform/led/replaceateach.h"
#include "platform/led/textreplacecommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Range {
    size_t start;
    size_t end;
    bool operator==(const Range&) const = default;
};

// The model the store is compared with: ranges[i] belongs to markers[i], so both lists must change
// together.
struct State {
    std::u16string text;
    std::vector<Range> ranges;
};

// A fixed seed gives the same sequence on each run, so a failing step can be repeated.
class Random {
public:
    explicit Random(uint64_t seed) : fState(seed) {}
    uint64_t Next() {
        fState = fState * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short periods, so the upper 31 are used.
        return fState >> 33;
    }
    // Gives 0 to n - 1, and 0 for n = 0 instead of dividing by zero.
    size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }
    bool Chance(int percent) { return Below(100) < static_cast<size_t>(percent); }

private:
    uint64_t fState;
};

class Owner : public MarkerOwner {
public:
    ChunkedArrayTextStore* PeekAtTextStore() const override { return nullptr; }
};

// Notes the number of the edit it was last told of. Comparing that with the current number shows
// whether it heard of this edit, with nothing to reset between edits.
class ProbeMarker : public Marker {
public:
    void AboutToUpdateText(const UpdateInfo&) override {
        heardBefore = edit ? *edit : 0;
        if (vetoNext) {
            // An int, which the veto branch of the random test expects to come out of
            // UndoableReplace.
            throw 1;
        }
    }
    void DidUpdateText(const UpdateInfo&) override { heardAfter = edit ? *edit : 0; }
    const int* edit = nullptr;
    int heardBefore = 0;
    int heardAfter = 0;
    bool vetoNext = false;
};

// The test's own statement of the rule, kept apart from the store's. With [2, 5) replaced by one
// unit, 2 stays, 4 and 5 become 2, and 6 becomes 4. Text inserted exactly at p leaves p where it
// is, so typing at a marker's end does not lengthen it.
size_t MapPosition(size_t p, size_t from, size_t to, size_t inserted) {
    if (p <= from) {
        return p;
    }
    if (p <= to) {
        return from;
    }
    return p - (to - from) + inserted;
}

// Chunk size, and the most markers of a leaf and children of an inner node
// of the store's marker tree.
struct Shape {
    size_t chunkSize;
    size_t leafCapacity;
    size_t innerCapacity;
};

class TextStoreProperty : public ::testing::TestWithParam<Shape> {
protected:
    void CheckAgainst(const State& model, const char* step) {
        SCOPED_TRACE(step);
        // The tree's own check comes first, so that a broken tree is reported as such and not as a
        // wrong range.
        ASSERT_NO_THROW(store.CheckMarkerTree());
        ASSERT_EQ(store.GetLength(), model.text.size());
        ASSERT_EQ(store.GetText(0, store.GetLength()), model.text);
        for (size_t i = 0; i < markers.size(); ++i) {
            ASSERT_EQ((Range{markers[i]->GetStart(), markers[i]->GetEnd()}), model.ranges[i])
                << "marker " << i;
        }
    }

    ChunkedArrayTextStore store{GetParam().chunkSize, GetParam().leafCapacity,
                                GetParam().innerCapacity};
    Owner owner;
    std::vector<std::unique_ptr<ProbeMarker>> markers;
};

TEST_P(TextStoreProperty, RandomEditsUndoAndRedoKeepTextAndMarkers) {
    // Each shape gets its own sequence, the same on each run.
    Random random(20240611 + GetParam().chunkSize + GetParam().leafCapacity);
    MultiLevelUndoCommandHandler handler(100000, 1000000);
    store.AddMarkerOwner(&owner);
    const std::u16string alphabet = u"ab \n\0xyz";
    auto randomText = [&](size_t maxLength) {
        std::u16string text(random.Below(maxLength + 1), u'a');
        for (char16_t& c : text) {
            c = alphabet[random.Below(alphabet.size())];
        }
        return text;
    };

    State model{randomText(300), {}};
    store.Replace(0, 0, model.text);
    int edit = 0;
    for (int i = 0; i < 80; ++i) {
        // The end may be one past the text: with 300 units it is 0 to 301. One marker in ten is
        // made empty on purpose, besides those that come out empty by chance.
        size_t end = random.Below(model.text.size() + 2);
        size_t start = random.Chance(10) ? end : random.Below(end + 1);
        auto marker = std::make_unique<ProbeMarker>();
        marker->edit = &edit;
        // AddMarker takes a length, where SetMarkerRange further down takes the end.
        store.AddMarker(marker.get(), start, end - start, &owner);
        markers.push_back(std::move(marker));
        model.ranges.push_back({start, end});
    }

    std::vector<State> undoable; // the state before each undoable group
    std::vector<State> redoable; // the state each undone group left behind
    int undos = 0, redos = 0, vetoes = 0;
    for (int step = 0; step < 20000; ++step) {
        // Undo gets 20 in 100, redo 12, replacing a marker 5, moving one 3 and edits the rest. A
        // roll whose branch is not possible falls through: 10 with nothing to undo is tried as a
        // redo, then replaces a marker.
        const size_t roll = random.Below(100);
        if (roll < 20 && handler.CanUndo()) {
            handler.DoUndo();
            ++undos;
            // The state being left is kept for redo before the older one takes its place, just as
            // the redo branch does the other way.
            redoable.push_back(model);
            model = undoable.back();
            undoable.pop_back();
            CheckAgainst(model, "undo");
        } else if (roll < 32 && handler.CanRedo()) {
            handler.DoRedo();
            ++redos;
            undoable.push_back(model);
            model = redoable.back();
            redoable.pop_back();
            CheckAgainst(model, "redo");
        } else if (roll < 37) {
            // A marker goes and another comes; the history ends with it.
            size_t i = random.Below(markers.size());
            // Has to come before the assignment below, which destroys the old marker.
            store.RemoveMarker(markers[i].get());
            size_t end = random.Below(model.text.size() + 2);
            size_t start = random.Chance(10) ? end : random.Below(end + 1);
            markers[i] = std::make_unique<ProbeMarker>();
            markers[i]->edit = &edit;
            store.AddMarker(markers[i].get(), start, end - start, &owner);
            model.ranges[i] = {start, end};
            handler.Commit();
            // The saved states hold a range for the old marker, so they end together with the
            // handler's history.
            undoable.clear();
            redoable.clear();
            CheckAgainst(model, "marker replaced");
        } else if (roll < 40) {
            // Moving a marker by hand ends the history that relied on it.
            size_t i = random.Below(markers.size());
            size_t end = random.Below(model.text.size() + 2);
            size_t start = random.Below(end + 1);
            store.SetMarkerRange(markers[i].get(), start, end);
            model.ranges[i] = {start, end};
            handler.Commit();
            undoable.clear();
            redoable.clear();
            CheckAgainst(model, "set range");
        } else {
            // Now and then the next edit must start a new group even if it has the same name as
            // the last.
            if (random.Chance(15)) {
                handler.BreakInGroupedCommands();
            }
            const size_t length = model.text.size();
            size_t from = random.Below(length + 1);
            // Keeps the text near a bounded length: above 600 units an edit removes up to 40 and
            // inserts at most 2, below that up to 8 and 6. The inner minimum keeps `to` inside the
            // text.
            size_t to =
                from + random.Below(std::min<size_t>(length - from, length > 600 ? 40 : 8) + 1);
            std::u16string text = randomText(length > 600 ? 2 : 6);
            // Neighbouring edits often share a name and so a group, which makes one undo take back
            // several of them.
            std::u16string name = random.Chance(70) ? u"Typing" : u"Paste";
            // The marker chosen may lie away from the edit. It is then not asked, and the edit
            // goes through.
            ProbeMarker* vetoer =
                random.Chance(5) ? markers[random.Below(markers.size())].get() : nullptr;
            if (vetoer != nullptr) {
                vetoer->vetoNext = true;
            }
            // Raised before the edit, so that the markers told of it note this number.
            ++edit;
            size_t levelsBefore = handler.GetUndoLevelCount();
            bool noop = from == to && text.empty();
            std::vector<bool> touched(markers.size());
            bool vetoed = false;
            for (size_t i = 0; i < markers.size(); ++i) {
                // Both ends count: a marker ending at 5 is touched by typing at 5. This is worked
                // out before the edit, while the model still has the old ranges, and replacing
                // nothing by nothing touches no marker.
                touched[i] = !noop && model.ranges[i].start <= to && model.ranges[i].end >= from;
                vetoed = vetoed || (touched[i] && markers[i].get() == vetoer);
            }
            if (vetoed) {
                EXPECT_THROW(UndoableReplace(&handler, store, from, to, text, name), int);
            } else {
                UndoableReplace(&handler, store, from, to, text, name);
            }
            if (vetoer != nullptr) {
                // Also needed when the marker was not asked, or it would veto a later edit that is
                // expected to pass.
                vetoer->vetoNext = false;
            }
            if (vetoed) {
                ++vetoes;
                CheckAgainst(model, "veto");
                // A vetoed edit leaves the model alone, and the redo states too, since nothing was
                // posted.
                continue;
            }
            // A higher count means the edit opened a new group. One that joined the newest group
            // adds no state, because the state before that group is already saved.
            if (handler.GetUndoLevelCount() > levelsBefore) {
                undoable.push_back(model);
            }
            redoable.clear();
            model.text = model.text.substr(0, from) + text + model.text.substr(to);
            for (size_t i = 0; i < markers.size(); ++i) {
                Range& r = model.ranges[i];
                r = {MapPosition(r.start, from, to, text.size()),
                     MapPosition(r.end, from, to, text.size())};
                // Checked in both directions: touched markers were told, and the others were not.
                ASSERT_EQ(markers[i]->heardBefore == edit, touched[i])
                    << "marker " << i << " step " << step;
                ASSERT_EQ(markers[i]->heardAfter == edit, touched[i])
                    << "marker " << i << " step " << step;
            }
            CheckAgainst(model, "edit");
        }
    }
    // These floors show that the random mix really reached undo, redo and veto often enough to
    // mean something.
    EXPECT_GT(undos, 1000);
    EXPECT_GT(redos, 300);
    EXPECT_GT(vetoes, 30);
    // The markers leave the store while both still exist.
    for (auto& marker : markers) {
        store.RemoveMarker(marker.get());
    }
}

// Ranges asked for now and then, between single and batch edits and markers
// added and taken out one at a time and many at once: every answer is the
// range the rule gives, however long the marker went unasked and whatever
// the tree did to its nodes meanwhile.
TEST_P(TextStoreProperty, RangesAskedBetweenMixedChangesFollowTheRule) {
    Random random(20261216 + GetParam().chunkSize + GetParam().leafCapacity);
    store.AddMarkerOwner(&owner);
    std::u16string text(150, u'x');
    store.Replace(0, 0, text);
    // held[i] and ranges[i] describe the same marker throughout, so each branch below changes
    // both.
    std::vector<std::unique_ptr<Marker>> held;
    std::vector<Range> ranges;
    auto randomRange = [&] {
        const size_t end = random.Below(text.size() + 2);
        return Range{random.Chance(10) ? end : random.Below(end + 1), end};
    };
    // Added in start order, as the batch ways of adding need them.
    auto newRanges = [&](size_t count) {
        std::vector<Range> made(count);
        for (Range& range : made)
            range = randomRange();
        std::stable_sort(made.begin(), made.end(),
                         [](const Range& a, const Range& b) { return a.start < b.start; });
        return made;
    };
    auto replaceInModel = [&](size_t from, size_t to, std::u16string_view by) {
        // Text and ranges change together, so later random places are drawn from the new length.
        text.replace(from, to - from, by);
        for (Range& range : ranges)
            range = {MapPosition(range.start, from, to, by.size()),
                     MapPosition(range.end, from, to, by.size())};
    };
    // The last entry fills the gap in both lists, which also works when i is the last. Overwriting
    // held[i] destroys its marker, so that must be out of the store, or released from the list,
    // beforehand.
    auto takeOut = [&](size_t i) {
        held[i] = std::move(held.back());
        held.pop_back();
        ranges[i] = ranges.back();
        ranges.pop_back();
    };
    auto check = [&](size_t i, const char* step) {
        size_t start = 0;
        size_t end = 0;
        // Asks for both ends at once or for the end before the start, so that neither way leans on
        // the other having been used first.
        if (random.Chance(50)) {
            held[i]->GetRange(&start, &end);
        } else {
            end = held[i]->GetEnd();
            start = held[i]->GetStart();
        }
        ASSERT_EQ((Range{start, end}), ranges[i]) << step << ", marker " << i;
    };
    const std::u16string letters = u"ab\n ";
    auto randomText = [&](size_t most) {
        std::u16string made(random.Below(most + 1), u'a');
        for (char16_t& c : made)
            c = letters[random.Below(letters.size())];
        return made;
    };

    for (const Range& range : newRanges(120)) {
        held.push_back(std::make_unique<Marker>());
        store.AddMarker(held.back().get(), range.start, range.end - range.start, &owner);
        ranges.push_back(range);
    }
    for (int step = 0; step < 4000; ++step) {
        // Single edits get 30 in 100, batches 20, adding one 10, adding many 7, an intake 3,
        // taking out one 10, taking out many 7 and moving the rest.
        const size_t roll = random.Below(100);
        const char* name = "";
        if (roll < 30) {
            name = "edit";
            const size_t from = random.Below(text.size() + 1);
            const size_t to = from + random.Below(std::min<size_t>(text.size() - from, 12) + 1);
            // Above 300 units the insertions get shorter while up to 12 units can still go, which
            // holds the length down.
            const std::u16string by = randomText(text.size() > 300 ? 4 : 12);
            store.Replace(from, to, by);
            replaceInModel(from, to, by);
        } else if (roll < 50) {
            name = "batch edit";
            // Short ranges at rising places; one may end where the next starts.
            std::vector<size_t> starts(1 + random.Below(8));
            for (size_t& start : starts)
                start = random.Below(text.size() + 1);
            std::sort(starts.begin(), starts.end());
            std::vector<std::u16string> texts;
            for (size_t k = 0; k < starts.size(); ++k)
                texts.push_back(randomText(text.size() > 300 ? 3 : 6));
            std::vector<RangeReplacement> replacements;
            for (size_t k = 0; k < starts.size(); ++k) {
                // A range ends no later than the next one starts, so none overlap. When two starts
                // are equal, the first of them is an empty range.
                const size_t limit = k + 1 < starts.size() ? starts[k + 1] : text.size();
                const size_t to = std::min(limit, starts[k] + random.Below(5));
                replacements.push_back({starts[k], to, texts[k]});
            }
            ReplaceAtEach(store, replacements);
            // In the model one by one, each where the ones before moved it.
            int64_t shift = 0;
            // The batch gives its places in the text as it was before. If [2, 4) became one unit,
            // the shift is -1 and a range at 10 is edited at 9. It is signed because it can fall
            // below zero.
            for (const RangeReplacement& r : replacements) {
                replaceInModel(size_t(int64_t(r.from) + shift), size_t(int64_t(r.to) + shift),
                               r.text);
                shift += int64_t(r.text.size()) - int64_t(r.to - r.from);
            }
        } else if (roll < 60) {
            name = "one added";
            const Range range = randomRange();
            held.push_back(std::make_unique<Marker>());
            store.AddMarker(held.back().get(), range.start, range.end - range.start, &owner);
            ranges.push_back(range);
        } else if (roll < 67) {
            name = "many added";
            std::vector<MarkerPlacement> placements;
            // Half the time at most 8 markers come, otherwise up to 60, so that both small and
            // large batches are tried.
            for (const Range& range : newRanges(1 + random.Below(random.Chance(50) ? 8 : 60))) {
                held.push_back(std::make_unique<Marker>());
                placements.push_back({held.back().get(), range.start, range.end});
                ranges.push_back(range);
            }
            store.AddMarkers(placements, &owner);
        } else if (roll < 70) {
            name = "taken in";
            const std::vector<Range> taken =
                newRanges(1 + random.Below(random.Chance(50) ? 8 : 80));
            // Told how many come, an intake puts few among many into the tree as it is.
            MarkerIntake intake(store, &owner, random.Chance(50) ? taken.size() : SIZE_MAX);
            for (const Range& range : taken) {
                held.push_back(std::make_unique<Marker>());
                intake.Add(held.back().get(), range.start, range.end);
                ranges.push_back(range);
            }
            // The model already counts these markers, so the intake must be finished before the
            // checks below ask for their ranges.
            intake.Finish();
        } else if (roll < 80) {
            name = "one taken out";
            // One marker always stays, because the checks below pick from the list and cannot pick
            // from an empty one.
            if (held.size() > 1) {
                const size_t i = random.Below(held.size());
                store.RemoveMarker(held[i].get());
                takeOut(i);
            }
        } else if (roll < 87) {
            name = "many taken out";
            std::vector<Marker*> leaving;
            // Takes out up to half of the markers, in random order and not by start.
            for (size_t count = 1 + random.Below(held.size() / 2); count > 0 && held.size() > 1;
                 --count) {
                const size_t i = random.Below(held.size());
                leaving.push_back(held[i].get());
                // Destroyed once out of the store.
                held[i].release();
                takeOut(i);
            }
            // All of them leave the store in one call, and only then are they deleted.
            store.RemoveMarkers(leaving.data(), leaving.size());
            for (Marker* gone : leaving)
                delete gone;
        } else {
            name = "moved";
            const size_t i = random.Below(held.size());
            const Range range = randomRange();
            store.SetMarkerRange(held[i].get(), range.start, range.end);
            ranges[i] = range;
        }
        // A few asked after each step, all of them now and then.
        if (random.Chance(5)) {
            // The whole tree is checked in about one step of twenty, which leaves long stretches
            // where most markers go unasked.
            ASSERT_NO_THROW(store.CheckMarkerTree()) << name;
            for (size_t i = 0; i < held.size(); ++i)
                check(i, name);
        } else {
            for (size_t asked = random.Below(4); asked > 0; --asked)
                check(random.Below(held.size()), name);
        }
        // A failed ASSERT inside `check` leaves only that lambda, so the test has to be stopped
        // here.
        if (HasFatalFailure())
            return;
    }
    // The steps compare only ranges; the text itself is compared once, after all of them.
    ASSERT_EQ(store.GetText(0, store.GetLength()), text);
    for (auto& marker : held)
        store.RemoveMarker(marker.get());
}

// Each property test runs once for each shape, from nodes that hold only two entries to fairly
// wide ones.
INSTANTIATE_TEST_SUITE_P(Shapes, TextStoreProperty,
                         ::testing::Values(Shape{5, 2, 2}, Shape{64, 32, 16}, Shape{7, 4, 3}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores; the first
                             // shape becomes chunk5_leaf2_inner2.
                             return "chunk" + std::to_string(info.param.chunkSize) + "_leaf" +
                                    std::to_string(info.param.leafCapacity) + "_inner" +
                                    std::to_string(info.param.innerCapacity);
                         });

// Markers spread over many text chunks and tree nodes (two markers a leaf,
// two children an inner node): every edit moves every marker by the rule in
// chunkedarraytextstore.h and tells exactly the touched ones, however many
// chunks and nodes it crosses.
TEST(TextStoreMarkerTree, EditsAcrossChunksAndNodesMoveAndTellAsTheRuleSays) {
    struct EditCase {
        const char* name;
        size_t from;
        size_t to;
        std::u16string text;
    };
    const std::vector<EditCase> cases = {
        {"typing at a chunk boundary", 8, 8, u"X"},
        {"typing where two sentences meet", 12, 12, u"XY"},
        {"deleting across three chunks", 5, 15, u""},
        {"replacing across most of the tree", 2, 38, u"long replacement text"},
        {"deleting one character at the end", 39, 40, u""},
        {"typing at the end", 40, 40, u"end"},
        {"deleting everything", 0, 40, u""},
        {"typing at the very start", 0, 0, u"start"},
    };
    // Back-to-back sentences of four, empty markers where they meet, one
    // long marker, one reaching past the end; added out of order too.
    std::vector<Range> layout;
    // Ten sentences and ten empty markers, of which the last sentence ends at 41, one past the 40
    // units of text.
    for (size_t start = 0; start < 40; start += 4) {
        layout.push_back({start, start + 4 == 40 ? 41 : start + 4});
        layout.push_back({start, start});
    }
    layout.push_back({3, 33});
    layout.push_back({9, 14});
    layout.push_back({0, 41});
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same untouched layout, and with chunks of 4 the text needs at
        // least ten of them.
        ChunkedArrayTextStore store(4, 2, 2);
        Owner owner;
        store.AddMarkerOwner(&owner);
        store.Replace(0, 0, std::u16string(40, u'x'));
        // Differs from the 0 the markers start with, so a marker that was not told cannot look as
        // if it was.
        const int edit = 1;
        std::vector<std::unique_ptr<ProbeMarker>> markers;
        for (const Range& range : layout) {
            markers.push_back(std::make_unique<ProbeMarker>());
            markers.back()->edit = &edit;
            store.AddMarker(markers.back().get(), range.start, range.end - range.start, &owner);
        }
        store.Replace(c.from, c.to, c.text);
        ASSERT_NO_THROW(store.CheckMarkerTree());
        const size_t length = c.text.size();
        for (size_t i = 0; i < layout.size(); ++i) {
            const Range was = layout[i];
            const Range now{MapPosition(was.start, c.from, c.to, length),
                            MapPosition(was.end, c.from, c.to, length)};
            SCOPED_TRACE("marker " + std::to_string(i));
            EXPECT_EQ((Range{markers[i]->GetStart(), markers[i]->GetEnd()}), now);
            // For the deletion of [5, 15) the marker ending at 4 and the one starting at 16 are
            // not told, while those ending at 8 and starting at 12 are.
            EXPECT_EQ(markers[i]->heardBefore == edit, was.start <= c.to && was.end >= c.from);
            // After the edit the same test is made with the new ranges and the inserted text. It
            // picks the same markers: the one that started at 16 now starts at 6, still beyond 5.
            EXPECT_EQ(markers[i]->heardAfter == edit,
                      now.start <= c.from + length && now.end >= c.from);
        }
    }
}

} // namespace
