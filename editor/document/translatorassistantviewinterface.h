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
    // The words that correspond to the one under the selection.
    virtual void HighlightCorrespondingWords() = 0;
    // Both panes take the document's fonts again.
    virtual void RefreshPaneFonts() = 0;
};
