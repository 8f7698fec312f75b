#pragma once
// Helpers of the controls' tests: the widget application with the suite's
// fonts, a stored font preference, the UI language for one test, and a
// parent window that records the notifications of its controls.

#include "platform/win/wintypes.h"

#include <QWidget>

#include <string>
#include <vector>

void StartControlsTestApplication();

// Stores a font preference of that many points for a language.
void StoreFontPref(const std::string& language, const char* face, int pointSize);

class UILanguageForTest {
public:
    explicit UILanguageForTest(LONG language);
    ~UILanguageForTest();

private:
    LONG fSaved;
};

struct Notification {
    WORD code;
    int controlId;
    bool operator==(const Notification&) const = default;
};

// A window whose children's WM_COMMAND notifications are written down.
class NotifiedWindow : public QWidget {
public:
    NotifiedWindow();
    std::vector<Notification> notifications;

protected:
    bool event(QEvent* event) override;
};
