/*
 * Puts an edit field on the text kit: the object owns the text store and undo handler that the
 * base widget works with, and ties the edit menu commands to them. An edit passes
 * AboutToUpdateText, where ValidateTypedText may throw, and then DidUpdateText, which sends
 * EN_CHANGE to the parent. SetText silences DidUpdateText through fQuiet and sends a single notice
 * itself. A language change runs from SetLanguage through MakeLogFontForLanguage, which caps the
 * size, to SetTextFont.
 */
#include "framework/edittext_led.h"

#include "framework/controlnotification.h"
#include "framework/fontprefs.h"
#include "framework/imecontrol.h"
#include "framework/invalidcharacterenteredexception.h"
#include "framework/uilanguage.h"
#include "framework/undoredoitem.h"
#include "platform/led/commandnames.h"
#include "platform/ui/qtext.h"
#include "platform/win/gdifonts.h"
#include "platform/win/muldiv.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cstdlib>

EditText_Led::EditText_Led(bool singleLine, QWidget* parent) : TextInteractorWidget(parent) {
    SetCommandNames(GetUILanguage() == kUILanguageJapanese ? JapaneseCommandNames()
                                                           : EnglishCommandNames());
    // SetSingleLine can clear this flag but does not set it, so a later SetSingleLine(false)
    // leaves line breaks as they were.
    allowLineBreaks = !singleLine;
    SetTabChangesFocus(true);
    SetWantReturn(false);
    SetSingleLine(singleLine);
    SpecifyTextStore(&fTextStore);
    SetCommandHandler(&fUndo);

    auto editable = [this] { return IsEditable(); };
    auto selected = [this] { return GetSelectionStart() != GetSelectionEnd(); };
    Commands().OnUpdate(ID_EDIT_CLEAR, [=](CmdUI& ui) { ui.Enable(editable() && selected()); });
    Commands().OnUpdate(ID_EDIT_CUT, [=](CmdUI& ui) { ui.Enable(editable() && selected()); });
    Commands().OnUpdate(ID_EDIT_PASTE, [=, this](CmdUI& ui) {
        ui.Enable(editable() && ShouldEnablePasteCommand());
    });
    Commands().OnUpdate(ID_EDIT_COPY, [=](CmdUI& ui) { ui.Enable(selected()); });
    Commands().OnUpdate(ID_EDIT_SELECT_ALL, [this](CmdUI& ui) {
        const size_t length = GetLength();
        ui.Enable(length > 0 && !(GetSelectionStart() == 0 && GetSelectionEnd() == length));
    });
    Commands().OnUpdate(ID_EDIT_REDO, [this](CmdUI& ui) {
        UpdateUndoRedoItem(ui, GetCommandHandler(), IsEditable(), false);
    });
    Commands().OnUpdate(ID_EDIT_UNDO, [this](CmdUI& ui) {
        UpdateUndoRedoItem(ui, GetCommandHandler(), IsEditable(), true);
    });
    Commands().OnCommand(ID_EDIT_SELECT_ALL, [this] { SetSelection(0, GetLength()); });
    Commands().OnCommandRange(ID_EDIT_UNDO, ID_EDIT_REDO, [this](UINT id) { OnEditUndoRedo(id); });
}

// The store and the undo handler are members of this class and die before the base destructor
// runs, so the base must let go of both here.
EditText_Led::~EditText_Led() {
    SetCommandHandler(nullptr);
    SpecifyTextStore(nullptr);
}

void EditText_Led::OnEditUndoRedo(UINT id) {
    if (id == ID_EDIT_UNDO) {
        OnUndoCommand();
    } else {
        OnRedoCommand();
    }
    SendControlNotification(this, EN_CHANGE);
}

void EditText_Led::SetText(const std::u16string& text) {
    {
        // One notice for the whole replacement.
        fQuiet = true;
        // The destructor clears the flag however the block is left, so an exception from a
        // replacement cannot mute the notices of later edits.
        struct Loud {
            bool& quiet;
            ~Loud() { quiet = false; }
        } loud{fQuiet};
        fTextStore.Replace(0, fTextStore.GetLength(), u"");
        fTextStore.Replace(0, 0, text);
    }
    if (MultiLevelUndoCommandHandler* handler = GetCommandHandler()) {
        handler->Commit();
    }
    SendControlNotification(this, EN_CHANGE);
}

std::u16string EditText_Led::GetTextRange(size_t from, size_t to) const {
    // With 3 characters, 2 to 10 is cut to 2 to 3, while 5 to 10 becomes 5 to 3 and gives an empty
    // string.
    to = std::min(to, fTextStore.GetLength());
    return from < to ? fTextStore.GetText(from, to) : std::u16string();
}

