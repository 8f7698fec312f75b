/*
 * Switches the input method as the field gains the focus, or at once when SetIMEMode is called on
 * a focused field. A field that cannot be edited closes it whatever its mode.
 */
#include "framework/edittext_led_ime.h"

#include "framework/imecontrol.h"
#include "platform/led/inputmethod.h"

EditText_Led_IME::EditText_Led_IME(bool singleLine, QWidget* parent)
    : EditText_Led(singleLine, parent) {}

void EditText_Led_IME::SetLanguage(const std::u16string& name) {
    EditText_Led::SetLanguage(name);
    setFont(MakeQFont(GetDefaultFont()));
}

void EditText_Led_IME::SetIMEMode(int mode) {
    imeMode = mode;
    if (hasFocus()) {
        ApplyIMEMode();
    }
}

void EditText_Led_IME::ApplyIMEMode() {
    if (!IsEditable()) {
        IMEControl::Get().Close(this);
    } else if (imeMode == kIMEOpen) {
        IMEControl::Get().Open(this);
    } else if (imeMode == kIMEClose) {
        IMEControl::Get().Close(this);
    }
}

void EditText_Led_IME::focusInEvent(QFocusEvent* event) {
    EditText_Led::focusInEvent(event);
    InputMethod::Get().ForgetPosition();
    ApplyIMEMode();
}

EditText_Led_Caption::EditText_Led_Caption(QWidget* parent) : EditText_Led_IME(true, parent) {
    // Must be set before SetLanguage is called, since the limit is applied while the font is being
    // made.
    maxPointSize = 9;
    setEnabled(false);
}
