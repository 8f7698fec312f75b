#pragma once
// The editor's text pane: the text kit's word-wrapped interactor with the
// edit menu's commands, typing held while the document reorganises its
// sentences (and replayed after), the outline of a selection the pane does
// not show, typing and pasting redone once when the document moved the
// sentences under them, pasting of 8-bit text in the pane's code page, and
// Find and Replace in the pane.

#include "editor/ui/findreplacecommands.h"
#include "editor/ui/findreplacetarget.h"
#include "platform/led/textinteractorwidget.h"

#include <cstdint>
#include <memory>
#include <vector>

class TAStyledWordWrappedInteractor : public TextInteractorWidget, public FindReplaceTarget {
public:
    explicit TAStyledWordWrappedInteractor(QWidget* parent = nullptr);
    ~TAStyledWordWrappedInteractor() override;

    // Every live pane of the program, oldest first.
    static const std::vector<TAStyledWordWrappedInteractor*>& ViewList();
    // The sentence database holds typing around each reorganisation of its
    // sentences: hold, reorganise, replay, release. Replayed characters
    // arrive after the release and are typed as usual.
    static void HoldTypingInAllViews();
    static void ReleaseTypingInAllViews();
    static void ReplayQueuedCharsInAllViews();

    bool IsHoldingTyping() const { return fHold; }
    // The code page of 8-bit text pasted or dropped here; 0 the ANSI one.
    virtual UINT GetTextCodePage();

    // Notes the time of the keystroke for the document's background work,
    // then types; redone once when the document moved the sentences.
    void OnTypedNormalCharacter(char16_t theChar, bool optionPressed, bool shiftPressed,
                                bool commandPressed, bool controlPressed,
                                bool altKeyPressed) override;
    std::unique_ptr<FlavorPackageInternalizer> MakeDefaultInternalizer() override;
    std::unique_ptr<FlavorPackageExternalizer> MakeDefaultExternalizer() override;
    // Redone once when the document moved the sentences.
    bool InternalizeBestFlavor(const ReaderFlavorPackage& package, size_t from, size_t to,
                               std::u16string_view commandName) override;
    void DoSingleCharCursorEdit(CursorMovementDirection direction, CursorMovementUnit unit,
                                CursorMovementAction action,
                                UpdateMode mode = eDefaultUpdate) override;
    void OnCutCommand() override;
    void OnClearCommand() override;
    void OnUndoCommand() override;
    void OnRedoCommand() override;

    // The selected text; with `wholeWord` the real word around the
    // selection's start instead, when the text has one there.
    std::u16string GetSelectedText(bool wholeWord);

    // What Find and Replace work on.
    size_t GetFindSelectionStart() const override { return GetSelectionStart(); }
    size_t GetFindSelectionEnd() const override { return GetSelectionEnd(); }
    void SelectFound(size_t start, size_t end) override { SetSelection(start, end); }
    void ScrollFoundIntoView() override { ScrollToSelection(); }
    std::u16string GetFindTextRange(size_t from, size_t to) const override;
    size_t FindText(const SearchParameters& parameters, size_t from) const override;
    bool ReplaceSelectionByUser(std::u16string_view text, bool newUndoStep) override;
    TextFont GetFindFont() const override { return GetDefaultFont(); }
    QWidget* GetFindWindow() override { return window(); }
    FindReplaceCommands& GetFindReplaceCommands() { return fFindReplace; }

protected:
    // Called when an edit the user made through the pane is complete.
    virtual void AfterInteractiveEdit() {}

    void OnChar(char16_t theChar, UINT repeatCount, UINT flags) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    struct QueuedChar {
        uint32_t character;
        uint16_t repeatCount;
        uint16_t keyData;
    };

    void NoteTextEdit();
    // An edit the user makes: its time noted, the pane told when it is done.
    template <typename Edit> void UserEdit(Edit edit) {
        NoteTextEdit();
        edit();
        AfterInteractiveEdit();
    }
    // Runs an edit; the document's two sentence exceptions get one more
    // try (after `moveOn` for a move to the next sentence).
    template <typename Edit> void RetryingEdit(Edit edit, bool moveOn);

    std::vector<QueuedChar> fQueued;
    bool fHold = false;
    FindReplaceCommands fFindReplace{*this};
};
