#pragma once
// The HTML the translation bar shows a translation in: one table, one
// table body (id "G") per sentence, rows with the id "S" + the sentence's
// number, the source cell (id "E", its text in an editable DIV "SRC" + the
// number) and the target cell (id "J"), each word in a LABEL whose id is
// its index in the sentence. The view type chooses the rows and cells.
// Texts and font names are escaped; the labels of overlapping words are
// split so that tags always nest.

#include "browser/bar/translatedsentence.h"

#include <string>

// enumViewType.
enum BarViewType : long { eInterlinear = 0, eSideBySide = 1, eSourceOnly = 2, eTargetOnly = 3 };

struct BarFonts {
    std::u16string sourceFace;
    std::u16string targetFace;
    long sourceSize = 9;
    long targetSize = 9;
};

class BarResultHTML {
public:
    void SetFonts(const BarFonts& fonts) { fonts_ = fonts; }
    // Forgets an open table (a new translation).
    void Reset() { tableOpen_ = false; }

    // Empty while a table is open.
    std::u16string TableStart(long viewType);
    // Empty while none is open.
    std::u16string TableEnd();
    std::u16string SentenceRow(const TranslatedSentence& sentence, long number,
                               long viewType) const;
    std::u16string TargetCell(const TranslatedSentence& sentence, long number, long viewType) const;

    // The sentence's text on one side with the words' labels.
    static std::u16string CellText(const TranslatedSentence& sentence, bool sourceSide);

private:
    std::u16string sourceCell(const TranslatedSentence& sentence, long number, long viewType) const;

    BarFonts fonts_;
    bool tableOpen_ = false;
};
