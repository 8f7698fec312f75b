// Thousands of random edits, undos and redos on a store with markers, each
// step checked against a plain string and plain ranges moved by the rule
// written down in chunkedarraytextstore.h.

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/marker.h"
#include "platform/led/markerowner.h"
#include "platform/led/multilevelundocommandhandler.h"
#include "platform/led/textreplacecommand.h"

#include <gtest/gtest.h>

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

struct State {
    std::u16string text;
    std::vector<Range> ranges;
};

class Random {
public:
    explicit Random(uint64_t seed) : fState(seed) {}
    uint64_t Next() {
        fState = fState * 6364136223846793005ULL + 1442695040888963407ULL;
        return fState >> 33;
    }
    size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }
    bool Chance(int percent) { return Below(100) < static_cast<size_t>(percent); }

private:
    uint64_t fState;
};

class Owner : public MarkerOwner {
public:
    ChunkedArrayTextStore* PeekAtTextStore() const override { return nullptr; }
};

class ProbeMarker : public Marker {
public:
    void AboutToUpdateText(const UpdateInfo&) override {
        heardBefore = edit ? *edit : 0;
        if (vetoNext) {
            throw 1;
        }
    }
    void DidUpdateText(const UpdateInfo&) override { heardAfter = edit ? *edit : 0; }
    const int* edit = nullptr;
    int heardBefore = 0;
    int heardAfter = 0;
    bool vetoNext = false;
};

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
        size_t end = random.Below(model.text.size() + 2);
        size_t start = random.Chance(10) ? end : random.Below(end + 1);
        auto marker = std::make_unique<ProbeMarker>();
        marker->edit = &edit;
        store.AddMarker(marker.get(), start, end - start, &owner);
        markers.push_back(std::move(marker));
        model.ranges.push_back({start, end});
    }

    std::vector<State> undoable; // the state before each undoable group
    std::vector<State> redoable; // the state each undone group left behind
    int undos = 0, redos = 0, vetoes = 0;
    for (int step = 0; step < 20000; ++step) {
        const size_t roll = random.Below(100);
        if (roll < 20 && handler.CanUndo()) {
            handler.DoUndo();
            ++undos;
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
            store.RemoveMarker(markers[i].get());
            size_t end = random.Below(model.text.size() + 2);
            size_t start = random.Chance(10) ? end : random.Below(end + 1);
            markers[i] = std::make_unique<ProbeMarker>();
            markers[i]->edit = &edit;
            store.AddMarker(markers[i].get(), start, end - start, &owner);
            model.ranges[i] = {start, end};
            handler.Commit();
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
            if (random.Chance(15)) {
                handler.BreakInGroupedCommands();
            }
            const size_t length = model.text.size();
            size_t from = random.Below(length + 1);
            size_t to =
                from + random.Below(std::min<size_t>(length - from, length > 600 ? 40 : 8) + 1);
            std::u16string text = randomText(length > 600 ? 2 : 6);
            std::u16string name = random.Chance(70) ? u"Typing" : u"Paste";
            ProbeMarker* vetoer =
                random.Chance(5) ? markers[random.Below(markers.size())].get() : nullptr;
            if (vetoer != nullptr) {
                vetoer->vetoNext = true;
            }
            ++edit;
            size_t levelsBefore = handler.GetUndoLevelCount();
            bool noop = from == to && text.empty();
            std::vector<bool> touched(markers.size());
            bool vetoed = false;
            for (size_t i = 0; i < markers.size(); ++i) {
                touched[i] = !noop && model.ranges[i].start <= to && model.ranges[i].end >= from;
                vetoed = vetoed || (touched[i] && markers[i].get() == vetoer);
            }
            if (vetoed) {
                EXPECT_THROW(UndoableReplace(&handler, store, from, to, text, name), int);
            } else {
                UndoableReplace(&handler, store, from, to, text, name);
            }
            if (vetoer != nullptr) {
                vetoer->vetoNext = false;
            }
            if (vetoed) {
                ++vetoes;
                CheckAgainst(model, "veto");
                continue;
            }
            if (handler.GetUndoLevelCount() > levelsBefore) {
                undoable.push_back(model);
            }
            redoable.clear();
            model.text = model.text.substr(0, from) + text + model.text.substr(to);
            for (size_t i = 0; i < markers.size(); ++i) {
                Range& r = model.ranges[i];
                r = {MapPosition(r.start, from, to, text.size()),
                     MapPosition(r.end, from, to, text.size())};
                ASSERT_EQ(markers[i]->heardBefore == edit, touched[i])
                    << "marker " << i << " step " << step;
                ASSERT_EQ(markers[i]->heardAfter == edit, touched[i])
                    << "marker " << i << " step " << step;
            }
            CheckAgainst(model, "edit");
        }
    }
    EXPECT_GT(undos, 1000);
    EXPECT_GT(redos, 300);
    EXPECT_GT(vetoes, 30);
    for (auto& marker : markers) {
        store.RemoveMarker(marker.get());
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TextStoreProperty,
                         ::testing::Values(Shape{5, 2, 2}, Shape{64, 32, 16}, Shape{7, 4, 3}),
                         [](const auto& info) {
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
    for (size_t start = 0; start < 40; start += 4) {
        layout.push_back({start, start + 4 == 40 ? 41 : start + 4});
        layout.push_back({start, start});
    }
    layout.push_back({3, 33});
    layout.push_back({9, 14});
    layout.push_back({0, 41});
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkedArrayTextStore store(4, 2, 2);
        Owner owner;
        store.AddMarkerOwner(&owner);
        store.Replace(0, 0, std::u16string(40, u'x'));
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
            EXPECT_EQ(markers[i]->heardBefore == edit, was.start <= c.to && was.end >= c.from);
            EXPECT_EQ(markers[i]->heardAfter == edit,
                      now.start <= c.from + length && now.end >= c.from);
        }
    }
}

} // namespace
