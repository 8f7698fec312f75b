// The text kit's pane beside QPlainTextEdit on the same 10 MB of mixed
// English and Japanese text, in one run: loading the text and painting the
// first screen, jumping to the middle and painting, and typing in the middle
// with style markers present (each keystroke with its re-layout and paint);
// and typing in the same text as one line beside typing in it as lines.

#include "bench/pairedbenchmark.h"
#include "bench/showexposed.h"
#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/multilevelundocommandhandler.h"
#include "platform/led/stylemarker.h"
#include "platform/led/textinteractorwidget.h"
#include "platform/testing/japanesesample.h"
#include "platform/testing/widgetapplication.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kFileBytes = 10'000'000; // as a UTF-8 file
const QSize kWindow(800, 600);

// Paragraphs of English and of Japanese, one after the other.
const std::u16string& SampleText() {
    static const std::u16string text = [] {
        const std::u16string japanese =
            QString::fromUtf8(kJisSampleText).remove(u'\r').replace(u'\n', u' ').toStdU16String();
        const std::u16string english =
            u"The translation editor shows each sentence beside its translation, and the rows "
            u"of both panes stay aligned while the user types, scrolls or pastes. ";
        std::u16string t;
        size_t bytes = 0;
        for (int paragraph = 0; bytes < kFileBytes; ++paragraph) {
            const std::u16string& unit = paragraph % 2 == 0 ? english : japanese;
            for (int sentence = 0; sentence < 2 + paragraph % 3; ++sentence) {
                t += unit;
                bytes += paragraph % 2 == 0 ? unit.size() : unit.size() * 3;
            }
            t += u'\n';
            ++bytes;
        }
        return t;
    }();
    return text;
}

class BenchOwner : public MarkerOwner {
public:
    explicit BenchOwner(ChunkedArrayTextStore& store) : fStore(store) {}
    ChunkedArrayTextStore* PeekAtTextStore() const override { return &fStore; }

private:
    ChunkedArrayTextStore& fStore;
};

class KitPane : public TextInteractorWidget {
public:
    KitPane() {
        SpecifyTextStore(&store);
        SetCommandHandler(&undo);
        ShowExposed(this, kWindow);
    }
    ~KitPane() override {
        markers.clear();
        store.RemoveMarkerOwner(&owner);
        SpecifyTextStore(nullptr);
    }
    void AddStyleMarkers(size_t count) {
        store.AddMarkerOwner(&owner);
        IncrementalTextFont red;
        red.textColor = Qt::red;
        const size_t step = store.GetLength() / count;
        for (size_t i = 0; i < count; ++i) {
            markers.push_back(std::make_unique<TrivialFontSpecStyleMarker>(red));
            store.AddMarker(markers.back().get(), i * step, 5, &owner);
        }
    }
    ChunkedArrayTextStore store;
    MultiLevelUndoCommandHandler undo{10, 100};
    BenchOwner owner{store};
    std::vector<std::unique_ptr<TrivialFontSpecStyleMarker>> markers;
};

class PlainPane : public QPlainTextEdit {
public:
    PlainPane() { ShowExposed(this, kWindow); }
    void AddStyleMarkers(size_t count) {
        QTextCharFormat red;
        red.setForeground(Qt::red);
        const int step = document()->characterCount() / int(count);
        QTextCursor cursor(document());
        for (size_t i = 0; i < count; ++i) {
            cursor.setPosition(int(i) * step);
            cursor.setPosition(int(i) * step + 5, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(red);
        }
    }
};

void Paint(QWidget* viewport) {
    viewport->repaint();
}

void Type(QWidget* widget, QChar c) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
}

// Built once and kept: each takes seconds.
template <typename Pane> Pane& Loaded(size_t markers) {
    static std::unique_ptr<Pane> pane;
    static size_t made = size_t(-1);
    if (!pane || made != markers) {
        pane.reset();
        pane = std::make_unique<Pane>();
        if constexpr (std::is_same_v<Pane, KitPane>) {
            pane->store.Replace(0, 0, SampleText());
        } else {
            pane->setPlainText(QString::fromStdU16String(SampleText()));
        }
        if (markers > 0) {
            pane->AddStyleMarkers(markers);
        }
        Paint(pane->viewport());
        made = markers;
    }
    return *pane;
}

void LoadAndPaint(benchmark::State& state) {
    const QString text = QString::fromStdU16String(SampleText());
    RunPaired(
        state, "QPlainTextEdit",
        [] {
            KitPane pane;
            pane.store.Replace(0, 0, SampleText());
            Paint(pane.viewport());
        },
        [&] {
            PlainPane pane;
            pane.setPlainText(text);
            Paint(pane.viewport());
        });
}

