// Text that reaches the quick translation window from other programs: the
// hot key grabs the frontmost application's selection through the grabber
// and places the window near that application's caret; while the window
// observes the clipboard, every text copied elsewhere becomes the source;
// text dropped on the frame outside the panes does too. None of them
// replaces the source while the user may not change it.

#include "quickwindow/mainwindow.h"

#include "framework/alerts.h"
#include "framework/localizedtext.h"
#include "framework/selectionsniffer.h"
#include "platform/com/activation.h"
#include "platform/com/combstr.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/desktopmessages.h"
#include "platform/desktop/userapplication.h"
#include "platform/ui/windowmessage.h"
#include "platform/ui/windowops.h"
#include "quickwindow/mainwindoweditview.h"
#include "windowparts/hotkeyflags.h"
#include "windowparts/showenginepreferenceseditor.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace {

constexpr int kHotKeyId = 5006;
constexpr LONG kDefaultHotKey = 0x0651; // Ctrl+Alt+Q
// The longest the window waits on another program.
constexpr int kWaitMs = 1000;
// The window's top edge below the caret's top, and below the pointer.
constexpr int kBelowCaret = 18;
constexpr int kBelowPoint = 20;

std::u16string grabberMissingText() {
    return ByUILanguageW("The Dezerivar Irareda application was not found.",
                         "Dezerivar Irareda アプリケーションが見つかりませんでした。",
                         "No se encontró la aplicación Dezerivar Irareda.");
}

std::u16string grabFailedText() {
    return ByUILanguageW("The selected text of the application in front could not be read.",
                         "前面のアプリケーションから選択されたテキストを取得できませんでした。",
                         "No se pudo leer el texto seleccionado de la aplicación en primer plano.");
}

std::u16string hotKeyTakenText() {
    return ByUILanguageW(
        "The hot key could not be registered: another program may be using it. Choose another "
        "key in the options.",
        "ホットキーを登録できませんでした。他のプログラムが使用している可能性があります。"
        "環境設定で別のキーを選んでください。",
        "No se pudo registrar la tecla de acceso rápido: puede que otro programa la esté "
        "usando. Elija otra tecla en las opciones.");
}

} // namespace

bool MainWindow::IsSourceInputAllowed() {
    return !fSourceInputLocked && !GetSrcFromClipboard();
}

void MainWindow::RegisterTranslateHotKey() {
    const HWND window = HwndOf(this);
    if (fHotKeyVirtualKey)
        UnregisterHotKey(window, kHotKeyId);
    fHotKeyVirtualKey = 0;
    fHotKeyModifiers = 0;
    if (!fPrefs.GetBoolOr("UseHotKey", false))
        return;
    const DWORD stored = ReadStoredHotKey(fPrefs, kDefaultHotKey);
    const StoredHotKey key = DecodeHotKey(stored);
    if (!key.virtualKey)
        return;
    if (RegisterHotKey(window, kHotKeyId, HotKeyFlagsToModifiers(key.flags), key.virtualKey)) {
        fHotKeyVirtualKey = WORD(key.virtualKey);
        fHotKeyModifiers = WORD(key.flags);
        fRefusedHotKey = 0;
        return;
    }
    // Said once per key, not at every application of the settings.
    if (fRefusedHotKey != stored) {
        fRefusedHotKey = stored;
        ShowAlertW(kErrorAlert, hotKeyTakenText());
    }
}

void MainWindow::UpdateClipboardObserver() {
    updateSourceReadOnly();
    const HWND window = HwndOf(this);
    const bool observe = GetSrcFromClipboard();
    if (observe && !fInClipboardChain) {
        AddClipboardFormatListener(window);
        fInClipboardChain = true;
    } else if (!observe && fInClipboardChain) {
        RemoveClipboardFormatListener(window);
        fInClipboardChain = false;
    }
}

void MainWindow::leaveDesktop() {
    const HWND window = HwndOf(this);
    if (fInClipboardChain)
        RemoveClipboardFormatListener(window);
    fInClipboardChain = false;
    if (fHotKeyVirtualKey)
        UnregisterHotKey(window, kHotKeyId);
    fHotKeyVirtualKey = 0;
    fHotKeyModifiers = 0;
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == WindowMessageEvent::Type()) {
        const auto& message = static_cast<const WindowMessageEvent&>(*event);
        if (message.message() == WM_HOTKEY && int(message.wParam()) == kHotKeyId) {
            OnHotKey();
            return true;
        }
        if (message.message() == WM_CLIPBOARDUPDATE) {
            OnDrawClipboard();
            return true;
        }
    }
    return FrameWnd::event(event);
}