LOGFONTA EditText_Led::MakeLogFontForLanguage(const std::u16string& name) {
    LOGFONTA font = FaceHeightAndStyleOnly(GetFontPrefW(name, true));
    const int pixelsPerInch = GetScreenDeviceCaps(LOGPIXELSY);
    // The cap is in points but lfHeight is in pixels, so the height goes to points and back. At 96
    // pixels per inch, -16 is 12 points; a cap of 9 makes it -12. The negative sign asks GDI for
    // character height rather than cell height.
    int pointSize = MulDiv(std::abs(int(font.lfHeight)), 72, pixelsPerInch);
    pointSize = std::min(pointSize, maxPointSize);
    font.lfHeight = -MulDiv(pointSize, pixelsPerInch, 72);
    return font;
}

TextFont EditText_Led::MakeFontForLanguage(const std::u16string& name) {
    return TextFontFromLogFont(MakeLogFontForLanguage(name));
}

void EditText_Led::SetLanguage(const std::u16string& name) {
    language = name;
    SetTextFont(MakeFontForLanguage(name));
}

void EditText_Led::SetTextFont(const TextFont& font) {
    if (fTextStore.GetLength() > 0) {
        fStyles.SetStyleInfo(0, fTextStore.GetLength(), IncrementalTextFont::From(font));
    }
    SetDefaultFont(font);
}

void EditText_Led::SetSingleLine(bool flag) {
    singleLine = flag;
    SetSmartCutAndPasteMode(!flag);
    if (flag) {
        allowLineBreaks = false;
    }
    PlaceWindowRect();
}

void EditText_Led::OnTypedNormalCharacter(char16_t theChar, bool optionPressed, bool shiftPressed,
                                          bool commandPressed, bool controlPressed,
                                          bool altKeyPressed) {
    if (ignoreControlKeyCharacters && controlPressed) {
        return;
    }
    TextInteractorWidget::OnTypedNormalCharacter(theChar, optionPressed, shiftPressed,
                                                 commandPressed, controlPressed, altKeyPressed);
}

void EditText_Led::SetWindowRect(const QRect& windowRect) {
    // The stored rectangle is the one already centred. Handing it back must change nothing, or the
    // line would be centred again within the smaller space and creep down.
    if (windowRect == GetWindowRect()) {
        return;
    }
    QRect placed = windowRect;
    const int bottom = windowRect.top() + windowRect.height();
    if (singleLine && bottom > 0 && windowRect.height() < 100) {
        // One line, centred.
        QFontMetricsF metrics(MakeQFont(GetDefaultFont()), this);
        const int ascent = qRound(metrics.ascent());
        const int descent = qRound(metrics.descent());
        // The spare height is split in two and the bottom edge stays put. With top 4, bottom 26,
        // ascent 12 and descent 4, 6 pixels are spare, so the top moves to 7 and the height
        // becomes 19.
        placed.setTop(windowRect.top() + (bottom - descent - ascent - windowRect.top()) / 2);
        placed.setHeight(bottom - placed.top());
    }
    TextInteractorWidget::SetWindowRect(placed);
}

void EditText_Led::GetLayoutMargins(const RowReference& row, int* lhs, int* rhs) {
    (void)row;
    *lhs = 0;
    *rhs = width() == 0 ? 1 : width();
}

void EditText_Led::ValidateTypedText(const UpdateInfo& updateInfo) const {
    for (size_t i = 0; i < updateInfo.length; ++i) {
        const char16_t c = updateInfo.text[i];
        const bool lineBreak = c == u'\n' || c == u'\r';
        // Line breaks answer to allowLineBreaks alone: allowControlCharacters lets a tab (9)
        // through but not a line feed (10).
        if ((c < 32 && !lineBreak && !allowControlCharacters) || (lineBreak && !allowLineBreaks)) {
            throw InvalidCharacterEnteredException(uint16_t(c));
        }
    }
}

void EditText_Led::AboutToUpdateText(const UpdateInfo& updateInfo) {
    TextInteractorWidget::AboutToUpdateText(updateInfo);
    // Throwing at this point, before the text changes, keeps a refused paste out of the field
    // entirely.
    ValidateTypedText(updateInfo);
}

void EditText_Led::DidUpdateText(const UpdateInfo& updateInfo) {
    TextInteractorWidget::DidUpdateText(updateInfo);
    if (!fQuiet) {
        SendControlNotification(this, EN_CHANGE);
    }
}

void EditText_Led::HookGainedNewTextStore() {
    // What the kit does on gaining the store is not recorded for undo.
    MultiLevelUndoCommandHandler* handler = GetCommandHandler();
    SetCommandHandler(nullptr);
    TextInteractorWidget::HookGainedNewTextStore();
    SetCommandHandler(handler);
}
