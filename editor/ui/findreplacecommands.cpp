/*
 * Carries out the find and replace commands on a FindReplaceTarget, which owns the text and the
 * selection. Find Again takes its settings from the preference file, so a dialog's result has to
 * be saved before the search runs; Replace and ReplaceAll are handed theirs by the caller.
 * Positions are passed on through the selection: a search selects its hit, and the next step
 * starts from the ends of that selection. The commands that change the stored find text drop
 * fRememberedText, so that the next CanFindAgain reads the file at once.
 */
#include "editor/ui/findreplacecommands.h"

#include "editor/ui/findreplacedialogs.h"
#include "editor/ui/findreplacetarget.h"
#include "framework/alerttemplates.h"
#include "framework/localizedtext.h"
#include "framework/posteditedialog.h"

#include <algorithm>

namespace {

constexpr int kNotFoundAlert = 115;

// Both messages share one alert and one preference value, so a choice not to be asked again holds
// for both.
void ReportNotFound(const std::string& message) {
    PostEditedDialog::NotifyIfEnabled(kNotFoundAlert, IDC_ASK_AGAIN, kFindNotFoundAlertValue, true,
                                      message, "");
}

} // namespace

void ReportStringNotFound() {
    ReportNotFound(ByUILanguage("Cannot find the string", "文字列が見つかりません。"));
}

void ReportNoOtherOccurrence() {
    ReportNotFound(ByUILanguage("Cannot find another occurrence of the string",
                                "文字列は、この文書中にこれ以上見つかりません。"));
}

void FindReplaceCommands::OnFind() {
    const FindSettings loaded = LoadFindSettings();
    FindDialog dialog(loaded, fTarget.GetFindFont(), fTarget.GetFindWindow());
    const bool find = dialog.DoModal() == IDOK;
    // Saved before FindAgain, which loads the settings from the file again. On Cancel the loaded
    // settings are written back unchanged.
    SaveFindSettings(find ? dialog.GetFindSettings() : loaded);
    fRememberedText.reset();
    if (find) {
        FindAgain();
    }
}

void FindReplaceCommands::FindAgain() {
    // Noted before the search moves the selection. With a single occurrence selected at 5 to 8 and
    // wrapping on, the search from 8 comes back to 5 to 8, and equal ends mean there is no other.
    const size_t s0 = fTarget.GetFindSelectionStart();
    const size_t e0 = fTarget.GetFindSelectionEnd();
    if (!FindNextFromSelection()) {
        ReportStringNotFound();
        return;
    }
    fTarget.ScrollFoundIntoView();
    if (fTarget.GetFindSelectionStart() == s0 && fTarget.GetFindSelectionEnd() == e0) {
        ReportNoOtherOccurrence();
    }
}

void FindReplaceCommands::OnEnterFindString() {
    // Loaded first so that the stored wrap switch survives; only the text is exchanged.
    FindSettings settings = LoadFindSettings();
    settings.text =
        fTarget.GetFindTextRange(fTarget.GetFindSelectionStart(), fTarget.GetFindSelectionEnd());
    SaveFindSettings(settings);
    fRememberedText.reset();
}

void FindReplaceCommands::OnReplace() {
    ReplaceDialog dialog(*this, LoadFindSettings(), fTarget.GetFindFont(), fTarget.GetFindWindow());
    dialog.DoModal();
    // Saved however the dialog was closed, but these are the settings last taken by one of its
    // buttons, so later typing is not included.
    SaveFindSettings(dialog.GetFindSettings());
    fRememberedText.reset();
}

bool FindReplaceCommands::CanFindAgain() const {
    const auto now = std::chrono::steady_clock::now();
    // An answer read at 0 s still serves at 0.4 s; from 1 s on the file is read again.
    if (!fRememberedText || now - fRememberedText->read >= std::chrono::seconds(1))
        fRememberedText = RememberedText{now, !LoadFindSettings().text.empty()};
    return fRememberedText->present;
}

