#pragma once
// Where a text changed since someone last looked it over: one span holding
// every position an edit put text at (and each place text was taken from),
// in the text as it is now. Later edits move it along, so it may grow but
// never loses an edit; checks after typing read this much, not the whole text.

#include "platform/led/updateinfo.h"

#include <cstddef>

class EditedSpan {
public:
    void Note(const UpdateInfo& edit);
    void Clear() { fEdited = false; }
    bool IsEmpty() const { return !fEdited; }
    // [From, To): To == From where only text was taken out.
    size_t From() const { return fFrom; }
    size_t To() const { return fTo; }

private:
    bool fEdited = false;
    size_t fFrom = 0;
    size_t fTo = 0;
};
