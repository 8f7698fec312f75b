// The side-by-side views on a document of 10 MB in 100,000 sentences with
// their translations, beside two plain panes of the text kit on the same two
// texts, in one run: opening the views and painting the first screen,
// scrolling to the end and back, and typing in the middle (each keystroke
// with its re-layout and paint of both panes). The sentence rows should cost
// at most half as much again as the plain panes. And a document of one line
// of 10 MB with no sentence end, one sentence, beside the same line in plain
// panes: typing in its middle (at most 50 ms a keystroke), breaking it there
// with Enter, and opening it.

#include "bench/pairedbenchmark.h"
#include "bench/showexposed.h"
#include "editor/document/sentencedatabase.h"
#include "editor/ui/tadocview_sidebyside.h"
#include "editor/ui/tadocviewcontroller.h"
#include "editor/ui/teview.h"
#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/multilevelundocommandhandler.h"
#include "platform/led/textfont.h"
#include "platform/led/textinteractorwidget.h"
#include "platform/testing/widgetapplication.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSentences = 100'000;
const QSize kWindow(1000, 700);

// About 100 bytes of source a sentence, and its translation.
const std::u16string kSource =
    u"The translation editor shows each sentence beside its translation while the user types. ";
const std::u16string kTranslation = u"翻訳エディターは、各文をその翻訳の横に表示します。";

LOGFONTA Font(const char* face) {
    LOGFONTA font{};
    font.lfHeight = -16;
    font.lfWeight = 400;
    std::strncpy(font.lfFaceName, face, sizeof(font.lfFaceName) - 1);
    return font;
}

// The window that hosts the views and answers their questions from a
// sentence database, as the editor's document window does.
class Host : public QWidget, public TADocViewController {
public:
    explicit Host(void (*fill)(SentenceDatabase&)) {
        fill(database);
        database.GetUndoHandler(true).Commit();
        ShowExposed(this, kWindow);
    }

    static void Sentences(SentenceDatabase& database) {
        database.GetSrcTextStore().Replace(0, 0, Repeated(kSource));
        std::vector<uint32_t> lengths(kSentences, uint32_t(kSource.size()));
        database.SetSentenceLengths(0, lengths);
        for (int32_t index = 0; index < database.GetSentenceCount(); ++index) {
            database.PutTranslation(index, kTranslation, {});
        }
    }

    // English and Japanese words, about 10 MB as a UTF-8 file, with no line
    // or sentence end: the whole text is the first sentence, untranslated.
    static void OneLongSentence(SentenceDatabase& database) {
        const std::u16string english =
            u"the translation editor shows each sentence beside its translation while ";
        const std::u16string japanese = u"翻訳エディターは各文をその翻訳の横に表示します ";
        std::u16string text;
        for (size_t bytes = 0; bytes < 10'000'000; bytes += english.size() + 3 * japanese.size()) {
            text += english;
            text += japanese;
        }
        database.GetSrcTextStore().Replace(0, 0, text);
    }

    static std::u16string Repeated(const std::u16string& unit) {
        std::u16string text;
        text.reserve(unit.size() * kSentences);
        for (int32_t n = 0; n < kSentences; ++n) {
            text += unit;
        }
        return text;
    }

    SentenceDatabase& GetSentenceDatabase() override { return database; }
    TranslatorAssistantDoc* GetDocument() override { return nullptr; }
    QWidget* GetCView() override { return this; }
    StyleDatabase& GetSrcStyleDatabase() override { return database.GetStyleDatabase(true); }
    StyleDatabase& GetTrgStyleDatabase() override { return database.GetStyleDatabase(false); }
    ChunkedArrayTextStore& GetSrcTextStore() override { return database.GetSrcTextStore(); }
    ChunkedArrayTextStore& GetTrgTextStore() override { return database.GetTrgTextStore(); }
    void ResetSelection(int32_t) override {}
    ViewSelection GetSelection() override { return {}; }
    LOGFONTA GetSrcFont() override { return Font("DejaVu Sans"); }
    LOGFONTA GetTrgFont() override { return Font("IPAGothic"); }
    std::u16string GetSrcLanguage() override { return u"English"; }
    std::u16string GetTrgLanguage() override { return u"Japanese"; }
    ComPtr<IDispatch> GetEngine() override { return {}; }
    ComPtr<IDispatch> GetEnginePreferences() override { return {}; }
    Span GetCorrespondingWord(bool) override { return {-1, -1}; }
    Span GetSelectedSentencesSpan(bool) override { return {-1, -1}; }

    SentenceDatabase database;
};

