#pragma once
// Where a position of one pane of the quick translation window lies in the
// translated sentences, and what corresponds to it in the other pane: the
// sentence, the word and their counterparts. Pane texts end their lines in
// LF alone; the sentence records count in the engine's form, where every
// line ends in CR LF.

#include "engine/altwordentry.h"
#include "windowparts/translatedsentence.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Correspondence {
    // A copy of the word's record; none until a word is found.
    std::optional<WordAlignmentRecord> word;
    // The word as the engine's alternatives are asked for it.
    AltWordEntry altWord{{}, {}, 0, 0, 0, 0, true};
    // Offsets in the panes' texts: the word's first source and target range,
    // and the sentence.
    uint32_t srcWordStart = 0;
    uint32_t trgWordStart = 0;
    uint32_t sentenceSrcStart = 0;
    uint32_t sentenceTrgStart = 0;
    // In its sentence, and in the window's sentence list; -1 when none.
    int32_t wordIndex = -1;
    int32_t sentenceIndex = -1;
};

// The look-up over one state of the two panes: built once, asked for as
// many positions as a selection holds.
class CorrespondenceFinder {
public:
    CorrespondenceFinder(const std::vector<TranslatedSentence>& sentences,
                         std::u16string sourcePaneText, std::u16string translationPaneText);

    // The sentences and the word that hold `paneOffset` of the source pane
    // (`inSource`) or the translation pane; true when a word was found.
    // Sentences hold both their ends, so a position between two sentences
    // belongs to the later one.
    bool Find(Correspondence& result, bool inSource, uint32_t paneOffset) const;

private:
    struct Side {
        explicit Side(std::u16string paneText);
        uint32_t ToEngine(uint32_t paneOffset) const;
        uint32_t ToPane(uint32_t engineOffset) const;
        std::u16string engineText;
        // Pane positions of the line feeds, in order.
        std::vector<uint32_t> lineFeeds;
    };

    const std::vector<TranslatedSentence>& sentences_;
    Side source_;
    Side translation_;
    // Engine-form starts of each sentence on both sides.
    std::vector<uint32_t> sourceStarts_;
    std::vector<uint32_t> translationStarts_;
};
