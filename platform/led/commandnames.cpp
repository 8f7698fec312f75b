/*
 * Keeps the names in one function-local static, built on first use. The setter assigns to it in
 * place, so a reference the getter gave out earlier shows the new names.
 */
#include "platform/led/commandnames.h"

CommandNames EnglishCommandNames() {
    return {u"Typing", u"Cut", u"Clear", u"Paste", u"Drag", u"Drop", u"Drag and Drop"};
}

CommandNames JapaneseCommandNames() {
    return {u"入力", u"切り取り", u"削除", u"貼り付け", u"移動", u"移動", u"移動"};
}

namespace {
CommandNames& CurrentNames() {
    static CommandNames names = EnglishCommandNames();
    return names;
}
} // namespace

const CommandNames& GetCommandNames() {
    return CurrentNames();
}

void SetCommandNames(const CommandNames& names) {
    CurrentNames() = names;
}
