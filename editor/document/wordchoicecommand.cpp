/*
 * Turns a new wording for one sentence into a minimal text replacement plus two snapshots, before
 * and after, of the sentence's text and word records. The base command edits the translation
 * store; this class then puts back the records that match the resulting text. Every direction
 * therefore changes the text first and the records second.
 */
#include "editor/document/wordchoicecommand.h"

#include "editor/document/sentencedatabase.h"
#include "framework/localizedtext.h"

#include <algorithm>

std::u16string WordChoiceCommandName() {
    return ByUILanguageW("Alternate Word", "別訳語");
}

std::unique_ptr<WordChoiceCommand>
WordChoiceCommand::Make(SentenceDatabase& database, int32_t index, std::u16string_view translation,
                        std::vector<WordAlignmentRecord> records) {
    const SentenceInfo& sentence = database.GetSentence(index);
    Side before{sentence.GetTrgText(), sentence.GetWordRecords()};
    Side after{std::u16string(translation), std::move(records)};
    const std::u16string& old = before.translation;
    const std::u16string& now = after.translation;
    // The part that differs: what the two texts share at their start and
    // end stays.
    const size_t shorter = std::min(old.size(), now.size());
    size_t head = 0;
    while (head < shorter && old[head] == now[head])
        ++head;
    size_t tail = 0;
    // The bound keeps head and tail from overlapping. From "aa" to "aaa", head is 2 and tail must
    // stay 0; otherwise the length computed for the removed part would wrap below zero.
    while (tail < shorter - head && old[old.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    const size_t at = sentence.GetTrgStart() + head;
    // For "a big dog" and "a bad dog", head is 3 and tail 4, so "ig" gives way to "ad". Both
    // pieces are copied before the snapshots are moved away.
    std::u16string removed = old.substr(head, old.size() - head - tail);
    std::u16string inserted = now.substr(head, now.size() - head - tail);
    return std::unique_ptr<WordChoiceCommand>(
        new WordChoiceCommand(database, at, std::move(removed), std::move(inserted),
                              std::move(before), std::move(after)));
}

WordChoiceCommand::WordChoiceCommand(SentenceDatabase& database, size_t at, std::u16string removed,
                                     std::u16string inserted, Side before, Side after)
    : TextReplaceCommand(database.GetTrgTextStore(), at, std::move(removed), std::move(inserted),
                         WordChoiceCommandName()),
      fDatabase(database), fBefore(std::move(before)), fAfter(std::move(after)) {}

// Looks the sentence up by offset each time, because its index can change between undo and redo.
// Runs after the text change, since the comparison needs the store to hold that side's text
// already.
void WordChoiceCommand::PutRecords(const Side& side) {
    SentenceInfo& sentence = fDatabase.GetSentence(fDatabase.FindSentenceAtTrgOffset(GetAt()));
    // The sentence may have been joined or split since: its words then
    // stay as they are.
    if (sentence.GetTrgText() == side.translation)
        sentence.SetWordRecords(side.records);
}

void WordChoiceCommand::Do() {
    TextReplaceCommand::Do();
    PutRecords(fAfter);
}

void WordChoiceCommand::UnDo() {
    TextReplaceCommand::UnDo();
    PutRecords(fBefore);
}

void WordChoiceCommand::ReDo() {
    TextReplaceCommand::ReDo();
    PutRecords(fAfter);
}