std::unique_ptr<Host>& HostSlot() {
    static std::unique_ptr<Host> host;
    return host;
}

std::unique_ptr<Host>& LongLineSlot() {
    static std::unique_ptr<Host> host;
    return host;
}

Host& TheHost() {
    if (!HostSlot()) {
        HostSlot() = std::make_unique<Host>(Host::Sentences);
    }
    return *HostSlot();
}

Host& LongLineHost() {
    if (!LongLineSlot()) {
        LongLineSlot() = std::make_unique<Host>(Host::OneLongSentence);
    }
    return *LongLineSlot();
}

// The text kit's pane on a store of its own holding the same text, a line
// a sentence.
class KitPane : public TextInteractorWidget {
public:
    KitPane(QWidget* parent, const ChunkedArrayTextStore& text, const char* face, QRect place)
        : TextInteractorWidget(parent) {
        std::u16string all(text.GetLength(), u'\0');
        text.CopyOut(0, all.size(), all.data());
        // A line a sentence, where the document has its separators.
        std::replace(all.begin(), all.end(), u'\0', u'\n');
        store.Replace(0, 0, all);
        SpecifyTextStore(&store);
        SetCommandHandler(&undo);
        SetDefaultFont(TextFontFromLogFont(Font(face), Qt::black));
        setGeometry(place);
        show();
    }
    ~KitPane() override { SpecifyTextStore(nullptr); }

    ChunkedArrayTextStore store;
    MultiLevelUndoCommandHandler undo{10, 100};
};

struct PlainPair {
    explicit PlainPair(Host& host = TheHost())
        : window(),
          source(&window, host.database.GetSrcTextStore(), "DejaVu Sans", QRect(8, 8, 480, 684)),
          translation(&window, host.database.GetTrgTextStore(), "IPAGothic",
                      QRect(510, 8, 480, 684)) {
        ShowExposed(&window, kWindow);
    }
    QWidget window;
    KitPane source;
    KitPane translation;
};

void PaintBoth(TextInteractorWidget& a, TextInteractorWidget& b) {
    QApplication::processEvents();
    a.viewport()->repaint();
    b.viewport()->repaint();
}

// Also what the edit and the paint posted runs on the side's own clock, not
// on the other side's.
void PaintBothAndSettle(TextInteractorWidget& a, TextInteractorWidget& b) {
    PaintBoth(a, b);
    QApplication::processEvents();
}

std::unique_ptr<TADocView_SideBySide> OpenViews(Host& host = TheHost()) {
    auto layout = std::make_unique<TADocView_SideBySide>();
    layout->SetController(&host, nullptr);
    layout->setGeometry(host.rect());
    PaintBoth(*layout->GetSrcPane(), *layout->GetTrgPane());
    return layout;
}

void Type(QWidget* widget, QChar c, Qt::Key key = Qt::Key_X) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
}

// Both sides with the caret in the middle of the long line, shown.
struct LongLineSides {
    LongLineSides() : views(OpenViews(LongLineHost())), plain(LongLineHost()) {
        for (TextInteractorWidget* pane :
             {(TextInteractorWidget*)views->GetSrcPane(), (TextInteractorWidget*)&plain.source}) {
            pane->SetSelection(middle, middle);
            pane->ScrollToSelection();
        }
        PaintBoth(*views->GetSrcPane(), *views->GetTrgPane());
        PaintBoth(plain.source, plain.translation);
    }
    const size_t middle = LongLineHost().database.GetSrcTextStore().GetLength() / 2;
    std::unique_ptr<TADocView_SideBySide> views;
    PlainPair plain;
};

// Stores of 10 MB are copied before the plain panes' clock starts.
void OpenAndPaint(benchmark::State& state) {
    RunPaired(
        state, "plain_panes", [] { OpenViews(); },
        [] {
            PlainPair plain;
            PaintBoth(plain.source, plain.translation);
        });
}

// Each iteration goes to the end of the text, or back to its start.
void ScrollToTheEnd(benchmark::State& state) {
    std::unique_ptr<TADocView_SideBySide> views = OpenViews();
    PlainPair plain;
    auto go = [](TextInteractorWidget& lead, TextInteractorWidget& other, bool follow, int& moves) {
        const bool toEnd = moves++ % 2 == 0;
        lead.SetSelection(toEnd ? lead.GetLength() : 0, toEnd ? lead.GetLength() : 0);
        lead.ScrollToSelection();
        if (follow) {
            // Plain panes do not scroll together: the second one is moved too.
            other.SetSelection(toEnd ? other.GetLength() : 0, toEnd ? other.GetLength() : 0);
            other.ScrollToSelection();
        }
        PaintBoth(lead, other);
    };
    int ourMoves = 0;
    int plainMoves = 0;
    RunPaired(
        state, "plain_panes",
        [&] { go(*views->GetSrcPane(), *views->GetTrgPane(), false, ourMoves); },
        [&] { go(plain.source, plain.translation, true, plainMoves); });
}