bool FindReplaceCommands::CanEnterFindString() const {
    return fTarget.GetFindSelectionStart() != fTarget.GetFindSelectionEnd();
}

bool FindReplaceCommands::FindNextFromSelection() {
    const FindSettings settings = LoadFindSettings();
    const size_t found =
        fTarget.FindText(settings.AsSearchParameters(), fTarget.GetFindSelectionEnd());
    if (found == FindReplaceTarget::kNotFound) {
        return false;
    }
    fTarget.SelectFound(found, found + settings.text.size());
    return true;
}

bool FindReplaceCommands::SelectNext(const SearchParameters& parameters, size_t from) {
    const size_t found = fTarget.FindText(parameters, from);
    if (found == FindReplaceTarget::kNotFound) {
        return false;
    }
    fTarget.SelectFound(found, found + parameters.matchString.size());
    fTarget.ScrollFoundIntoView();
    return true;
}

bool FindReplaceCommands::SelectionIsOccurrence(const SearchParameters& parameters) const {
    // The search's own comparison decides, so that what Find selected
    // counts whatever its letter case.
    SearchParameters here = parameters;
    here.wrapSearch = false;
    const size_t start = fTarget.GetFindSelectionStart();
    // For a find text of three units, a selection from 4 to 7 counts if the search from 4 hits 4.
    // A selection from 4 to 8 fails on length, before any search.
    return fTarget.GetFindSelectionEnd() - start == here.matchString.size() &&
           fTarget.FindText(here, start) == start;
}

std::optional<size_t> FindReplaceCommands::ReplaceSelection(const std::u16string& replacement,
                                                            bool newUndoStep) {
    if (!fTarget.ReplaceSelectionByUser(replacement, newUndoStep)) {
        return std::nullopt;
    }
    // The caret follows the replacement, wherever the text put it.
    const size_t end = fTarget.GetFindSelectionEnd();
    // With the caret at 10 after a replacement of four units, 6 to 10 is selected. The min keeps
    // the unsigned subtraction from going below zero.
    fTarget.SelectFound(end - std::min(end, replacement.size()), end);
    return end;
}

void FindReplaceCommands::Replace(const FindSettings& settings, const std::u16string& replacement) {
    // An empty text has to stop here, since a bare caret would pass the length test of
    // SelectionIsOccurrence.
    if (settings.text.empty()) {
        return;
    }
    const SearchParameters parameters = settings.AsSearchParameters();
    // Starting at the selection's start lets an occurrence that begins inside a longer selection
    // be found.
    size_t from = fTarget.GetFindSelectionStart();
    if (SelectionIsOccurrence(parameters)) {
        const std::optional<size_t> end = ReplaceSelection(replacement, true);
        if (!end) {
            return;
        }
        from = *end;
    }
    if (!SelectNext(parameters, from)) {
        ReportStringNotFound();
    }
}

int FindReplaceCommands::ReplaceAll(const FindSettings& settings,
                                    const std::u16string& replacement) {
    if (settings.text.empty()) {
        return 0;
    }
    SearchParameters parameters = settings.AsSearchParameters();
    // Wrapping has to be off for the loop to end: replacing "a" with "aa" would otherwise come
    // round to its own results for ever.
    parameters.wrapSearch = false;
    size_t found = fTarget.FindText(parameters, 0);
    if (found == FindReplaceTarget::kNotFound) {
        ReportStringNotFound();
        return 0;
    }
    int replaced = 0;
    while (found != FindReplaceTarget::kNotFound) {
        fTarget.SelectFound(found, found + settings.text.size());
        // Only the first replacement opens an undo step; the later ones join it. If the pane
        // refuses an edit, the loop ends and the count so far is returned.
        const std::optional<size_t> end = ReplaceSelection(replacement, replaced == 0);
        if (!end) {
            break;
        }
        ++replaced;
        found = fTarget.FindText(parameters, *end);
    }
    fTarget.ScrollFoundIntoView();
    return replaced;
}