// Each iteration jumps between two places in the middle, a megabyte apart.
void JumpToTheMiddleAndPaint(benchmark::State& state) {
    KitPane& kit = Loaded<KitPane>(0);
    PlainPane& plain = Loaded<PlainPane>(0);
    const size_t kitMiddle = kit.store.GetLength() / 2;
    const int plainMiddle = plain.document()->characterCount() / 2;
    int kitJumps = 0;
    int plainJumps = 0;
    RunPaired(
        state, "QPlainTextEdit",
        [&] {
            const size_t at = kitMiddle + size_t(kitJumps++ % 2) * 1'000'000;
            kit.SetSelection(at, at);
            kit.ScrollToSelection();
            Paint(kit.viewport());
        },
        [&] {
            QTextCursor cursor(plain.document());
            cursor.setPosition(plainMiddle + (plainJumps++ % 2) * 1'000'000);
            plain.setTextCursor(cursor);
            plain.ensureCursorVisible();
            Paint(plain.viewport());
        });
}

// One keystroke in the middle, with its re-layout and paint.
void TypeInTheMiddle(benchmark::State& state) {
    const size_t markers = size_t(state.range(0));
    KitPane& kit = Loaded<KitPane>(markers);
    PlainPane& plain = Loaded<PlainPane>(markers);
    const size_t middle = kit.store.GetLength() / 2;
    kit.SetSelection(middle, middle);
    kit.ScrollToSelection();
    const int plainMiddle = plain.document()->characterCount() / 2;
    QTextCursor cursor(plain.document());
    cursor.setPosition(plainMiddle);
    plain.setTextCursor(cursor);
    plain.ensureCursorVisible();
    RunPaired(
        state, "QPlainTextEdit",
        [&] {
            Type(&kit, u'x');
            Paint(kit.viewport());
        },
        [&] {
            Type(&plain, u'x');
            Paint(plain.viewport());
        });
    state.counters["markers"] = double(markers);
    // The next repetition types into the same text.
    const auto typed = size_t(state.iterations());
    kit.store.Replace(middle, middle + typed, u"", 0);
    cursor.setPosition(plainMiddle);
    cursor.setPosition(plainMiddle + int(typed), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// The same text as one line, as a file without line ends opens.
KitPane& LoadedAsOneLine() {
    static const std::unique_ptr<KitPane> pane = [] {
        auto made = std::make_unique<KitPane>();
        std::u16string text = SampleText();
        std::replace(text.begin(), text.end(), u'\n', u' ');
        made->store.Replace(0, 0, text);
        Paint(made->viewport());
        return made;
    }();
    return *pane;
}

// One keystroke in the middle of the text as one line, beside one in the
// middle of the same text in its lines.
void TypeInOneLongLine(benchmark::State& state) {
    KitPane& line = LoadedAsOneLine();
    KitPane& lines = Loaded<KitPane>(0);
    const size_t middle = line.store.GetLength() / 2;
    for (KitPane* pane : {&line, &lines}) {
        pane->SetSelection(middle, middle);
        pane->ScrollToSelection();
    }
    RunPaired(
        state, "in_lines",
        [&] {
            Type(&line, u'x');
            Paint(line.viewport());
        },
        [&] {
            Type(&lines, u'x');
            Paint(lines.viewport());
        });
    const auto typed = size_t(state.iterations());
    for (KitPane* pane : {&line, &lines})
        pane->store.Replace(middle, middle + typed, u"", 0);
}

// The first loads of a program pay for its memory; many runs even that out.
BENCHMARK(LoadAndPaint)->MinTime(2)->PAIRED_BENCHMARK_OPTIONS;
BENCHMARK(JumpToTheMiddleAndPaint)->PAIRED_BENCHMARK_OPTIONS;
BENCHMARK(TypeInTheMiddle)->Arg(1'000)->Arg(100'000)->Iterations(1'000)->PAIRED_BENCHMARK_OPTIONS;
BENCHMARK(TypeInOneLongLine)->Iterations(5)->PAIRED_BENCHMARK_OPTIONS;

} // namespace

int main(int argc, char** argv) {
    StartTestWidgetApplication();
    SampleText(); // made before anything is timed
    {
        // Fonts are found and loaded once per program: not in either side's figures.
        const std::u16string warm = u"Warm 温める\n";
        KitPane kit;
        kit.store.Replace(0, 0, warm);
        Paint(kit.viewport());
        PlainPane plain;
        plain.setPlainText(QString::fromStdU16String(warm));
        Paint(plain.viewport());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
