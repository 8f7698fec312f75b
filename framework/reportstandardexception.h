#pragma once
// The standard report series: at every place where a user's action ends
// (the message pump, idle processing, command handlers) whatever the action
// threw becomes one alert in the UI language, chosen by its kind. Call it
// inside a catch block; the interrupted work is abandoned.
//
// A program may catch its own kinds ahead of it. While a report's alert is
// showing, further failures are dropped.

void ReportStandardException();

// Runs `work` and reports what it throws; whether it finished.
template <class Work> bool RunReportingExceptions(Work&& work) {
    try {
        work();
        return true;
    } catch (...) {
        ReportStandardException();
        return false;
    }
}
