#pragma once
// An edit field that opens or closes the input method as it gains the focus,
// and whose window font follows its language.

#include "framework/edittext_led.h"

class EditText_Led_IME : public EditText_Led {
public:
    // 0 leaves the input method alone, 1 opens it on focus, 2 closes it.
    enum { kIMELeaveAlone = 0, kIMEOpen = 1, kIMEClose = 2 };

    explicit EditText_Led_IME(bool singleLine, QWidget* parent = nullptr);

    void SetLanguage(const std::u16string& name) override;
    virtual void SetIMEMode(int mode);
    int GetIMEMode() const { return imeMode; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void ApplyIMEMode();

    int imeMode = kIMELeaveAlone;
};

// A disabled one-line field that shows a text in a language's fonts, at
// most 9 points.
class EditText_Led_Caption : public EditText_Led_IME {
public:
    explicit EditText_Led_Caption(QWidget* parent = nullptr);
};
