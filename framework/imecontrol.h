#pragma once
// Opening and closing the input method of a window, choosing its state for
// the language of a text pane, and the undo and redo captions in English or
// Japanese word order.

#include <string>

class QWidget;

class IMEControl {
public:
    // The process-wide object, made at first use.
    static IMEControl& Get();

    // Whether the platform lets a program open and close input methods.
    bool IsAvailable() const { return fAvailable; }
    void Open(QWidget* window);
    void Close(QWidget* window);

private:
    IMEControl();
    bool fAvailable;
};

// Opens the input method of the view for "Japanese", "Chinese" and
// "Korean" (exactly so), closes it for any other name.
void SetIMEStateForLanguage(QWidget* view, const std::u16string& language);

// English UI: verb + name + accelerator. Japanese UI: name + "を" (when
// there is a name), verb, mnemonic, accelerator. At most 1023 bytes of the
// ANSI code page, as the menus kept them.
std::string ComposeLocalizedCaption(const std::string& name, const std::string& verb,
                                    const std::string& mnemonic, const std::string& accelerator);
