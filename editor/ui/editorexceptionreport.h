#pragma once
// The editor's exception report: at the end of a user's action, the
// editor's own kinds of failure each become their error alert in the UI
// language; anything else goes to the framework's standard report series.
// Call it inside a catch block; the program goes on.

#include "platform/win/wintypes.h"

void ReportEditorException();

// The editor's answer to a platform exception that a window's handler of
// `message` let out (the application's ProcessWndProcException), called
// inside its catch block: a file failure in words, a cancel silently, any
// other as an unspecified error; true for a command. Other messages than
// commands answer false.
LRESULT ReportEditorWndProcException(UINT message);

// Runs `work` and reports what it throws; whether it finished.
template <class Work> bool RunReportingEditorExceptions(Work&& work) {
    try {
        work();
        return true;
    } catch (...) {
        ReportEditorException();
        return false;
    }
}
