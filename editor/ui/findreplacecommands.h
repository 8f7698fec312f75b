#pragma once
// Find, Find Again, Enter Find String and Replace of one text pane: the
// Find and Replace dialogs, the searches behind their buttons, and the
// alert (or beep) when nothing is found. The remembered find text and wrap
// switch live in the program's own preference file.

#include "editor/ui/findreplacesettings.h"

#include <chrono>
#include <optional>
#include <string>

class FindReplaceTarget;

// "Cannot find the string", as alert 115 or, when the user switched that
// off, a beep.
void ReportStringNotFound();
// "Cannot find another occurrence of the string": the search came back to
// the occurrence that was selected.
void ReportNoOtherOccurrence();

class FindReplaceCommands {
public:
    explicit FindReplaceCommands(FindReplaceTarget& target) : fTarget(target) {}

    FindReplaceTarget& GetTarget() const { return fTarget; }

    // Find...: the Find dialog; on Find, a Find Again.
    void OnFind();
    // Find Again: the next occurrence after the selection, selected and
    // scrolled into view; reports when there is none, or no other.
    void FindAgain();
    // Enter Find String: the selection becomes the remembered find text.
    void OnEnterFindString();
    // Replace...: the Replace dialog.
    void OnReplace();

    // Find Again is enabled once a find text is remembered; Enter Find String
    // when something is selected. Asked at every idle turn, the remembered
    // text is read again at most once a second, and after every command.
    bool CanFindAgain() const;
    bool CanEnterFindString() const;

    // Selects the next occurrence after the selection; false when there is
    // none.
    bool FindNextFromSelection();
    // Replace: a selection that is an occurrence of the find text (as the
    // search matches it, letter case aside) becomes the replacement; then
    // the next occurrence is selected. Searching goes on after the
    // replacement, so a replacement that holds the find text is not found
    // again in place.
    void Replace(const FindSettings& settings, const std::u16string& replacement);
    // Replace All: every occurrence from the start of the text to its end,
    // once each, never wrapping, undone in one step; the number replaced.
    int ReplaceAll(const FindSettings& settings, const std::u16string& replacement);

private:
    struct RememberedText {
        std::chrono::steady_clock::time_point read;
        bool present = false;
    };

    // The occurrence at or after `from`, selected and scrolled into view;
    // false when there is none.
    bool SelectNext(const SearchParameters& parameters, size_t from);
    bool SelectionIsOccurrence(const SearchParameters& parameters) const;
    // The selection replaced and the replacement selected: its end; none
    // when the pane takes no edits.
    std::optional<size_t> ReplaceSelection(const std::u16string& replacement, bool newUndoStep);

    FindReplaceTarget& fTarget;
    mutable std::optional<RememberedText> fRememberedText;
};
