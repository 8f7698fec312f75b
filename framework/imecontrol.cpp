/*
 * Switches a window's input method through the platform's InputMethod object and builds menu
 * captions in the word order of the user-interface language. A caption is joined as a QString and
 * handed back in the ANSI code page, where its length limit applies.
 */
#include "framework/imecontrol.h"

#include "framework/uilanguage.h"
#include "platform/led/inputmethod.h"
#include "platform/ui/qtext.h"

IMEControl& IMEControl::Get() {
    static IMEControl control;
    return control;
}

IMEControl::IMEControl() : fAvailable(true) {}

void IMEControl::Open(QWidget* window) {
    if (fAvailable) {
        InputMethod::Get().SetOpenStatus(window, true);
    }
}

void IMEControl::Close(QWidget* window) {
    if (fAvailable) {
        InputMethod::Get().SetOpenStatus(window, false);
    }
}

void SetIMEStateForLanguage(QWidget* view, const std::u16string& language) {
    const bool open = language == u"Japanese" || language == u"Chinese" || language == u"Korean";
    InputMethod::Get().SetOpenStatus(view, open);
}

std::string ComposeLocalizedCaption(const std::string& name, const std::string& verb,
                                    const std::string& mnemonic, const std::string& accelerator) {
    QString caption;
    if (GetUILanguage() == kUILanguageJapanese) {
        if (!name.empty()) {
            caption = QStringFromAnsi(name) + u"を"_qs;
        }
        caption += QStringFromAnsi(verb + mnemonic + accelerator);
    } else {
        // The mnemonic is not used here; an English verb such as "&Undo " marks its own letter.
        caption = QStringFromAnsi(verb + name + accelerator);
    }
    // The menus kept 1024 bytes with the terminator; cut between characters.
    constexpr size_t kLimit = 1023;
    std::string bytes = AnsiFromQString(caption);
    // Characters may take one or two bytes, so the text is converted again after each cut: 601
    // two-byte characters shrink to 511, which is 1022 bytes.
    while (bytes.size() > kLimit) {
        caption.chop(1);
        bytes = AnsiFromQString(caption);
    }
    return bytes;
}
