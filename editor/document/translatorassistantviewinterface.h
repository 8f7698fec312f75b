#pragma once
// What the editor's document asks of each of its view windows (the view
// class of the document template implements it beside the class library's
// view): the selection, the selected text, showing a sentence, and having
// its layout follow the document's fonts and selection.

#include "editor/document/viewselection.h"

#include <cstdint>
#include <string>

class TranslatorAssistantViewInterface {
public:
    virtual ~TranslatorAssistantViewInterface() = default;

    // The empty selection without a layout.
    virtual ViewSelection GetSelection() = 0;
    // side 0 the source, 1 the translation; with `wholeWord` the word around
    // the selection's start when there is one. Empty without a layout.
    virtual std::u16string GetSelectedText(int32_t side, bool wholeWord) = 0;
    virtual void SelectSentence(int32_t index) = 0;
    // Selects [from, to) of sentence `index` (relative to its start) in the
    // source or the translation pane, scrolled into view when asked.
    virtual void SelectSrcRange(int32_t index, int32_t from, int32_t to, bool scroll) = 0;
    virtual void SelectTrgRange(int32_t index, int32_t from, int32_t to, bool scroll) = 0;
    // The translation pane takes the keyboard and the edit commands.
    virtual void ActivateTrgPane() {}
    // The words that correspond to the one under the selection.
    virtual void HighlightCorrespondingWords() = 0;
    // Both panes take the document's fonts again.
    virtual void RefreshPaneFonts() = 0;
    // Writes the document's sentence pairs to `path`: an HTML table, or
    // UTF-16 text with a TAB between source and translation (the writers of
    // editor/document/sentencepairexport.h). Font faces are 8-bit (ANSI).
    virtual void ExportSentencePairs(const std::string& path, bool asHTML,
                                     const std::string& srcFontFace,
                                     const std::string& trgFontFace) = 0;
};
