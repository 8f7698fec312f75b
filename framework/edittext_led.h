#pragma once
// The edit field of the suite's dialogs, on the text kit: one line or
// several, its own text store and undo (10 levels, 100 commands), undo and
// redo menu texts in the UI language, characters checked as they come in
// (control characters and line breaks refused unless allowed), and a font
// chosen by language.
//
// A dialog puts a field in place of a placeholder control: it makes the
// field as a child with the placeholder's id (SetDlgCtrlID) and geometry.

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/multilevelundocommandhandler.h"
#include "platform/led/styledatabase.h"
#include "platform/led/textinteractorwidget.h"
#include "platform/win/wintypes.h"

#include <string>

class EditText_Led : public TextInteractorWidget {
public:
    explicit EditText_Led(bool singleLine, QWidget* parent = nullptr);
    ~EditText_Led() override;

    // Replaces the whole text; what the program sets cannot be undone.
    virtual void SetText(const std::u16string& text);
    // The characters of [from, to), empty unless from < to.
    virtual std::u16string GetTextRange(size_t from, size_t to) const;
    std::u16string GetWholeText() const { return GetTextRange(0, GetLength()); }
    // Uses the shared font of the language for the text and for new text.
    virtual void SetLanguage(const std::u16string& name);
    // Shows the whole text, and new text, in that font.
    void SetTextFont(const TextFont& font);
    // The language's font preference at most `maxPointSize` points, in the
    // screen's pixels.
    virtual LOGFONTA MakeLogFontForLanguage(const std::u16string& name);
    virtual TextFont MakeFontForLanguage(const std::u16string& name);
    virtual void SetSingleLine(bool singleLine);

    bool IsSingleLine() const { return singleLine; }
    bool GetAllowLineBreaks() const { return allowLineBreaks; }
    const std::u16string& GetLanguage() const { return language; }
    int GetMaxPointSize() const { return maxPointSize; }
    MultiLevelUndoCommandHandler& GetUndoHandler() { return fUndo; }
    ChunkedArrayTextStore& GetFieldTextStore() { return fTextStore; }

    // Set by the owning dialog.
    bool allowControlCharacters = false;
    bool ignoreControlKeyCharacters = false;

    void OnTypedNormalCharacter(char16_t theChar, bool optionPressed, bool shiftPressed,
                                bool commandPressed, bool controlPressed,
                                bool altKeyPressed) override;
    void SetWindowRect(const QRect& windowRect) override;

protected:
    // Refuses a change that brings in a character the field does not take.
    void AboutToUpdateText(const UpdateInfo& updateInfo) override;
    // Tells the parent of every change of the text (EN_CHANGE), as edit
    // controls do.
    void DidUpdateText(const UpdateInfo& updateInfo) override;
    void HookGainedNewTextStore() override;
    void GetLayoutMargins(const RowReference& row, int* lhs, int* rhs) override;
    void OnEditUndoRedo(UINT id);

    int maxPointSize = 1000;

private:
    void ValidateTypedText(const UpdateInfo& updateInfo) const;

    ChunkedArrayTextStore fTextStore;
    MultiLevelUndoCommandHandler fUndo{10, 100};
    StyleDatabase fStyles{fTextStore};
    bool singleLine = false;
    bool allowLineBreaks = true;
    bool fQuiet = false;
    std::u16string language;
};
