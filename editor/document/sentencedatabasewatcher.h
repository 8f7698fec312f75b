#pragma once
// Told by the sentence database about changes of its sentences (the views
// follow them).

#include <cstdint>

class SentenceDatabaseWatcher {
public:
    virtual ~SentenceDatabaseWatcher() = default;
    // The `count` boundaries from `index` on, removed in one step: a
    // document closing joins every sentence into its last.
    virtual void AboutToRemoveSentenceBoundaries(int32_t index, int32_t count) {
        (void)index;
        (void)count;
    }
    virtual void SentenceBoundariesRemoved(int32_t index, int32_t count) {
        (void)index;
        (void)count;
    }
    // The `count` sentences from `index` on, made by one split: a document
    // opens with every sentence in one.
    virtual void AboutToInsertSentences(int32_t index, int32_t count) {
        (void)index;
        (void)count;
    }
    virtual void SentencesInserted(int32_t index, int32_t count) {
        (void)index;
        (void)count;
    }
    // The bounds of the `count` sentences from `index` on move over the text
    // of one side, which stays as it is: an undo or redo put separators back.
    virtual void AboutToMoveSentenceBounds(int32_t index, int32_t count) {
        (void)index;
        (void)count;
    }
    virtual void SentenceBoundsMoved(int32_t index, int32_t count) {
        (void)index;
        (void)count;
    }
    virtual void AboutToEditSentence(int32_t index) { (void)index; }
    virtual void SentenceEdited(int32_t index) { (void)index; }
    // The `count` sentences from `index` on, whose texts one edit changes
    // (translations written together); each on its own unless overridden.
    virtual void AboutToEditSentences(int32_t index, int32_t count) {
        for (int32_t k = 0; k < count; ++k)
            AboutToEditSentence(index + k);
    }
    virtual void SentencesEdited(int32_t index, int32_t count) {
        for (int32_t k = 0; k < count; ++k)
            SentenceEdited(index + k);
    }
};
