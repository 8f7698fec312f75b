// Committing a translation: the typing window hides, the application the
// user works in gets the focus back, the translation goes on the clipboard
// as text and RTF, the application is made to paste it, and what the
// clipboard held before is put back once the application has taken it.

#include "typing/mainwindow.h"

#include "framework/alerts.h"
#include "framework/codepages.h"
#include "framework/fontprefs.h"
#include "framework/localizedtext.h"
#include "typing/mainwindoweditview.h"
#include "typing/pastemethod.h"
#include "typing/typingrtf.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {

// Runs the event loop until `served` is told for `kind`, or the time is up.
bool waitServed(Desktop& desktop, SelectionKind kind, int timeoutMs) {
    // Other events are handled while this loop runs, so the window's own handlers may be called in
    // the middle of a commit. The loop is also the context of the connection, which ends with it,
    // and so the captured locals are never used after the return.
    QEventLoop loop;
    bool served = false;
    QObject::connect(&desktop, &Desktop::selectionServed, &loop, [&](SelectionKind which) {
        if (which == kind) {
            served = true;
            loop.quit();
        }
    });
    // If the time runs out first, the loop ends with served still false.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return served;
}

void pause(int milliseconds) {
    // A wait of zero or less returns without running the loop, so no events are handled either.
    if (milliseconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

std::u16string problemText(const char* english, const char* japanese, const char* spanish) {
    return ByUILanguageW(english, japanese, spanish);
}

} // namespace

void MainWindow::Commit() {
    // A copy, because the waits inside PasteIntoWindow run events that may change the member
    // before the text is needed again for keepTranslation.
    const std::u16string text = fTranslationText;
    const HWND target = FindTargetWindow();
    if (!target) {
        keepTranslation(text, problemText("There is no window to paste the translation into.",
                                          "翻訳を貼り付けるウィンドウがありません。",
                                          "No hay ninguna ventana donde pegar la traducción."));
        return;
    }
    // The window leaves the screen before the target is brought to the front. On failure
    // keepTranslation shows it again with the text.
    hide();
    if (!PasteIntoWindow(target, text)) {
        keepTranslation(text, fPasteProblem);
        return;
    }
    // Reached only after a paste that worked. The pane is emptied before a pinned window comes
    // back, so it returns ready for the next text.
    setPaneText({});
    fTranslationText.clear();
    showAgainIfPinned();
    SetFinished(false);
    fRunning = false;
    fSourceText.clear();
    fEngineSourceText.clear();
    HideUnlessPinned(false);
}

void MainWindow::showAgainIfPinned() {
    if (!IsPinned())
        return;
    pause(fPrefs.GetWait("WaitBeforeShowWindow"));
    Select();
}

void MainWindow::keepTranslation(const std::u16string& text, std::u16string problem) {
    fPasteProblem = std::move(problem);
    // A pane that still shows the text is not written again.
    if (paneText() != text)
        setPaneText(text);
    Select();
    // The window stays up while the user reads why.
    fModalOperation = true;
    ShowAlertW(304, fPasteProblem);
    fModalOperation = false;
}

// Gives false with fPasteProblem set at each failure, and Commit shows that message. The steps run
// from the ones that change nothing to the ones that do: the selections are read and the target
// activated before anything is written.
bool MainWindow::PasteIntoWindow(HWND target, const std::u16string& text) {
    Desktop& desktop = Desktop::Current();
    // A null target and a window that has closed end in the same answer.
    const std::optional<WindowFacts> facts = target ? desktop.Facts(target) : std::nullopt;
    if (!facts) {
        fPasteProblem = problemText("The window to paste into has gone.",
                                    "貼り付け先のウィンドウがなくなりました。",
                                    "La ventana donde pegar ya no existe.");
        return false;
    }
    const PasteMethod method = PasteMethodFor(facts->className);
    // What the user had, to be put back after the paste.
    std::vector<std::pair<SelectionKind, SelectionRead>> kept;
    for (SelectionKind kind : {SelectionKind::Clipboard, SelectionKind::Primary}) {
        // The primary selection is left alone unless this application's paste method uses it.
        if (kind == SelectionKind::Primary && !method.primary)
            continue;
        SelectionRead before = desktop.ReadSelection(kind, {}, kDesktopWaitMs);
        // Stops here because contents that could not be read could not be put back later. Any
        // other status is kept and dealt with at the end.
        if (before.status == ReadStatus::TimedOut) {
            fPasteProblem = problemText(
                "The clipboard is held by a program that does not answer; the translation "
                "was not pasted.",
                "クリップボードを使用中のプログラムが応答しないため、翻訳を貼り付けられません"
                "でした。",
                "La aplicación que ocupa el portapapeles no responde; la traducción no se pegó.");
            return false;
        }
        kept.emplace_back(kind, std::move(before));
    }
    if (!desktop.ActivateWindow(target, kDesktopWaitMs)) {
        fPasteProblem = problemText("The window to paste into did not come to the front.",
                                    "貼り付け先のウィンドウを前面に出せませんでした。",
                                    "La ventana donde pegar no pasó al frente.");
        return false;
    }
    // The plain text goes in first, so that a failure while making the RTF leaves something to
    // paste.
    SelectionData data{{kUtf8TextFormat, QString::fromStdU16String(text).toUtf8()}};
    try {
        const UINT codePage = CodePageForLanguageW(fTargetLanguage);
        const LOGFONTA font = GetFontPrefW(fTargetLanguage, true);
        QScreen* screen = QGuiApplication::primaryScreen();
        const int dpi = screen ? int(screen->logicalDotsPerInchY()) : 96;
        // The right side is worked out before the entry is made, so an exception adds no empty RTF
        // entry. A code page of 0 is replaced by 932, and without a screen the font size is
        // reckoned at 96 dpi.
        data[kRtfFormat] = QByteArray::fromStdString(
            TypingRtf(text, codePage ? codePage : 932, font, RtfPointSize(font, dpi)));
    } catch (...) {
        // The plain text alone still pastes.
    }
    // The selection the application will ask for. With method.primary set both selections are
    // written, but only the primary one is checked and waited for.
    const SelectionKind pasted = method.primary ? SelectionKind::Primary : SelectionKind::Clipboard;
    if (!desktop.WriteSelection(SelectionKind::Clipboard, data) ||
        (method.primary && !desktop.WriteSelection(SelectionKind::Primary, data))) {
        fPasteProblem = problemText("The translation could not be put on the clipboard.",
                                    "翻訳をクリップボードに置けませんでした。",
                                    "No se pudo poner la traducción en el portapapeles.");
        return false;
    }
    // Events run during this wait and another program may take the selection meanwhile, which is
    // why ownership is tested after it and not before.
    pause(fPrefs.GetWait("WaitBeforeKeyboardEventCtrlV"));
    // The keys paste only what we wrote.
    if (!desktop.OwnsSelection(pasted)) {
        fPasteProblem = problemText(
            "Another program took the clipboard; the translation was not pasted.",
            "他のプログラムがクリップボードを使用したため、翻訳を貼り付けませんでした。",
            "Otro programa tomó el portapapeles; la traducción no se pegó.");
        return false;
    }
    // A modifier the user still holds would join the chord: with Alt down, Ctrl+V would arrive as
    // Ctrl+Alt+V.
    for (UINT key : {VK_MENU, VK_CONTROL, VK_SHIFT})
        if (desktop.KeyIsDown(key))
            desktop.ReleaseKey(key);
    desktop.PressChord(PasteChord(method.keys));
    // The application fetches the data after the keys arrive, so putting the old contents back
    // without this wait could make it paste those. The result is not used: the restoring goes
    // ahead after a timeout too.
    waitServed(desktop, pasted, kDesktopWaitMs);
    // A selection that another program has taken since is newer than what was kept and stays as it
    // is. One whose earlier read did not succeed is written back empty.
    for (const auto& [kind, before] : kept)
        if (desktop.OwnsSelection(kind))
            desktop.WriteSelection(kind, before.status == ReadStatus::Read ? before.data
                                                                           : SelectionData{});
    return true;
}
