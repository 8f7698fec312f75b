#pragma once
// The text a Find or Replace works on, as the find and replace dialogs see
// it: any text pane can offer itself through this, whatever its document.

#include "platform/led/searchparameters.h"
#include "platform/led/textfont.h"

#include <cstddef>
#include <string>
#include <string_view>

class QWidget;

class FindReplaceTarget {
public:
    static constexpr size_t kNotFound = size_t(-1);

    virtual ~FindReplaceTarget() = default;

    virtual size_t GetFindSelectionStart() const = 0;
    virtual size_t GetFindSelectionEnd() const = 0;
    virtual void SelectFound(size_t start, size_t end) = 0;
    virtual void ScrollFoundIntoView() = 0;
    virtual std::u16string GetFindTextRange(size_t from, size_t to) const = 0;
    // The first match at or after `from` (then from the start, when the
    // parameters wrap); kNotFound when there is none.
    virtual size_t FindText(const SearchParameters& parameters, size_t from) const = 0;
    // Puts the text in place of the selection as the user's own edit; the
    // caret ends after it. Without `newUndoStep` Undo takes it back together
    // with the replacement before. False when the pane takes no edits.
    virtual bool ReplaceSelectionByUser(std::u16string_view text, bool newUndoStep) = 0;
    // The font of the pane, which the dialogs' text fields take.
    virtual TextFont GetFindFont() const = 0;
    // The window the dialogs and alerts belong to.
    virtual QWidget* GetFindWindow() = 0;
};
