#include "platform/led/charclass.h"

#include <QChar>

CharClass ClassifyChar(char16_t c) {
    if (QChar::isHighSurrogate(c) || QChar::isLowSurrogate(c)) {
        return CharClass::Word;
    }
    // The prolonged sound mark and the iteration marks carry no script of
    // their own but belong to the kana words around them.
    if (c == u'\u30FC' || c == u'\u30FD' || c == u'\u30FE') {
        return CharClass::Katakana;
    }
    QChar ch(c);
    if (ch.isSpace()) {
        return CharClass::Space;
    }
    if (!ch.isLetterOrNumber() && !ch.isMark()) {
        return CharClass::Punctuation;
    }
    switch (ch.script()) {
    case QChar::Script_Han:
        return CharClass::Han;
    case QChar::Script_Hiragana:
        return CharClass::Hiragana;
    case QChar::Script_Katakana:
        return CharClass::Katakana;
    default:
        return CharClass::Word;
    }
}

char16_t FoldCase(char16_t c) {
    return QChar::toCaseFolded(c);
}