void MainWindow::OnHotKey() {
    // Not under the engine's options editor, which waits on this thread.
    if (!fFrameCreated || IsEnginePreferencesEditorUp())
        return;
    const GrabResult grabbed = GrabFrontmostSelection();
    if (grabbed == GrabResult::Taken)
        MoveNearCaret(true);
    BringToFront();
    if (grabbed == GrabResult::Taken) {
        try {
            TranslateAtOnce();
        } catch (...) {
            reportStartFailure();
        }
        return;
    }
    if (grabbed == GrabResult::NoGrabber)
        ShowAlertW(kErrorAlert, grabberMissingText());
    else if (grabbed == GrabResult::Failed)
        ShowAlertW(kErrorAlert, grabFailedText());
}

MainWindow::GrabResult MainWindow::GrabFrontmostSelection() {
    // The user may not change the source now: the window only comes forward.
    if (!IsSourceInputAllowed())
        return GrabResult::Refused;
    CLSID grabber{};
    if (FAILED(CLSIDFromProgID(u"QnGrabber.Application", &grabber)))
        return GrabResult::NoGrabber;
    ComPtr<ISelectionSniffer> sniffer;
    if (FAILED(CoCreateInstance(grabber, nullptr, CLSCTX_ALL, IidOf<ISelectionSniffer>,
                                sniffer.putVoid())))
        return GrabResult::NoGrabber;
    ComBstr selection;
    // A failing grab leaves the source as it was.
    if (FAILED(sniffer->GetFrontmostWindowSelection(selection.put())))
        return GrabResult::Failed;
    sniffer = nullptr;
    // No answer at all leaves the source to be translated as it is.
    if (selection.get()) {
        CancelTranslation();
        SetSourceText(selection.str());
    }
    return GrabResult::Taken;
}

HWND MainWindow::FindTargetWindow() {
    return FindUserApplicationWindow(Desktop::Current());
}

void MainWindow::MoveNearCaret(bool move) {
    if (!move || fPrefs.GetBoolOr("WindowPinned", true))
        return;
    Desktop& desktop = Desktop::Current();
    CaretPlace caret;
    const HWND target = FindTargetWindow();
    if (target && (target == desktop.ActiveWindow() || desktop.ActivateWindow(target, kWaitMs)))
        caret = desktop.Caret(kWaitMs);
    QPoint point;
    if (caret.source == CaretPlace::Caret) {
        point = caret.point + QPoint(0, kBelowCaret);
    } else if (caret.source == CaretPlace::Pointer) {
        point = caret.point;
    } else if (std::optional<QPoint> pointer = desktop.PointerPosition()) {
        point = *pointer;
    } else {
        return;
    }
    this->move(point.x(), point.y() + kBelowPoint);
    update();
}

void MainWindow::OnDrawClipboard() {
    if (!fInClipboardChain)
        return;
    // What our own panes copy is no new source; what another program
    // copies always is, however the notices come.
    if (Desktop::Current().OwnsSelection(SelectionKind::Clipboard))
        return;
    const std::u16string text = ReadClipboardText();
    if (text.empty())
        return;
    CancelTranslation();
    SetSourceText(text);
    if (fOwned && fPrefs.GetBoolOr("BringAppToFrontWhenXlateCompletes", true))
        BringToFront();
    PostMessage(HwndOf(this), WM_KICKIDLE, 0, 0);
}

std::u16string MainWindow::ReadClipboardText() {
    return SelectionText(
        Desktop::Current().ReadSelection(SelectionKind::Clipboard, {kUtf8TextFormat}, kWaitMs));
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasText() && IsSourceInputAllowed())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (!TakeDroppedText(*event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

bool MainWindow::TakeDroppedText(const QMimeData& data) {
    if (!data.hasText() || !IsSourceInputAllowed())
        return false;
    SetSourceText(data.text().toStdU16String());
    return true;
}
