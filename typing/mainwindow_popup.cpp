// The typing window pops up at the caret: the hot key, the window it
// serves, its place under that window's caret, Esc, and its size fitted to
// the text.

#include "typing/mainwindow.h"

#include "platform/desktop/userapplication.h"
#include "platform/desktop/windowplacement.h"
#include "platform/led/textfont.h"
#include "typing/mainwindoweditview.h"
#include "typing/popupplacement.h"
#include "windowparts/showenginepreferenceseditor.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

void MainWindow::OnHotKey() {
    // Not under the engine's options editor, which waits on this thread.
    if (IsEnginePreferencesEditorUp())
        return;
    if (!fFrameCreated)
        CreateFrameWindow(nullptr);
    if (isVisible()) {
        Select();
        return;
    }
    PlaceAtCaret();
    SetFinished(false);
    SetSourceText({});
    Select();
}

HWND MainWindow::FindTargetWindow() {
    return FindUserApplicationWindow(Desktop::Current());
}

bool MainWindow::PlaceAtCaret() {
    if (isVisible() || IsPinned() || !fEditView)
        return false;
    if (!FindTargetWindow())
        return false;
    const CaretPlace caret = Desktop::Current().Caret(kDesktopWaitMs);
    // Where the pane lies inside the window's frame.
    const QPoint paneOffset =
        fEditView->mapTo(this, QPoint(0, 0)) + (geometry().topLeft() - frameGeometry().topLeft());
    QScreen* screen = QGuiApplication::screenAt(caret.point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const std::optional<QPoint> place = PopupPosition(
        caret, frameGeometry().size(), paneOffset, screen ? screen->availableGeometry() : QRect());
    if (!place)
        return false;
    // Until the window has shown in its frame, the frame's title bar is not
    // counted: placed again then, it does not cover the caret's line.
    PlaceFrameOnScreen(*this, *place);
    return true;
}

void MainWindow::OnEscape() {
    const std::u16string source = GetSourceText();
    if (fFinished) {
        // Back from the translation to the text as typed.
        Clear();
        SetSourceText(source);
    } else if (!source.empty()) {
        SetSourceText({});
    } else {
        HideUnlessPinned(true);
        return;
    }
    FitToText(true);
}

int MainWindow::CaptionWidth() const {
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(windowTitle()) + kCaptionButtonsWidth;
}

QSize MainWindow::MeasureText() {
    if (!fEditView)
        return TextBoxSize({0}, 16);
    const QFontMetrics metrics(MakeQFont(fEditView->GetDefaultFont()));
    std::vector<int> widths;
    const QString text = QString::fromStdU16String(paneText());
    for (const QString& line : text.split(QLatin1Char('\n')))
        widths.push_back(metrics.horizontalAdvance(line));
    return TextBoxSize(widths, metrics.lineSpacing());
}

void MainWindow::FitToText(bool) {
    if (!fEditView)
        return;
    const QSize needed = MeasureText();
    const QSize pane = fEditView->viewport()->size();
    const QSize extra = size() - pane;
    // The user's resizing, and a maximise where a window manager offers
    // one, keep to the sizes the text may take; measured on the shown
    // window, whose pane is laid out.
    if (isVisible()) {
        setMinimumSize(extra + QSize(kMinTextWidth, kMinTextHeight));
        setMaximumSize(extra + QSize(kWrapWidth, kMaxTextHeight));
    }
    QSize wanted = extra + needed;
    // Never so narrow that the caption clips the title.
    wanted.setWidth(std::max(wanted.width(), CaptionWidth()));
    if (wanted != size())
        resize(wanted);
}
