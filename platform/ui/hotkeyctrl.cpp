/*
 * Turns key presses into a virtual key with modifier flags, and the pair back into text. A press
 * goes through VirtualKeyOfQtKey into SetHotKey, the one place where the stored pair changes;
 * KeyText names it by way of qtKeyOf. A modifier held alone is therefore only displayed, and
 * releasing a key brings the stored value back into view.
 */
#include "platform/ui/hotkeyctrl.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace {

constexpr UINT kBackspace = 0x08;
constexpr UINT kSpace = 0x20;
constexpr UINT kF1 = 0x70;
constexpr UINT kF24 = 0x87;

UINT modifiersOf(Qt::KeyboardModifiers held) {
    UINT flags = 0;
    if (held & Qt::ShiftModifier)
        flags |= HOTKEYF_SHIFT;
    if (held & Qt::ControlModifier)
        flags |= HOTKEYF_CONTROL;
    if (held & Qt::AltModifier)
        flags |= HOTKEYF_ALT;
    return flags;
}

struct NamedKey {
    int qtKey;
    UINT virtualKey;
};

// Searched in both directions, the first match winning: 0x0D stands for Return and Enter, so it
// turns back into Key_Return.
constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Space, kSpace},  {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},     {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},       {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},     {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},   {Qt::Key_Pause, 0x13},
    {Qt::Key_Return, 0x0D},   {Qt::Key_Enter, 0x0D},
    {Qt::Key_Escape, 0x1B},   {Qt::Key_Backspace, kBackspace},
    {Qt::Key_Tab, 0x09},
};

} // namespace

UINT VirtualKeyOfQtKey(int key) {
    // Qt's codes for these keys are their ASCII values, as the virtual keys are: Q is 0x51 in
    // both.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return UINT(key);
    // Both ranges run without gaps, so F5 becomes 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return kF1 + UINT(key - Qt::Key_F1);
    for (const NamedKey& named : kNamedKeys)
        if (named.qtKey == key)
            return named.virtualKey;
    return 0;
}

namespace {

int qtKeyOf(UINT virtualKey) {
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return int(virtualKey);
    if (virtualKey >= kF1 && virtualKey <= kF24)
        return Qt::Key_F1 + int(virtualKey - kF1);
    for (const NamedKey& named : kNamedKeys)
        if (named.virtualKey == virtualKey)
            return named.qtKey;
    return 0;
}

} // namespace

CHotKeyCtrl::CHotKeyCtrl(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    // The keys pressed here are the value, not typing.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    showKeys(0, 0);
}

CHotKeyCtrl* CHotKeyCtrl::FindIn(const QWidget& parent) {
    // By type: the control has no meta-object of its own.
    for (QLineEdit* edit : parent.findChildren<QLineEdit*>())
        if (auto* control = dynamic_cast<CHotKeyCtrl*>(edit))
            return control;
    return nullptr;
}

QString CHotKeyCtrl::KeyText(UINT virtualKey, UINT modifiers) {
    if (!virtualKey && !modifiers)
        return QStringLiteral("None");
    QString text;
    if (modifiers & HOTKEYF_CONTROL)
        text += QStringLiteral("Ctrl + ");
    if (modifiers & HOTKEYF_SHIFT)
        text += QStringLiteral("Shift + ");
    if (modifiers & HOTKEYF_ALT)
        text += QStringLiteral("Alt + ");
    // Modifiers without a key keep the trailing plus, as in "Ctrl + ", while the user is still
    // choosing.
    if (!virtualKey)
        return text;
    // A virtual key with no Qt counterpart is shown by number, at least two hex digits wide: 0xBA
    // gives "0xba".
    const int key = qtKeyOf(virtualKey);
    text += key ? QKeySequence(key).toString(QKeySequence::NativeText)
                : QStringLiteral("0x%1").arg(virtualKey, 2, 16, QLatin1Char('0'));
    return text;
}

void CHotKeyCtrl::SetHotKey(UINT virtualKey, UINT modifiers) {
    // Each part is cut to one byte so that GetHotKeyWord can pack them without overlap: 0x51 with
    // Ctrl and Alt (0x06) gives 0x0651.
    virtualKey_ = virtualKey & 0xFF;
    modifiers_ = modifiers & 0xFF;
    showKeys(virtualKey_, modifiers_);
}

void CHotKeyCtrl::GetHotKey(UINT& virtualKey, UINT& modifiers) const {
    virtualKey = virtualKey_;
    modifiers = modifiers_;
}

void CHotKeyCtrl::showKeys(UINT virtualKey, UINT modifiers) {
    setText(KeyText(virtualKey, modifiers));
}

bool CHotKeyCtrl::event(QEvent* event) {
    // Every combination is the control's, the sheet's mnemonics too.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the combination as an ordinary key press instead
        // of triggering a shortcut.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CHotKeyCtrl::keyPressEvent(QKeyEvent* event) {
    const UINT modifiers = modifiersOf(event->modifiers());
    const UINT virtualKey = VirtualKeyOfQtKey(event->key());
    // Enter and Escape alone are the sheet's.
    if (!(modifiers & (HOTKEYF_CONTROL | HOTKEYF_ALT)) &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
         event->key() == Qt::Key_Escape)) {
        // Ignoring the event passes it on to the parent. Shift does not count here, so Shift +
        // Enter goes there too, while Ctrl + Enter is stored.
        event->ignore();
        return;
    }
    // Backspace or Delete alone clear the control, as the system's does.
    if (!modifiers && (virtualKey == kBackspace || virtualKey == 0x2E)) {
        SetHotKey(0, 0);
        return;
    }
    // Keys without a virtual key land here as well: the field then shows the held modifiers or
    // "None", but the stored value stays.
    if (!virtualKey) {
        // A modifier held alone shows while it is held.
        showKeys(0, modifiers);
        return;
    }
    SetHotKey(virtualKey, modifiers);
}

void CHotKeyCtrl::keyReleaseEvent(QKeyEvent*) {
    showKeys(virtualKey_, modifiers_);
}
