#pragma once
// The editor's exception report: at the end of a user's action, the
// editor's own kinds of failure each become their error alert in the UI
// language; anything else goes to the framework's standard report series.
// Call it inside a catch block; the program goes on.

void ReportEditorException();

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
