/*
 * Finds the word at a position by the class of the character there. Space and Japanese runs are
 * measured directly on the text by stepping over characters of one class. Other text is first cut
 * to the stretch free of spaces and Japanese, and Qt's boundary finder then splits that stretch.
 */
#include "platform/led/wordbreaks.h"

#include "platform/led/charclass.h"

#include <QString>
#include <QTextBoundaryFinder>

namespace {

bool IsJapanese(CharClass c) {
    return c == CharClass::Han || c == CharClass::Hiragana || c == CharClass::Katakana;
}

// Follows the Unicode word rules through the run [from, to) that holds `p`.
WordBounds FindByWordRules(std::u16string_view text, size_t from, size_t to, size_t p) {
    QString run = QString::fromUtf16(text.data() + from, qsizetype(to - from));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, run);
    finder.setPosition(qsizetype(p - from));
    // toPreviousBoundary always moves, so from the first character of a word it would land on the
    // word before; a boundary at `p` is therefore taken as it is.
    qsizetype start = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    // The search for the start may have moved the finder, so the search for the end begins at `p`
    // again.
    finder.setPosition(qsizetype(p - from));
    qsizetype end = finder.toNextBoundary();
    if (start < 0) {
        start = 0;
    }
    if (end < 0 || end <= start) {
        end = run.size();
    }
    WordBounds bounds{from + size_t(start), from + size_t(end), false};
    // One letter or digit makes the piece a word: in "a, b" the comma at 1 gives [1, 2) with
    // `real` false.
    for (qsizetype i = start; i < end; ++i) {
        if (run.at(i).isLetterOrNumber()) {
            bounds.real = true;
            break;
        }
    }
    return bounds;
}

} // namespace

WordBounds FindWordBounds(std::u16string_view text, size_t position) {
    const size_t length = text.size();
    if (length == 0) {
        return {};
    }
    const size_t p = position < length ? position : length - 1;
    auto kind = [&](size_t i) { return ClassifyChar(text[i]); };
    const CharClass here = kind(p);
    auto backOver = [&](size_t i, CharClass c) {
        while (i > 0 && kind(i - 1) == c) {
            --i;
        }
        return i;
    };
    auto forwardOver = [&](size_t i, CharClass c) {
        while (i < length && kind(i) == c) {
            ++i;
        }
        return i;
    };
    switch (here) {
    case CharClass::Space:
        return {backOver(p, here), forwardOver(p, here), false};
    case CharClass::Han:
        // The start stops at hiragana, which belongs to the kanji before it: 食べ物 gives [0, 2) from
        // 食 and [2, 3) from 物.
        return {backOver(p, here), forwardOver(forwardOver(p, here), CharClass::Hiragana), true};
    case CharClass::Hiragana: {
        size_t start = backOver(p, here);
        // Gives the same bounds as starting from the kanji: in 行きました, ま at 2 goes back to 1, then
        // over 行 to 0, for [0, 5).
        if (start > 0 && kind(start - 1) == CharClass::Han) {
            start = backOver(start, CharClass::Han);
        }
        return {start, forwardOver(p, here), true};
    }
    case CharClass::Katakana:
        return {backOver(p, here), forwardOver(p, here), true};
    default:
        break;
    }
    // Other text: the run up to the nearest space or Japanese character.
    auto outside = [&](size_t i) { return kind(i) == CharClass::Space || IsJapanese(kind(i)); };
    size_t from = p;
    while (from > 0 && !outside(from - 1)) {
        --from;
    }
    size_t to = p + 1;
    while (to < length && !outside(to)) {
        ++to;
    }
    return FindByWordRules(text, from, to, p);
}
