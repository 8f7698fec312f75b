#pragma once
// A word of a sentence's translation replaced by an alternative, as one
// undoable change of the translation pane: undo and redo put back the text
// and the words' records of the sentence.

#include "framework/wordalignmentrecord.h"
#include "platform/led/textreplacecommand.h"

#include <string>
#include <string_view>
#include <vector>

class SentenceDatabase;

class WordChoiceCommand : public TextReplaceCommand {
public:
    // Sentence `index` takes `translation` and `records` in place of what it
    // has; only the part of the text that differs is replaced.
    static std::unique_ptr<WordChoiceCommand> Make(SentenceDatabase& database, int32_t index,
                                                   std::u16string_view translation,
                                                   std::vector<WordAlignmentRecord> records);

    void Do() override;
    void UnDo() override;
    void ReDo() override;
    // Each choice is undone on its own.
    bool Absorb(const Command&) override { return false; }

private:
    struct Side {
        std::u16string translation;
        std::vector<WordAlignmentRecord> records;
    };

    WordChoiceCommand(SentenceDatabase& database, size_t at, std::u16string removed,
                      std::u16string inserted, Side before, Side after);
    // The records of `side` go to the sentence around the change while its
    // translation is that side's text.
    void PutRecords(const Side& side);

    SentenceDatabase& fDatabase;
    Side fBefore;
    Side fAfter;
};

// The name the undo and redo items show for the change, in the UI language.
std::u16string WordChoiceCommandName();
