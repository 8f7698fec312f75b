#pragma once
// The hot key control: a field that takes the next key combination the
// user presses and shows it ("Ctrl + Alt + Q", "None"). Its value is one
// word, the virtual key in the low byte and its HOTKEYF flags in the high.

#include "platform/win/wintypes.h"

#include <QLineEdit>

constexpr UINT HOTKEYF_SHIFT = 0x01;
constexpr UINT HOTKEYF_CONTROL = 0x02;
constexpr UINT HOTKEYF_ALT = 0x04;
constexpr UINT HOTKEYF_EXT = 0x08;

class CHotKeyCtrl : public QLineEdit {
public:
    explicit CHotKeyCtrl(QWidget* parent = nullptr);

    // HKM_SETHOTKEY and HKM_GETHOTKEY.
    void SetHotKey(UINT virtualKey, UINT modifiers);
    void GetHotKey(UINT& virtualKey, UINT& modifiers) const;
    WORD GetHotKeyWord() const { return WORD((modifiers_ << 8) | virtualKey_); }

    // The first hot key control inside `parent`, or null.
    static CHotKeyCtrl* FindIn(const QWidget& parent);

    // The text the control shows for a combination.
    static QString KeyText(UINT virtualKey, UINT modifiers);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void showKeys(UINT virtualKey, UINT modifiers);

    UINT virtualKey_ = 0;
    UINT modifiers_ = 0;
};

// The virtual key of a key of the keyboard; 0 for a modifier alone or a key
// without one.
UINT VirtualKeyOfQtKey(int key);