// One keystroke in the middle sentence, with its re-layout and paint.
void TypeInTheMiddle(benchmark::State& state) {
    std::unique_ptr<TADocView_SideBySide> views = OpenViews();
    PlainPair plain;
    TEView& pane = *views->GetSrcPane();
    const size_t middle = pane.SentenceStart(kSentences / 2) + 10;
    pane.SetSelection(middle, middle);
    pane.ScrollToSelection();
    plain.source.SetSelection(middle, middle);
    plain.source.ScrollToSelection();
    RunPaired(
        state, "plain_panes",
        [&] {
            Type(&pane, u'x');
            PaintBoth(pane, *views->GetTrgPane());
        },
        [&] {
            Type(&plain.source, u'x');
            PaintBoth(plain.source, plain.translation);
        });
    // The next repetition types into the same text (the plain panes copy it).
    const auto typed = size_t(state.iterations());
    TheHost().database.GetSrcTextStore().Replace(middle, middle + typed, u"", 0);
}

// One keystroke in the middle of the long line, with its re-layout and the
// paint of both panes.
void TypeInOneLongSentence(benchmark::State& state) {
    LongLineSides sides;
    TEView& pane = *sides.views->GetSrcPane();
    RunPaired(
        state, "plain_panes",
        [&] {
            Type(&pane, u'x');
            PaintBothAndSettle(pane, *sides.views->GetTrgPane());
        },
        [&] {
            Type(&sides.plain.source, u'x');
            PaintBothAndSettle(sides.plain.source, sides.plain.translation);
        });
    const auto typed = size_t(state.iterations());
    LongLineHost().database.GetSrcTextStore().Replace(sides.middle, sides.middle + typed, u"", 0);
}

// Enter in the middle of the long line, with the paint of both panes; the
// line is joined again outside the clocks.
void BreakOneLongSentence(benchmark::State& state) {
    LongLineSides sides;
    TEView& pane = *sides.views->GetSrcPane();
    auto join = [&](TextInteractorWidget& widget) {
        widget.GetTextStore().Replace(sides.middle, sides.middle + 1, u"", 0);
        widget.SetSelection(sides.middle, sides.middle);
        widget.ScrollToSelection();
    };
    RunPaired(
        state, "plain_panes",
        [&] {
            Type(&pane, u'\r', Qt::Key_Return);
            PaintBothAndSettle(pane, *sides.views->GetTrgPane());
        },
        [&] {
            Type(&sides.plain.source, u'\r', Qt::Key_Return);
            PaintBothAndSettle(sides.plain.source, sides.plain.translation);
        },
        [&] {
            join(pane);
            join(sides.plain.source);
            PaintBothAndSettle(pane, *sides.views->GetTrgPane());
            PaintBothAndSettle(sides.plain.source, sides.plain.translation);
        });
}

// Opening the views on the long line and painting the first screen, beside
// plain panes taking a copy of the text and painting.
void OpenOneLongSentence(benchmark::State& state) {
    Host& host = LongLineHost();
    RunPaired(
        state, "plain_panes", [&] { OpenViews(host); },
        [&] {
            PlainPair plain(host);
            PaintBoth(plain.source, plain.translation);
        });
}

BENCHMARK(OpenAndPaint)->Iterations(5)->PAIRED_BENCHMARK_OPTIONS;
BENCHMARK(ScrollToTheEnd)->Iterations(20)->PAIRED_BENCHMARK_OPTIONS;
BENCHMARK(TypeInTheMiddle)->Iterations(200)->PAIRED_BENCHMARK_OPTIONS;
BENCHMARK(TypeInOneLongSentence)->Iterations(5)->PAIRED_BENCHMARK_OPTIONS;
BENCHMARK(BreakOneLongSentence)->Iterations(3)->PAIRED_BENCHMARK_OPTIONS;
BENCHMARK(OpenOneLongSentence)->Iterations(3)->PAIRED_BENCHMARK_OPTIONS;

} // namespace

int main(int argc, char** argv) {
    StartTestWidgetApplication();
    TheHost(); // made before anything is timed
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    HostSlot().reset(); // while the application lives
    LongLineSlot().reset();
    return 0;
}
