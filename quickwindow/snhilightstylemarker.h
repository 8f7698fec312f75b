#pragma once
// The underlines of the quick translation window's panes: the sentence
// under the caret and its counterpart, and, above it, the word and its
// counterpart. The word is red; the sentence black, or blue where the
// window text itself is black.

#include "platform/led/stylemarker.h"

class SnHilightStyleMarker : public TrivialFontSpecStyleMarker {
public:
    explicit SnHilightStyleMarker(const IncrementalTextFont& style)
        : TrivialFontSpecStyleMarker(style) {}
    int GetPriority() const override { return 1; }
};

// Underlined, red.
IncrementalTextFont WordHighlightFontSpec();
// Underlined, blue when the desktop's window text colour is black, else black.
IncrementalTextFont SentenceHighlightFontSpec();

class WordHilightStyleMarker : public SnHilightStyleMarker {
public:
    WordHilightStyleMarker() : SnHilightStyleMarker(WordHighlightFontSpec()) {}
    int GetPriority() const override { return 2; }
};

class SentenceHilightStyleMarker : public SnHilightStyleMarker {
public:
    SentenceHilightStyleMarker() : SnHilightStyleMarker(SentenceHighlightFontSpec()) {}
    int GetPriority() const override { return 1; }
};
