#pragma once
// What the two alternate-word dialogs share: the caption field that takes a
// static's place, wide texts shown through the ANSI code page, the question
// before replacing every occurrence, and where the search for occurrences
// starts.

#include "platform/ui/resources.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

class EditText_Led_Caption;
class QVBoxLayout;
class QWidget;
class TranslatorAssistantDoc;
class TranslatorAssistantViewInterface;

// Registers template `id` in English and in Japanese, each built from its
// texts (UTF-8, with a `caption`).
template <class Texts>
void RegisterBilingualTemplate(int id, const Texts& english, const Texts& japanese,
                               void (*build)(QWidget&, const Texts&)) {
    for (int language : {0, 1}) {
        const Texts& texts = language == 0 ? english : japanese;
        RegisterDialogTemplate(ResourceName(id, language),
                               {QString::fromUtf8(texts.caption),
                                [texts, build](QWidget& dialog) { build(dialog, texts); }});
    }
}
// A column of push buttons by id and UTF-8 text; Enter presses none of them
// unless made the default.
QVBoxLayout* MakeButtonColumn(QWidget& dialog,
                              std::initializer_list<std::pair<int, const char*>> buttons);
// Puts a one-line caption field with the language's font in place of the
// dialog's control `id`, with the same id and place.
EditText_Led_Caption* ReplaceWithCaptionField(QWidget& dialog, int id,
                                              const std::u16string& language);
// The text as an ANSI static shows it: CR LF line ends, code page ANSI.
void SetStaticTextWide(QWidget* control, const std::u16string& text);
// Alert 110: whether the user agrees to replace every translation of `word`
// by `translation`.
bool AskReplaceAll(const std::u16string& word, const std::u16string& translation);
// The absolute source offset of the selection in `view`: the first selected
// sentence's source start, plus the selection's start in the source pane or
// the source start of the word selected in the translation pane.
int32_t SourcePositionOfSelection(TranslatorAssistantDoc& document,
                                  TranslatorAssistantViewInterface* view);
