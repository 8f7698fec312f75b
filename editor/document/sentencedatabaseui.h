#pragma once
// What the sentence database asks of the editor's user interface while it
// guards an edit. The defaults suit a database without views: nothing is
// held or reported, and the question is answered OK.

#include <exception>

class SentenceDatabaseUI {
public:
    virtual ~SentenceDatabaseUI() = default;

    virtual void HoldTypingInAllViews() {}
    virtual void ReplayQueuedCharsInAllViews() {}
    virtual void ReleaseTypingInAllViews() {}
    // Alert 116 before the source of a post-edited sentence changes; true
    // for OK.
    virtual bool AskBeforeChangeSrcWhenTrgPrecious() { return true; }
    // The standard report of a failure that stopped an edit.
    virtual void ReportException(std::exception_ptr failure) { (void)failure; }
};
