/*
 * Forwards the four strings of one lookup result, unchanged and in the same order, to
 * SingleDictionaryBrowsingLookupResultEntry::Make; this method touches no member of the document
 * itself and returns nothing to its caller.
 */
#include "editor/document/singledictionarybrowsinglookupresultentry.h"
#include "editor/document/translatorassistantdoc.h"

void TranslatorAssistantDoc::NewLookupResultEntry(const std::u16string& sourceWord,
                                                  const std::u16string& translation,
                                                  const std::u16string& dictionaryName,
                                                  const std::u16string& partOfSpeechName) {
    SingleDictionaryBrowsingLookupResultEntry::Make(sourceWord, translation, dictionaryName,
                                                    partOfSpeechName);
}
