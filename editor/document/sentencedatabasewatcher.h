#pragma once
// Told by the sentence database about changes of its sentences (the views
// follow them).

#include <cstdint>

class SentenceDatabaseWatcher {
public:
    virtual ~SentenceDatabaseWatcher() = default;
    virtual void AboutToRemoveSentenceBoundary(int32_t index) { (void)index; }
    virtual void SentenceBoundaryRemoved(int32_t index) { (void)index; }
    virtual void AboutToInsertSentence(int32_t index) { (void)index; }
    virtual void SentenceInserted(int32_t index) { (void)index; }
    virtual void AboutToEditSentence(int32_t index) { (void)index; }
    virtual void SentenceEdited(int32_t index) { (void)index; }
};
