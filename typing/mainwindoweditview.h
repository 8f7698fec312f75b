#pragma once
// The typing window's one pane: the user types the source into it and the
// translation shows in it. Enter and Esc go to the window's cycle, a line
// feed (Ctrl+Enter) and keys typed with Control held type nothing, every
// change of the text tells the window and asks it to fit the text, and a
// right click opens the window's edit menu where it was made.

#include "framework/edittext_led_ime.h"

class MainWindow;

class MainWindowEditView : public EditText_Led_IME {
public:
    explicit MainWindowEditView(MainWindow* owner, QWidget* parent = nullptr);

    // The program's own change of the text: no notice to the window.
    void SetTextQuietly(const std::u16string& text);

    void OnTypedNormalCharacter(char16_t theChar, bool optionPressed, bool shiftPressed,
                                bool commandPressed, bool controlPressed,
                                bool altKeyPressed) override;

protected:
    void DidUpdateText(const UpdateInfo& updateInfo) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    MainWindow* fOwner;
    bool fSetting = false;
};
